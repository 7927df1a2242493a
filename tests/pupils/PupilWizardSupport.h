// Driving the pupil list's wizards as a user: the list of every class's pupils, the row of a
// pupil made current, and the modal wizard driven while it is shown.
#pragma once

#include <functional>

#include <QApplication>
#include <QTimer>
#include <QtTest>

#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TreeFixture.h"
#include "fPupilTree.h"
#include "fTemplateWizard.h"
#include "isTree.h"
#include "uToolbar.h"

namespace tavn::test {

// The list at its node "Класи" (every pupil) with the pupil's row current.
inline bool goToPupil(pupils::TfrmPupilTree& list, const QString& pupilId) {
  tree::TisTree& tree = *list.ftFilterTree();
  QTreeWidgetItem* classes = walk(tree, {"Класи"});
  if (!classes) return false;
  tree.setCurrentItem(classes);
  list.biRefreshTree()->trigger();
  listedRows(list, "PUPIL_NAME");
  if (!list.odsList()->Locate("PUPIL_ID", {pupilId})) return false;
  list.RefreshItemsState();
  return true;
}

// Runs the steps on the modal window of that kind that opens next; false when none opened.
template <typename Form>
bool whileShown(ScopedDialogResponder& dialogs, const std::function<void(Form&)>& steps,
                const std::function<void()>& open) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<Form*>(QApplication::activeModalWidget());
    if (!form) return;
    ran = true;
    steps(*form);
  });
  dialogs.leaveOpen();  // the wizard itself: the steps drive it
  open();
  return ran;
}

inline void next(wizards::TfrmTemplateWizard& wizard) {
  QTest::mouseClick(wizard.btnNext(), Qt::LeftButton);
}

// Closes an unfinished wizard through "Відмінити", answering its question.
inline void cancel(wizards::TfrmTemplateWizard& wizard, ScopedDialogResponder& dialogs) {
  dialogs.click("Так");
  QTest::mouseClick(wizard.bbtnCancel(), Qt::LeftButton);
}

} // namespace tavn::test
