// TfrmStudyPlanEditor: one study plan of the school: its study year, parallel and name, the
// typical plan it is built on, and the hours of its disciplines in each half-year. The
// invariant part (the disciplines the typical plan prescribes for the parallel, filled from it
// while the plan is new, with the typical bounds beside them) and the variative part (the
// school's own disciplines, each once) are two grids; footers sum each part and the whole
// plan, labels show the pupils' maximum load and the limit of variative hours.
//
// Saving writes the header and both parts in one transaction, then asks about what exceeds the
// limits (variative hours, the pupils' load, the typical bounds) while the transaction is
// still open: "Так" commits, "Ні" rolls back and keeps the changes for another try.
#pragma once

#include <memory>

#include <QString>

#include "TPGN.h"

class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QTimer;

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
class TdmStadyPlan;

// The sums of hours of the plan's parts per half-year.
struct TStudyDiscFooter {
  double need1 = 0, need2 = 0; // invariant
  double free1 = 0, free2 = 0; // variative
};

class TfrmStudyPlanEditor : public grids::TfrmTemplGNTavn {
  Q_OBJECT

 public:
  explicit TfrmStudyPlanEditor(QWidget* parent = nullptr);
  ~TfrmStudyPlanEditor() override;

  // What the opener sets before the window shows.
  void Prepare(const QString& studyPlanId, const QString& typicalPlanId, bool isNew);

  QString StudyPlanId() const { return studyPlanId_; }
  QString TypicalPlanId() const { return typicalPlanId_; }
  bool IsNew() const { return isNew_; }
  bool ParallelLocked() const { return parallelLocked_; }
  double VariativeLimit() const;
  const TStudyDiscFooter& Footer() const { return footer_; }
  const TNoCrossStringLists* DisciplineLists() const { return lists_.get(); }

  QComboBox* dbcbStudyPlanYear() const { return dbcbYear_; }
  QComboBox* dbcbStudyPlanParallel() const { return dbcbParallel_; }
  QLineEdit* dbeStudyPlanNm() const { return dbeName_; }
  QLabel* lblOnTemplateTypycalNm() const { return lblTypical_; }
  QLabel* lbGDNU() const { return lbGDNU_; }
  QLabel* lblGDVar() const { return lblGDVar_; }
  grids::TDBGridComboEh* dbgDiscpFree() const { return dbgFree_; }
  ora::TOracleDataSetEx* odsStudyPlan() const { return odsStudyPlan_; }
  ora::TOracleDataSetEx* odsNeedSubj() const { return odsNeedSubj_; }
  ora::TOracleDataSetEx* odsFreeSubj() const { return odsFreeSubj_; }
  ora::TOracleDataSet* odsTypicalPlan() const { return odsTypicalPlan_; }
  TdmStadyPlan* DataModule() const { return dm_.get(); }
  QTimer* tmrParalelChange() const { return tmrParalelChange_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  forms::TTBItem* biAddProfDisc() const { return biAddProfDisc_; }
  forms::TTBItem* biDelDiscpl() const { return biDelDiscpl_; }
  forms::TTBItem* biTP() const { return biTP_; }

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryCancel() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;

  // ---- what the user does --------------------------------------------------------------
  // The parallel chosen in its list (run by the timer 500 ms after the last change).
  void tmrParalelChangeTimer();
  void biAddProfDiscClick();
  void biDelDiscplClick();
  void biTPClick();
  // The sums of the parts and the footers.
  void RefreshSums();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildControls();
  void openHeader();
  void openDetails();
  void fillCombos();
  void refreshLists();
  void fillFromTypicalPlan(int parallelId);
  void showTypicalPlan(int parallelId);
  void openTypicalRows(int parallelId);
  void updateCaption();
  int chosenParallel() const;
  void odsStudyPlanBeforePost();
  void detailBeforePost(ora::TOracleDataSetEx* ds);
  void odsFreeSubjBeforeDelete();
  void disciplineChosen(const QString& name, bool& handled);
  bool askToSave(const QString& question);
  bool freeGridActive() const;

  QString studyPlanId_;
  QString typicalPlanId_;
  bool isNew_ = false;
  // The plan's version as read or last saved here; empty for a plan not saved yet.
  QString planVersion_;
  bool parallelLocked_ = false;
  bool reportMissingField_ = false;
  bool shown_ = false;
  QStringList savedIds_;
  TStudyDiscFooter footer_;
  std::unique_ptr<TNoCrossStringLists> lists_;
  std::unique_ptr<TdmStadyPlan> dm_;

  QComboBox* dbcbYear_;
  QComboBox* dbcbParallel_;
  QLineEdit* dbeName_;
  QLabel* lblTypical_;
  QLabel* lbGDNU_;
  QLabel* lblGDVar_;
  grids::TDBGridComboEh* dbgFree_;
  ora::TOracleDataSetEx* odsStudyPlan_;
  ora::TOracleDataSetEx* odsNeedSubj_;
  ora::TOracleDataSetEx* odsFreeSubj_;
  ora::TOracleDataSet* odsTypicalPlan_;
  ora::TOracleDataSet* odsCheckData_;
  ora::TOracleQuery* oqryCheckBounds_;
  QTimer* tmrParalelChange_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biSaveData_;
  forms::TTBItem* biAddProfDisc_;
  forms::TTBItem* biDelDiscpl_;
  forms::TTBItem* biTP_;
};

// Opens the study plan (brings forward its open window instead); an empty id makes a new plan
// on the typical plan. An empty typical plan id is read from the plan.
TfrmStudyPlanEditor* StudyPlanEditorExecute(const QString& studyPlanId,
                                            const QString& typicalPlanId, bool isNew,
                                            const QIcon& icon);

} // namespace school
