// TfrmStudyGroupTree: the study groups into which the school's classes are divided, under the
// group tree (1000 in a school, 1001 in an education department: years, parallels, classes,
// semesters, division types), and below them the disciplines of the current group's class
// plan, ticked when the group learns them. Divisions are added, edited and deleted here
// (TfrmDivideEditor), the two division wizards start here, and the ticks are saved through
// pck_study_group. Only an administrator of a school's installation changes anything; the
// server checks the same.
#pragma once

#include <memory>

#include <QSplitter>
#include <QString>
#include <QTreeWidgetItem>

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;
class QSplitter;

namespace ora {
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBSubmenuItem;
} // namespace forms

namespace school {

class TfrmStudyGroupTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmStudyGroupTree(QWidget* parent = nullptr);
  ~TfrmStudyGroupTree() override;

  // The groups' grid is the template's main grid (named dbgGroups); the disciplines' grid
  // stands below it.
  grids::TDBGridComboEh* dbgGroups() const { return dbgMain(); }
  grids::TDBGridComboEh* dbgGroupDisc() const { return dbgGroupDisc_; }
  QSplitter* splDisciplines() const { return splDisciplines_; }
  ora::TOracleDataSetEx* odsGroupDisc() const { return odsGroupDisc_.get(); }
  forms::TTBItem* biAddDivide() const { return biAddDivide_; }
  forms::TTBItem* biEditDivide() const { return biEditDivide_; }
  forms::TTBItem* biDelDivide() const { return biDelDivide_; }
  forms::TTBSubmenuItem* biMaster() const { return biMaster_; }
  forms::TTBItem* biMasterLanguage() const { return biMasterLanguage_; }
  forms::TTBItem* biMasterSex() const { return biMasterSex_; }
  forms::TTBItem* biSaveGroupDisc() const { return biSaveGroupDisc_; }
  forms::TTBItem* biShowDisciplines() const { return biShowDisciplines_; }
  bool DisciplinesVisible() const { return disciplinesVisible_; }

  // Saves the ticks: asks first unless the question was answered already; "Ні" throws them
  // away. True only when ticks were saved.
  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryYes() override;
  bool CloseQueryNo() override;
  void FormCreate() override;
  void FormClose() override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void odsListAfterOpen() override;
  void RefreshTree(tree::TisTree* tree) override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;

  // ---- handlers ----------------------------------------------------------------------------
  void biAddDivideClick();
  void biEditDivideClick();
  void biDelDivideClick();
  void biMasterLanguageClick();
  void biMasterSexClick();
  void biSaveGroupDiscClick();
  void biShowDisciplinesClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The discipline grid's stored height, once the window has its size.
  void applyDisciplinesHeight();
  bool listEmpty() const;
  bool disciplinesModified() const;
  bool administratorOfSchool() const;
  bool addAllowedOnNode() const;
  QString currentValue(const QString& field) const;
  QString departmentText() const;
  // Before an item that changes divisions: the ticks are saved (or dropped) first.
  void saveBeforeItem();
  void reopenDisciplines();
  void applyDiscipline(ora::TOracleDataSet* ds, QChar action, bool& applied);
  void setDisciplinesVisible(bool visible);

  grids::TDBGridComboEh* dbgGroupDisc_;
  QSplitter* splDisciplines_;
  std::unique_ptr<ora::TOracleDataSetEx> odsGroupDisc_;
  std::unique_ptr<ora::TOracleQuery> oqryInsert_;
  std::unique_ptr<ora::TOracleQuery> oqryDelete_;
  forms::TTBItem* biAddDivide_;
  forms::TTBItem* biEditDivide_;
  forms::TTBItem* biDelDivide_;
  forms::TTBSubmenuItem* biMaster_;
  forms::TTBItem* biMasterLanguage_;
  forms::TTBItem* biMasterSex_;
  forms::TTBItem* biSaveGroupDisc_;
  forms::TTBItem* biShowDisciplines_;
  bool disciplinesVisible_ = true;
  // Set when the question was answered already (closing) or an explicit save failed.
  bool saveWithoutAsking_ = false;
  bool saving_ = false;
  bool heightApplied_ = false;
  int disciplinesHeight_ = 400;
};

// The groups window of the main menu (a new window at every call).
TfrmStudyGroupTree* StudyGroupTreeExecute(QAction* item);

} // namespace school
