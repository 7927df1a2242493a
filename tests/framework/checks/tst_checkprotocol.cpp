// The check protocol against real journal rows that a server check writes: levels and
// colours, the row limit per level, the level boxes, the parsing of hostile "name=value|…"
// texts, the per-session journal, opening the record of a finding, and a user without the
// right to run the check.
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

#include "DBGridEh.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cCLOBParser.h"
#include "cExceptions.h"
#include "fBaseCheckProtocol.h"

using namespace checks;
using tavn::test::ScopedDialogResponder;

namespace {

// A check of the test, run by the program user like any server check: it clears its earlier
// findings (action 5) and writes new ones through the journal's package.
const char* kCheckProcedures = R"sql(
create schema if not exists pck_test_check;
grant usage on schema pck_test_check to public;

create or replace procedure pck_test_check.run(i_errors integer, i_warnings integer)
  language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_action_journal.clear_action(5);
  for i in 1 .. i_errors loop
    call pck_action_journal.write_finding(5, 1,
      concat_ws('|', pck_action_journal.pair('DM', 'Учня ' || i || ' не переведено'),
                     pck_action_journal.pair('CLASS', '5-А')),
      lpad(i::text, 12, '0'), 'P');
  end loop;
  -- Hostile texts: separators and "=" inside values, parts without "=", empty texts.
  call pck_action_journal.write_finding(5, 2,
    pck_action_journal.pair('DM', 'Роздільник | всередині = і знак'), '000000000100');
  call pck_action_journal.write_finding(5, 2, 'просто текст|DM=Без рівності поруч');
  call pck_action_journal.write_finding(5, 2, '');
  call pck_action_journal.write_finding(5, 2, null);
  call pck_action_journal.write_finding(5, 2, 'DM=');
  call pck_action_journal.write_finding(5, 2, 'dm=перший|DM=другий');
  call pck_action_journal.write_finding(5, 2, pck_action_journal.pair('DM', 'кінець|'));
  call pck_action_journal.write_finding(5, 2, '|DM=після порожньої частини|');
  for i in 1 .. i_warnings loop
    call pck_action_journal.write_finding(5, 3, pck_action_journal.pair('DM', 'Увага ' || i));
  end loop;
  -- Another kind of check: never in this protocol.
  call pck_action_journal.write_finding(4, 1, pck_action_journal.pair('DM', 'Чужа перевірка'));
end
$$;

-- A check that finds nothing: it only clears its earlier findings.
create or replace procedure pck_test_check.nothing()
  language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_action_journal.clear_action(5);
end
$$;

create or replace procedure pck_test_check.spaced()
  language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_action_journal.clear_action(5);
  call pck_action_journal.write_finding(5, 1, 'DM = текст');
end
$$;

create or replace procedure pck_test_check.forbidden()
  language plpgsql security definer set search_path = tavn, oracle, public, pg_temp
as $$
begin
  call pck_action_journal.clear_action(5);
end
$$;
revoke execute on procedure pck_test_check.forbidden() from public;
)sql";

QString runCheck(int errors, int warnings) {
  return QString("begin pck_test_check.run(i_errors => %1, i_warnings => %2); end;")
      .arg(errors)
      .arg(warnings);
}

struct Recorder : TCheckerManager {
  QStringList* opened;
  explicit Recorder(QStringList* list) : opened(list) {}
  void ExecAnketa(const QString& key, const QString& kind) override { *opened << key + "/" + kind; }
};

// The comments of the rows the grid shows, in order, each with its level.
QStringList shownRows(TfrmBaseCheckProtocol& window) {
  QStringList rows;
  grids::TDBGridComboEh* grid = window.dbgViewCheck();
  ora::TOracleDataSet* ds = window.odsProtocol();
  const int level = ds->FieldByName("MSG_LEVEL")->Index();
  const int comment = ds->FieldByName("CHECK_COMMENT")->Index();
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    if (!grid->isRowHidden(row))
      rows << QString("%1 %2").arg(ds->RecordValue(row, level).toInt())
                  .arg(ds->RecordValue(row, comment).toString());
  return rows;
}

QStringList levelCounts(const QStringList& rows) {
  int counts[4] = {0, 0, 0, 0};
  for (const QString& row : rows) ++counts[row.left(1).toInt()];
  return {QString::number(counts[1]), QString::number(counts[2]), QString::number(counts[3])};
}

void doubleClickRow(grids::TDBGridComboEh& grid, int row) {
  const QRect cell = grid.visualRect(grid.model()->index(row, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QApplication::processEvents();
}

} // namespace

class TestCheckProtocol : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QCOMPARE(tavn::test::TestDatabase::instance().exec(kCheckProcedures), QString());
  }

  void showsFindingsOfItsCheck() {
    auto session = tavn::test::logOn();
    QStringList opened;
    ScopedDialogResponder dialogs;
    std::unique_ptr<TfrmBaseCheckProtocol> window(
        ShowCheckProtocol(std::make_unique<Recorder>(&opened), runCheck(2, 3),
                          "Перевірка переведення", nullptr, session.get()));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), "Перевірка переведення");
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(shownRows(*window),
             (QStringList{"1 Учня 1 не переведено", "1 Учня 2 не переведено",
                          "2 Роздільник | всередині = і знак", "2 Без рівності поруч", "2 ",
                          "2 ", "2 ", "2 перший", "2 кінець|", "2 після порожньої частини",
                          "3 Увага 1", "3 Увага 2", "3 Увага 3"}));
    // The checker's commit ended the transaction; the journal keeps what it wrote.
    QVERIFY(!session->InTransaction());
    // Colours by level, as painted in the level column.
    grids::TDBGridComboEh* grid = window->dbgViewCheck();
    for (int row : {0, 2, 12}) {
      grids::TCellParams cell;
      cell.row = row;
      cell.column = 0;
      grid->OnGetCellParams(grid, cell);
      QCOMPARE(cell.background.name(),
               row == 0 ? "#ff0000" : row == 2 ? "#ffff00" : "#00ffff");
    }
    QCOMPARE(window->GetColorMsg(1), QColor(Qt::red));
    QCOMPARE(window->GetColorMsg(2), QColor(Qt::yellow));
    QCOMPARE(window->GetColorMsg(4), QColor(Qt::cyan));
    try {
      window->GetColorMsg(3);
      QFAIL("a level without colour");
    } catch (const ora::Exception& error) {
      QCOMPARE(error.message(),
               "TfrmBaseCheckProtocol.GetColorMsg: Не для всіх типів заданий колір!");
    }
    // Double-click opens the record of a finding with a key and a kind, and nothing else.
    doubleClickRow(*grid, 1);
    doubleClickRow(*grid, 2);   // a key without a kind
    doubleClickRow(*grid, 10);  // neither
    QCOMPARE(opened, QStringList{"000000000002/P"});
    QCOMPARE(grid->ColumnTitleText(1), "Коментар");
    // Showing the protocol again lists every finding once.
    window->ShowProtocol();
    QCOMPARE(shownRows(*window).size(), 13);
  }

  void levelBoxesFilter_data() {
    QTest::addColumn<QList<bool>>("boxes");   // gross errors, errors, warnings
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("counts");  // rows shown of levels 1, 2, 3
    QTest::addColumn<int>("currentLevel");
    QTest::newRow("all") << QList<bool>{true, true, true}
                         << " (MSG_LEVEL = 1)  OR  (MSG_LEVEL = 2)  OR  (MSG_LEVEL = 3) "
                         << QStringList{"2", "8", "99"} << 1;
    QTest::newRow("only errors") << QList<bool>{false, true, false} << " (MSG_LEVEL = 2) "
                                 << QStringList{"0", "8", "0"} << 2;
    QTest::newRow("gross errors and warnings")
        << QList<bool>{true, false, true} << " (MSG_LEVEL = 1)  OR  (MSG_LEVEL = 3) "
        << QStringList{"2", "0", "99"} << 1;
    QTest::newRow("none") << QList<bool>{false, false, false} << " (MSG_LEVEL = -1) "
                          << QStringList{"0", "0", "0"} << -1;
  }
  void levelBoxesFilter() {
    QFETCH(QList<bool>, boxes);
    QFETCH(QString, filter);
    QFETCH(QStringList, counts);
    QFETCH(int, currentLevel);
    auto session = tavn::test::logOn();
    QStringList opened;
    // 150 warnings: the limit of 100 shows 99 of them.
    std::unique_ptr<TfrmBaseCheckProtocol> window(
        ShowCheckProtocol(std::make_unique<Recorder>(&opened), runCheck(2, 150), "", nullptr,
                          session.get()));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), "Перегляд протоколу ");
    QCOMPARE(levelCounts(shownRows(*window)), (QStringList{"2", "8", "99"}));
    // The user clicks the boxes (the legend of the warnings box).
    if (!boxes[0]) window->cbError()->click();
    if (!boxes[1]) window->cbWarning()->click();
    if (!boxes[2])
      QTest::mouseClick(window->lblHintLegend(), Qt::LeftButton);
    QCOMPARE(window->cbHint()->isChecked(), boxes[2]);
    QString text;
    window->GetLevelFilterText(text);
    QCOMPARE(text, filter);
    QCOMPARE(levelCounts(shownRows(*window)), counts);
    QCOMPARE(window->GetCurrentMsgLevel(), currentLevel);
  }

  // Two users run the same check at once; each sees only the findings of his own run.
  void eachSessionSeesItsOwnFindings() {
    auto first = tavn::test::logOn();
    auto second = tavn::test::logOn();
    QStringList opened;
    std::unique_ptr<TfrmBaseCheckProtocol> one(ShowCheckProtocol(
        std::make_unique<Recorder>(&opened), runCheck(1, 0), "", nullptr, first.get()));
    std::unique_ptr<TfrmBaseCheckProtocol> two(ShowCheckProtocol(
        std::make_unique<Recorder>(&opened), runCheck(3, 2), "", nullptr, second.get()));
    QCOMPARE(levelCounts(shownRows(*two)), (QStringList{"3", "8", "2"}));
    one->ShowProtocol();
    QCOMPARE(levelCounts(shownRows(*one)), (QStringList{"1", "8", "0"}));
    // Nor can a user read the other's rows by hand.
    QCOMPARE(tavn::test::queryValue(*first, "select count(*) from action_journal").toInt(), 10);
    // The rows of a session that has ended are dropped by the next check.
    const QString pid = tavn::test::queryValue(*second, "select pg_backend_pid()").toString();
    two.reset();
    second->LogOff();
    second.reset();
    auto& db = tavn::test::TestDatabase::instance();
    QTRY_COMPARE(db.value("select count(*) from pg_stat_activity where pid = " + pid), "0");
    QVERIFY(db.value("select count(*) from action_journal where session_pid = " + pid) != "0");
    // A row left by an ended session whose process id a live session has taken since.
    const QString live = tavn::test::queryValue(*first, "select pg_backend_pid()").toString();
    QCOMPARE(db.exec("insert into tavn.action_journal (action_id, msg_level, data_error, "
                     "session_pid, session_start) values (5, 1, 'DM=давня', " + live +
                     ", timestamptz '2020-09-01 08:00')"),
             QString());
    one->RunCheck();
    QCOMPARE(db.value("select count(*) from action_journal where session_pid = " + pid), "0");
    QCOMPARE(db.value("select count(*) from action_journal where session_pid = " + live +
                      " and session_start < timestamptz '2021-01-01'"),
             "0");
    one->ShowProtocol();
    QCOMPARE(levelCounts(shownRows(*one)), (QStringList{"1", "8", "0"}));
  }

  void lastFindingWithKeyGetsTheHint_data() {
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("label");
    QTest::newRow("last finding has a key")
        << 2 << 0 << " (щоб відкрити відповідну анкету, двічі клацніть рядок)";
    QTest::newRow("last finding without a key") << 2 << 1 << "";
  }
  void lastFindingWithKeyGetsTheHint() {
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, label);
    auto session = tavn::test::logOn();
    session->ExecSQL(runCheck(errors, warnings));
    session->Commit();
    // Only the gross errors (with keys) and the warnings (without) are read.
    TCLOBParser parser(100);
    ora::TOracleDataSet protocol;
    protocol.Session = session.get();
    protocol.CachedUpdates = true;
    protocol.SQL = QStringList{
        "select cast(' ' as varchar(4000)) CHECK_COMMENT, cast(-1 as integer) MSG_LEVEL, "
        "cast(' ' as varchar(400)) KEY_ID from dual where 1 = 0"};
    parser.Execute(5, &protocol, 1 | 4, {"CHECK_COMMENT=DM", "KEY_ID="});
    QCOMPARE(protocol.RecordCount(), errors + warnings);
    QCOMPARE(protocol.FieldByName("CHECK_COMMENT")->DisplayLabel, label);
    // The protocol took the journal's columns it lacked, with their values.
    protocol.First();
    QCOMPARE(protocol.FieldByName("ANKETA_TYPE")->AsString(), "P");
    QCOMPARE(protocol.FieldByName("KEY_ID")->AsString(), "000000000001");
    QVERIFY(protocol.FieldByName("ACTION_JOURNAL_ID")->AsInteger() > 0);
    QCOMPARE(protocol.FieldByName("ACTION_ID")->AsInteger(), 5);
    // Read again, every finding is there once.
    parser.Execute(5, &protocol, 1 | 4, {"CHECK_COMMENT=DM", "KEY_ID="});
    QCOMPARE(protocol.RecordCount(), errors + warnings);
  }

  void emptyJournalShowsNothing() {
    auto session = tavn::test::logOn();
    QStringList opened;
    std::unique_ptr<TfrmBaseCheckProtocol> window(ShowCheckProtocol(
        std::make_unique<Recorder>(&opened), "begin pck_test_check.nothing(); end;",
        "", nullptr, session.get()));
    QVERIFY(window);
    QVERIFY(window->IsProtocolOpen());
    QCOMPARE(shownRows(*window), QStringList{});
    QCOMPARE(window->dbgViewCheck()->ColumnTitleText(1), "Коментар");
    QCOMPARE(window->GetCurrentMsgLevel(), -1);
    doubleClickRow(*window->dbgViewCheck(), 0);
    QCOMPARE(opened, QStringList{});
  }

  void pairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pairs");  // "name=value"
    QTest::newRow("two") << "DM=текст|N=5" << QStringList{"DM=текст", "N=5"};
    QTest::newRow("doubled separator in a value") << "DM=a||b|N=1"
                                                  << QStringList{"DM=a|b", "N=1"};
    QTest::newRow("separator at the end of a value") << "DM=a|||N=1"
                                                     << QStringList{"DM=a|", "N=1"};
    QTest::newRow("equals sign in a value") << "DM=x=y" << QStringList{"DM=x=y"};
    QTest::newRow("no equals sign") << "текст" << QStringList{"текст="};
    QTest::newRow("empty value") << "DM=" << QStringList{"DM="};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks stay") << "DM=два  слова " << QStringList{"DM=два  слова "};
  }
  void pairs() {
    QFETCH(QString, text);
    QFETCH(QStringList, pairs);
    QStringList found;
    for (const auto& pair : TCLOBParser::SplitPairs(text)) found << pair.first + "=" + pair.second;
    QCOMPARE(found, pairs);
  }

  void blanksAroundEqualsSignAreAProgrammingError() {
    auto session = tavn::test::logOn();
    QStringList opened;
    try {
      std::unique_ptr<TfrmBaseCheckProtocol> window(
          ShowCheckProtocol(std::make_unique<Recorder>(&opened),
                            "begin pck_test_check.spaced(); end;", "", nullptr, session.get()));
      QFAIL("no assertion");
    } catch (const EAssertionFailed& error) {
      QVERIFY(error.message().contains(
          "TStrings.Values: \"There should be no spaces present before or after the equal "
          "sign\""));
    }
  }

  void noRightToRunTheCheck() {
    auto session = tavn::test::logOn();
    QStringList opened;
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    TfrmBaseCheckProtocol* window = ShowCheckProtocol(
        std::make_unique<Recorder>(&opened), "begin pck_test_check.forbidden(); end;", "",
        nullptr, session.get());
    QVERIFY(!window);
    // The message window ends the sentence with its full stop.
    QCOMPARE(dialogs.texts(), QStringList{"Бракує прав на операцію."});
    QCOMPARE(dialogs.last().type, klarn::mtError);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void closingOnlyHides() {
    auto session = tavn::test::logOn();
    QStringList opened;
    std::unique_ptr<TfrmBaseCheckProtocol> window(ShowCheckProtocol(
        std::make_unique<Recorder>(&opened), runCheck(1, 0), "", nullptr, session.get()));
    forms::IDebugScheduleLoad* holder = window.get();
    QVERIFY(holder->IsProtocolVisible());
    window->close();
    QVERIFY(!holder->IsProtocolVisible());
    holder->ShowProtocol();
    QVERIFY(holder->IsProtocolVisible());
    QTest::keyClick(window->dbgViewCheck(), Qt::Key_Escape);
    QVERIFY(!holder->IsProtocolVisible());
    QVERIFY(!holder->GetUserFlag());
    holder->SetUserFlag(true);
    QVERIFY(holder->GetUserFlag());
    holder->RunCheck();
    holder->ShowProtocol();
    QVERIFY(holder->IsProtocolVisible());
    QCOMPARE(levelCounts(shownRows(*window)), (QStringList{"1", "8", "0"}));
    holder->HideProtocol();
    QVERIFY(!window->isVisible());
  }
};

TAVN_TEST_MAIN(TestCheckProtocol)
#include "tst_checkprotocol.moc"
