// The table model the grids show datasets through, over the real server: rows that grow
// while a large result arrives, check-box, lookup and pick-list columns, sort markers,
// footers and edits, with Qt's model tester watching every change.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "DataSetModel.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"

using namespace ora;
using tavn::test::logOn;
using tavn::test::TestDatabase;

namespace {

std::unique_ptr<TOracleDataSet> pupils(TOracleSession* s) {
  auto ds = std::make_unique<TOracleDataSet>();
  ds->Session = s;
  ds->CachedUpdates = true;
  ds->SQL = {"select * from (values (1, 'Бондар', 1, 1, 10.5), (2, 'Коваль', 0, 2, 7.0),",
             "  (3, 'Мельник', 1, null, null)) as t(id, surname, is_active, sex_id, score)"};
  return ds;
}

} // namespace

class TestDataSetModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void rowsGrowAsTheResultArrives() {
    auto s = logOn();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.QueryAllRecords = false;
    ds.FetchFirst = 100;
    ds.SQL = {"select g as id, md5(g::text) as name from generate_series(1, 50000) g"};
    TDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ds.Open();
    // The first rows are there to show before the rest is read.
    QCOMPARE(model.rowCount(), 100);
    QVERIFY(ds.FetchPending());
    QCOMPARE(model.data(model.index(0, 0)).toString(), QString("1"));
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("NAME"));
    QTRY_COMPARE(model.rowCount(), 50000);
    QVERIFY(inserted.count() >= 2);
    QVERIFY(!model.canFetchMore({}));
    QCOMPARE(model.data(model.index(49999, 0)).toString(), QString("50000"));
  }

  void editsThroughTheDataSetShowInTheModel() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    QAbstractItemModelTester tester(&model);
    ds->Open();
    QCOMPARE(model.rowCount(), 3);
    ds->Append();
    QCOMPARE(model.rowCount(), 4);
    ds->FieldByName("ID")->SetValue(4);
    ds->FieldByName("SURNAME")->SetValue("Ткач");
    ds->Post();
    QCOMPARE(model.data(model.index(3, 1)).toString(), QString("Ткач"));
    QCOMPARE(model.data(model.index(3, 0), RecordStatusRole).toString(), QString("I"));
    ds->First();
    ds->Delete();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("Коваль"));
    {
      TOracleDataSet::ControlsGuard quiet(ds.get());
      ds->Last();
      ds->Delete();
      QCOMPARE(model.rowCount(), 3); // nothing reaches the model meanwhile
    }
    QCOMPARE(model.rowCount(), 2);
    ds->CancelUpdates();
    QCOMPARE(model.rowCount(), 3);
    ds->Close();
    QCOMPARE(model.rowCount(), 0);
    ds->Open();
    ds.reset(); // a dataset that goes away leaves an empty model
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0, 0)).isValid());
  }

  void setDataEditsTheRecordOrExplainsWhyNot() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    QAbstractItemModelTester tester(&model);
    ds->Open();
    QVERIFY(model.flags(model.index(1, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(model.setData(model.index(1, 1), "Ковальчук"));
    QCOMPARE(ds->RecNo(), 2);
    QCOMPARE(ds->state(), TOracleDataSet::dsEdit); // the view posts when the row is left
    QCOMPARE(model.data(model.index(1, 1)).toString(), QString("Ковальчук"));
    QVERIFY(!model.setData(model.index(1, 4), "багато"));
    QVERIFY2(model.LastError().contains("SCORE"), qPrintable(model.LastError()));
    ds->Post();
    QCOMPARE(model.data(model.index(1, 0), RecordStatusRole).toString(), QString("U"));
    ds->ReadOnly = true;
    QVERIFY(!model.flags(model.index(1, 1)).testFlag(Qt::ItemIsEditable));
  }

  void checkBoxLookupAndPickListColumns() {
    auto s = logOn();
    TOracleDataSet sexes;
    sexes.Session = s.get();
    sexes.SQL = {"select * from (values (1, 'чоловіча'), (2, 'жіноча')) as t(sex_id, sex_name)"};
    sexes.Open();
    auto ds = pupils(s.get());
    TField* sex = ds->AddField("SEX_LOOKUP", FieldType::String, FieldKind::Lookup);
    sex->LookupDataSet = &sexes;
    sex->KeyFields = "SEX_ID";
    sex->LookupKeyFields = "SEX_ID";
    sex->LookupResultField = "SEX_NAME";
    TDataSetModel model(ds.get());
    QAbstractItemModelTester tester(&model);
    ds->Open();
    const int active = model.FindColumn("is_active");
    const int lookup = model.FindColumn("SEX_LOOKUP");
    const int pick = model.FindColumn("SEX_ID");
    QVERIFY(active >= 0 && lookup >= 0 && pick >= 0);
    model.Column(active).checkBox = true;
    model.Column(pick).keyList = QStringList{"1", "2"};
    model.Column(pick).pickList = QStringList{"ч", "ж"};
    model.ColumnsChanged();

    QCOMPARE(model.data(model.index(0, active), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(model.data(model.index(1, active), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.data(model.index(0, active)).isNull());
    QVERIFY(model.flags(model.index(0, active)).testFlag(Qt::ItemIsUserCheckable));
    QVERIFY(model.setData(model.index(1, active), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(ds->FieldByName("IS_ACTIVE")->AsString(), QString("1"));
    ds->Post();

    QCOMPARE(model.data(model.index(1, lookup)).toString(), QString("жіноча"));
    QCOMPARE(model.data(model.index(1, lookup), Qt::EditRole).toInt(), 2);
    QVERIFY(model.data(model.index(2, lookup)).toString().isEmpty());
    const QVariantList choices = model.data(model.index(0, lookup), ChoicesRole).toList();
    QCOMPARE(choices.size(), 2);
    QCOMPARE(choices[1].toMap().value("text").toString(), QString("жіноча"));
    QVERIFY(model.setData(model.index(2, lookup), 1));
    ds->Post();
    QCOMPARE(ds->FieldByName("SEX_ID")->AsInteger(), 1);
    QCOMPARE(model.data(model.index(2, lookup)).toString(), QString("чоловіча"));

    QCOMPARE(model.data(model.index(1, pick)).toString(), QString("ж"));
    QCOMPARE(model.data(model.index(1, pick), Qt::EditRole).toInt(), 2);
    QCOMPARE(model.data(model.index(0, pick), ChoicesRole).toList().size(), 2);
  }

  void sortMarkersKeepTheOrderTheyWereSetIn() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    ds->Open();
    model.SetSortMarker(3, SortMarker::Up);
    model.SetSortMarker(1, SortMarker::Down);
    QCOMPARE(model.SortMarkedColumns(), (QList<int>{3, 1}));
    QCOMPARE(model.headerData(1, Qt::Horizontal, SortIndexRole).toInt(), 2);
    QCOMPARE(model.headerData(3, Qt::Horizontal, SortMarkerRole).toInt(), int(SortMarker::Up));
    model.SetSortMarker(3, SortMarker::Down); // a changed direction keeps its place
    QCOMPARE(model.SortMarkedColumns(), (QList<int>{3, 1}));
    model.SetSortMarker(3, SortMarker::None);
    QCOMPARE(model.SortMarkedColumns(), (QList<int>{1}));
    // Columns made from the fields keep their markers through a reopen.
    ds->Close();
    ds->Open();
    QCOMPARE(model.SortMarkedColumns(), (QList<int>{1}));
    QCOMPARE(model.headerData(1, Qt::Horizontal, SortMarkerRole).toInt(), int(SortMarker::Down));
    model.ClearSortMarkers();
    QVERIFY(model.SortMarkedColumns().isEmpty());
  }

  void footers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("sum") << int(FooterKind::Sum) << "17.5";
    QTest::newRow("average skips nulls") << int(FooterKind::Average) << "8.75";
    QTest::newRow("count") << int(FooterKind::Count) << "3";
    QTest::newRow("value of the current record") << int(FooterKind::FieldValue) << "10.5";
    QTest::newRow("static text") << int(FooterKind::StaticText) << "Усього";
  }

  void footers() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    ds->Open();
    const int score = model.FindColumn("SCORE");
    model.Column(score).footer = FooterKind(kind);
    model.Column(score).footerText = "Усього";
    model.FooterRowCount = 1;
    model.ColumnsChanged();
    QCOMPARE(model.headerData(score, Qt::Horizontal, FooterRole).toString(), text);
    model.SetSumsActive(false);
    if (FooterKind(kind) != FooterKind::StaticText) QVERIFY(model.FooterText(score).isEmpty());
    model.SetSumsActive(true);
    QCOMPARE(model.FooterText(score), text);
  }

  // While a long list is still arriving its totals show nothing rather than the total of the
  // rows read so far; once the last rows are in, the footer is told and shows the real total.
  void footerTotalsWaitForTheWholeList() {
    auto s = logOn();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.QueryAllRecords = false;
    ds.FetchFirst = 100;
    ds.SQL = {"select g as id, 1 as one from generate_series(1, 20000) g"};
    TDataSetModel model(&ds);
    model.FooterRowCount = 1;
    ds.Open();
    const int one = model.FindColumn("ONE");
    const int id = model.FindColumn("ID");
    model.Column(one).footer = FooterKind::Sum;
    model.Column(id).footer = FooterKind::Count;
    model.ColumnsChanged();
    QVERIFY(ds.FetchPending());
    QVERIFY(model.FooterText(one).isEmpty());
    QVERIFY(model.FooterText(id).isEmpty());
    QSignalSpy footerChanged(&model, &QAbstractItemModel::headerDataChanged);
    QTRY_VERIFY(!ds.FetchPending());
    QVERIFY(footerChanged.count() >= 1);
    QCOMPARE(model.FooterText(one), QString("20000"));
    QCOMPARE(model.FooterText(id), QString("20000"));
  }

  // The sums and averages of a list read piece by piece are added up as the pieces arrive: once
  // the last rows are in they are the figures of every row (nulls skipped), whenever the
  // footer was set, also when it moved to another field while rows were arriving, and they
  // follow the edits, deletions and reopening that come after.
  void runningTotalsOfAListReadInPieces_data() {
    QTest::addColumn<QString>("when");
    QTest::newRow("set before the list opens") << "before";
    QTest::newRow("set while the first rows are shown") << "shown";
    QTest::newRow("moved to another field while rows arrive") << "moved";
  }
  void runningTotalsOfAListReadInPieces() {
    QFETCH(QString, when);
    auto s = logOn();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.QueryAllRecords = false;
    ds.CachedUpdates = true;
    ds.FetchFirst = 100;
    ds.SQL = {"select g as id, case when g % 7 = 0 then null else (g % 100) / 4.0 end as mark,",
              "  (g % 3)::float8 as other from generate_series(1, :last) g"};
    ds.DeclareVariable("last", VarType::Integer);
    ds.SetVariable("last", 30000);
    TDataSetModel model(&ds);
    QList<GridColumn> columns(3);
    columns[0].fieldName = "ID";
    columns[1].fieldName = "MARK";
    columns[2].fieldName = "OTHER";
    model.SetColumns(columns);
    model.FooterRowCount = 2;
    auto setFooters = [&](const QString& field) {
      model.Column(1).footer = FooterKind::Sum;
      model.Column(1).footerField = field;
      model.Column(1).SetFooterCell(1, GridFooter{FooterKind::Average, {}, field, {}, {}});
      model.ColumnsChanged();
    };
    // The figures of a pass over every row the model shows, as the footer always made them.
    auto wholeList = [&](const QString& field) {
      double sum = 0;
      int values = 0;
      const int index = ds.FieldByName(field)->Index();
      for (int r = 0; r < ds.RecordCountRead(); ++r) {
        const QVariant v = ds.RecordValue(r, index);
        if (v.isNull()) continue;
        sum += v.toDouble();
        ++values;
      }
      return std::make_pair(sum, sum / values);
    };
    QSignalSpy pieces(&ds, &TOracleDataSet::RowsFetched);
    if (when == "before") setFooters(QString());
    ds.Open();
    QVERIFY(ds.FetchPending());
    if (when == "shown") setFooters(QString());
    QString field = "MARK";
    if (when == "moved") {
      setFooters(QString());
      // Back as soon as one more piece has come (a timed wait could see every piece come).
      QVERIFY(pieces.wait(5000));
      QVERIFY(ds.FetchPending());
      field = "OTHER";
      setFooters(field);
    }
    QTRY_VERIFY(!ds.FetchPending());
    QVERIFY(pieces.count() >= 2);
    QCOMPARE(model.rowCount(), 30000);
    auto [sum, average] = wholeList(field);
    QCOMPARE(model.FooterValue(1, 0).toDouble(), sum);
    QCOMPARE(model.FooterValue(1, 1).toDouble(), average);
    QCOMPARE(model.FooterValue(1, 0).toDouble(),
             tavn::test::queryValue(*s, field == "MARK"
                                            ? "select sum(case when g % 7 = 0 then null else "
                                              "(g % 100) / 4.0 end)::float8 from "
                                              "generate_series(1, 30000) g"
                                            : "select sum(g % 3)::float8 from "
                                              "generate_series(1, 30000) g")
                 .toDouble());

    ds.Last();
    ds.Edit();
    ds.FieldByName(field)->SetValue(1000.25);
    ds.Post();
    std::tie(sum, average) = wholeList(field);
    QCOMPARE(model.FooterValue(1, 0).toDouble(), sum);
    QCOMPARE(model.FooterValue(1, 1).toDouble(), average);
    ds.First();
    ds.Delete();
    std::tie(sum, average) = wholeList(field);
    QCOMPARE(model.rowCount(), 29999);
    QCOMPARE(model.FooterValue(1, 0).toDouble(), sum);
    QCOMPARE(model.FooterValue(1, 1).toDouble(), average);

    // Opened again on fewer rows: the totals are of the new rows only.
    ds.CancelUpdates();
    ds.Close();
    ds.SetVariable("last", 5000);
    ds.Open();
    QTRY_VERIFY(!ds.FetchPending());
    std::tie(sum, average) = wholeList(field);
    QCOMPARE(model.FooterValue(1, 0).toDouble(), sum);
    QCOMPARE(model.FooterValue(1, 1).toDouble(), average);
  }

  // A painted cell asks for all its roles at once (multiData); each must be what data() gives
  // for that role alone, whatever the column shows, whatever order the roles come in and
  // whatever the slots held before.
  void multiDataGivesWhatDataGives_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("editing"); // the second record in edit, with values not yet posted
    QTest::newRow("text") << "SURNAME" << false;
    QTest::newRow("integer") << "ID" << false;
    QTest::newRow("number with a fraction, null on the last record") << "SCORE" << false;
    QTest::newRow("date") << "BORN" << false;
    QTest::newRow("date and time") << "SEEN" << false;
    QTest::newRow("null on every record") << "NOTE" << false;
    QTest::newRow("lookup") << "SEX_LOOKUP" << false;
    QTest::newRow("calculated") << "LABEL" << false;
    QTest::newRow("check box") << "IS_ACTIVE" << false;
    QTest::newRow("pick list") << "SEX_ID" << false;
    QTest::newRow("text being edited") << "SURNAME" << true;
    QTest::newRow("lookup being edited") << "SEX_LOOKUP" << true;
    QTest::newRow("calculated being edited") << "LABEL" << true;
    QTest::newRow("check box being edited") << "IS_ACTIVE" << true;
  }

  void multiDataGivesWhatDataGives() {
    QFETCH(QString, field);
    QFETCH(bool, editing);
    auto s = logOn();
    TOracleDataSet sexes;
    sexes.Session = s.get();
    sexes.SQL = {"select * from (values (1, 'чоловіча'), (2, 'жіноча')) as t(sex_id, sex_name)"};
    sexes.Open();
    TOracleDataSet ds;
    ds.Session = s.get();
    ds.CachedUpdates = true;
    ds.SQL = {"select * from (values",
              "  (1, 'Бондар', 1, 1, 10.5, date '2010-09-01', timestamp '2024-05-06 07:08:09',",
              "   null::text),",
              "  (2, 'Коваль', 0, 2, 7.0, date '2011-02-28', timestamp '2024-05-06 00:00:00', null),",
              "  (3, 'Мельник', 1, null, null, null, null, null))",
              "  as t(id, surname, is_active, sex_id, score, born, seen, note)"};
    TField* sex = ds.AddField("SEX_LOOKUP", FieldType::String, FieldKind::Lookup);
    sex->LookupDataSet = &sexes;
    sex->KeyFields = "SEX_ID";
    sex->LookupKeyFields = "SEX_ID";
    sex->LookupResultField = "SEX_NAME";
    ds.AddField("LABEL", FieldType::String, FieldKind::Calculated);
    ds.OnCalcFields = [](TOracleDataSet* d) {
      d->FieldByName("LABEL")->SetValue(d->FieldByName("SURNAME")->AsString() + " (" +
                                        d->FieldByName("ID")->AsString() + ")");
    };
    TDataSetModel model(&ds);
    ds.Open();
    const int column = model.FindColumn(field);
    QVERIFY(column >= 0);
    model.Column(model.FindColumn("IS_ACTIVE")).checkBox = true;
    model.Column(model.FindColumn("SEX_ID")).keyList = QStringList{"1", "2"};
    model.Column(model.FindColumn("SEX_ID")).pickList = QStringList{"ч", "ж"};
    model.ColumnsChanged();
    if (editing) {
      ds.SetCurrentIndex(1);
      ds.Edit();
      ds.FieldByName("SURNAME")->SetValue("Коваленко");
      ds.FieldByName("SEX_ID")->SetValue(1);
      ds.FieldByName("IS_ACTIVE")->SetValue(1);
    }

    const QList<int> roles = {
        Qt::DisplayRole,    Qt::DecorationRole,     Qt::EditRole,       Qt::ToolTipRole,
        Qt::StatusTipRole,  Qt::FontRole,           Qt::TextAlignmentRole, Qt::BackgroundRole,
        Qt::ForegroundRole, Qt::CheckStateRole,     Qt::SizeHintRole,   RawValueRole,
        RecordStatusRole,   ChoicesRole,            IsCurrentRole,      SortMarkerRole,
        FooterRole,         Qt::UserRole + 100};
    const auto ask = [&](const QModelIndex& index, QList<int> order) {
      QList<QModelRoleData> asked;
      for (int role : order) {
        asked << QModelRoleData(role);
        asked.last().setData(QStringLiteral("прежнє")); // what a reused slot held before
      }
      model.multiData(index, asked);
      for (const QModelRoleData& slot : std::as_const(asked))
        QVERIFY2(slot.data() == model.data(index, slot.role()),
                 qPrintable(QString("row %1, role %2: multiData %3, data %4")
                                .arg(index.row())
                                .arg(slot.role())
                                .arg(slot.data().toString(),
                                     model.data(index, slot.role()).toString())));
    };
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row, column);
      ask(index, roles);
      if (QTest::currentTestFailed()) return;
      QList<int> reversed(roles.crbegin(), roles.crend());
      ask(index, reversed);
      if (QTest::currentTestFailed()) return;
      ask(index, {Qt::DisplayRole}); // one role alone
      if (QTest::currentTestFailed()) return;
    }
    // Once the dataset is closed no cell answers anything.
    const QModelIndex last = model.index(model.rowCount() - 1, column);
    ds.Close();
    ask(last, roles);
    if (QTest::currentTestFailed()) return;
    QList<QModelRoleData> asked{QModelRoleData(Qt::DisplayRole)};
    asked[0].setData(QStringLiteral("прежнє"));
    model.multiData(last, asked);
    QVERIFY(!asked[0].data().isValid());
  }

  void footerSumFollowsEdits() {
    auto s = logOn();
    auto ds = pupils(s.get());
    TDataSetModel model(ds.get());
    ds->Open();
    const int score = model.FindColumn("SCORE");
    model.Column(score).footer = FooterKind::Sum;
    model.ColumnsChanged();
    QCOMPARE(model.FooterText(score), QString("17.5"));
    ds->Last();
    ds->Edit();
    ds->FieldByName("SCORE")->SetValue(2.5);
    ds->Post();
    QCOMPARE(model.FooterText(score), QString("20"));
  }
};

TAVN_TEST_MAIN(TestDataSetModel)
#include "tst_datasetmodel.moc"
