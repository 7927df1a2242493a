// The registrations the program makes before its first window.
#include <QDir>
#include <QDirIterator>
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
    // "Заголовок/Підвал наказу", "Нумератор" and "Шаблони параграфів": the orders' lists.
    QVERIFY(shell::OpenerRegistered("OrderHeaderFooterTreeExecute"));
    QVERIFY(shell::OpenerRegistered("OrderNumeratorTreeExecute"));
    QVERIFY(shell::OpenerRegistered("TemplParagraphTreeExecute"));
    // "ЗНЗ-1" and "83-РВК": the catalogues of the statistical returns' items.
    QVERIFY(shell::OpenerRegistered("SzItemTreeZnz1Execute"));
    QVERIFY(shell::OpenerRegistered("SzItemTreeRVKExecute"));
    // "Передача даних": the export and import of the schools' data, the exchange nodes, the
    // removal of imported schools' data and the export for КХ7000.
    QVERIFY(shell::OpenerRegistered("ShowDataExportWizard"));
    QVERIFY(shell::OpenerRegistered("ShowDataImport"));
    QVERIFY(shell::OpenerRegistered("ShowNodeTree"));
    QVERIFY(shell::OpenerRegistered("ShowDataImportEditor"));
    QVERIFY(shell::OpenerRegistered("ShowKX7ExportWizard"));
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

  // F1 opens the page the map gives the window's class, else the page of the context the
  // window sets itself: each class the map names is a window class of the program (a name
  // spelt otherwise would leave its window without help), and each window that sets a context
  // reaches a page that exists.
  void everyWindowWithHelpReachesItsPage() {
    const QDir help(TAVN_HELP_DIR);
    QFile map(help.filePath("HelpContext.txt"));
    QVERIFY(map.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, int> pages;
    for (const QString& raw : QString::fromUtf8(map.readAll()).split('\n')) {
      const QString line = raw.trimmed();
      if (line.isEmpty() || line.startsWith('#')) continue;
      pages.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed().toInt());
    }
    QSet<QString> classes;
    QMap<QString, int> ownContexts;
    const QRegularExpression classLine(R"(^\s*class\s+(Tfrm\w+)\s*(final\s*)?:)");
    const QRegularExpression memberLine(R"(^[\w:<>*& ]*\b(Tfrm\w+)::~?\w+\()");
    const QRegularExpression contextLine(R"(^\s*HelpContext\s*=\s*(\d+)\s*;)");
    QDirIterator files(TAVN_SOURCE_DIR, {"*.h", "*.cpp"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
      QString owner;
      for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (const auto found = classLine.match(line); found.hasMatch())
          classes.insert(found.captured(1));
        if (const auto found = memberLine.match(line); found.hasMatch()) owner = found.captured(1);
        if (const auto found = contextLine.match(line); found.hasMatch()) {
          QVERIFY2(!owner.isEmpty(), qPrintable(file.fileName() + ": " + line));
          ownContexts.insert(owner, found.captured(1).toInt());
        }
      }
    }
    QVERIFY(classes.contains("TfrmMainTavn"));
    QVERIFY(ownContexts.contains("TfrmEmployeeAnketa"));
    QStringList missing;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
      if (!classes.contains(it.key())) missing << "no window class " + it.key();
    for (auto it = ownContexts.cbegin(); it != ownContexts.cend(); ++it) {
      const int page = pages.value(it.key(), it.value());
      if (!help.exists(QString("%1.html").arg(page)))
        missing << QString("%1: no page %2.html").arg(it.key()).arg(page);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
  }
};

TAVN_TEST_MAIN(TestProgramParts)
#include "tst_programparts.moc"
