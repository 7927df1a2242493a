// TfrmSchCatalogTree ("Каталог розкладу уроків", F8): the versions of the weekly timetable by
// study year (tree 1202; 1203 and view-only outside a school). A version is added and renamed
// in its editor, copied within its year or to the next one, opened in the weekly timetable
// (through the display-settings wizard unless the user turned it off) and deleted: an
// administrator first deletes its lessons with the deletion wizard, and the lessons and the
// row go in one transaction; a version that still has lessons is never deleted.
#pragma once

#include <QVariant>

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TTBItem;
class TTBSubmenuItem;
} // namespace forms

namespace timetable {

class TfrmSchCatalogTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmSchCatalogTree(QWidget* parent = nullptr);

  forms::TTBItem* biAdd = nullptr;
  forms::TTBSubmenuItem* bisCopy = nullptr;
  forms::TTBItem* biCopy = nullptr;
  forms::TTBItem* biCopyNextYear = nullptr;
  forms::TTBItem* biEdit = nullptr;
  forms::TTBItem* biEditSchedule = nullptr;
  forms::TTBItem* biDelete = nullptr;
  forms::TTBItem* biAutoSchedule = nullptr;

  // The current version's id ("" without one).
  QVariant Schedule_catalog_ID() const;
  void ActivateTree();

  void biAddClick();
  void biEditClick();
  void biEditScheduleClick();
  void biDeleteClick();
  // 0: within the year, 1: to the next year.
  void copySchedule(int mode);

  void RefreshItemsState() override;
  void FormCreate() override;
  bool IsShowConfirmSaveDlg() override { return false; }
  bool isSaveChanges() override { return true; }

 private:
  bool listEmpty() const;
  QString current(const QString& field) const;
  // Reopens the list and goes to the version; its timetable opened when asked.
  void showVersion(const QString& id, bool open);
};

// Whether the settings the timetable needs are there; the server's words shown when not.
bool CheckParamForSchedule();
// The main menu's "Каталог розкладу уроків": a new window at each call (none when the
// settings are missing).
TfrmSchCatalogTree* SchCatalogTreeExecute(QAction* item);

} // namespace timetable
