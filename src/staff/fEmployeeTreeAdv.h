// TfrmEmployeeTreeAdv: the staff window that the main menu's "Співробітники" opens. It is the
// staff list with, below the grid, the selected teacher's wishes for the timetable
// (TfrSchPreference): painted with the mouse, saved with "Зберегти побажання до розкладу", asked
// about before the list leaves a row, before "Поновити дані", when the panel is hidden and when
// the window closes. The panel shows grids only for a working employee of type 1 or 3, and only
// in an installation that serves a school.
#pragma once

#include <QSplitter>

#include "fEmployeeTree.h"

class QSplitter;

namespace timetable {
class TfrSchPreference;
} // namespace timetable

namespace staff {

class TfrmEmployeeTreeAdv : public TfrmEmployeeTree {
  Q_OBJECT

 public:
  explicit TfrmEmployeeTreeAdv(QWidget* parent = nullptr);

  QSplitter* splHorizontal = nullptr;
  timetable::TfrSchPreference* pnlPreference = nullptr;
  forms::TTBItem* biSavePreferences = nullptr;
  forms::TTBItem* biShowHidePref = nullptr;

  // The wish panel is offered (an installation that serves a school).
  bool PreferencesOffered() const { return offered_; }
  bool PreferencesShown() const { return offered_ && shown_; }

  void biSavePreferencesClick();
  void biShowHidePrefClick();
  void FormResize();

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void odsListAfterOpen() override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The list has arrived at a row: its wishes (read anew when the employee is another one, or
  // always after the list was opened) and whether they can be edited.
  void rowArrived(bool reload);
  // Unsaved wishes about to go (the list read anew, the window closing): asked about once,
  // then no longer counted.
  void askOnce();
  int intSetting(const QString& name, int fallback) const;

  bool offered_ = true;
  bool shown_ = true;
  bool created_ = false;
  bool panelPlaced_ = false;
  QString loadedKey_;
};

// "Співробітники" of the main menu: a new staff window as a child window each time.
TfrmEmployeeTreeAdv* EmployeeTreeAdvExecute(QAction* item);

} // namespace staff
