// The grouped check list over real datasets: headers and items as read, ticks from the source
// dataset, one tick per subgroup, the question before items that need more information.
#include <algorithm>

#include <QtTest>

#include "Fields.h"
#include "OracleDataSet.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBCheckListBoxAdv.h"
#include "uFormComponents.h"

using namespace controls;

namespace {

// Two groups of subjects; in "Мови" items 1, 2, 3 share subgroup 10 (one foreign language),
// item 4 is alone in subgroup 11 and needs more information.
const char* kMaster =
    "select GROUP_ID, GROUP_NAME from (values (1, 'Мови'), (2, 'Спорт')) g(GROUP_ID, "
    "GROUP_NAME) order by GROUP_ID";
const char* kDetail =
    "select ITEM_ID, ITEM_NAME, SUBGROUP_ID, NEED_INFO from (values "
    "(1, 1, 'Англійська', 10, 0), (1, 2, 'Німецька', 10, 0), (1, 3, 'Французька', 10, 0), "
    "(1, 4, 'Латина', 11, 1), (2, 5, 'Футбол', 20, 0), (2, 6, 'Плавання', 20, 0)) "
    "d(GROUP_ID, ITEM_ID, ITEM_NAME, SUBGROUP_ID, NEED_INFO) where GROUP_ID = :GROUP_ID "
    "order by ITEM_ID";
// The pupil has chosen German and football.
const char* kSource =
    "select ITEM_ID from (values (2), (5)) s(ITEM_ID)";

struct Fixture {
  std::unique_ptr<ora::TOracleSession> session = tavn::test::logOn();
  ora::TOracleDataSet master, detail, source;
  TDBCheckListBoxAdv list;
  Fixture() {
    for (auto* ds : {&master, &detail, &source}) ds->Session = session.get();
    master.SQL = QStringList{kMaster};
    detail.SQL = QStringList{kDetail};
    detail.DeclareVariable("GROUP_ID", ora::VarType::Integer);
    source.SQL = QStringList{kSource};
    source.CachedUpdates = true;
    list.SetDataSetMaster(&master);
    list.SetDataSetDetail(&detail);
    list.DataSetSource = &source;
    list.MasterNameField = "GROUP_NAME";
    list.DetailIDField = "ITEM_ID";
    list.DetailNameField = "ITEM_NAME";
    list.DetailGroupField = "SUBGROUP_ID";
    list.SourceResultField = "ITEM_ID";
    list.IsNeedAddInfoField = "NEED_INFO";
  }
  // The list as shown: "[x] name" for items, the header text as it stands.
  QStringList shown() const {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) {
      const QListWidgetItem* item = list.item(i);
      if (list.IsHeader(i))
        lines << item->text();
      else
        lines << QString(item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text();
    }
    return lines;
  }
  QList<int> sourceIds() {
    QList<int> ids;
    for (source.First(); !source.Eof(); source.Next())
      ids << int(source.FieldByName("ITEM_ID")->AsInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // The user moves to a row and presses Space on it.
  void tick(int row) {
    QListWidgetItem* item = list.item(row);
    list.setCurrentItem(item);
    QTest::keyClick(&list, Qt::Key_Space);
  }
};

} // namespace

class TestCheckListBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  void loadsGroupsAndTicks() {
    Fixture f;
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    QVERIFY(!f.list.Loaded());
    f.list.LoadItems();
    QVERIFY(f.list.Loaded());
    QCOMPARE(f.shown(), (QStringList{"     Мови", "[ ] Англійська", "[x] Німецька",
                                     "[ ] Французька", "[ ] Латина", "     Спорт",
                                     "[x] Футбол", "[ ] Плавання"}));
    QCOMPARE(f.list.GroupBounds(), (QList<int>{-1, 4, 7}));
    QVERIFY(f.list.item(0)->font().bold());
    QVERIFY(!f.list.item(1)->font().bold());
    f.list.setCurrentRow(0);
    QCOMPARE(f.list.GetSelectedID(), -1);
    f.list.setCurrentRow(3);
    QCOMPARE(f.list.GetSelectedID(), 3);
    // Loading again gives the same list, not a second copy.
    f.list.LoadItems();
    QCOMPARE(f.list.count(), 8);
    f.list.CloseDataSets();
    QVERIFY(!f.list.Loaded());
    QVERIFY(!f.master.Active() && !f.detail.Active() && !f.source.Active());
  }

  // Ticks in turn, from the list of German and football; what is shown and what the source
  // dataset holds afterwards.
  void oneTickPerSubgroup_data() {
    QTest::addColumn<QList<int>>("rows");  // rows ticked or unticked by the user, in order
    QTest::addColumn<QString>("ticked");   // the names ticked afterwards
    QTest::addColumn<QList<int>>("ids");   // the source's ids afterwards
    QTest::newRow("French replaces German")
        << QList<int>{3} << "Французька,Футбол" << QList<int>{3, 5};
    QTest::newRow("1 then 2 then 3: only 3 stays")
        << QList<int>{1, 2, 3} << "Французька,Футбол" << QList<int>{3, 5};
    QTest::newRow("another subgroup stays ticked")
        << QList<int>{4} << "Німецька,Латина,Футбол" << QList<int>{2, 4, 5};
    QTest::newRow("groups are apart")
        << QList<int>{7} << "Німецька,Плавання" << QList<int>{2, 6};
    QTest::newRow("unticking removes the source row")
        << QList<int>{2} << "Футбол" << QList<int>{5};
    QTest::newRow("ticked again after unticking")
        << QList<int>{2, 2} << "Німецька,Футбол" << QList<int>{2, 5};
  }
  void oneTickPerSubgroup() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, ticked);
    QFETCH(QList<int>, ids);
    Fixture f;
    f.list.OnIsNeedAddInfo = [](QObject*, bool& canCheck) { canCheck = true; };
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    f.list.LoadItems();
    for (int row : rows) f.tick(row);
    QStringList names;
    for (int i = 0; i < f.list.count(); ++i)
      if (!f.list.IsHeader(i) && f.list.item(i)->checkState() == Qt::Checked)
        names << f.list.item(i)->text();
    QCOMPARE(names.join(','), ticked);
    QCOMPARE(f.sourceIds(), ids);
  }

  void refusedInformationLeavesItemUnticked() {
    Fixture f;
    int asked = 0;
    f.list.OnIsNeedAddInfo = [&](QObject* sender, bool& canCheck) {
      ++asked;
      QCOMPARE(sender, &f.list);
      canCheck = false;
    };
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    f.list.LoadItems();
    f.tick(4);  // Latin needs more information
    QCOMPARE(asked, 1);
    QCOMPARE(f.list.item(4)->checkState(), Qt::Unchecked);
    QVERIFY(!f.list.LastAddInfoAnswer());
    QCOMPARE(f.sourceIds(), (QList<int>{2, 5}));
    f.tick(3);  // French needs none: no question
    QCOMPARE(asked, 1);
    QCOMPARE(f.sourceIds(), (QList<int>{3, 5}));
  }

  // What the list loads is no tick of the user's: made read-only and editable again, as a
  // window's view-only mode does, it asks for no information and changes no record, even
  // where two stored ticks share a subgroup.
  void loadedTicksAreNoUserTicks() {
    Fixture f;
    f.source.SQL = QStringList{"select ITEM_ID from (values (1), (2), (4), (5)) s(ITEM_ID)"};
    int asked = 0;
    f.list.OnIsNeedAddInfo = [&](QObject*, bool& canCheck) {
      ++asked;
      canCheck = false;
    };
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    f.list.LoadItems();
    const QStringList loaded = f.shown();
    QCOMPARE(loaded, (QStringList{"     Мови", "[x] Англійська", "[x] Німецька", "[ ] Французька",
                                  "[x] Латина", "     Спорт", "[x] Футбол", "[ ] Плавання"}));
    for (bool readOnly : {true, false, true, false}) forms::SetComponentReadOnly(&f.list, readOnly);
    QCOMPARE(asked, 0);
    QCOMPARE(f.shown(), loaded);
    QCOMPARE(f.sourceIds(), (QList<int>{1, 2, 4, 5}));
    QVERIFY(!f.source.UpdatesPending());
    // The user's own tick still runs the rules.
    f.tick(3);
    QCOMPARE(f.sourceIds(), (QList<int>{3, 4, 5}));
  }

  void headersCannotBeTicked() {
    Fixture f;
    f.list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.list));
    f.list.LoadItems();
    f.tick(0);
    QVERIFY(!(f.list.item(0)->flags() & Qt::ItemIsUserCheckable));
    QCOMPARE(f.sourceIds(), (QList<int>{2, 5}));
  }

  void nothingLoadsWithoutItsFields() {
    Fixture f;
    f.list.DetailGroupField.clear();
    f.list.LoadItems();
    QVERIFY(!f.list.Loaded());
    QCOMPARE(f.list.count(), 0);
    QVERIFY(!f.master.Active());
  }
};

TAVN_TEST_MAIN(TestCheckListBox)
#include "tst_checklistbox.moc"
