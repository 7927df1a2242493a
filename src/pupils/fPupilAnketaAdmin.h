// TfrmPupilAnketaAdmin: the history of one pupil's card for the administrator: every dated
// version of the card (hist_pupil) and every dated state record (hist_pupil_state). Versions
// are opened, copied and edited in the pupil card (its version strategy) and deleted here;
// states are added, changed and deleted in the grid. Deletions and state changes wait in the
// window until the save writes them in one transaction with the server's check of the pupil.
// Deleting the only version deletes the pupil with everything of his card.
#pragma once

#include <QStringList>
#include <QVariantList>

#include "fTemplateEditor.h"

class QAction;
class QTabWidget;
class QWidget;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace pupils {

class TfrmPupilAnketaAdmin : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmPupilAnketaAdmin(QWidget* parent = nullptr);
  ~TfrmPupilAnketaAdmin() override;

  // Binds both lists to the pupil and opens them, the versions first.
  void SetPupil(const QString& pupilId);
  QString PupilId() const { return pupilId_; }
  // The only version was deleted: the save deletes the pupil.
  bool AnketaDeleted() const { return deleted_; }
  bool ReloadPending() const { return reload_; }

  // Validates and writes everything cached; true when written.
  bool SaveHistory();
  // The first of values that two records of the dataset hold in field (values tried in their
  // order, records in the dataset's); empty when none. The dataset stays where it was.
  static QString HasDuplicateOfValues(ora::TOracleDataSet* dataSet, const QString& field,
                                      const QStringList& values);
  // The errors the save expects; each is shown in the server's words.
  static QVariantList SuspectedErrors();
  // The full name of the newest version, else (no version yet) of the pupil.
  QString PupilName() const;

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;
  void FormCreate() override;
  void FormClose() override;

  void biRefreshClick();
  void biAddPupilAnketaClick();
  void biEditPupilAnketaClick();
  void biDeletePupilAnketaClick();
  void biAddStateClick();
  void biDeleteStateClick();

  forms::TTBItemContainer* bicContainer = nullptr;
  forms::TTBItem* biRefresh = nullptr;
  forms::TTBItem* biSaveHistory = nullptr;
  forms::TTBItem* biAddPupilAnketa = nullptr;
  forms::TTBItem* biEditPupilAnketa = nullptr;
  forms::TTBItem* biDeletePupilAnketa = nullptr;
  forms::TTBItem* biAddState = nullptr;
  forms::TTBItem* biDeleteState = nullptr;

  QTabWidget* pcPupilAdmin = nullptr;
  QWidget* tsPupilAnketa = nullptr;
  QWidget* tsPupilState = nullptr;
  grids::TDBGridComboEh* dbgPupilAnketa = nullptr;
  grids::TDBGridComboEh* dbgPupilState = nullptr;
  ora::TOracleDataSetEx* odsPupilAnketa = nullptr;
  ora::TOracleDataSetEx* odsPupilState = nullptr;
  // The pupil's current card in the versions' shape: the source of the first version of a
  // pupil who has none yet.
  ora::TOracleDataSetEx* odsPupilCurrent = nullptr;

 private:
  void buildToolbar();
  void buildPages();
  void buildColumns();
  void keepRemovedStatesShown();
  void reopen();
  void refreshSubCaption();
  bool editable(ora::TOracleDataSetEx* ds) const;
  static bool empty(ora::TOracleDataSetEx* ds);

  QString pupilId_;
  bool deleted_ = false;
  bool reload_ = false;
};

// Opens the history of the pupil's card, or brings the open one forward (then null).
TfrmPupilAnketaAdmin* PupilAnketaAdminExecute(const QString& pupilId, QAction* item);

} // namespace pupils
