// The registrations the program makes before its first window.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "TestMain.h"
#include "cCMDCommands.h"
#include "cGridCommander.h"
#include "fTempl.h"
#include "uOpeners.h"
#include "uProgramParts.h"

class TestProgramParts : public QObject {
  Q_OBJECT
 private slots:
  // Before the registration a window has the commander that keeps nothing; afterwards every
  // window keeps its grids' layouts and sort orders.
  void windowsGetTheRealGridCommander() {
    {
      std::unique_ptr<forms::TfrmAnyForm> before(forms::CreateForm<forms::TfrmAnyForm>());
      QVERIFY(!dynamic_cast<grids::TGridCommander*>(before->GridCommander()));
    }
    RegisterProgramParts();
    std::unique_ptr<forms::TfrmAnyForm> after(forms::CreateForm<forms::TfrmAnyForm>());
    QVERIFY(dynamic_cast<grids::TGridCommander*>(after->GridCommander()));
    // The dictionary items of the main menu open the dictionary editor.
    QVERIFY(bool(shell::DictionaryOpener()));
    // Backup and restore: the administration menu's two wizards and the console command.
    QVERIFY(shell::OpenerRegistered("BkpBackupWizardExecute"));
    QVERIFY(shell::OpenerRegistered("BkpRestoreWizardExecute"));
    QVERIFY(shell::FindConsoleCommand({"tavn", "-backup"}));
    // "Адміністрування доступу": the users' window.
    QVERIFY(shell::OpenerRegistered("UMUserPrivilegesTreeExecute"));
    // "Заголовок/Підвал наказу" and "Нумератор": the orders' lists.
    QVERIFY(shell::OpenerRegistered("OrderHeaderFooterTreeExecute"));
    QVERIFY(shell::OpenerRegistered("OrderNumeratorTreeExecute"));
  }

  // The help that goes beside the program: every page the map of windows names is there, the
  // contents page leads to every page, and each page says what the user does in its window
  // (more than a line or two about it).
  void helpMapNamesPagesThatExist() {
    const QDir help(TAVN_HELP_DIR);
    QFile map(help.filePath("HelpContext.txt"));
    QVERIFY(map.open(QIODevice::ReadOnly | QIODevice::Text));
    QFile index(help.filePath("index.html"));
    QVERIFY(index.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString contents = QString::fromUtf8(index.readAll());
    QStringList mapped;
    for (const QString& raw : QString::fromUtf8(map.readAll()).split('\n')) {
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      const QStringList parts = line.split('=');
      QCOMPARE(parts.size(), 2);
      bool number = false;
      parts[1].trimmed().toInt(&number);
      QVERIFY2(number, qPrintable(line));
      mapped << parts[1].trimmed();
    }
    QVERIFY(!mapped.isEmpty());
    for (const QString& page : help.entryList({"*.html"}, QDir::Files))
      if (page != "index.html") mapped << page.chopped(5);
    mapped.removeDuplicates();
    for (const QString& page : std::as_const(mapped)) {
      QVERIFY2(help.exists(page + ".html"), qPrintable(page));
      QVERIFY2(contents.contains(QString("href=\"%1.html\"").arg(page)), qPrintable(page));
      QFile file(help.filePath(page + ".html"));
      QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
      QString text = QString::fromUtf8(file.readAll()).section("<body>", 1);
      text.remove(QRegularExpression("<[^>]*>")).remove("Зміст довідки");
      text = text.simplified();
      QVERIFY2(text.size() >= 300, qPrintable(page + ".html: " + text));
    }
  }
};

TAVN_TEST_MAIN(TestProgramParts)
#include "tst_programparts.moc"
