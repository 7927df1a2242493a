// TfrmStudyPlanTree: the one list of the school's study plans and of the typical plans they
// are built from, under the plan tree (400 in a school, 401 in an education department). A
// column tells the two kinds apart; the edit item opens the right editor for the row (the
// editors are reached through StudyPlanWindows()). The window is also the modal study plan
// picker of the class editor and the pupil card, which lists study plans only.
//
// Study plans are added, copied and deleted by any user in a school; typical plans are added,
// copied and deleted by administrators; a centralised typical plan opens read-only and is
// never deleted. The server checks the same.
#pragma once

#include <QString>
#include <QVariant>

#include "cStrings.h"
#include "fTemplateTreeGridDatasetTavn.h"

class QAction;

namespace forms {
class TSLContainer;
class TTBItem;
} // namespace forms

namespace school {

class TfrmStudyPlanTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT
  Q_PROPERTY(QVariant Study_plan_id READ Study_plan_id)
  Q_PROPERTY(QVariant Study_plan_typical_id READ Study_plan_typical_id)

 public:
  explicit TfrmStudyPlanTree(QWidget* parent = nullptr);
  ~TfrmStudyPlanTree() override;

  forms::TTBItem* biInsertStudyPlan() const { return biInsertStudyPlan_; }
  forms::TTBItem* biCopyStudyPlan() const { return biCopyStudyPlan_; }
  forms::TTBItem* biUpdateStudyPlan() const { return biUpdateStudyPlan_; }
  forms::TTBItem* biViewTypicalPlan() const { return biViewTypicalPlan_; }
  forms::TTBItem* biDeleteStudyPlan() const { return biDeleteStudyPlan_; }
  forms::TTBItem* biInsertTP() const { return biInsertTP_; }
  forms::TTBItem* biCopyTP() const { return biCopyTP_; }
  forms::TTBItem* biUpdateTP() const { return biUpdateTP_; }
  forms::TTBItem* biDeleteTP() const { return biDeleteTP_; }
  forms::TTBItem* biUse() const { return biUse_; }
  forms::TTBItem* biHideUnused() const { return biHideUnused_; }
  forms::TSLContainer* SLContainer() const { return slContainer_; }

  // The current row's keys; an empty string on an empty list.
  QVariant Study_plan_id() const;
  QVariant Study_plan_typical_id() const;

  // The texts of an education department's installation (ORGANIZATION_KIND below 2): the
  // school column shown, the tree's and the list's statements from the string container,
  // typical plans shown.
  void ApplyDepartmentTexts();
  // :IS_SHOW_TYPICAL_PLAN and :IS_HIDE_UNUSED on the tree's pipeline and the list together.
  void SetShowTypical(bool show);
  void SetHideUnused(bool hide);
  // Only the study plans of that study year and parallel (a null key: none), whatever the
  // installation; typical plans stay as SetShowTypical says.
  void RestrictTo(const QVariant& studyYearId, const QVariant& parallelId);
  void ActivateTree();
  // The picker's chosen rows: those selected in the grid (the current one).
  void TakeSelection();
  // The picker's result: the first picked row's key and name (both empty when none).
  void PickedPlan(QString& id, QString& name) const;

  // ---- handlers ----------------------------------------------------------------------------
  void biInsertStudyPlanClick();
  void biCopyStudyPlanClick();
  void biUpdateStudyPlanClick();
  void biViewTypicalPlanClick();
  void biDeleteStudyPlanClick();
  void biInsertTPClick();
  void biCopyTPClick();
  void biDeleteTPClick();
  void biUseClick();
  void biHideUnusedClick();
  void dbgMainDblClick();
  void odsListAfterScroll();

  void RefreshItemsState() override;
  bool isSaveChanges() override;
  void tmrRefreshTimer() override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  bool currentIsTypical() const;
  bool currentIsStudyPlan() const;
  // Deletes the current row's plan through its routine and commits; the refusal of the
  // check (a study plan in use) is shown and nothing is sent. False when nothing was deleted.
  bool deleteCurrent(bool typical);
  // After a deletion or a refused one: the template's refresh.
  void afterDelete();
  // The template's refresh; the list follows once the window is active.
  void refreshList();
  void applyHideFilter();
  QIcon editorIcon() const;

  forms::TTBItem* biInsertStudyPlan_;
  forms::TTBItem* biCopyStudyPlan_;
  forms::TTBItem* biUpdateStudyPlan_;
  forms::TTBItem* biViewTypicalPlan_;
  forms::TTBItem* biDeleteStudyPlan_;
  forms::TTBItem* biInsertTP_;
  forms::TTBItem* biCopyTP_;
  forms::TTBItem* biUpdateTP_;
  forms::TTBItem* biDeleteTP_;
  forms::TTBItem* biUse_;
  forms::TTBItem* biHideUnused_;
  forms::TSLContainer* slContainer_;
  // The picker's chosen rows (key as the object, name as the text).
  TStrings picked_;
};

// The main menu's "Навчальні плани": a new list window at each call.
TfrmStudyPlanTree* StudyPlanTreeExecute(QAction* item);
// The study plan picker: true with the chosen plan's key and name; false (both empty) when
// cancelled or nothing was chosen.
bool StudyPlanTreeModalExecute(QString& studyPlanId, QString& studyPlanName);
// The same offering only the plans of one study year and parallel (a class's own).
bool StudyPlanTreeModalExecuteEx(const QVariant& studyYearId, const QVariant& parallelId,
                                 QString& studyPlanId, QString& studyPlanName);

} // namespace school
