// The grid commander over the user's registry: a layout saved from the grid's menu and a sort
// order saved when the window goes come back when the window is opened again; stored sort texts
// are rebuilt from the grid's own columns; older settings move to their new place; the
// default layout comes back on request; striped rows and the footer colour; columns named only
// by their field; the grid settings dialog, also when it hides every column.
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QtTest>

#include "FakeMainForm.h"
#include "GridFixture.h"
#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TPGN.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cGridCommander.h"
#include "cPreference.h"
#include "fSettingGrid.h"
#include "uColors.h"
#include "uDB.h"
#include "uRegistry.h"

using namespace ora;
using namespace grids;
using namespace tavn::test;

namespace {

bool administrator = false;

class TTestPreference : public prefs::TPreference {
  Q_OBJECT
 public:
  using TPreference::TPreference;
  void LoadAdminAccess() override { SetIsAdministrator(administrator); }
};

// The options the next window withdraws from its grid in its SetupGridCommander hook, and the
// settings name it starts with.
forms::TGridOptions withdrawn;
QString initialName = "MdiMode";
// The columns of the next window; none: the pupils' own.
QList<GridColumn> nextColumns;

class TfrmClassList : public TfrmTemplGN {
  Q_OBJECT
 public:
  explicit TfrmClassList(TOracleDataSet* pupils) {
    setObjectName("frmClassList");
    setWindowTitle("Класи");
    dbgMain()->SetDataSet(pupils);
    dbgMain()->SetColumns(nextColumns.isEmpty() ? pupilColumns() : nextColumns);
  }
  void FormCreate() override {
    TfrmTemplGN::FormCreate();
    InitialGridSettingsName = initialName;
  }
  void SetupGridCommander() override {
    if (withdrawn) GridCommanderOf(dbgMain())->UnRegister(dbgMain(), withdrawn);
  }
};

const QString kRoot = "\\SOFTWARE\\Kovrel\\TAVN\\TfrmClassList\\";
const QString kGridKey = kRoot + "MdiMode\\TfrmClassListdbgMain";

QString storedOrder() {
  return util::RegReadString(util::HKEY_CURRENT_USER, kGridKey, "ORDER_BY");
}

QString orderBy(TOracleDataSet& ds) {
  const QVariant v = ds.GetVariable("order_by");
  return v.isNull() ? QString() : v.value<SqlFragment>().text;
}

// The main window with the user's preferences, a session and a closed pupils dataset.
struct Fixture {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<prefs::TPreference> preference =
      prefs::TPreference::Create<TTestPreference>(session.get(), "TAVN", "TAVN");
  std::unique_ptr<FakeMainForm> mainForm;
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());

  explicit Fixture(bool withPreferences = true) {
    preference->SetIniFileName(QDir::temp().filePath("tst_gridcommander.ini"));
    preference->LoadSettings();
    mainForm = std::make_unique<FakeMainForm>(withPreferences ? preference.get() : nullptr);
  }
  // Opens the list window as an MDI child; the dataset opens after the window is made, as the
  // windows do.
  TfrmClassList* open() {
    ds->Close();
    auto* form = forms::CreateForm<TfrmClassList>(ds.get());
    ds->Open();
    form->show();
    return form;
  }
};

// The user picks an item of the grid's context menu.
void chooseFromGridMenu(TDBGridComboEh* grid, const QString& item) {
  const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &event);
  QMenu* menu = grid->PopupMenu();
  QVERIFY(menu && menu->isVisible());
  for (QAction* action : menu->actions()) {
    if (action->objectName() != item) continue;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    return;
  }
  QFAIL(qPrintable("no item " + item));
}

// Works in the grid settings dialog as the user does, then saves it.
klarn::DialogReply saveGridSettings(const klarn::ShownDialog& shown,
                                    const std::function<void(TDBGridComboEh& rows)>& work) {
  auto* dialog = qobject_cast<TfrmSettingGrid*>(shown.window.data());
  if (!dialog) return klarn::DialogReply::close();
  dialog->activateWindow();
  if (!QTest::qWaitForWindowActive(dialog)) return klarn::DialogReply::close();
  QApplication::processEvents(); // laid out
  work(*dialog->dbgMain());
  for (int i = 0; i < shown.buttons.size(); ++i)
    if (QString(shown.buttons[i].caption).remove('&') == "Зберегти")
      return klarn::DialogReply::click(i);
  return klarn::DialogReply::close();
}

} // namespace

class TestGridCommander : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    InstallGridCommanders();
  }
  void init() {
    seedPupils();
    util::TRegistry().DeleteKey(kRoot);
    administrator = false;
    withdrawn = {};
    initialName = "MdiMode";
    nextColumns.clear();
  }

  void savedLayoutComesBackPerSettingsName() {
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    TDBGridComboEh* grid = form->dbgMain();
    QVERIFY(dynamic_cast<TGridCommander*>(form->GridCommander()));
    grid->setColumnWidth(0, 211);
    grid->SetColumnVisible(3, false);
    grid->horizontalHeader()->moveSection(5, 0); // the birth date first
    form->show();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    chooseFromGridMenu(grid, "miDbGridSave");
    QCOMPARE(dialogs.texts(), QStringList{"Параметри збережено."});
    form.reset();

    form.reset(f.open());
    grid = form->dbgMain();
    QCOMPARE(grid->columnWidth(0), 211);
    QVERIFY(!grid->ColumnVisible(3));
    QCOMPARE(grid->ColumnsInViewOrder().first(), 5);
    // A reopened dataset keeps the order the user gave the columns.
    ReopenDataSet(f.ds.get());
    QCOMPARE(grid->ColumnsInViewOrder().first(), 5);
    // A window that starts under another settings name has its own layout ...
    initialName = "TeachersMode";
    form.reset(f.open());
    QVERIFY(form->dbgMain()->ColumnVisible(3));
    QCOMPARE(form->dbgMain()->ColumnsInViewOrder().first(), 0);
    // ... and switching back restores the saved one.
    form->SetGridSettingsName("MdiMode");
    QVERIFY(!form->dbgMain()->ColumnVisible(3));
    QCOMPARE(form->dbgMain()->ColumnsInViewOrder().first(), 5);
  }

  void sortOrderIsKeptWhenTheWindowGoes() {
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    clickTitle(*form->dbgMain(), 1);
    clickTitle(*form->dbgMain(), 0, Qt::ControlModifier);
    clickTitle(*form->dbgMain(), 0, Qt::ControlModifier);
    QCOMPARE(orderBy(*f.ds), QString(" ORDER BY CLASS_NO NULLS FIRST, SURNAME DESC NULLS LAST"));
    QCOMPARE(storedOrder(), QString());
    form.reset();
    QCOMPARE(storedOrder(), QString(" ORDER BY CLASS_NO NULLS FIRST, SURNAME DESC NULLS LAST"));

    f.ds->SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by pupil_id"}));
    form.reset(f.open());
    TDBGridComboEh* grid = form->dbgMain();
    QCOMPARE(grid->Column(1).sortMarker, SortMarker::Down);
    QCOMPARE(grid->Column(0).sortMarker, SortMarker::Up);
    QCOMPARE(grid->Model()->SortMarkedColumns(), (QList<int>{1, 0}));
    QCOMPARE(surnames(*f.ds),
             (QStringList{"Ткач", "Мельник", "Бондар", "Коваль", "Бондар", "Андрієнко"}));
    // Saving the layout takes the stored order away until the window goes again.
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    chooseFromGridMenu(grid, "miDbGridSave");
    QCOMPARE(storedOrder(), QString());
    form.reset();
    QVERIFY(storedOrder().contains("CLASS_NO"));
  }

  void storedSortTextsAreRebuiltFromTheGridsColumns_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("kept");    // in the registry afterwards
    QTest::addColumn<QString>("markers"); // field:+ or field:- in marking order
    QTest::addColumn<QString>("orderBy"); // what the dataset is opened with
    QTest::newRow("a field without a column is cut")
        << "ORDER BY SURNAME NULLS FIRST, OLD_FIELD DESC NULLS LAST"
        << "ORDER BY SURNAME NULLS FIRST"
        << "SURNAME:+"
        << " ORDER BY SURNAME NULLS FIRST";
    QTest::newRow("the first of two cut")
        << " ORDER BY OLD_FIELD NULLS FIRST, class_no DESC NULLS LAST"
        << "ORDER BY CLASS_NO DESC NULLS LAST"
        << "CLASS_NO:-"
        << " ORDER BY CLASS_NO DESC NULLS LAST";
    QTest::newRow("nothing left: the value empties, the markers stay")
        << "ORDER BY OLD_FIELD NULLS FIRST"
        << ""
        << ""
        << "order by pupil_id";
    QTest::newRow("statements in the text never reach the server")
        << "ORDER BY SURNAME; DROP TABLE t_grid_pupil --, CLASS_NO DESC"
        << "ORDER BY CLASS_NO DESC NULLS LAST"
        << "CLASS_NO:-"
        << " ORDER BY CLASS_NO DESC NULLS LAST";
    QTest::newRow("a subquery is no column") << "ORDER BY (select 1) DESC, SURNAME"
                                             << "ORDER BY SURNAME NULLS FIRST"
                                             << "SURNAME:+"
                                             << " ORDER BY SURNAME NULLS FIRST";
    QTest::newRow("suffixes come from the grammar") << "ORDER BY SCORE desc nulls first"
                                                    << "ORDER BY SCORE desc nulls first"
                                                    << "SCORE:-"
                                                    << " ORDER BY SCORE DESC NULLS LAST";
  }
  void storedSortTextsAreRebuiltFromTheGridsColumns() {
    QFETCH(QString, stored);
    QFETCH(QString, kept);
    QFETCH(QString, markers);
    QFETCH(QString, orderBy);
    QVERIFY(util::RegWriteString(util::HKEY_CURRENT_USER, kGridKey, "ORDER_BY", stored, true));
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    QCOMPARE(storedOrder(), kept);
    QStringList marked;
    for (int column : form->dbgMain()->Model()->SortMarkedColumns())
      marked << form->dbgMain()->Column(column).fieldName + ":" +
                    (form->dbgMain()->Column(column).sortMarker == SortMarker::Down ? "+" : "-");
    QCOMPARE(marked.join(' '), markers);
    QCOMPARE(::orderBy(*f.ds), orderBy);
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.t_grid_pupil"),
             QString("6"));
  }

  // A list sorted by a lookup column whose key has two fields comes back sorted by both.
  void sortByALookupOfTwoKeyFieldsComesBackWhole() {
    Fixture f;
    TOracleDataSet groups;
    groups.Session = f.session.get();
    groups.SQL = {"select c as class_no, s as sex_id, c || '-' || s as group_name "
                  "  from generate_series(5, 7) c, generate_series(1, 3) s"};
    groups.Open();
    TField* group = f.ds->AddField("PUPIL_GROUP", FieldType::String, FieldKind::Lookup);
    group->LookupDataSet = &groups;
    group->KeyFields = "CLASS_NO;SEX_ID";
    group->LookupKeyFields = "CLASS_NO;SEX_ID";
    group->LookupResultField = "GROUP_NAME";
    nextColumns = {grids::TColumn("SURNAME").Title("Прізвище").Width(120),
                   grids::TColumn("PUPIL_GROUP").Title("Група").Width(60)};
    const QString byGroup = " ORDER BY CLASS_NO DESC NULLS LAST, SEX_ID DESC NULLS LAST";
    std::unique_ptr<TfrmClassList> form(f.open());
    clickTitle(*form->dbgMain(), 1);
    clickTitle(*form->dbgMain(), 1);
    QCOMPARE(orderBy(*f.ds), byGroup);
    form.reset();
    QCOMPARE(storedOrder(), byGroup);

    f.ds->SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by pupil_id"}));
    form.reset(f.open());
    QCOMPARE(form->dbgMain()->Column(1).sortMarker, SortMarker::Up);
    QCOMPARE(orderBy(*f.ds), byGroup);
    QCOMPARE(storedOrder(), byGroup); // nothing was cut from it
    QCOMPARE(surnames(*f.ds).first(), QString("Андрієнко")); // class 7
  }

  void olderSettingsMoveToTheirPlace() {
    const QString oldLayout = kRoot + "TfrmClassListdbgMain";
    QVERIFY(util::RegWriteString(util::HKEY_CURRENT_USER, oldLayout, "dbgMain.SURNAME",
                                 "0,190,0,1,0,7,0", true));
    QVERIFY(util::RegWriteString(util::HKEY_CURRENT_USER, kRoot, "ORDER_BY",
                                 "ORDER BY CLASS_NO DESC NULLS LAST", true));
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    QCOMPARE(form->dbgMain()->columnWidth(0), 190);
    QCOMPARE(form->dbgMain()->Column(1).sortMarker, SortMarker::Up);
    util::TRegistry registry;
    QVERIFY(!registry.KeyExists(oldLayout));
    QVERIFY(registry.OpenKeyReadOnly(kRoot));
    QVERIFY(!registry.ValueExists("ORDER_BY"));
    QCOMPARE(storedOrder(), QString("ORDER BY CLASS_NO DESC NULLS LAST"));
    QCOMPARE(util::RegReadString(util::HKEY_CURRENT_USER, kGridKey, "dbgMain.SURNAME"),
             QString("0,190,0,1,0,7,0"));
  }

  // Sizes edited by hand in the settings: no row or column larger than the screen.
  void storedSizesStayWithinTheScreen() {
    QVERIFY(util::RegWriteString(util::HKEY_CURRENT_USER, kGridKey,
                                 TDBGridComboEh::DefaultLayoutValue(), "1000000,1", true));
    QVERIFY(util::RegWriteString(util::HKEY_CURRENT_USER, kGridKey, "dbgMain.SURNAME",
                                 "0,1000000,0,1,0,7,2147483647", true));
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    TDBGridComboEh* grid = form->dbgMain();
    const QSize screen = grid->screen()->availableSize();
    QVERIFY2(grid->RowHeight() <= screen.height(), qPrintable(QString::number(grid->RowHeight())));
    QVERIFY2(grid->columnWidth(0) <= screen.width(),
             qPrintable(QString::number(grid->columnWidth(0))));
    QVERIFY(grid->DropDownWidth <= screen.width());
  }

  void defaultLayoutComesBackAtTheNextOpening() {
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    form->dbgMain()->setColumnWidth(0, 233);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    chooseFromGridMenu(form->dbgMain(), "miDbGridSave");
    form.reset();
    form.reset(f.open());
    QCOMPARE(form->dbgMain()->columnWidth(0), 233);
    dialogs.answer(klarn::mrCancel); // asked, and nothing happens
    chooseFromGridMenu(form->dbgMain(), "miDbGridRestoreDefault");
    QVERIFY(util::TRegistry().KeyExists(kGridKey));
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    chooseFromGridMenu(form->dbgMain(), "miDbGridRestoreDefault");
    QCOMPARE(dialogs.texts().mid(1),
             (QStringList{"Розмір, положення та видимість колонок буде встановлена за "
                          "замовченням, ви дійсно бажаєте це зробити?",
                          "Розмір, положення та видимість колонок буде встановлена за "
                          "замовченням, ви дійсно бажаєте це зробити?",
                          "Налаштування за замовчуванням вступлять в силу при наступному "
                          "відкритті форми."}));
    QCOMPARE(form->dbgMain()->columnWidth(0), 233); // nothing changes on screen
    QVERIFY(!util::TRegistry().KeyExists(kGridKey));
    form.reset();
    form.reset(f.open());
    QCOMPARE(form->dbgMain()->columnWidth(0), 120); // as designed
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void rowsAreStripedAndFootersColoured_data() {
    QTest::addColumn<bool>("withPreferences");
    QTest::newRow("preferences") << true;
    QTest::newRow("no preferences") << false;
  }
  void rowsAreStripedAndFootersColoured() {
    QFETCH(bool, withPreferences);
    Fixture f(withPreferences);
    std::unique_ptr<TfrmClassList> form(f.open());
    QCOMPARE(dynamic_cast<TGridCommanderNoPreferences*>(form->GridCommander()) != nullptr,
             !withPreferences);
    TDBGridComboEh* grid = form->dbgMain();
    TCellParams odd, even, chosen;
    odd.row = 0;
    even.row = chosen.row = 1;
    chosen.selected = true;
    for (TCellParams* p : {&odd, &even, &chosen}) grid->OnGetCellParams(grid, *p);
    QCOMPARE(odd.background, QColor(Qt::white));
    QCOMPARE(even.background, util::ColorToQColor(15780518));
    QVERIFY(!chosen.background.isValid());
    QCOMPARE(grid->FooterColor(), util::ColorToQColor(33023));
    if (!withPreferences)
      QVERIFY(form->GridCommander()->GetBaseKey().startsWith("SOFTWARE\\KOVREL\\TST_"));
  }

  // A colour setting edited by hand into something that is no colour number leaves the
  // designed colours.
  void colourSettingsThatAreNoColourAreIgnored_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("huge") << "1e300";
    QTest::newRow("below the signed range") << "-3000000000";
    QTest::newRow("above the unsigned range") << "4294967296";
  }
  void colourSettingsThatAreNoColourAreIgnored() {
    QFETCH(QString, value);
    Fixture f;
    const auto colours = [&f](const QString& setting) {
      f.preference->Edit();
      f.preference->SetStrParamByName("CL_GRID_STREAK", setting);
      f.preference->SetStrParamByName("CL_FOOTER", setting);
      std::unique_ptr<TfrmClassList> form(f.open());
      TDBGridComboEh* grid = form->dbgMain();
      TCellParams even;
      even.row = 1;
      grid->OnGetCellParams(grid, even);
      return std::make_pair(even.background, grid->FooterColor());
    };
    const auto designed = colours(QString());
    QCOMPARE(colours(value), designed);
  }

  void withdrawnOptionsAreNotKept() {
    withdrawn = forms::gcSort | forms::gcLayout;
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    auto* commander = GridCommanderOf(form->dbgMain());
    QCOMPARE(commander->GridOptions(form->dbgMain()), forms::TGridOptions(forms::gcColors));
    QStringList items;
    for (QAction* action : form->dbgMain()->PopupMenu()->actions()) items << action->objectName();
    QCOMPARE(items, (QStringList{"miSeparator", "miDbGridRestoreDefault"}));
    clickTitle(*form->dbgMain(), 0);
    form.reset();
    QVERIFY(!util::TRegistry().KeyExists(kGridKey));
  }

  void columnsNamedOnlyByTheirFieldAreForAdministrators_data() {
    QTest::addColumn<bool>("admin");
    QTest::newRow("user") << false;
    QTest::newRow("administrator") << true;
  }
  void columnsNamedOnlyByTheirFieldAreForAdministrators() {
    QFETCH(bool, admin);
    administrator = admin;
    Fixture f;
    QCOMPARE(f.preference->IsAdministrator(), admin);
    f.ds->AddField("NOTE", FieldType::String, FieldKind::Data, 200); // no label of its own
    auto* form = forms::CreateForm<TfrmClassList>(f.ds.get());
    std::unique_ptr<TfrmClassList> owner(form);
    QList<GridColumn> columns = pupilColumns();
    columns << TColumn("NOTE").Width(100);
    form->dbgMain()->SetColumns(columns);
    form->SetGridSettingsName("MdiMode"); // loads again over the new columns
    f.ds->Open();
    TDBGridComboEh* grid = form->dbgMain();
    QVERIFY(TGridCommander::IsFieldNameColumn(grid, 6));
    QVERIFY(!TGridCommander::IsFieldNameColumn(grid, 0));
    QCOMPARE(grid->ColumnVisible(6), admin);
    QVERIFY(grid->Column(6).readOnly);
    // The settings dialog shows such columns and the field names to administrators only.
    form->show();
    ScopedDialogResponder dialogs;
    QStringList rows;
    bool namesShown = false;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmSettingGrid*>(shown.window.data());
      if (!dialog) {
        rows << shown.text + shown.details;
        return klarn::DialogReply::close();
      }
      TOracleDataSet* settings = dialog->odsGridSettings();
      for (int i = 0; i < settings->RecordCountRead(); ++i)
        rows << settings->RecordValue(i, settings->FieldByName("FCAPTION")->Index()).toString();
      namesShown = dialog->dbgMain()->ColumnVisible(2);
      return klarn::DialogReply::close();
    });
    chooseFromGridMenu(grid, "miDbGridSettings");
    QStringList expected{"Прізвище", "Клас", "Стать", "Навчається", "Бал", "Дата народження"};
    if (admin) expected << "NOTE";
    QCOMPARE(rows.join("|"), expected.join("|"));
    QCOMPARE(namesShown, admin);
  }

  void settingsDialogChangesTheGridAndSavesIt() {
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    TDBGridComboEh* grid = form->dbgMain();
    ScopedDialogResponder dialogs;
    QString caption, value;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      caption = shown.caption;
      return saveGridSettings(shown, [&](TDBGridComboEh& rows) {
        rows.setFocus();
        value = rows.CellText(0, 3);
        clickCell(rows, 1, 0); // "Клас" is not to be shown
        rows.setCurrentIndex(rows.model()->index(0, 4));
        typeIntoCell(rows, "150");
        commitCell();
      });
    });
    dialogs.answer(klarn::mrOk);
    chooseFromGridMenu(grid, "miDbGridSettings");
    QCOMPARE(caption, QString("Налаштування таблиці ..."));
    QCOMPARE(value, QString("Бондар")); // the current record's value
    QCOMPARE(dialogs.texts().last(), QString("Параметри збережено."));
    QVERIFY(!grid->ColumnVisible(1));
    QCOMPARE(grid->columnWidth(0), 150);
    form.reset();
    form.reset(f.open());
    QVERIFY(!form->dbgMain()->ColumnVisible(1));
    QCOMPARE(form->dbgMain()->columnWidth(0), 150);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void everyColumnHiddenInTheSettingsLeavesTheGridKeysQuiet() {
    Fixture f;
    std::unique_ptr<TfrmClassList> form(f.open());
    TDBGridComboEh* grid = form->dbgMain();
    ScopedDialogResponder dialogs;
    dialogs.then([](const klarn::ShownDialog& shown) {
      return saveGridSettings(shown, [](TDBGridComboEh& rows) {
        for (int row = 0; row < rows.model()->rowCount(); ++row) clickCell(rows, row, 0);
      });
    });
    dialogs.answer(klarn::mrOk);
    chooseFromGridMenu(grid, "miDbGridSettings");
    QVERIFY(grid->VisibleColumns().isEmpty());
    showActive(*form);
    grid->setFocus();
    f.ds->SetCurrentIndex(2);
    QTest::keyClick(grid, Qt::Key_Tab);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(dialogs.texts().mid(1), QStringList{"Параметри збережено."});
    QCOMPARE(f.ds->CurrentIndex(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void aGridWithoutANameGetsNoMenu() {
    Fixture f;
    auto* form = new TfrmClassList(f.ds.get());
    auto* unnamed = new TDBGridComboEh(form->pnlGrid());
    unnamed->SetDataSet(f.ds.get());
    form->AfterConstruction();
    std::unique_ptr<TfrmClassList> owner(form);
    QVERIFY(!unnamed->PopupMenu());
    QVERIFY(GridCommanderOf(unnamed)->Grids().contains(unnamed));
    QVERIFY(form->dbgMain()->PopupMenu());
  }
};

TAVN_TEST_MAIN(TestGridCommander)
#include "tst_gridcommander.moc"
