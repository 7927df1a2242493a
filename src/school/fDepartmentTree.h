// TfrmDepartmentTree: the list of the school's classes (a class of one study year is a row of
// department) under the class tree (500 in a school, 501 in an education department). The
// window is the modal class picker of the pupil card, the pupil search, the employee card and
// the order paragraphs, the restricted picker that offers only one study year and parallel,
// and the base of the main classes window. Classes are added, copied, edited and deleted only
// by an administrator of a school installation; the server checks the same.
//
// A derived window may rely on: FormCreate called as inherited first, odsListAfterScroll
// running RefreshItemsState, RefreshItemsState called as inherited by its override, odsList
// with DEPARTMENT_ID and SHOTDEPNAME, the filter tree, RestoreTreePosition and ActivateTree.
#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "fTemplateTreeGridDatasetTavn.h"
#include "fDeptCheckProtocol.h"

class QAction;
class TStrings;

namespace forms {
class TTBItem;
} // namespace forms

namespace school {


class TfrmDepartmentTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmDepartmentTree(QWidget* parent = nullptr);
  ~TfrmDepartmentTree() override;

  forms::TTBItem* biDepartmentAdd() const { return biDepartmentAdd_; }
  forms::TTBItem* biDepartmentCopy() const { return biDepartmentCopy_; }
  forms::TTBItem* biDepartmentEdit() const { return biDepartmentEdit_; }
  forms::TTBItem* biDeleteDepartment() const { return biDeleteDepartment_; }
  forms::TTBItem* biStudyPlan() const { return biStudyPlan_; }
  forms::TTBItem* biTransferWizard() const { return biTransferWizard_; }
  TfrmDeptCheckProtocol* CheckProtocol() const { return checkProtocol_; }

  // Replaces the tree's and the list's statements by the restricted ones: the study year and
  // the parallel equal to the values. Only these two columns can restrict the list.
  void RestrictTo(const QStringList& columns, const QStringList& variables,
                  const QVariantList& values);
  // Activates the tree and goes back to the node of the last visit.
  void ActivateTree();

  // ---- handlers ----------------------------------------------------------------------------
  void biDepartmentAddClick();
  void biDepartmentCopyClick();
  void biDepartmentEditClick();
  void biDeleteDepartmentClick();
  void biStudyPlanClick();
  void biTransferWizardClick();
  virtual void dbgMainDblClick();
  virtual void odsListAfterScroll();

  void RefreshItemsState() override;
  void FormCreate() override;
  bool isSaveChanges() { return true; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  // "Спочатку видаліть …" for a class still named by an employee's record; empty otherwise.
  QString employeeLinkMessage(const QString& errorText, const QString& departmentId) const;

  forms::TTBItem* biDepartmentAdd_;
  forms::TTBItem* biDepartmentCopy_;
  forms::TTBItem* biDepartmentEdit_;
  forms::TTBItem* biDeleteDepartment_;
  forms::TTBItem* biStudyPlan_;
  forms::TTBItem* biTransferWizard_;
  // The one check protocol of the list, made on first need, without owner; freed with it.
  // Freed by the window unless the logoff freed it first.
  QPointer<TfrmDeptCheckProtocol> checkProtocol_;
};

// The class picker: fills list with the chosen classes (key DEPARTMENT_ID as the 12-character
// key, DEPARTMENT_NAME as the text) and, with single selection, parallel with the class's
// parallel. Returns the modal result (mrOk when chosen).
int DepartmentTreeModalExecute(TStrings& list, QString& parallel, bool multiSelect);
// The picker restricted to the study year and parallel given: columns "dp.study_year_id" and
// "dp.parallel_id", variables "study_year_id" and "parallel_id", and their values.
int DepartmentTreeModalExecuteEx(TStrings& list, QString& parallel, bool multiSelect,
                                 const QStringList& columns, const QStringList& variables,
                                 const QVariantList& values);
// The classes window of the main menu.
TfrmDepartmentTree* DepartmentTreeExecute(QAction* item);

// The windows the class list opens: the class editor (new, copy, edit), the next-year wizard
// and the study plan editor. Their parts set them once at start-up; an item whose window is
// not set is neither shown nor enabled, so no item ever does nothing.
struct TDepartmentWindows {
  std::function<void(QAction* item)> Add;
  std::function<void(const QString& departmentId, QAction* item)> Copy;
  std::function<void(const QString& departmentId, QAction* item)> Edit;
  std::function<void(QAction* item)> TransferWizard;
  std::function<void(const QString& studyPlanId, QAction* item)> StudyPlan;
};
TDepartmentWindows& DepartmentWindows();

} // namespace school
