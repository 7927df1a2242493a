// The discipline choice lists: a dictionary's names split into free and used by the rows of a
// dataset, never one name in both; names the dictionary lacks and repeated rows leave the
// lists as they are; a deleted row gives its discipline back at the next refresh; ids are read
// from the list asked for only; the dataset stays on its row.
#include <QtTest>

#include "OracleDataSet.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uNoCrossStringLists.h"

using namespace school;
using namespace tavn::test;

namespace {

// The dictionary "DISCIPLINE" of the tests: names in its order with integer ids.
TStrings disciplines(const QString& name) {
  TStrings list;
  if (name != "DISCIPLINE") return list;
  list.Add("Алгебра", 1);
  list.Add("Біологія", 2);
  list.Add("Географія", 3);
  list.Add("Хімія", 4);
  return list;
}

// A plan's rows with these discipline names (cached, so rows can be deleted here).
std::unique_ptr<ora::TOracleDataSetEx> planRows(ora::TOracleSession* session,
                                                const QStringList& names) {
  auto ds = std::make_unique<ora::TOracleDataSetEx>();
  ds->Session = session;
  ds->CachedUpdates = true;
  QStringList selects;
  for (int i = 0; i < names.size(); ++i)
    selects << QString("select %1 as ord, '%2'::text as discipline_name").arg(i).arg(names[i]);
  ds->SQL = {selects.isEmpty() ? QString("select 0 as ord, ''::text as discipline_name where false")
                               : "select * from (" + selects.join(" union all ") + ") r order by ord"};
  return ds;
}

} // namespace

class TestNoCrossStringLists : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void namesAreSplitWithoutCrossing_data() {
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("free");
    QTest::addColumn<QStringList>("used");
    const QStringList all{"Алгебра", "Біологія", "Географія", "Хімія"};
    QTest::newRow("rows take their names out of the free list")
        << "DISCIPLINE" << QStringList{"Хімія", "Біологія"}
        << QStringList{"Алгебра", "Географія"} << QStringList{"Хімія", "Біологія"};
    QTest::newRow("a name the dictionary lacks changes nothing")
        << "DISCIPLINE" << QStringList{"Астрономія"} << all << QStringList{};
    QTest::newRow("two rows of one name move it once")
        << "DISCIPLINE" << QStringList{"Хімія", "Хімія"}
        << QStringList{"Алгебра", "Біологія", "Географія"} << QStringList{"Хімія"};
    QTest::newRow("an empty plan leaves every discipline free")
        << "DISCIPLINE" << QStringList{} << all << QStringList{};
    QTest::newRow("every discipline used") << "DISCIPLINE" << all << QStringList{} << all;
    QTest::newRow("a blank dictionary name fills nothing")
        << "  " << QStringList{"Хімія"} << QStringList{} << QStringList{};
  }

  void namesAreSplitWithoutCrossing() {
    QFETCH(QString, dictionary);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, free);
    QFETCH(QStringList, used);
    auto session = logOn();
    auto ds = planRows(session.get(), rows);
    TNoCrossStringLists lists(dictionary, "DISCIPLINE_NAME", "DISCIPLINE_ID", ds.get(),
                              disciplines);
    QCOMPARE(lists.FreeList().Texts(), free);
    QCOMPARE(lists.UsedList().Texts(), used);
    for (const QString& name : lists.FreeList().Texts())
      QVERIFY2(!lists.UsedList().Texts().contains(name), qPrintable(name));
    // Each name keeps its dictionary id in whichever list it is.
    for (const TStrings* list : {&lists.FreeList(), &lists.UsedList()})
      for (const TStrings::Item& item : list->Items())
        QCOMPARE(item.object.toString(),
                 QString::number(disciplines("DISCIPLINE").IndexOf(item.text) + 1));
  }

  void anIdIsReadFromTheListAskedForOnly() {
    auto session = logOn();
    auto ds = planRows(session.get(), {"Хімія"});
    TNoCrossStringLists lists("DISCIPLINE", "DISCIPLINE_NAME", "DISCIPLINE_ID", ds.get(),
                              disciplines);
    QString id = "unchanged";
    QVERIFY(lists.IdByName("Біологія", false, id));
    QCOMPARE(id, QString("2"));
    QVERIFY(lists.IdByName("Хімія", true, id));
    QCOMPARE(id, QString("4"));
    id = "unchanged";
    QVERIFY(!lists.IdByName("Хімія", false, id));
    QVERIFY(!lists.IdByName("Астрономія", true, id));
    QVERIFY(!lists.IdByName("Астрономія", false, id));
    QCOMPARE(id, QString("unchanged"));
    lists.Clear();
    QVERIFY(!lists.IdByName("Біологія", false, id));
    QCOMPARE(id, QString("unchanged"));
  }

  void aDeletedRowGivesItsDisciplineBackAtTheNextRefresh() {
    auto session = logOn();
    auto ds = planRows(session.get(), {"Алгебра", "Хімія", "Біологія"});
    TNoCrossStringLists lists("DISCIPLINE", "DISCIPLINE_NAME", "DISCIPLINE_ID", ds.get(),
                              disciplines);
    QCOMPARE(lists.FreeList().Texts(), QStringList{"Географія"});
    ds->First();
    ds->Next();
    ds->Delete(); // "Хімія"
    // Kept lists only take more names; a full refresh starts from the dictionary again.
    lists.Refresh(ds.get(), "DISCIPLINE_ID", true, "DISCIPLINE_NAME");
    QCOMPARE(lists.FreeList().Texts(), QStringList{"Географія"});
    lists.Refresh(ds.get(), "DISCIPLINE_ID", false, "DISCIPLINE_NAME");
    QCOMPARE(lists.FreeList().Texts(), (QStringList{"Географія", "Хімія"}));
    QCOMPARE(lists.UsedList().Texts(), (QStringList{"Алгебра", "Біологія"}));
  }

  void theDatasetStaysOnItsRow() {
    auto session = logOn();
    auto ds = planRows(session.get(), {"Алгебра", "Хімія", "Біологія"});
    ds->Open();
    ds->First();
    ds->Next();
    TNoCrossStringLists lists("DISCIPLINE", "DISCIPLINE_NAME", "DISCIPLINE_ID", ds.get(),
                              disciplines);
    lists.Refresh(ds.get(), "DISCIPLINE_ID", false, "DISCIPLINE_NAME");
    QCOMPARE(ds->FieldByName("DISCIPLINE_NAME")->AsString(), QString("Хімія"));
  }
};

TAVN_TEST_MAIN(TestNoCrossStringLists)
#include "tst_nocrossstringlists.moc"
