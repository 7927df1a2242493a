// A connection the server ends while the user works: the first call that notices it reaches
// the application's handler through the event loop, the user is told, and the program ends in
// order (the event loop returns 0); the windows still open then go with the main window.
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "DBNavigator.h"
#include "MainWindowSupport.h"
#include "OraErrors.h"
#include "TPGNCon.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cGridCommander.h"
#include "dmMain.h"
#include "fTempl.h"
#include "fMainTavn.h"
#include "uApplication.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"

using namespace tavn::test;

namespace {

const char* kPupils = R"(
create table tavn.t_lost_pupil (pupil_id integer primary key, surname text not null,
  rowid bigint generated always as identity unique);
insert into tavn.t_lost_pupil (pupil_id, surname) values (1, 'Бондар'), (2, 'Коваль'),
  (3, 'Мельник');
create schema pck_lost_test;
create procedure pck_lost_test.pupil_update(i_pupil_id integer, i_surname text)
  security definer set search_path = tavn, pg_temp language sql as $$
  update t_lost_pupil set surname = i_surname where pupil_id = i_pupil_id $$;
grant usage on schema pck_lost_test to tavn_user;
grant execute on all routines in schema pck_lost_test to tavn_user;
grant select on tavn.t_lost_pupil to tavn_user;
)";

// A list of pupils edited in its grid, a child of the main window.
class TfrmLostPupils : public grids::TfrmTemplGNCon {
 public:
  explicit TfrmLostPupils(ora::TOracleDataSet* pupils) {
    setObjectName("frmLostPupils");
    setWindowTitle("Учні");
    dbgMain()->SetDataSet(pupils);
    dbgMain()->SetColumns({grids::TColumn("PUPIL_ID").Title("Номер").Width(60),
                           grids::TColumn("SURNAME").Title("Прізвище").Width(150)});
  }
};

std::unique_ptr<ora::TOracleDataSetEx> pupilsOf(ora::TOracleSession* session) {
  auto ds = std::make_unique<ora::TOracleDataSetEx>();
  ds->setObjectName("odsPupil");
  ds->Session = session;
  ds->CachedUpdates = true;
  ds->SQL = {"select pupil_id, surname, rowid from t_lost_pupil :order_by"};
  ds->DeclareVariable("order_by", ora::VarType::Substitution);
  ds->SQLUpdate = "begin pck_lost_test.pupil_update(i_pupil_id => :OLD_PUPIL_ID, "
                  "i_surname => :SURNAME); end;";
  return ds;
}

// A list read on demand: its rows keep coming while the user works.
std::unique_ptr<ora::TOracleDataSet> longListOf(ora::TOracleSession* session) {
  auto ds = std::make_unique<ora::TOracleDataSet>();
  ds->Session = session;
  ds->QueryAllRecords = false;
  ds->FetchFirst = 10;
  ds->SQL = {"select g as pupil_id, 'Учень ' || g as surname from generate_series(1, 1000000) g"};
  return ds;
}

void clickCell(grids::TDBGridComboEh& grid, int row, int column) {
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void clickTitle(grids::TDBGridComboEh& grid, int column) {
  QHeaderView* header = grid.horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 3);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void chooseFromGridMenu(grids::TDBGridComboEh& grid, const QString& item) {
  const QPoint at = grid.visualRect(grid.model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid.viewport(), &event);
  QMenu* menu = grid.PopupMenu();
  if (!menu) return;
  for (QAction* action : menu->actions())
    if (action->objectName() == item)
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                        menu->actionGeometry(action).center());
}

int backendPid() {
  return OraQueryGetValue("select pg_backend_pid() as pid from dual", {"PID"}, dmMain->ossnMain)
      .toInt();
}

void killBackend(int pid) {
  QCOMPARE(TestDatabase::instance().value(QString("select pg_terminate_backend(%1)").arg(pid)),
           QString("t"));
}

} // namespace

class TestLostConnection : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    makeDataModules();
    grids::InstallGridCommanders();
    QCOMPARE(TestDatabase::instance().exec(kPupils), QString());
  }

  // Whatever the user does in a grid window when the server has ended his session, he is told
  // the connection is gone and the program ends: the grids' own error messages never take it
  // for an error he could go on from.
  void everyGridActionTakesTheLostConnectionPath_data() {
    QTest::addColumn<QString>("action");
    for (const char* action :
         {"sort", "refresh", "save", "row change", "navigator", "grid menu", "export"})
      QTest::newRow(action) << action;
  }
  void everyGridActionTakesTheLostConnectionPath() {
    QFETCH(QString, action);
    TestDatabase& db = TestDatabase::instance();
    static int users = 0;
    const QString user = db.createUser(QString("gridlost%1").arg(++users), "Втрата 2",
                                       {"tavn_user"});
    rememberLogon("", testServer());
    std::unique_ptr<ora::TOracleDataSet> ds; // goes after the windows over it
    MainWindow main;
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*main));
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, user, "Втрата 2");
    main->aUserLogOnExecute();
    QVERIFY(main->IsConnected());
    ora::TOracleSession* session = dmMain->ossnMain;
    // Asked before the long list opens: any call first takes the rows still coming.
    const int pid = backendPid();
    if (action == "export")
      ds = longListOf(session);
    else
      ds = pupilsOf(session);
    // The row change writes the row at once.
    ds->CachedUpdates = action != "row change";
    ds->Open();
    QPointer<TfrmLostPupils> form = forms::CreateForm<TfrmLostPupils>(ds.get());
    form->SetFormStyle(forms::fsMDIChild);
    form->MdiSubWindow()->resize(500, 300);
    form->dbgMain()->SetMultiSelect(false); // the export takes every row of the list
    if (action == "save" || action == "row change") {
      ds->FieldByName("SURNAME")->SetValue("Зміна");
      if (action == "save") ds->Post();
    }
    if (action == "navigator") form->SetButtonsKind(2); // the footer with the navigator
    // The user is back at the main window after the logon, the list's sub-window active.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&*main));
    form->MdiSubWindow()->mdiArea()->setActiveSubWindow(form->MdiSubWindow());
    killBackend(pid);

    QTemporaryDir folder;
    grids::TDBGridComboEh* grid = form->dbgMain();
    QTimer::singleShot(0, &*main, [&] {
      grid->setFocus();
      if (action == "sort") {
        clickTitle(*grid, 1);
      } else if (action == "refresh") {
        QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
      } else if (action == "save") {
        QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
      } else if (action == "row change") {
        clickCell(*grid, 2, 1);
      } else if (action == "navigator") {
        QTest::mouseClick(form->dbnMain()->ButtonOf(grids::TDBNavigator::nbRefresh),
                          Qt::LeftButton);
      } else if (action == "grid menu") {
        chooseFromGridMenu(*grid, "miDbGridSettings");
      } else {
        QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
      }
    });
    if (action == "export") {
      dialogs.then([&](const klarn::ShownDialog& shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
        if (!dialog) return klarn::DialogReply::close();
        dialog->selectFile(folder.filePath("учні"));
        QMetaObject::invokeMethod(dialog, "accept");
        return klarn::DialogReply::handled();
      });
    }
    dialogs.answer(klarn::mrOk);
    // Were the error taken for the grid's own, the program would go on: the test ends then.
    QTimer::singleShot(20000, &*main, [] { QCoreApplication::exit(1); });
    const int exitCode = QCoreApplication::exec();
    QVERIFY2(exitCode == 0, qPrintable(dialogs.texts().join(" | ")));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.last().text, QString("Підключення скасоване. Програму буде закрито."));
    for (const klarn::ShownDialog& shown : dialogs.dialogs())
      QVERIFY2(!shown.caption.contains("Непередбачена") && !shown.text.contains("непередбачена"),
               qPrintable(shown.text));
    QVERIFY(!session->Connected());
    main.form.reset();
    QVERIFY(!form);
  }

  void killedBackendEndsTheProgram() {
    TestDatabase& db = TestDatabase::instance();
    const QString user = db.createUser("lost", "Втрата 1", {"tavn_user"});
    rememberLogon("", testServer());
    MainWindow main;
    main->show();
    ScopedDialogResponder dialogs;
    answerLogon(dialogs, user, "Втрата 1").answer(klarn::mrOk);
    main->aUserLogOnExecute();
    QVERIFY(main->IsConnected());
    // The user has windows of his own open, each with a card it opened (a window owned by
    // it); several, so that the card comes after its list among the program's windows.
    QList<QPointer<QWidget>> windows;
    for (int i = 0; i < 8; ++i) {
      auto* list = forms::CreateForm<forms::TfrmAnyForm>();
      list->setObjectName(QString("frmList%1").arg(i));
      list->show();
      auto* card = forms::CreateForm<forms::TfrmAnyForm>(list);
      card->setObjectName(QString("frmCard%1").arg(i));
      card->show();
      windows << list << card;
    }
    const int pid =
        OraQueryGetValue("select pg_backend_pid() as pid from dual", {"PID"}, dmMain->ossnMain)
            .toInt();
    QCOMPARE(db.value(QString("select pg_terminate_backend(%1)").arg(pid)), QString("t"));

    // Any work of the user after that: here a timer of a window reading the database.
    bool called = false;
    QTimer::singleShot(0, &*main, [&called] {
      called = true;
      OraQueryGetValue("select 1 as x from dual", {"X"}, dmMain->ossnMain);
    });
    const int exitCode = QCoreApplication::exec();
    QVERIFY(called);
    QCOMPARE(exitCode, 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(dialogs.last().text, QString("Підключення скасоване. Програму буде закрито."));
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QVERIFY(!dmMain->ossnMain->Connected());
    // The program ends: its main window goes, and the user's windows with it.
    main.form.reset();
    for (const QPointer<QWidget>& window : std::as_const(windows)) QVERIFY(!window);
  }
};

int main(int argc, char** argv) {
  tavn::test::prepareTestEnvironment();
  shell::TApplication app(argc, argv);
  QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
  TestLostConnection test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_lostconnection.moc"
