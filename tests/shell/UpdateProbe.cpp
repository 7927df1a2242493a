// A small program for the self-update tests: it starts as the program does (the replacement's
// steps first), logs on to the test database, runs the version agreement and ends. Everything
// it does goes as a line into the file named by TAVN_PROBE_LOG, the messages it was shown
// among them (they are answered as a user would: OK, or "Замінити" with TAVN_PROBE_REPLACE).
// TAVN_PROBE_SERVER, _USER and _PASSWORD name the database; TAVN_PROBE_AUTO=1 makes the main
// window consent to installing at once.
#include <QFile>
#include <QTimer>
#include <QWidget>

#include "DialogResponder.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "UtilsZELVO.h"
#include "dmMain.h"
#include "uApplication.h"
#include "uRealizeMainFormInterfaces.h"
#include "uVersionInfo.h"

namespace {

void note(const QString& line) {
  QFile log(qEnvironmentVariable("TAVN_PROBE_LOG"));
  if (!log.open(QIODevice::Append)) return;
  log.write((line + '\n').toUtf8());
}

class ProbeMainForm : public QWidget, public forms::IAutoUpdateConfirm {
  Q_OBJECT
  Q_INTERFACES(forms::IAutoUpdateConfirm)

 public:
  bool ConfirmAutoUpdate() override {
    note(QStringLiteral("CONSENT"));
    return qEnvironmentVariable("TAVN_PROBE_AUTO") == QStringLiteral("1");
  }
};

} // namespace

int main(int argc, char** argv) {
  shell::TApplication app(argc, argv);
  forms::TFileVersionInfo info;
  forms::GetExeVersionInfo(info);
  QStringList arguments = app.arguments();
  arguments.removeFirst();
  note(QStringLiteral("START|%1|%2").arg(info.FileVersion, arguments.join('|')));
  klarn::setDialogResponder([](const klarn::ShownDialog& shown) {
    note(QStringLiteral("DIALOG|%1|%2").arg(shown.caption, QString(shown.text).replace('\n', ' ')));
    if (qEnvironmentVariable("TAVN_PROBE_REPLACE") == QStringLiteral("1")) {
      for (int i = 0; i < shown.buttons.size(); ++i) {
        if (shown.buttons.at(i).caption == QStringLiteral("Замінити"))
          return klarn::DialogReply::click(i);
      }
    }
    return klarn::DialogReply::close();
  });
  if (shell::ApplyUpdateHandshake(app.arguments())) {
    note(QStringLiteral("HANDED_OVER"));
    return 0;
  }
  ProbeMainForm mainForm;
  forms::SetApplicationMainForm(&mainForm);
  TdmMain mainModule;
  QTimer::singleShot(0, &app, [&] {
    try {
      ora::TOracleSession* session = dmMain->ossnMain;
      session->LogonUsername = qEnvironmentVariable("TAVN_PROBE_USER");
      session->setLogonPassword(qEnvironmentVariable("TAVN_PROBE_PASSWORD"));
      session->LogonDatabase = qEnvironmentVariable("TAVN_PROBE_SERVER");
      session->LogOn();
      shell::CheckProgramVersion(QStringLiteral("TAVN"));
      note(QStringLiteral("AGREED"));
    } catch (const ora::EAbort&) {
      note(QStringLiteral("ABORTED"));
    } catch (const std::exception& e) {
      note(QStringLiteral("ERROR|") + QString::fromUtf8(e.what()));
    }
    if (!shell::TerminationRequested()) app.quit();
  });
  app.exec();
  forms::SetApplicationMainForm(nullptr);
  note(QStringLiteral("END|") + info.FileVersion);
  return 0;
}

#include "UpdateProbe.moc"
