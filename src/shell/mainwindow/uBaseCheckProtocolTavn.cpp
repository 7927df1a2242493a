#include "uBaseCheckProtocolTavn.h"

#include <QCoreApplication>

#include "Klarn.h"
#include "cExceptions.h"
#include "fMainTavn.h"
#include "uOpeners.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace shell {

namespace {

void openCard(const QString& opener, const QString& key, QAction* item) {
  if (RunRecordOpener(opener, key, item)) return;
  klarn::MessageDlg(QStringLiteral("Картку запису не можна відкрити: цього розділу в програмі "
                                   "немає."),
                    klarn::mtInformation, {klarn::mbOK});
}

} // namespace

void TCheckerManagerTavn::ExecAnketa(const QString& keyId, const QString& anketaType) {
  auto* main = qobject_cast<TfrmMainTavn*>(forms::ApplicationMainForm());
  TAVN_DEVELOPER_CHECK(main, QStringLiteral("Головна форма має бути fMainTavn"));
  // Record keys are 12 characters long; a protocol may carry more.
  const QString key = keyId.left(12);
  if (anketaType == QLatin1StringView("P")) {
    openCard(QStringLiteral("PupilAnketaExecute"), key, main->biPupil);
  } else if (anketaType == QLatin1StringView("E")) {
    openCard(QStringLiteral("EmployeeAnketaExecute"), key, main->biEmployee);
  } else if (anketaType == QLatin1StringView("HE")) {
    openCard(QStringLiteral("EmpAnketaAdminExecute"), key, main->biEmployee);
  } else {
    TAVN_DEVELOPER_CHECK(false, QStringLiteral("Розробнику, не повинні були сюди потрапити в "
                                               "case-else в TCheckerManagerTavn.ExecAnketa"));
  }
}

void CheckImageListPairs() {
  for (QObject* module : QCoreApplication::instance()->children()) {
    const QList<forms::TImageList*> lists =
        module->findChildren<forms::TImageList*>(Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < lists.size(); ++i) {
      for (qsizetype j = i + 1; j < lists.size(); ++j) {
        const forms::TImageList* first = lists.at(i);
        const forms::TImageList* second = lists.at(j);
        const bool pair = second->objectName() == first->objectName() + QStringLiteral("24") ||
                          first->objectName() == second->objectName() + QStringLiteral("24");
        if (!pair || first->Count() == second->Count()) continue;
        klarn::ShowError(QStringLiteral("Імовірна помилка"),
                         QStringLiteral("У проекті існує невідповідність між кількістю іконок "
                                        "16х16 і 24х24"),
                         QStringLiteral("Модуль %1\r\n%2 - %3\r\n%4 - %5")
                             .arg(module->objectName(), first->objectName())
                             .arg(first->Count())
                             .arg(second->objectName())
                             .arg(second->Count()));
      }
    }
  }
}

} // namespace shell
