// The discipline links window as users meet it: opened from the main menu after a logon
// through the main window; the list only below an over-discipline; an administrator switches
// a link's used flag with the keyboard and saves it, or is asked before another node drops the
// change; a teacher and a district department's installation only look.
#include <QApplication>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "SchoolTestSupport.h"
#include "ScopedDialogResponder.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fDiscLinkEditor.h"
#include "fMainTavn.h"
#include "isTree.h"
#include "uOpeners.h"
#include "uRegistry.h"
#include "uSchoolParts.h"
#include "uToolbar.h"

using namespace school;
using namespace shell;
using namespace tavn::test;

namespace {

const char kFixture[] = R"(
update tavn.dict_discipline_link set is_used = 1;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
)";

// Clicks "Довідники" - "Зв'язок дисциплін" as the user does (the main window keeps the item
// to a school's installation; elsewhere its opener runs directly); the newest such window.
TfrmDiscLinkEditor* openWindow(TfrmMainTavn& main, bool fromMenu = true) {
  if (!(fromMenu ? clickMenuItem(main, "biDiscLink") : RunOpener("DiscLinkEditorExecute")))
    return nullptr;
  TfrmDiscLinkEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<TfrmDiscLinkEditor*>(child)) found = form;
  return found;
}

// The sub-disciplines listed once the list shows the node's links: name=flag.
// The window is made active first, as the user's click into it after a question does (the
// list reads its rows only while it is the active window).
QStringList listed(TfrmDiscLinkEditor& form) {
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(form.window());
  form.dbgMain()->setFocus();
  [&] { QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active()); }();
  QStringList rows;
  ora::TOracleDataSet* ds = form.odsList();
  ds->First();
  while (!ds->Eof()) {
    rows << ds->FieldByName("DISCIPLINE_NAME")->AsString() + "=" +
                ds->FieldByName("IS_USED")->AsString();
    ds->Next();
  }
  ds->First();
  return rows;
}

// Space on the used flag of the first row, as the user ticks it.
void toggleFirstRow(TfrmDiscLinkEditor& form) {
  grids::TDBGridComboEh* grid = form.dbgMain();
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(0, grid->FindColumn("IS_USED")));
  QTest::keyClick(grid, Qt::Key_Space);
}

QString storedFlags() {
  return TestDatabase::instance()
      .rows("select over_discipline_id || ':' || sub_discipline_id from "
            "tavn.dict_discipline_link where is_used = 0 order by 1")
      .join(' ');
}

} // namespace

class TestDiscLinkEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterSchoolParts();
    makeDataModules();
    schoolUsers();
  }

  void init() {
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    registry.DeleteKey("\\SOFTWARE\\Kovrel\\TAVN\\");
    rememberLogon("", testServer());
    setUp(kFixture);
    main_ = std::make_unique<MainWindow>();
  }

  void cleanup() { main_.reset(); }

  // Above the over-disciplines no list and a disabled grid; below one its links. A ticked
  // box enables the save, which stores it and disables the save again.
  void administratorSwitchesALink() {
    logOn(**main_, schoolUsers().admin);
    TfrmDiscLinkEditor* form = openWindow(**main_);
    QVERIFY(form);
    QCOMPARE(form->ftFilterTree()->TreeID(), 1900);
    QVERIFY(form->biSaveDiscLink()->isVisible());
    tree::TisTree& tree = *form->ftFilterTree();
    QCOMPARE(captions(tree), QStringList{"Дисципліни"});
    tree.setCurrentItem(walk(tree, {"Дисципліни"}));
    QTest::qWait(700);
    QVERIFY(!form->odsList()->Active());
    QVERIFY(!form->dbgMain()->isEnabled());
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Друга іноземна мова"}));
    QVERIFY(form->dbgMain()->isEnabled());
    const QStringList second = listed(*form);
    QCOMPARE(second.size(), 5);
    QVERIFY2(second.contains("Польська мова=1"), qPrintable(second.join(", ")));
    QVERIFY(!form->biSaveDiscLink()->isEnabled());

    toggleFirstRow(*form);
    QCOMPARE(form->odsList()->FieldByName("IS_USED")->AsString(), QString("0"));
    QVERIFY(form->biSaveDiscLink()->isEnabled());
    const QString first = form->odsList()->FieldByName("SUB_DISCIPLINE_ID")->AsString();
    form->biSaveDiscLink()->trigger();
    QVERIFY(!form->biSaveDiscLink()->isEnabled());
    QCOMPARE(storedFlags(), "67:" + first);
  }

  // Two workstations: another administrator saved the same link after this window read it.
  // This window's switch is refused with the message, writes nothing and stays to be saved.
  void aLinkSavedMeanwhileIsRefused() {
    logOn(**main_, schoolUsers().admin);
    TfrmDiscLinkEditor* form = openWindow(**main_);
    QVERIFY(form);
    tree::TisTree& tree = *form->ftFilterTree();
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Друга іноземна мова"}));
    QCOMPARE(listed(*form).size(), 5);
    const QString first = form->odsList()->FieldByName("SUB_DISCIPLINE_ID")->AsString();
    OtherWorkstation other(schoolUsers().admin);
    const QString version = TestDatabase::instance().value(
        "select xmin::text from tavn.dict_discipline_link where over_discipline_id = 67 and "
        "sub_discipline_id = " + first);
    QCOMPARE(other.exec(QString("call pck_admin_dict.dict_discipline_link_update(67, %1, 1, "
                                "'%2', null)")
                            .arg(first, version)),
             QString());
    toggleFirstRow(*form);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    form->biSaveDiscLink()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Запис змінено іншим користувачем. Оновіть дані."));
    QCOMPARE(storedFlags(), QString());
    QVERIFY(form->biSaveDiscLink()->isEnabled());
    QCOMPARE(form->odsList()->FieldByName("IS_USED")->AsString(), QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Another node while a change is unsaved asks first: "Ні" drops it, "Так" stores it.
  void anotherNodeAsksToSave() {
    logOn(**main_, schoolUsers().admin);
    TfrmDiscLinkEditor* form = openWindow(**main_);
    QVERIFY(form);
    tree::TisTree& tree = *form->ftFilterTree();
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Іноземна мова"}));
    QCOMPARE(listed(*form).size(), 4);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrNo);
    toggleFirstRow(*form);
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Друга іноземна мова"}));
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни?"});
    QCOMPARE(listed(*form).size(), 5);
    QCOMPARE(storedFlags(), QString());
    dialogs.answer(klarn::mrYes);
    toggleFirstRow(*form);
    const QString first = form->odsList()->FieldByName("SUB_DISCIPLINE_ID")->AsString();
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Іноземна мова"}));
    QCOMPARE(dialogs.count(), 2);
    QCOMPARE(storedFlags(), "67:" + first);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A teacher, and anyone in a district department's installation (tree 1901), only look:
  // no save item, and the check boxes do not change.
  void othersOnlyLook_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("organizationKind");
    QTest::addColumn<int>("treeId");
    QTest::newRow("teacher") << false << "2" << 1900;
    QTest::newRow("district department") << true << "1" << 1901;
  }
  void othersOnlyLook() {
    QFETCH(bool, admin);
    QFETCH(QString, organizationKind);
    QFETCH(int, treeId);
    setUp("update tavn.setting set setting_value = '" + organizationKind +
          "' where setting_id = 'ORGANIZATION_KIND'");
    logOn(**main_, admin ? schoolUsers().admin : schoolUsers().teacher);
    if (organizationKind != "2") {
      // The main window's own rule: the item says it is a school's and opens nothing.
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(!openWindow(**main_));
    }
    TfrmDiscLinkEditor* form = openWindow(**main_, organizationKind == "2");
    QVERIFY(form);
    QCOMPARE(form->ftFilterTree()->TreeID(), treeId);
    QVERIFY(form->ReadOnlyMode());
    QVERIFY(!form->biSaveDiscLink()->isVisible());
    tree::TisTree& tree = *form->ftFilterTree();
    tree.setCurrentItem(walk(tree, {"Дисципліни", "Іноземна мова"}));
    QCOMPARE(listed(*form).size(), 4);
    toggleFirstRow(*form);
    QCOMPARE(form->odsList()->FieldByName("IS_USED")->AsString(), QString("1"));
    QVERIFY(!form->odsList()->IsModified());
    QCOMPARE(storedFlags(), QString());
  }
};

TAVN_TEST_MAIN(TestDiscLinkEditor)
#include "tst_disclinkeditor.moc"
