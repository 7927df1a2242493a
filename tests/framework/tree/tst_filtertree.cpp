// The filter tree over the fixture's trees on a real server: which levels and values it shows,
// the condition, key and rows of each node (flat, several levels, a hierarchy), the two ways
// of finding values with data, the window's own variables, bookmarks, another tree type, the
// pictures of the levels, the debug log, the levels read once per logon, and the rows as
// drawn and painted (once when the tree is laid out anew).
#include <algorithm>

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <QTemporaryDir>
#include <QtTest>

#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"

using namespace tree;
using namespace tavn::test;

namespace {

const QStringList kAllPupils{"Бондар",    "Гнатюк", "Дмитренко", "Євтушенко",
                             "Жук",       "Зінченко", "Іваненко", "Калина"};

// The pupils under a unit and every unit below it, by a recursive query of its own.
QStringList pupilsUnderUnit(ora::TOracleSession* session, const QString& unitId) {
  QString literal = unitId;
  literal.replace("'", "''");
  return surnamesOf(session, QString("with recursive branch(unit_id) as (\n"
                                     "  select unit_id from fx_unit where unit_id = '%1'\n"
                                     "  union all\n"
                                     "  select u.unit_id from fx_unit u\n"
                                     "    join branch b on u.parent_id = b.unit_id)\n"
                                     "select surname from fx_pupil\n"
                                     " where unit_id in (select unit_id from branch)\n"
                                     " order by surname")
                                 .arg(literal));
}

// Every path from the first level down to a node without children, values only, as
// "value/value/...": the whole tree read as a user would by expanding everything.
void collectPaths(TisTree& tree, QTreeWidgetItem* item, const QString& above,
                  QStringList& paths) {
  tree.ExpandNode(item);
  const TisFilterNode* node = TisTree::GetFilterNode(item);
  const QString here = node->IsTypeNode ? above : above + "/" + item->text(0);
  if (item->childCount() == 0) paths << here;
  for (int i = 0; i < item->childCount(); ++i) collectPaths(tree, item->child(i), here, paths);
}

QStringList allPaths(TisTree& tree) {
  QStringList paths;
  for (int i = 0; i < tree.topLevelItemCount(); ++i)
    collectPaths(tree, tree.topLevelItem(i), QString(), paths);
  return paths;
}

// The statements that sessions run while it lives, from the sessions' log (the category
// "tavn.sql", written for a session whose Debug is set).
class StatementLog {
 public:
  StatementLog() {
    current_ = this;
    previous_ = qInstallMessageHandler(&StatementLog::take);
  }
  ~StatementLog() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
  }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  void clear() { lines_.clear(); }
  // The statements logged since the last clear whose text has the part.
  int count(const QString& part) const {
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const QString& line) { return line.contains(part); }));
  }

 private:
  static void take(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (current_ && qstrcmp(context.category, "tavn.sql") == 0)
      current_->lines_ << text;
    else if (current_ && current_->previous_)
      current_->previous_(type, context, text);
  }

  static inline StatementLog* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
  QStringList lines_;
};

// The paint events of a widget and the region they painted.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

} // namespace

class TestFilterTree : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    loadTreeFixture();
    session_ = logOn();
  }

  void levelsAndValuesShown_data() {
    QTest::addColumn<int>("treeId");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("caption");
    const QStringList years{"Навчальні роки"};
    const QStringList year2023 = years + QStringList{"2023/2024"};
    const QStringList units{"Підрозділи"};
    QTest::newRow("first level: the empty level hidden")
        << 9100 << 0 << QStringList() << years << "";
    QTest::newRow("first level: the empty level shown")
        << 9100 << int(ShowEmptyParents) << QStringList()
        << QStringList{"Навчальні роки", "Архівні класи"} << "";
    QTest::newRow("values with rows only")
        << 9100 << 0 << years << QStringList{"2023/2024", "2024/2025"} << "Навчальні роки";
    QTest::newRow("every value") << 9100 << int(ShowEmptyChild) << years
                                 << QStringList{"2023/2024", "2024/2025", "2025/2026"}
                                 << "Навчальні роки";
    QTest::newRow("counted") << 9100 << int(CountChilds) << years
                             << QStringList{"2023/2024", "2024/2025"} << "Навчальні роки [2]";
    QTest::newRow("the level under a value") << 9100 << 0 << year2023 << QStringList{"Класи"}
                                             << "2023/2024";
    QTest::newRow("values under a value, by their caption")
        << 9100 << 0 << year2023 + QStringList{"Класи"} << QStringList{"1-А", "1-Б", "2-А"}
        << "Класи";
    QTest::newRow("a key column used above is not used again")
        << 9100 << 0 << year2023 + QStringList{"Класи", "1-А"} << QStringList() << "1-А";
    QTest::newRow("three levels") << 9200 << 0
                                  << years + QStringList{"2024/2025", "Паралелі", "2 паралель",
                                                         "Класи"}
                                  << QStringList{"2-А", "2-Б"} << "Класи";
    QTest::newRow("hierarchy: roots with rows below")
        << 9300 << 0 << units << QStringList{"Школа"} << "Підрозділи";
    QTest::newRow("hierarchy: every root") << 9300 << int(ShowEmptyChild) << units
                                           << QStringList{"Адміністрація", "Школа"}
                                           << "Підрозділи";
    QTest::newRow("hierarchy: branches")
        << 9300 << 0 << units + QStringList{"Школа"}
        << QStringList{"Основна школа", "Початкова школа"} << "Школа";
    QTest::newRow("hierarchy: a leaf without rows hidden")
        << 9300 << 0 << units + QStringList{"Школа", "Початкова школа"}
        << QStringList{"Корпус А"} << "Початкова школа";
    QTest::newRow("hierarchy: every leaf")
        << 9300 << int(ShowEmptyChild) << units + QStringList{"Школа", "Початкова школа"}
        << QStringList{"Корпус А", "Корпус Б"} << "Початкова школа";
  }
  void levelsAndValuesShown() {
    QFETCH(int, treeId);
    QFETCH(int, options);
    QFETCH(QStringList, path);
    QFETCH(QStringList, children);
    QFETCH(QString, caption);
    FixtureTree t = makeTree(session_.get(), treeId, TOptions::fromInt(options));
    t.tree->SetActive(true);
    QTreeWidgetItem* node = path.isEmpty() ? nullptr : walk(*t.tree, path);
    if (node) {
      t.tree->expandItem(node);
      QCOMPARE(node->text(0), caption);
      // The expanded node becomes the selected one.
      QCOMPARE(t.tree->Selected(), node);
    }
    QCOMPARE(captions(*t.tree, node), children);
  }

  void conditionKeyAndRowsOfNodes_data() {
    QTest::addColumn<int>("treeId");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("condition"); // a final "…" compares only the beginning
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("rows");
    const QStringList years{"Навчальні роки"};
    const QStringList units{"Підрозділи"};
    const int oneLevel = int(HierarchFilterOneLevel);
    QTest::newRow("a first level: every row") << 9100 << 0 << years << "" << "@" << kAllPupils;
    QTest::newRow("a value") << 9100 << 0 << years + QStringList{"2023/2024"}
                             << "p.YEAR_ID = :VT_YEAR_ID" << "VT_YEAR_ID=2023;"
                             << QStringList{"Бондар", "Гнатюк", "Дмитренко", "Євтушенко"};
    QTest::newRow("the level under a value: the value's rows and key")
        << 9100 << 0 << years + QStringList{"2023/2024", "Класи"} << "p.YEAR_ID = :VT_YEAR_ID"
        << "VT_YEAR_ID=2023;" << QStringList{"Бондар", "Гнатюк", "Дмитренко", "Євтушенко"};
    QTest::newRow("two levels")
        << 9100 << 0 << years + QStringList{"2023/2024", "Класи", "1-А"}
        << "p.CLASS_ID = :VT_CLASS_ID and p.YEAR_ID = :VT_YEAR_ID"
        << "VT_CLASS_ID=11;VT_YEAR_ID=2023;" << QStringList{"Бондар", "Гнатюк"};
    QTest::newRow("three levels")
        << 9200 << 0
        << years + QStringList{"2024/2025", "Паралелі", "2 паралель", "Класи", "2-Б"}
        << "p.CLASS_ID = :VT_CLASS_ID and p.PARALLEL_ID = :VT_PARALLEL_ID and "
           "p.YEAR_ID = :VT_YEAR_ID"
        << "VT_CLASS_ID=23;VT_PARALLEL_ID=2;VT_YEAR_ID=2024;" << QStringList{"Зінченко"};
    QTest::newRow("a hierarchy's level: every row") << 9300 << 0 << units << "" << "@"
                                                    << kAllPupils;
    QTest::newRow("a hierarchy's value: its whole branch")
        << 9300 << 0 << units + QStringList{"Школа"} << " p.UNIT_ID in\n…" << "VT_UNIT_ID=SCH;"
        << QStringList{"Бондар", "Гнатюк", "Дмитренко", "Євтушенко", "Жук", "Зінченко",
                       "Іваненко"};
    QTest::newRow("a string key with an apostrophe")
        << 9300 << 0 << units + QStringList{"Школа", "Основна школа", "Корпус О'Брайєна"}
        << " p.UNIT_ID in\n…" << "VT_UNIT_ID=M'1;" << QStringList{"Жук", "Зінченко"};
    QTest::newRow("one level: the value's direct children")
        << 9300 << oneLevel << units + QStringList{"Школа"}
        << " p.UNIT_ID in\n    (select t.UNIT_ID\n…" << "VT_UNIT_ID=SCH;"
        << QStringList{"Євтушенко", "Іваненко"};
    QTest::newRow("one level: the hierarchy's roots, a key of its own")
        << 9300 << oneLevel << units << " p.UNIT_ID in\n…" << "@HIERARCHYROOT" << QStringList();
    QTest::newRow("one level: a plain level matches nothing")
        << 9300 << oneLevel << years + QStringList{"2023/2024"}
        << "p.YEAR_ID = :VT_YEAR_ID and  1=0" << "VT_YEAR_ID=2023;" << QStringList();
  }
  void conditionKeyAndRowsOfNodes() {
    QFETCH(int, treeId);
    QFETCH(int, options);
    QFETCH(QStringList, path);
    QFETCH(QString, condition);
    QFETCH(QString, key);
    QFETCH(QStringList, rows);
    FixtureTree t = makeTree(session_.get(), treeId, TOptions::fromInt(options));
    t.tree->SetActive(true);
    QVERIFY(walk(*t.tree, path));
    if (condition.endsWith("…")) {
      condition.chop(1);
      QVERIFY2(t.tree->GetFilterCondition().startsWith(condition),
               qPrintable(t.tree->GetFilterCondition()));
    } else {
      QCOMPARE(t.tree->GetFilterCondition(), condition);
    }
    QCOMPARE(t.tree->GetSelectedFilterNode()->Key, key);
    QCOMPARE(rowsUnder(*t.tree, session_.get()), rows);
  }

  void hierarchyEqualsARecursiveQuery() {
    FixtureTree t = makeTree(session_.get(), 9300, ShowEmptyChild);
    t.tree->SetActive(true);
    QTreeWidgetItem* units = walk(*t.tree, {"Підрозділи"});
    QVERIFY(units);
    QStringList checked;
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
      t.tree->ExpandNode(item);
      for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        t.tree->setCurrentItem(child);
        const QString unitId = t.tree->GetSelectedFilterNode()->NodeValue;
        QCOMPARE(rowsUnder(*t.tree, session_.get()), pupilsUnderUnit(session_.get(), unitId));
        checked << unitId;
        visit(child);
      }
    };
    visit(units);
    checked.sort();
    QCOMPARE(checked, (QStringList{"ADM", "M'1", "MID", "P1", "P2", "PRIM", "SCH"}));
  }

  void bothWaysOfFindingValuesAgree() {
    // Years, parallels and classes tested with EXISTS (9200) and joined (9201).
    FixtureTree exists = makeTree(session_.get(), 9200);
    FixtureTree joined = makeTree(session_.get(), 9201);
    exists.tree->SetActive(true);
    joined.tree->SetActive(true);
    const QStringList paths = allPaths(*exists.tree);
    QCOMPARE(allPaths(*joined.tree), paths);
    QCOMPARE(paths, (QStringList{"/2023/2024/1 паралель/1-А", "/2023/2024/1 паралель/1-Б",
                                 "/2023/2024/2 паралель/2-А", "/2024/2025/2 паралель/2-А",
                                 "/2024/2025/2 паралель/2-Б", "/2024/2025/5 паралель/5-А"}));
  }

  void windowVariablesReachEveryStatement() {
    FixtureTree t = makeTree(session_.get(), 9100);
    t.tree->SetSQL({kTreeBaseSQL + "\n where p.pupil_id >= :FIRST_PUPIL"});
    t.pipeline->SetVariable("FIRST_PUPIL", 5);
    t.tree->SetActive(true);
    QTreeWidgetItem* years = walk(*t.tree, {"Навчальні роки"});
    t.tree->expandItem(years);
    QCOMPARE(captions(*t.tree, years), QStringList{"2024/2025"});
    QTreeWidgetItem* classes = walk(*t.tree, {"Навчальні роки", "2024/2025", "Класи"});
    t.tree->expandItem(classes);
    QCOMPARE(captions(*t.tree, classes), (QStringList{"2-А", "2-Б", "5-А"}));
  }

  void pathsAndValuesAbove() {
    FixtureTree t = makeTree(session_.get(), 9100);
    t.tree->SetActive(true);
    QTreeWidgetItem* node = walk(*t.tree, {"Навчальні роки", "2023/2024", "Класи", "1-Б"});
    QVERIFY(node);
    QCOMPARE(t.tree->GetNodePath(node), QString("\\2023/2024\\1-Б"));
    QCOMPARE(t.tree->GetNodePath(nullptr), QString());
    QCOMPARE(t.tree->GetParentNodeValue(node, "year_id"), QString("2023"));
    QCOMPARE(t.tree->GetParentNodeValue(node, "CLASS_ID"), QString("12"));
    QCOMPARE(t.tree->GetParentNodeValue(node, "UNIT_ID"), QString());
  }

  void bookmarksReturnOrFallBack_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<bool>("reachedExpanded");
    QTest::newRow("a value, closed") << QStringList{"9001", "2023", "9003", "12"} << false
                                     << true << "1-Б" << false;
    QTest::newRow("a level, open") << QStringList{"9001", "2024", "9003"} << true << true
                                   << "Класи" << true;
    QTest::newRow("a deeper value gone: the last one found")
        << QStringList{"9001", "2023", "9003", "99"} << false << true << "Класи" << false;
    QTest::newRow("the first value gone: the first node")
        << QStringList{"4242", "2023"} << false << false << "Навчальні роки" << false;
  }
  void bookmarksReturnOrFallBack() {
    QFETCH(QStringList, path);
    QFETCH(bool, expanded);
    QFETCH(bool, valid);
    QFETCH(QString, reached);
    QFETCH(bool, reachedExpanded);
    FixtureTree t = makeTree(session_.get(), 9100);
    t.tree->SetActive(true);
    QCOMPARE(t.tree->TryGotoBookMark(TTreeBookMark{path, expanded}), valid);
    QTreeWidgetItem* selected = t.tree->Selected();
    QVERIFY(selected);
    QCOMPARE(selected->text(0), reached);
    QCOMPARE(selected->isExpanded(), reachedExpanded);
    if (!valid) QVERIFY_THROWS_EXCEPTION(ENotValidBookmark, t.tree->GotoBookmark({path, false}));
  }

  void bookmarkSurvivesReactivation() {
    FixtureTree t = makeTree(session_.get(), 9200);
    t.tree->SetActive(true);
    QTreeWidgetItem* node =
        walk(*t.tree, {"Навчальні роки", "2024/2025", "Паралелі", "2 паралель"});
    t.tree->expandItem(node);
    const TTreeBookMark bookmark = t.tree->GetBookmark(node);
    QCOMPARE(bookmark.Path, (QStringList{"9001", "2024", "9002", "2"}));
    QVERIFY(bookmark.Expanded);
    t.tree->SetActive(false);
    QCOMPARE(t.tree->topLevelItemCount(), 0);
    t.tree->SetActive(true);
    QVERIFY(t.tree->TryGotoBookMark(bookmark));
    QCOMPARE(t.tree->GetNodePath(t.tree->Selected()), QString("\\2024/2025\\2 паралель"));
    QVERIFY(t.tree->Selected()->isExpanded());
    QCOMPARE(captions(*t.tree, t.tree->Selected()), QStringList{"Класи"});
  }

  void anotherTreeTypeShowsItsLevels() {
    FixtureTree t = makeTree(session_.get(), 9100);
    t.tree->SetActive(true);
    QCOMPARE(captions(*t.tree), QStringList{"Навчальні роки"});
    t.tree->SetTreeID(9300);
    QVERIFY(t.tree->Active());
    QCOMPARE(captions(*t.tree), (QStringList{"Навчальні роки", "Підрозділи"}));
    // A new base query deactivates the tree.
    t.tree->SetSQL({kTreeBaseSQL + "\n where p.pupil_id < 3"});
    QVERIFY(!t.tree->Active());
    QCOMPARE(t.tree->topLevelItemCount(), 0);
  }

  void activationNeedsAPictureSizeAndAPipeline() {
    tree::TisTree bare;
    bare.setObjectName("ftBare");
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, bare.SetIconSize(-1));
    bare.SetIconSize(0);
    try {
      bare.SetActive(true);
      QFAIL("activated with no picture size");
    } catch (const ora::Exception& e) {
      QVERIFY(e.message().startsWith(
          "Необхідно встановити розмір іконки для дерева \"ftBare\" більше за нуль."));
    }
    bare.SetIconSize(16);
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, bare.SetActive(true));
    QVERIFY(!bare.Active());
    // Without a connected session the pipeline stays closed and the tree is empty.
    auto offline = newSession(layerUser().name, layerUser().password);
    FixtureTree t = makeTree(offline.get(), 9100);
    t.tree->SetActive(true);
    QVERIFY(t.tree->Active());
    QVERIFY(!t.pipeline->Active());
    QCOMPARE(t.tree->topLevelItemCount(), 0);
  }

  void levelsShowTheirPictures() {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.exec(QString("update treenode_type set node_icon = decode('%1', 'hex') "
                             "where node_type_id = 9003")
                         .arg(QString::fromLatin1(png.toHex()))),
             QString());
    // A logon of its own: the levels that the shared session read earlier are kept by it.
    const auto own = logOn();
    FixtureTree t = makeTree(own.get(), 9100);
    t.tree->SetIconSize(24);
    t.tree->SetActive(true);
    QTreeWidgetItem* classes = walk(*t.tree, {"Навчальні роки", "2023/2024", "Класи"});
    t.tree->expandItem(classes);
    QVERIFY(t.tree->topLevelItem(0)->icon(0).isNull());
    QVERIFY(!classes->icon(0).isNull());
    QVERIFY(!classes->child(0)->icon(0).isNull());
    QCOMPARE(classes->icon(0).availableSizes().value(0), QSize(24, 24));
    QCOMPARE(t.tree->GetSelectedFilterNode()->ImageIndex, 0);
    QCOMPARE(db.exec("update treenode_type set node_icon = null where node_type_id = 9003"),
             QString());
  }

  void debugLogTellsEveryStatement() {
    QTemporaryDir folder;
    const QString file = folder.filePath("tree.log");
    // A logon of its own, so that the levels are read and logged.
    const auto own = logOn();
    FixtureTree t = makeTree(own.get(), 9100);
    t.tree->SetDebug(true);
    t.tree->SetDebugFileName(file);
    t.tree->SetActive(true);
    walk(*t.tree, {"Навчальні роки", "2023/2024"});
    QFile log(file);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const QString part :
         {"\nBEGIN ", "NodesBondDataset:\nselect *\n  from treenode_bond", "END NodesBondDataset. ",
          "NodesDataset:\n", "END NodesDataset. ", "IsNodeEmpty:\n", "END IsNodeEmpty ",
          "NodeChildsDataset:\n", "END NodeChildsDataset "})
      QVERIFY2(text.contains(part), qPrintable(part));
    QVERIFY(QRegularExpression("END NodesDataset\\. \\d\\d:\\d\\d:\\d\\d:\\d{3} "
                               "00:00:\\d\\d:\\d{3}\n")
                .match(text)
                .hasMatch());
    // A log that cannot be written: the error window, then a silent abort.
    t.tree->SetActive(false);
    t.tree->SetDebugFileName(folder.path()); // a folder is no file
    ScopedDialogResponder dialogs;
    dialogs.click("Ok");
    QVERIFY_THROWS_EXCEPTION(ora::EAbort, t.tree->SetActive(true));
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("Помилка роботи з Debug файлом " + folder.path()));
  }

  // The levels and bonds of a tree type are read at its first activation after a logon of
  // the session: a refresh and a second window of the same kind take the kept ones (even when
  // the rows changed meanwhile), while what stands under the nodes is read every time. A new
  // logon reads them again. The shared session of the other tests has read tree 9200 before:
  // a session of its own reads it all the same.
  void levelsAreReadOncePerLogon() {
    TestDatabase& db = TestDatabase::instance();
    const auto restore = qScopeGuard([&] {
      db.exec("update treenode_type set node_text = 'Навчальні роки' where node_type_id = 9001");
    });
    const auto own = logOn();
    own->Debug = true;
    StatementLog log;
    FixtureTree first = makeTree(own.get(), 9200);
    first.tree->SetActive(true);
    QCOMPARE(log.count("treenode_bond"), 2); // the bonds, and the levels that they name
    QCOMPARE(log.count("from treenode_type"), 1);
    const QStringList levels = captions(*first.tree);
    const QStringList paths = allPaths(*first.tree);
    QCOMPARE(levels, QStringList{"Навчальні роки"});
    QCOMPARE(paths.size(), 6);

    // "Поновити дані": the tree deactivated and activated again.
    first.tree->SetActive(false);
    log.clear();
    first.tree->SetActive(true);
    QCOMPARE(log.count("treenode_"), 0);
    QVERIFY(log.count("fx_") > 0); // whether the first level has rows is asked again
    QCOMPARE(captions(*first.tree), levels);
    QCOMPARE(allPaths(*first.tree), paths);

    // A second window of the kind, after a level was renamed on the server.
    QCOMPARE(db.exec("update treenode_type set node_text = 'Роки навчання' "
                     "where node_type_id = 9001"),
             QString());
    log.clear();
    FixtureTree second = makeTree(own.get(), 9200);
    second.tree->SetActive(true);
    QCOMPARE(log.count("treenode_"), 0);
    QCOMPARE(captions(*second.tree), levels);
    QCOMPARE(allPaths(*second.tree), paths);

    // Another tree type is read at its own first activation.
    log.clear();
    FixtureTree other = makeTree(own.get(), 9300);
    other.tree->SetActive(true);
    QCOMPARE(log.count("treenode_"), 2);
    QCOMPARE(captions(*other.tree), (QStringList{"Роки навчання", "Підрозділи"}));

    // A new logon reads the levels again, renamed.
    first.tree->SetActive(false);
    second.tree->SetActive(false);
    own->LogOn();
    log.clear();
    second.tree->SetActive(true);
    QCOMPARE(log.count("treenode_"), 2);
    QCOMPARE(captions(*second.tree), QStringList{"Роки навчання"});
    QCOMPARE(allPaths(*second.tree), paths);
    log.clear();
    first.tree->SetActive(true);
    QCOMPARE(log.count("treenode_"), 0);
    QCOMPARE(captions(*first.tree), QStringList{"Роки навчання"});
  }

  // A read of the levels that failed is not kept, even when the bonds had come: its error
  // comes as ever, the tree stays inactive, and the next activation over the same logon reads
  // again.
  void aFailedReadIsNotKept() {
    TestDatabase& db = TestDatabase::instance();
    const auto grant = qScopeGuard([&] { db.exec("grant select on treenode_type to tavn_user"); });
    QCOMPARE(db.exec("revoke select on treenode_type from tavn_user"), QString());
    const auto own = logOn();
    FixtureTree t = makeTree(own.get(), 9300);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        t.tree->SetActive(true);
        QFAIL("the levels were taken without a read");
      } catch (const ora::EOracleError& e) {
        QCOMPARE(e.ErrorCode(), 1031); // ORA-01031: insufficient privileges
      }
      QVERIFY(!t.tree->Active());
      QVERIFY(!t.pipeline->Active());
      QCOMPARE(t.tree->topLevelItemCount(), 0);
    }
    QCOMPARE(db.exec("grant select on treenode_type to tavn_user"), QString());
    t.tree->SetActive(true);
    QCOMPARE(captions(*t.tree), (QStringList{"Навчальні роки", "Підрозділи"}));
    QVERIFY(walk(*t.tree, {"Підрозділи", "Школа", "Початкова школа"}));
  }

  // The tree's rows, drawn with their texts kept, are the pictures the style draws: chosen and
  // not, with a picture, cut short, in an active window and not.
  void rowsLookAsTheStyleDrawsThem() {
    TisTree tree;
    tree.resize(200, 160);
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    auto* years = new QTreeWidgetItem(&tree, QStringList{"Навчальні роки"});
    years->setIcon(0, QIcon(picture));
    for (const char* text : {"2026/2027", "Класи", "1-А (2026/2027), учні без класу та вибулі"})
      new QTreeWidgetItem(years, QStringList{QString::fromUtf8(text)});
    new QTreeWidgetItem(&tree, QStringList{"Дисципліни"});
    tree.expandAll();
    tree.setCurrentItem(years->child(1));
    const auto rows = [&] {
      QImage image(tree.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      tree.viewport()->render(&image);
      return image;
    };
    const auto compare = [&] {
      QAbstractItemDelegate* own = tree.itemDelegate();
      const QImage kept = rows();
      QStyledItemDelegate plain;
      tree.setItemDelegate(&plain);
      const QImage drawn = rows();
      tree.setItemDelegate(own);
      QCOMPARE(kept.size(), drawn.size());
      QVERIFY(kept == drawn);
    };
    compare();
    tree.show();
    tree.activateWindow();
    QTRY_VERIFY(tree.isActiveWindow());
    tree.clearFocus();
    compare();
    // Drawn again from the kept lines.
    compare();
  }

  // A tree laid out anew (its window shown, a neighbour grown) is painted once, at the width
  // it then has, also where the width changes on the turn of the event loop that paints.
  void treePaintedOnceWhenLaidOut() {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* neighbour = new QLabel(QStringLiteral("Класи"), &window);
    auto* tree = new TisTree(&window);
    layout->addWidget(neighbour);
    layout->addWidget(tree, 1);
    for (int i = 1; i <= 12; ++i)
      new QTreeWidgetItem(tree, QStringList{QStringLiteral("%1-А клас").arg(i)});
    PaintWatch watch(tree->viewport());
    window.resize(420, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(watch.paints > 0);
    const auto settle = [] {
      for (int turn = 0; turn < 5; ++turn) QCoreApplication::processEvents();
    };
    settle();

    // The neighbour grows: the layout, asked for on the next turn, makes the tree narrower
    // there, just before the turn's paint.
    const int before = watch.paints;
    const int wide = tree->viewport()->width();
    neighbour->setText(QStringLiteral("Навчальні класи школи"));
    QCoreApplication::processEvents();
    QVERIFY(tree->viewport()->width() < wide);
    QCOMPARE(tree->columnWidth(0), tree->viewport()->width());
    QCOMPARE(watch.paints, before + 1);
    settle();
    QCOMPARE(watch.paints, before + 1);

    // Made wider, it paints the width it gained.
    watch.painted = QRegion();
    window.resize(600, 300);
    QTRY_VERIFY(watch.painted.boundingRect().right() >= tree->viewport()->width() - 1);
    QCOMPARE(tree->columnWidth(0), tree->viewport()->width());
  }
};

TAVN_TEST_MAIN(TestFilterTree)
#include "tst_filtertree.moc"
