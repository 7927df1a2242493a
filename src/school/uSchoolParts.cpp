#include "uSchoolParts.h"

#include <QAction>
#include <QIcon>

#include "cPreference.h"
#include "fCalendar.h"
#include "fDepTransferWizard.h"
#include "fDepartmentEditor.h"
#include "fDepartmentTree.h"
#include "fDiscLinkEditor.h"
#include "fDivisionTree.h"
#include "fSchoolPassportEditor.h"
#include "fSchoolPassportTree.h"
#include "fStudyGroupTree.h"
#include "fStudyPlanEditor.h"
#include "fStudyPlanTree.h"
#include "fStudyPlanTyp.h"
#include "fTavnSelectWizard.h"
#include "fTeachDiscClassLoadEditor.h"
#include "uOpeners.h"
#include "uRealizeMainFormInterfaces.h"
#include "uStudyPlanWindows.h"

namespace school {

void RegisterSchoolParts() {
  // The main menu's classes item opens the class list.
  shell::RegisterOpener("DepartmentTreeAdvExecute",
                        [](QAction* item) { DepartmentTreeExecute(item); });
  TDepartmentWindows& windows = DepartmentWindows();
  windows.Add = [](QAction* item) { DepartmentEditorAddExecute(item); };
  windows.Copy = [](const QString& id, QAction* item) { DepartmentEditorCopyExecute(id, item); };
  windows.Edit = [](const QString& id, QAction* item) { DepartmentEditorExecute(id, item); };
  windows.TransferWizard = [](QAction* item) { DepTransferWizardExecute(item); };
  // "Навчальні групи": the study groups and their divisions.
  shell::RegisterOpener("StudyGroupTreeExecute",
                        [](QAction* item) { StudyGroupTreeExecute(item); });
  // "ГПД, гуртки, факультативи": the divisions' list.
  shell::RegisterOpener("DivisionTreeExecute", [](QAction* item) { DivisionTreeExecute(item); });
  // "Довідники" - "Календар".
  shell::RegisterOpener("CalendarExecute", [](QAction* item) { CalendarExecute(item); });
  // "Паспорт школи": a school's own passport, or the passports of a department's schools.
  shell::RegisterOpener("SchoolPassportEditorExecute", [](QAction* item) {
    const prefs::TPreference* preference = forms::GetPreference();
    SchoolPassportEditorExecute(preference ? preference->GetIntParamByNam("SCHOOL_ID") : -1,
                                item);
  });
  shell::RegisterOpener("SchoolPassportTreeExecute",
                        [](QAction* item) { SchoolPassportTreeExecute(item); });
  // "Години": the teachers' hours.
  shell::RegisterOpener("TeachDiscClassLoadEditorExecute",
                        [](QAction*) { TeachDiscClassLoadEditorExecute(); });
  // "Навчальні плани": study plans and typical plans; the class editor picks plans here.
  shell::RegisterOpener("StudyPlanTreeExecute",
                        [](QAction* item) { StudyPlanTreeExecute(item); });
  StudyPlanPicker() = [](const QVariant& year, const QVariant& parallel, QString& id,
                         QString& name) {
    return StudyPlanTreeModalExecuteEx(year, parallel, id, name);
  };
  // "Довідники" - "Зв'язок дисциплін".
  shell::RegisterOpener("DiscLinkEditorExecute",
                        [](QAction* item) { DiscLinkEditorExecute(item); });
  // The registration of a new installation's organisation, run after every logon.
  shell::SetOrganizationSetup([] { return TavnSelectWizardExecute(); });
  // The editors the study plan list opens; the classes open a class's plan.
  StudyPlanWindows().StudyPlanEditor = [](const QString& id, const QString& typicalId,
                                          bool isNew, const QIcon& icon) {
    StudyPlanEditorExecute(id, typicalId, isNew, icon);
  };
  windows.StudyPlan = [](const QString& id, QAction* item) {
    StudyPlanEditorExecute(id, QString(), false, item ? item->icon() : QIcon());
  };
  StudyPlanWindows().TypicalPlanEditor = [](const QString& id, const TCaptionTypicalPlan& caption,
                                            const QIcon& icon, bool readOnly) {
    StudyPlanTypExecute(id, caption, icon, readOnly);
  };
}

} // namespace school
