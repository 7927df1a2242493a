// TfrmDepartmentEditor: one class of the school (its record, the disciplines a class of
// in-depth study learns in depth, the profiles of a profile class, and how many of its pupils
// learn which foreign language). Everything is saved in one transaction through
// pck_department; a save that fails keeps the user's changes for another try.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QVariant>

#include "fTemplateEditor.h"
#include "fDeptCheckProtocol.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace school {


class TfrmDepartmentEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmDepartmentEditor(QWidget* parent = nullptr);
  ~TfrmDepartmentEditor() override;

  QLineEdit* dbeDepartmentName() const { return dbeDepartmentName_; }
  QLineEdit* dbeDeptShortName() const { return dbeDeptShortName_; }
  QComboBox* dbcbParallel() const { return dbcbParallel_; }
  QComboBox* dbcbAlpha() const { return dbcbAlpha_; }
  QComboBox* dbcbEduLang() const { return dbcbEduLang_; }
  QComboBox* dbcbCabinet() const { return dbcbCabinet_; }
  QComboBox* dbcbStudyYear() const { return dbcbStudyYear_; }
  QComboBox* dbcbStudyClassType() const { return dbcbStudyClassType_; }
  QComboBox* dbcbLessonSession() const { return dbcbLessonSession_; }
  QLineEdit* dbeSpecialization() const { return dbeSpecialization_; }
  QLineEdit* dbePupilCount() const { return dbePupilCount_; }
  QLineEdit* dbeStudyPlanName() const { return dbeStudyPlanName_; }
  QToolButton* btnChooseStudyPlan() const { return btnChooseStudyPlan_; }
  QToolButton* btnClearStudyPlan() const { return btnClearStudyPlan_; }
  QToolButton* btnClearLessonSession() const { return btnClearLessonSession_; }
  QCheckBox* dbchbIsUnderSchool() const { return dbchbIsUnderSchool_; }
  grids::TDBGridComboEh* dbgDiscipline() const { return dbgDiscipline_; }
  grids::TDBGridComboEh* dbgProfile() const { return dbgProfile_; }
  grids::TDBGridComboEh* dbgForeignLang() const { return dbgForeignLang_; }
  // The grid in front of the shared area (the other one is behind it).
  grids::TDBGridComboEh* FrontLinkGrid() const;
  forms::TTBItem* biStudyPlan() const { return biStudyPlan_; }
  forms::TTBItem* biSaveDepartment() const { return biSaveDepartment_; }
  ora::TOracleDataSetEx* odsDepartment() const { return odsDepartment_.get(); }
  ora::TOracleDataSetEx* odsDiscipline() const { return odsDiscipline_.get(); }
  ora::TOracleDataSetEx* odsProfile() const { return odsProfile_.get(); }
  ora::TOracleDataSet* odsDepForeignLang() const { return odsDepForeignLang_.get(); }
  TfrmDeptCheckProtocol* CheckProtocol() const { return checkProtocol_; }
  QString DepartmentId() const { return departmentId_; }

  // The three ways the editor opens (see the openers below).
  void OpenExisting(const QString& departmentId);
  void OpenNew();
  void OpenCopy(const QString& sourceId);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  void FormActivate() override;

  // ---- what the user does --------------------------------------------------------------
  // Rebuilds the combo's items without the combinations other classes have taken.
  void FilterUniqueKeyItems(QComboBox* combo);
  // Rebuilds the lists of parallel, letter and study year but the changed one (null: all).
  void RefreshKeyLists(QComboBox* changed);
  // The name from parallel and letter when it is empty (on closing their drop-downs).
  void FillDefaultDepartmentName();
  void btnChooseStudyPlanClick();
  void btnClearStudyPlanClick();
  void btnClearLessonSessionClick();
  void biStudyPlanClick();

 private:
  enum class ApplyMode { Reload, Copy };
  void buildControls();
  void openDataSets(const QVariant& departmentId, const QVariant& linksId);
  void fillCombos();
  void fillCombo(QComboBox* combo, const QString& dictionary, bool withUndefined = false);
  void addCurrentValues(ora::TOracleDataSet* source);
  void loadControls();
  void controlChanged(const QString& field, const QVariant& value);
  void setLinkVariables();
  void ApplyStudyClassType(ApplyMode mode);
  void setLinkFlags(ora::TOracleDataSetEx* ds, const QString& field, int value);
  bool ConfirmStudyPlanChange(bool choosing);
  bool CheckDepartmentExists();
  bool SaveDepartment();
  void applyLink(ora::TOracleDataSet* ds, ora::TOracleQuery& insert, ora::TOracleQuery& remove,
                 const QString& keyField, bool& applied);
  bool recordEditing() const;
  bool linksEditing() const;
  void restoreOldStudyYear();

  QString departmentId_;
  QString ownAlpha_, ownStudyYear_, ownParallel_;
  QVariant oldStudyYear_;
  QString designedUpdateSQL_;
  bool rebuildingCombo_ = false;
  bool loadingControls_ = false;
  bool declined_ = false;
  // The class is in the database: opened from it, or saved once.
  bool stored_ = false;
  // Freed by the window unless the logoff freed it first.
  QPointer<TfrmDeptCheckProtocol> checkProtocol_;

  QLineEdit* dbeDepartmentName_;
  QLineEdit* dbeDeptShortName_;
  QComboBox* dbcbParallel_;
  QComboBox* dbcbAlpha_;
  QComboBox* dbcbEduLang_;
  QComboBox* dbcbCabinet_;
  QComboBox* dbcbStudyYear_;
  QComboBox* dbcbStudyClassType_;
  QComboBox* dbcbLessonSession_;
  QLineEdit* dbeSpecialization_;
  QLineEdit* dbePupilCount_;
  QLineEdit* dbeStudyPlanName_;
  QToolButton* btnChooseStudyPlan_;
  QToolButton* btnClearStudyPlan_;
  QToolButton* btnClearLessonSession_;
  QCheckBox* dbchbIsUnderSchool_;
  QStackedWidget* linkArea_;
  grids::TDBGridComboEh* dbgDiscipline_;
  grids::TDBGridComboEh* dbgProfile_;
  grids::TDBGridComboEh* dbgForeignLang_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biStudyPlan_;
  forms::TTBItem* biSaveDepartment_;

  std::unique_ptr<ora::TOracleDataSetEx> odsDepartment_;
  std::unique_ptr<ora::TOracleDataSet> odsDepartmentCopy_;
  std::unique_ptr<ora::TOracleDataSetEx> odsDiscipline_;
  std::unique_ptr<ora::TOracleDataSetEx> odsProfile_;
  std::unique_ptr<ora::TOracleDataSet> odsDepForeignLang_;
  std::unique_ptr<ora::TOracleDataSet> odsUniqueKey_;
  std::unique_ptr<ora::TOracleQuery> oqryInsertDiscipline_;
  std::unique_ptr<ora::TOracleQuery> oqryDeleteDiscipline_;
  std::unique_ptr<ora::TOracleQuery> oqryInsertProfile_;
  std::unique_ptr<ora::TOracleQuery> oqryDeleteProfile_;
};

// Opens the class (brings forward its open window instead).
void DepartmentEditorExecute(const QString& departmentId, QAction* item);
// A new class; several may be open at once.
void DepartmentEditorAddExecute(QAction* item);
// A new class copied from the given one; its window carries the source's id as its key.
void DepartmentEditorCopyExecute(const QString& sourceId, QAction* item);

// The study plan picker of the study plans' part, offering the plans of the class's study year
// and parallel: true with the chosen plan's id and name. While it is not set the plan cannot
// be chosen here (only removed).
using TStudyPlanPicker = std::function<bool(const QVariant& studyYearId,
                                            const QVariant& parallelId, QString& studyPlanId,
                                            QString& studyPlanName)>;
TStudyPlanPicker& StudyPlanPicker();

} // namespace school
