// The list window (a filter tree beside a grid) driven as a user drives it, over the filter
// tree fixture: the list follows the node after the 500 ms pause, once however many nodes the
// user passed, and only in the active window; "Поновити дані" reloads the tree in place; the
// tree's width, node and open state, its visibility and the footer count come back with the
// next window; the footer count follows the first visible column and is counted once per
// filter; a refresh asked for while the window is inactive happens when it is active again, and
// the list follows the tree when a refresh leaves it another node or none.
#include <QDir>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QtTest>

#include "FakeMainForm.h"
#include "GridFixture.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TGDTree.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPreference.h"
#include "uToolbar.h"

using namespace grids;
using namespace tavn::test;

namespace {

// Pupils listed under the fixture's trees.
class TfrmPupilTreeList : public TfrmTemplateTreeGridDataset {
  Q_OBJECT
 public:
  TfrmPupilTreeList(ora::TOracleSession* session, int treeId, bool ownFooter = false)
      : session_(session) {
    if (onMade) onMade();
    setObjectName("frmPupilTreeList");
    setWindowTitle("Учні");
    ftFilterTree()->SetTreeID(treeId);
    ftFilterTree()->SQLBaseTableAlias = "p";
    ftFilterTree()->SetSQL({kTreeBaseSQL});
    odsList()->SQL = {"select p.pupil_id, p.surname, p.class_id from (\n" + kTreeBaseSQL +
                          "\n) p",
                      ":filter_str", ":order_by"};
    odsList()->SetVariable("order_by",
                           QVariant::fromValue(ora::SqlFragment{"order by p.surname"}));
    QList<ora::GridColumn> columns{TColumn("SURNAME").Title("Прізвище").Width(120),
                                   TColumn("CLASS_ID").Title("Клас").Width(60),
                                   TColumn("PUPIL_ID").Title("Номер").Width(60)};
    if (ownFooter) columns[2] = TColumn("PUPIL_ID").Footer(ora::FooterKind::Sum);
    dbgMain()->SetColumns(columns);
  }
  void FormCreate() override {
    TfrmTemplateTreeGridDataset::FormCreate();
    ftFilterTree()->SetActive(true);
    RestoreTreePosition(ftFilterTree());
  }
  void OpenList() override {
    ++opens;
    TfrmTemplateTreeGridDataset::OpenList();
  }
  QStringList rows() {
    odsList()->FetchAll();
    return surnames(*odsList());
  }
  int opens = 0;
  int counts = 0;
  // Told when a window of the class is being made, before its own controls.
  inline static std::function<void()> onMade;

 protected:
  ora::TOracleSession* ListSession() const override { return session_; }
  // Counts how often the footer counts.
  TFooterRefresherClass GetFooterRefresherClass() override {
    return [this](TDBGridComboEh* grid) {
      struct Counting : TcFooterRefresher {
        Counting(TDBGridComboEh* g, int& n) : TcFooterRefresher(g), n_(n) {}
        int CountRecords() override {
          ++n_;
          return TcFooterRefresher::CountRecords();
        }
        int& n_;
      };
      return std::make_unique<Counting>(grid, counts);
    };
  }

 private:
  ora::TOracleSession* session_;
};

// The registry of the test process, emptied.
void clearRegistry() {
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    QDir(qEnvironmentVariable(variable).split(':').first() + "/Kovrel").removeRecursively();
}

// Waits until the list has followed the selected node and no reopening is pending.
void settle(TfrmPupilTreeList& form) {
  QTRY_VERIFY(!form.tmrRefresh()->isActive());
  QVERIFY(form.odsList()->Active());
}

// A click on a toolbar item of the window.
void clickItem(forms::TTBItem* item) {
  QVERIFY(item->isEnabled());
  item->trigger();
}

// The fixture's pupils as they were loaded.
const QString kRestorePupils = QStringLiteral(
    "delete from fx_pupil; insert into fx_pupil values "
    "(1, 'Бондар', 11, 'P1'), (2, 'Гнатюк', 11, 'P1'), (3, 'Дмитренко', 12, 'P1'), "
    "(4, 'Євтушенко', 21, 'PRIM'), (5, 'Жук', 22, 'M''1'), (6, 'Зінченко', 23, 'M''1'), "
    "(7, 'Іваненко', 51, 'MID'), (8, 'Калина', 51, null)");

QString footerOf(TDBGridComboEh& grid, int column) { return grid.Model()->FooterText(column); }

// The words the list's statement begins with, written so that no other statement has them.
const QString kListWords = QStringLiteral("p.pupil_id, p.surname, p.class_id");

// How often the session ran the list's prepared statement.
int listReadings(ora::TOracleSession& session) {
  return queryValue(session, "select coalesce(sum(generic_plans + custom_plans), 0) "
                             "from pg_prepared_statements where strpos(statement, 'p.pupil_id, ' "
                             "|| 'p.surname, p.class_id') > 0")
      .toInt();
}

// What the session's server process runs or ran last.
QString lastStatement(const QString& pid) {
  return TestDatabase::instance()
      .rows("select query from pg_stat_activity where pid = " + pid)
      .value(0);
}

} // namespace

class TestListWindow : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    loadTreeFixture();
    session_ = logOn();
  }
  void init() { clearRegistry(); }

  void threeQuickNodeChangesReopenTheListOnce() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    tree::TisTree* tree = form->ftFilterTree();
    // Before the window is active nothing is read, however the tree moves.
    QTreeWidgetItem* classes = walk(*tree, {"Навчальні роки", "2023/2024", "Класи"});
    tree->expandItem(classes);
    QCOMPARE(form->opens, 0);
    showActive(*form);
    settle(*form);
    QCOMPARE(form->opens, 1);
    QCOMPARE(form->rows(), (QStringList{"Бондар", "Гнатюк", "Дмитренко", "Євтушенко"}));
    tree->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->Selected()->text(0), QString("2-А"));
    QCOMPARE(form->opens, 1);
    settle(*form);
    QCOMPARE(form->opens, 2);
    QCOMPARE(form->rows(), QStringList{"Євтушенко"});
    QCOMPARE(form->LastNodeKey(), QString("VT_CLASS_ID=21;VT_YEAR_ID=2023;"));
    QCOMPARE(form->windowTitle(), QString("Учні \\2023/2024\\2-А"));
    // A level has the rows of the value above it: going up from the level reads once.
    for (int i = 0; i < 3; ++i) QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(tree->Selected()->text(0), QString("Класи"));
    settle(*form);
    QCOMPARE(form->opens, 3);
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(tree->Selected()->text(0), QString("2023/2024"));
    settle(*form);
    QCOMPARE(form->opens, 3);
  }

  // The node a window opens on is read while the window is being shown: the list's statement
  // goes to the server as soon as the tree's position is restored, and the list's opening
  // after the pause takes its rows rather than reading again. A node the user moves to in the
  // pause is read as always.
  void theOpeningNodeIsReadWhileTheWindowIsShown() {
    // A session of its own: the shared one may have seen the list's read dropped.
    const auto session = logOn();
    {
      std::unique_ptr<TfrmPupilTreeList> first(
          forms::CreateForm<TfrmPupilTreeList>(session.get(), 9100));
      showActive(*first);
      settle(*first); // the list's statement is prepared in the session
    }
    clearRegistry();
    const QString pid = queryValue(*session, "select pg_backend_pid()").toString();
    const int before = listReadings(*session);
    QVERIFY(!lastStatement(pid).contains(kListWords));
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session.get(), 9100));
    QCOMPARE(form->opens, 0);
    QTRY_VERIFY(lastStatement(pid).contains(kListWords));
    showActive(*form);
    settle(*form);
    QCOMPARE(form->opens, 1);
    QCOMPARE(form->rows().size(), 8);
    QCOMPARE(form->rows().first(), QString("Бондар"));
    QCOMPARE(listReadings(*session) - before, 1);

    form.reset();
    clearRegistry();
    form.reset(forms::CreateForm<TfrmPupilTreeList>(session.get(), 9100));
    tree::TisTree* tree = form->ftFilterTree();
    QTreeWidgetItem* classes = walk(*tree, {"Навчальні роки", "2023/2024", "Класи"});
    tree->expandItem(classes);
    tree->setCurrentItem(walk(*tree, {"Навчальні роки", "2023/2024", "Класи", "2-А"}));
    showActive(*form);
    settle(*form);
    QCOMPARE(form->rows(), QStringList{"Євтушенко"});
  }

  void anInactiveWindowWaitsUntilActivated() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    settle(*form);
    QCOMPARE(form->rows().size(), 8);
    QWidget other;
    showActive(other);
    int ticks = 0;
    connect(form->tmrRefresh(), &QTimer::timeout, &other, [&] { ++ticks; });
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"});
    QTRY_VERIFY(ticks >= 2);
    QCOMPARE(form->opens, 1);
    QVERIFY(form->tmrRefresh()->isActive());
    showActive(*form);
    settle(*form);
    QCOMPARE(form->opens, 2);
    QCOMPARE(form->rows(), (QStringList{"Жук", "Зінченко", "Іваненко", "Калина"}));
  }

  void aHiddenTreeStartsAtItsTopNode() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    form->SetTreeVisible(false);
    form->ftFilterTree()->setCurrentItem(nullptr);
    showActive(*form);
    settle(*form);
    QCOMPARE(form->ftFilterTree()->Selected()->text(0), QString("Навчальні роки"));
    QCOMPARE(form->rows().size(), 8);
    QCOMPARE(form->biShowHideTree()->text(), QString("Показати дерево"));
    QVERIFY(!form->biShowHideTree()->isChecked());
    clickItem(form->biShowHideTree());
    QVERIFY(form->ftFilterTree()->isVisible());
    QCOMPARE(form->biShowHideTree()->text(), QString("Сховати дерево"));
  }

  void refreshReloadsTheTreeInPlace() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025", "Класи", "2-Б"});
    settle(*form);
    QCOMPARE(form->rows(), QStringList{"Зінченко"});
    const int opens = form->opens;
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.exec("insert into fx_class values (62, '3-А', 2025, 5);"
                     "insert into fx_pupil values (9, 'Ярема', 62, null), "
                     "(10, 'Андрієнко', 23, null)"),
             QString());
    QTest::keyClick(form->ftFilterTree(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(form->opens, opens + 1);
    QCOMPARE(form->ftFilterTree()->GetNodePath(form->ftFilterTree()->Selected()),
             QString("\\2024/2025\\2-Б"));
    QCOMPARE(form->rows(), (QStringList{"Андрієнко", "Зінченко"}));
    // The reloaded levels show what has data now.
    QCOMPARE(captions(*form->ftFilterTree(), form->ftFilterTree()->topLevelItem(0)),
             (QStringList{"2023/2024", "2024/2025", "2025/2026"}));
    QCOMPARE(db.exec("delete from fx_pupil where pupil_id in (9, 10);"
                     "delete from fx_class where class_id = 62"),
             QString());
  }

  // A window re-reads after its own change (a deletion confirmed in a question): while the
  // question still holds the activation the read waits, and happens once the window is
  // active again instead of never.
  void aRefreshAskedWhileInactiveReadsOnActivation() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    walk(*form->ftFilterTree(), {"Навчальні роки", "2023/2024", "Класи", "1-А"});
    settle(*form);
    QCOMPARE(form->rows(), (QStringList{"Бондар", "Гнатюк"}));
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.exec("delete from fx_pupil where pupil_id = 2"), QString());
    {
      QWidget question;
      showActive(question);
      form->RefreshTree(form->ftFilterTree());
      QCOMPARE(form->rows(), (QStringList{"Бондар", "Гнатюк"}));
    }
    showActive(*form);
    QTRY_COMPARE(form->rows(), QStringList{"Бондар"});
    QCOMPARE(db.exec(kRestorePupils), QString());
  }

  // After a refresh the list shows the rows of the node the tree now has selected: the nearest
  // node left when the chosen one is gone, nothing when no node is left at all.
  void theListFollowsTheTreeAfterARefresh_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("deletion");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("the node is gone: its parent")
        << QStringList{"Навчальні роки", "2024/2025", "Класи", "2-Б"}
        << "delete from fx_pupil where pupil_id = 6" << "Класи"
        << QStringList{"Жук", "Іваненко", "Калина"};
    QTest::newRow("no node left: no rows")
        << QStringList{"Навчальні роки", "2023/2024", "Класи", "1-А"}
        << "delete from fx_pupil" << QString() << QStringList{};
  }
  void theListFollowsTheTreeAfterARefresh() {
    QFETCH(QStringList, path);
    QFETCH(QString, deletion);
    QFETCH(QString, selected);
    QFETCH(QStringList, rows);
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    QVERIFY(walk(*form->ftFilterTree(), path));
    settle(*form);
    QVERIFY(!form->rows().isEmpty());
    TestDatabase& db = TestDatabase::instance();
    QCOMPARE(db.exec(deletion), QString());
    QTest::keyClick(form->ftFilterTree(), Qt::Key_R, Qt::ControlModifier);
    QTreeWidgetItem* node = form->ftFilterTree()->Selected();
    QCOMPARE(node ? node->text(0) : QString(), selected);
    QCOMPARE(form->odsList()->Active() ? form->rows() : QStringList{}, rows);
    QCOMPARE(db.exec(kRestorePupils), QString());
  }

  void windowComesBackAsItWasLeft() {
    auto preference = prefs::TPreference::Create(nullptr, "TAVN", "TAVN");
    FakeMainForm mainForm(preference.get());
    int width = 0;
    {
      std::unique_ptr<TfrmPupilTreeList> form(
          forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9200));
      QVERIFY(!form->biRefreshFooterWithCount()->isChecked());
      showActive(*form);
      QTreeWidgetItem* node =
          walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025", "Паралелі", "2 паралель"});
      form->ftFilterTree()->expandItem(node);
      settle(*form);
      form->splVertical()->setSizes({230, 470});
      width = form->ftFilterTree()->width();
      clickItem(form->biRefreshFooterWithCount());
      QCOMPARE(footerOf(*form->dbgMain(), 0), QString("Усього: 2"));
      form->close();
    }
    std::unique_ptr<TfrmPupilTreeList> again(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9200));
    showActive(*again);
    settle(*again);
    QTreeWidgetItem* selected = again->ftFilterTree()->Selected();
    QCOMPARE(again->ftFilterTree()->GetNodePath(selected), QString("\\2024/2025\\2 паралель"));
    QVERIFY(selected->isExpanded());
    QVERIFY(width > 200);
    QCOMPARE(again->ftFilterTree()->width(), width);
    QVERIFY(again->biRefreshFooterWithCount()->isChecked());
    QCOMPARE(again->biRefreshFooterWithCount()->text(), QString("Сховати загальну кількість"));
    QCOMPARE(footerOf(*again->dbgMain(), 0), QString("Усього: 2"));
    QCOMPARE(again->rows(), (QStringList{"Жук", "Зінченко"}));
  }

  void aModalWindowShowsItsTreeAndKeepsTheStoredChoice() {
    auto preference = prefs::TPreference::Create(nullptr, "TAVN", "TAVN");
    FakeMainForm mainForm(preference.get());
    {
      std::unique_ptr<TfrmPupilTreeList> form(
          forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
      form->show();
      clickItem(form->biShowHideTree());
      QVERIFY(!form->TreeVisible());
      form->close();
    }
    std::unique_ptr<TfrmPupilTreeList> modal(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    QVERIFY(!modal->TreeVisible());
    ScopedDialogResponder dialogs;
    bool treeShown = false;
    dialogs.then([&](const klarn::ShownDialog&) {
      treeShown = modal->TreeVisible() && modal->ftFilterTree()->isVisible();
      return klarn::DialogReply::close();
    });
    modal->ShowModal();
    QVERIFY(treeShown);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    std::unique_ptr<TfrmPupilTreeList> later(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    QVERIFY(!later->TreeVisible());
  }

  void footerCountFollowsTheFirstColumnAndCountsOncePerFilter() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    settle(*form);
    TDBGridComboEh* grid = form->dbgMain();
    QVERIFY(form->biRefreshFooterWithCount()->isVisible());
    QCOMPARE(grid->FooterRowCount(), 0);
    clickItem(form->biRefreshFooterWithCount());
    QCOMPARE(grid->FooterRowCount(), 1);
    QCOMPARE(footerOf(*grid, 0), QString("Усього: 8"));
    QCOMPARE(form->counts, 1);
    // The first column moved to the right: the total goes to the new first column.
    grid->horizontalHeader()->moveSection(0, 2);
    QCOMPARE(footerOf(*grid, 0), QString());
    QCOMPARE(footerOf(*grid, 1), QString("Усього: 8"));
    grid->SetColumnVisible(1, false);
    QCOMPARE(footerOf(*grid, 1), QString());
    QCOMPARE(footerOf(*grid, 2), QString("Усього: 8"));
    QCOMPARE(form->counts, 1);
    // The grid's own filter: counted again, as the grid shows the rows.
    grid->SetFilterText(0, "енко"); // Дмитренко, Євтушенко, Зінченко, Іваненко
    QCOMPARE(footerOf(*grid, 2), QString("Усього: 4"));
    QCOMPARE(form->counts, 2);
    form->RefreshItemsState();
    QCOMPARE(form->counts, 2);
    // Another node: the list opens again and is counted again.
    grid->SetFilterText(0, QString());
    QCOMPARE(footerOf(*grid, 2), QString("Усього: 8"));
    QCOMPARE(form->counts, 3);
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"});
    settle(*form);
    QCOMPARE(footerOf(*grid, 2), QString("Усього: 4"));
    clickItem(form->biRefreshFooterWithCount());
    QCOMPARE(footerOf(*grid, 2), QString());
    QCOMPARE(grid->FooterRowCount(), 0);
    QCOMPARE(form->biRefreshFooterWithCount()->text(), QString("Показувати загальну кількість"));
  }

  void sortingKeepsTheNodeAndWaitsForThePause() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    showActive(*form);
    walk(*form->ftFilterTree(), {"Навчальні роки", "2023/2024"});
    settle(*form);
    TDBGridComboEh* grid = form->dbgMain();
    clickTitle(*grid, 0);
    clickTitle(*grid, 0);
    QCOMPARE(grid->Column(0).sortMarker, ora::SortMarker::Up);
    QCOMPARE(form->rows(), (QStringList{"Євтушенко", "Дмитренко", "Гнатюк", "Бондар"}));
    // Another node chosen: a title click within the pause is put back, and the list then
    // opens for the new node in the order it had.
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"});
    QVERIFY(form->tmrRefresh()->isActive());
    clickTitle(*grid, 0);
    QCOMPARE(grid->Column(0).sortMarker, ora::SortMarker::Up);
    QCOMPARE(form->rows(), (QStringList{"Євтушенко", "Дмитренко", "Гнатюк", "Бондар"}));
    // Opened again within the pause by the window's own code, the list still shows the node
    // it was opened for (its condition with that node's values).
    form->odsList()->Close();
    form->odsList()->Open();
    QCOMPARE(form->rows(), (QStringList{"Євтушенко", "Дмитренко", "Гнатюк", "Бондар"}));
    settle(*form);
    QCOMPARE(form->rows(), (QStringList{"Калина", "Іваненко", "Зінченко", "Жук"}));
  }

  void theFirstBranchOpensDownToItsDeepestNode() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9200));
    showActive(*form);
    settle(*form);
    tree::TisTree* tree = form->ftFilterTree();
    QCOMPARE(tree->Selected()->text(0), QString("Навчальні роки"));
    clickItem(form->biOpenNearestLeaf());
    QCOMPARE(tree->GetNodePath(tree->Selected()), QString("\\2023/2024\\1 паралель\\1-А"));
    settle(*form);
    QCOMPARE(form->rows(), (QStringList{"Бондар", "Гнатюк"}));
    // Nothing selected: nothing to open.
    tree->setCurrentItem(nullptr);
    form->RefreshItemsState();
    QVERIFY(!form->biOpenNearestLeaf()->isEnabled());
  }

  // A window shown on its own has the template's items in tool bars of its own (a window's
  // own items stand in the main window's bars only); as a child of the main window it shows
  // none.
  void aWindowShownOnItsOwnHasToolbarsOfItsOwn() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    form->bicContainer()->Add(
        new forms::TTBItem("biOwn", "Своя дія", -1, form->bicContainer()));
    showActive(*form);
    settle(*form);
    const auto names = [&](const char* bar) {
      auto* toolbar = form->findChild<forms::TTBToolbar*>(bar);
      QStringList shown;
      if (!toolbar || !toolbar->isVisible()) return shown;
      for (QAction* item : toolbar->actions())
        shown << (item->isSeparator() ? QString("|") : item->objectName());
      return shown;
    };
    QCOMPARE(names("tbtContainer"), (QStringList{"biRefreshTree", "|"}));
    QCOMPARE(names("tbtView"),
             (QStringList{"biShowHideTree", "biOpenNearestLeaf", "biRefreshFooterWithCount"}));
    auto* refresh = form->findChild<forms::TTBToolbar*>("tbtContainer")
                        ->widgetForAction(form->biRefreshTree());
    QVERIFY(refresh && refresh->isVisible());
    QVERIFY(refresh->mapTo(form.get(), QPoint(0, 0)).y() <
            form->ftFilterTree()->mapTo(form.get(), QPoint(0, 0)).y());
    // Clicked, it reloads the tree as the key does.
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"});
    settle(*form);
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(form->ftFilterTree()->GetNodePath(form->ftFilterTree()->Selected()),
             QString("\\2024/2025"));

    FakeMainForm mainForm;
    mainForm.show();
    std::unique_ptr<TfrmPupilTreeList> child(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100));
    child->SetFormStyle(forms::fsMDIChild);
    QTRY_VERIFY(child->isVisible());
    auto* bar = child->findChild<forms::TTBToolbar*>("tbtContainer");
    QVERIFY(!bar || !bar->isVisible());
  }

  // A window opened as the one before it was has the reads of its opening sent before it is
  // even made (its tree's and its list's): the server reads while the window makes itself,
  // and each read is taken by the call that asks for it. The first opening of the session
  // (which also reads the tree's levels, and whose list's length is not known yet) tells the
  // second what to send, and so does the first opening on a node the user moved to. An
  // opening that asks for other reads (another tree) gets its own rows as always, and then
  // only two openings alike send ahead again.
  void anOpeningAsTheOneBeforeIsReadBeforeTheWindowIsMade() {
    auto preference = prefs::TPreference::Create(nullptr, "TAVN", "TAVN");
    FakeMainForm mainForm(preference.get());
    const auto session = logOn();
    const QString pid = queryValue(*session, "select pg_backend_pid()").toString();
    bool readWhileMade = false;
    TfrmPupilTreeList::onMade = [&] {
      // The list's statement reaches the server before the window has made anything.
      QElapsedTimer waited;
      waited.start();
      while (!(readWhileMade = lastStatement(pid).contains(kListWords)) && waited.elapsed() < 500)
        QTest::qSleep(20);
    };
    const auto guard = qScopeGuard([] { TfrmPupilTreeList::onMade = nullptr; });
    std::unique_ptr<TfrmPupilTreeList> form;
    const auto open = [&](int treeId) {
      form.reset();
      QCOMPARE(queryValue(*session, "select 'між вікнами' from dual").toString(),
               QString("між вікнами"));
      form.reset(forms::CreateForm<TfrmPupilTreeList>(session.get(), treeId));
      showActive(*form);
      settle(*form);
    };
    const QStringList all{"Бондар", "Гнатюк",   "Дмитренко", "Євтушенко",
                          "Жук",    "Зінченко", "Іваненко",  "Калина"};
    open(9100);
    QVERIFY(!readWhileMade);
    QCOMPARE(form->rows(), all);
    for (int i = 0; i < 2; ++i) {
      const int before = listReadings(*session);
      open(9100);
      QVERIFY(readWhileMade);
      QCOMPARE(form->rows(), all);
      QCOMPARE(form->opens, 1);
      QCOMPARE(listReadings(*session) - before, 1);
    }
    // The user leaves the window on another node: the next opening goes there, and the one
    // after it is sent ahead again.
    walk(*form->ftFilterTree(), {"Навчальні роки", "2024/2025"});
    settle(*form);
    form->close();
    const QStringList later{"Жук", "Зінченко", "Іваненко", "Калина"};
    for (const bool sent : {false, true}) {
      open(9100);
      QCOMPARE(readWhileMade, sent);
      QCOMPARE(form->rows(), later);
    }
    // Another tree: what was sent is not what it asks for. Then two openings alike again.
    open(9300);
    QVERIFY(readWhileMade);
    QCOMPARE(form->ftFilterTree()->Selected()->text(0), QString("Навчальні роки"));
    QCOMPARE(form->rows(), all);
    for (const bool sent : {false, false, true}) {
      open(9100);
      QCOMPARE(readWhileMade, sent);
      QCOMPARE(form->rows(), later);
    }
    QCOMPARE(queryValue(*session, "select 8 from dual").toInt(), 8);
  }

  void aGridWithFootersOfItsOwnOffersNoCount() {
    std::unique_ptr<TfrmPupilTreeList> form(
        forms::CreateForm<TfrmPupilTreeList>(session_.get(), 9100, true));
    QVERIFY(!form->biRefreshFooterWithCount()->isVisible());
    QVERIFY(!form->IsFooterCountAllowed());
  }
};

TAVN_TEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
