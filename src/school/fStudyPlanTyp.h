// TfrmStudyPlanTyp: the editor of one typical study plan: its name and study year, and for
// every discipline and parallel 1-12 the lower ("н") and upper ("в") bound of weekly hours.
// The upper grid holds the disciplines (physical education last), the lower one the plan's
// additional time and, read-only, the pupils' maximum load of each parallel. Footers sum each
// column without and with physical education; the plan's whole load of a parallel (with the
// additional time) is shown in blue where it exceeds the maximum load.
//
// The plan opens view-only outside a school, for a user who is not an administrator, when a
// study plan is built on it, and when the opener asks. Everything is saved in one transaction
// through pck_study_plan_typ_discipline; a save the server refuses is rolled back and keeps
// the user's changes for another try.
#pragma once

#include <memory>

#include <QList>
#include <QString>

#include "TPGN.h"
#include "uStudyPlanWindows.h"
#include "uRealizeMainFormInterfaces.h"

class QComboBox;
class QIcon;
class QLineEdit;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace school {

class TNoCrossStringLists;

// The pupils' maximum load of an hour column's parallel.
struct TStudentsLimitLoad {
  double maxLoad = 0;
  QString fieldName;
};

class TfrmStudyPlanTyp : public grids::TfrmTemplGNTavn, public forms::IShortCutHandler {
  Q_OBJECT
  Q_INTERFACES(forms::IShortCutHandler)
  Q_PROPERTY(QString Study_Plan_Typical_ID READ StudyPlanTypicalId)

 public:
  explicit TfrmStudyPlanTyp(QWidget* parent = nullptr);
  ~TfrmStudyPlanTyp() override;

  // Keeps the id and opens the plan's data (a new plan: its header row is made).
  void OpenData(const QString& id, bool isNew);
  // Makes the window view-only with the name, the year and the upper grid read-only and the
  // items that change the plan hidden.
  void SetReadOnlyPlan();
  // The caption's name and year text.
  void SetCaptionTexts(const TCaptionTypicalPlan& caption);

  QString StudyPlanTypicalId() const { return id_; }
  QLineEdit* dbeStudyPlanTyp_Nm() const { return dbeName_; }
  QComboBox* dbcbStudyPlanTyp_Year() const { return dbcbYear_; }
  grids::TDBGridComboEh* dbgDiscpAdditional() const { return dbgAdditional_; }
  ora::TOracleDataSetEx* odsStudyPlanTypHeader() const { return odsHeader_; }
  ora::TOracleDataSetEx* odsMain() const { return odsMain_; }
  ora::TOracleDataSetEx* odsAdditional() const { return odsAdditional_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  forms::TTBItem* biAddProfDisc() const { return biAddProfDisc_; }
  forms::TTBItem* biDelDiscpl() const { return biDelDiscpl_; }
  const TNoCrossStringLists* DisciplineLists() const { return lists_.get(); }
  const QList<TStudentsLimitLoad>& LimitLoads() const { return limits_; }

  // The hour columns' fields in the order of the grids' columns: CLASS1L, CLASS1U, ...
  static QStringList HourFields();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryCancel() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;

  // IShortCutHandler: Delete in an open cell of the upper grid deletes text, not the row.
  bool HandleShortCut(const QKeyEvent& key) override;

  // ---- what the user does --------------------------------------------------------------
  void biAddProfDiscClick();
  void biDelDiscplClick();
  // The totals of both grids from their rows.
  void RefreshTotals(bool upper = true);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void prepareColumns();
  void fillYears();
  void refreshLists();
  void updateCaption();
  void yearChosen();
  void hoursEntered(grids::TDBGridComboEh* grid, int column, const QString& text,
                    QVariant& value);
  void recolour(int column);
  TStudentsLimitLoad* limitOf(const QString& fieldName);
  void odsMainBeforePost();
  void applyDisciplineRow(ora::TOracleDataSetEx* dataSet, QChar action);
  void applyHeader(QChar action);
  void rowVersion(ora::TOracleDataSet* ds);
  // The plan's version after this window's last save of it (empty: the one read), and the
  // one the save in progress got.
  QString headerVersion_, savedHeaderVersion_;
  void additionalScrolled();
  bool upperGridActive() const;

  QString id_;
  QString nameText_;
  QString yearText_;
  bool shown_ = false;
  std::unique_ptr<TNoCrossStringLists> lists_;
  QList<TStudentsLimitLoad> limits_;

  QLineEdit* dbeName_;
  QComboBox* dbcbYear_;
  grids::TDBGridComboEh* dbgAdditional_;
  ora::TOracleDataSetEx* odsHeader_;
  ora::TOracleDataSetEx* odsMain_;
  ora::TOracleDataSetEx* odsAdditional_;
  ora::TOracleQuery* oqryApplyUpdates_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biSaveData_;
  forms::TTBItem* biAddProfDisc_;
  forms::TTBItem* biDelDiscpl_;
};

// Opens the typical plan (brings forward its open window instead); an empty id makes a new
// plan. A plan that study plans are built on opens view-only with a word why.
TfrmStudyPlanTyp* StudyPlanTypExecute(const QString& id, const TCaptionTypicalPlan& caption,
                                      const QIcon& icon, bool readOnly);

} // namespace school
