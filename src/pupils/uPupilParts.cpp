#include "uPupilParts.h"

#include <memory>

#include <QAction>

#include "cPupilAnketa.h"
#include "fAlienDictNearSchool.h"
#include "fAlienTree.h"
#include "fHistTestResult.h"
#include "fImportMarksWizard.h"
#include "fPupilAnketa.h"
#include "fPupilAnketaAdmin.h"
#include "fPupilFireWizard.h"
#include "fPupilGroupOperationWizard.h"
#include "fPupilTransferWizard.h"
#include "fPupilTree.h"
#include "fReportCardEditor.h"
#include "fSearchPupil.h"
#include "fTestResult.h"
#include "uOpeners.h"
#include "uToolbar.h"

namespace pupils {

void RegisterPupilParts() {
  // "Учні": the pupil list.
  shell::RegisterOpener("PupilTreeExecute", [](QAction* item) { PupilTreeExecute(item); });
  // "Успішність учнів": the marks window.
  shell::RegisterOpener("TestResultExecute", [](QAction* item) { TestResultExecute(item); });
  // "Мікрорайон": the children of the micro-district.
  shell::RegisterOpener("AlienTreeExecute", [](QAction* item) { AlienTreeExecute(item); });
  // "Історія успішності учнів": the marks of past study years.
  shell::RegisterOpener("HistTestResultExecute", [](QAction* item) { HistTestResultExecute(item); });
  // The marks window imports a pupil's history marks into his report card.
  TestResultWindows().ImportMarks = [](const QString& pupilId, const QString& pupilName) {
    ImportMarksWizardExecute(pupilId, pupilName);
  };
  // "Сусідні школи" of the dictionaries' menu.
  shell::RegisterOpener("AlienDictNearSchoolExecute",
                        [](QAction* item) { AlienDictNearSchoolExecute(item); });
  // The pupil list offers a child of the register who is no pupil yet.
  PupilWindows().AlienPicker = [](QString& alienId) {
    QString alienName;
    return AlienTreeModalExecute(nullptr, alienId, alienName, true);
  };
  // The pupil card: from the list (a new card also from a child of the register), the child
  // card and the check protocols.
  PupilWindows().Anketa = [](const QString& pupilId, const QString& alienId, QAction* item) {
    PupilAnketaExecute(pupilId, item, alienId);
  };
  // The list's search item: a search under the list's node.
  PupilWindows().Search = [](const tree::TTreeCondition& condition) -> QWidget* {
    return SearchPupilExecute(condition, nullptr);
  };
  // "Табель учня" of the pupil list.
  PupilWindows().ReportCard = [](const QString& pupilId) {
    ReportCardEditorExecute(pupilId, nullptr);
  };
  // The history of the card: from the list and from the card.
  PupilWindows().History = [](const QString& pupilId) { PupilAnketaAdminExecute(pupilId, nullptr); };
  shell::RegisterRecordOpener("PupilAnketaExecute", [](const QString& key, QAction* item) {
    PupilAnketaExecute(key, item);
  });
  // The list's expel wizard (the list reloads after an expulsion) and foreign-language wizard.
  PupilWindows().Fire = [](TfrmPupilTree& list) {
    return PupilFireWizardExecute(list.odsList(), list.biFirePupil());
  };
  PupilWindows().GroupOperation = [](const QString& departmentId) {
    PupilGroupOperationWizardExecute(nullptr, departmentId);
  };
  // The year transfer of the row's class.
  PupilWindows().Transfer = [](const QString& departmentId) {
    PupilTransferWizardExecute(nullptr, departmentId);
  };
  // The cards take their pick lists from the collection the main window makes after logon.
  shell::SetDictVarCollectionFactory([] { return std::make_unique<TAnketaDictVarCollection>(); });
}

} // namespace pupils
