// The exchange nodes as users meet them: the list of the installation's school's nodes opened
// from the administration menu, a new node tied to the school and saved, the name the save asks
// for, one editor per node, another user's save meanwhile, deletion; and the server's routines
// called by hand (another school, a user who is no administrator, a stale version).
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fNodeEditor.h"
#include "fNodeTree.h"
#include "isTree.h"
#include "uExchangeParts.h"
#include "uToolbar.h"

using namespace exchange;
using namespace shell;
using namespace tavn::test;

namespace {

// A school installation (ЗОШ № 150 of the register) with two nodes of its own, one with a
// status and an administrator the window does not show, and a node of another school.
const char kFixture[] = R"(
delete from tavn.ds_node;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';
insert into tavn.ds_node (node_id, node_name, node_admin, node_status, school_id) values
  ('TNODE0000001', 'Обмін з райвно', 'kx_admin', 3, 800101),
  ('TNODE0000002', 'Архів школи', null, null, 800101),
  ('TNODE0000009', 'Вузол ліцею', null, null, 800901);
)";

QString dbValue(const QString& sql) { return TestDatabase::instance().rows(sql).value(0); }

QString version(const QString& nodeId) {
  return dbValue("select xmin::text from tavn.ds_node where node_id = '" + nodeId + "'");
}

TfrmNodeEditor* openEditor(TfrmMainTavn& main) {
  TfrmNodeEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmNodeEditor*>(child)) found = editor;
  return found;
}

} // namespace

class TestNodes : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmNodeTree* list_ = nullptr;

  // The list through the main window's item "Вузли", and its rows.
  QStringList openList() {
    logOn(**main_, schoolUsers().admin);
    // "Адміністрування" > "Передача даних" > "Вузли", shown to the school's administrator.
    (*main_)->resize(1000, 700);
    (*main_)->show();
    (*main_)->activateWindow();
    if (!QTest::qWaitForWindowActive(&**main_)) return {"no main window"};
    QAction* item = (*main_)->biNodes;
    if (!item->isVisible() || !item->isEnabled() || !(*main_)->bsiDataTransfer->isVisible() ||
        !(*main_)->bsiDataTransfer->menu()->actions().contains(item))
      return {"no menu item"};
    item->trigger();
    list_ = openChild<TfrmNodeTree>(**main_);
    if (!list_) return {"no list"};
    // Opened the first time, it lists from the tree's root without a node being chosen.
    if (list_->ftFilterTree()->currentItem() != walk(*list_->ftFilterTree(), {"Області"}))
      return {"not at the root"};
    return listedRows(*list_, "NODE_NAME");
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    RegisterExchangeParts();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
  }

  // Only the nodes of this installation's school are listed, with their school from the
  // register; an empty list leaves nothing to edit or delete.
  void listShowsTheSchoolsNodes() {
    QCOMPARE(openList(), (QStringList{"Архів школи", "Обмін з райвно"}));
    QCOMPARE(list_->windowTitle(), QString("Вузли"));
    QCOMPARE(listedRows(*list_, "SCHOOL_NAME").value(0),
             QString("Загальноосвітня школа І-ІІІ ступенів № 150"));
    QCOMPARE(listedRows(*list_, "REGION_NAME").value(0), QString("м. Київ"));
    QVERIFY(list_->biEditNode()->isEnabled());
    QVERIFY(list_->biDeleteNode()->isEnabled());
  }
  void emptyListLeavesNothingToEdit() {
    setUp("delete from tavn.ds_node where school_id = 800101");
    QCOMPARE(openList(), QStringList());
    QVERIFY(list_->biAddNode()->isEnabled());
    QVERIFY(!list_->biEditNode()->isEnabled());
    QVERIFY(!list_->biDeleteNode()->isEnabled());
  }

  // An installation whose school is not in the register is told so, and no editor opens.
  void noNodeForASchoolOutsideTheRegister() {
    setUp("update tavn.setting set setting_value = '999999' where setting_id = 'SCHOOL_ID'");
    QCOMPARE(openList(), QStringList());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    list_->biAddNode()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Школи цієї установи немає в реєстрі шкіл"),
             qPrintable(dialogs.last().text));
    QVERIFY(!openEditor(**main_));
    QCOMPARE(TestDatabase::instance().value("select count(*) from tavn.ds_node"),
             QString("3"));
  }

  // "Додати": the new node stands at the installation's school with the register's data; the
  // save asks for its name first, then writes it, and a second save updates the same row.
  void newNodeIsTiedToTheSchool() {
    openList();
    list_->biAddNode()->trigger();
    TfrmNodeEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->mmSchoolName()->toPlainText(),
             QString("Загальноосвітня школа І-ІІІ ступенів № 150"));
    QCOMPARE(editor->edAddress()->text(), QString("м. Київ, вул. Голосіївська, 15"));
    QCOMPARE(editor->edRegion()->text(), QString("м. Київ"));
    QVERIFY(!editor->edDistrict()->text().isEmpty());
    QVERIFY(!editor->edSchoolKind()->text().isEmpty());
    QVERIFY(editor->mmSchoolName()->isReadOnly());

    editor->mmSchoolName()->setFocus();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.last().text, QString("Необхідно заповнити поле \"Назва\"."));
    QTRY_COMPARE(editor->focusWidget(), static_cast<QWidget*>(editor->edNodeName()));
    QCOMPARE(dbValue("select count(*) from tavn.ds_node"), QString("3"));

    typeText(editor->edNodeName(), "Обмін з міськво");
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(!editor->biSaveData()->isEnabled());
    const QString id = editor->NodeID();
    QCOMPARE(TestDatabase::instance().rows("select node_name, school_id from tavn.ds_node "
                                           "where node_id = '" + id + "'"),
             QStringList{"Обмін з міськво|800101"});
    typeText(editor->edNodeName(), " (2)");
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dbValue("select node_name from tavn.ds_node where node_id = '" + id + "'"),
             QString("Обмін з міськво (2)"));
    QCOMPARE(dbValue("select count(*) from tavn.ds_node"), QString("4"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // One editor per node; its save keeps what the window does not show (the status and the
  // administrator of the node).
  void oneEditorPerNodeKeepsWhatItDoesNotShow() {
    openList();
    QVERIFY(list_->odsList()->Locate("NODE_ID", {"TNODE0000001"}));
    list_->biEditNode()->trigger();
    TfrmNodeEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->edNodeName()->text(), QString("Обмін з райвно"));
    list_->biEditNode()->trigger();
    int editors = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      if (qobject_cast<TfrmNodeEditor*>(child)) ++editors;
    QCOMPARE(editors, 1);
    editor->edNodeName()->selectAll();
    typeText(editor->edNodeName(), "Обмін з районом");
    ScopedDialogResponder dialogs;
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(TestDatabase::instance().rows("select node_name, node_admin, node_status "
                                           "from tavn.ds_node where node_id = 'TNODE0000001'"),
             QStringList{"Обмін з районом|kx_admin|3"});
  }

  // Another administrator renamed the node after the editor read it: the save is refused and
  // the editor keeps what the user typed.
  void staleSaveIsRefusedAndKeepsTheChanges() {
    openList();
    QVERIFY(list_->odsList()->Locate("NODE_ID", {"TNODE0000002"}));
    list_->biEditNode()->trigger();
    TfrmNodeEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("call pck_crypto.ds_node_update('TNODE0000002', null, 'Архів (інший)', "
                        "null, null, 800101, '" + version("TNODE0000002") + "', null)"),
             QString());
    editor->edNodeName()->selectAll();
    typeText(editor->edNodeName(), "Архів школи № 150");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("змінено"),
             qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(editor->edNodeName()->text(), QString("Архів школи № 150"));
    QVERIFY(editor->biSaveData()->isEnabled());
    QCOMPARE(dbValue("select node_name from tavn.ds_node where node_id = 'TNODE0000002'"),
             QString("Архів (інший)"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // "Видалити": asked, then gone from the server and the list; a node another user changed
  // meanwhile stays.
  void deletedAfterTheQuestion() {
    QCOMPARE(openList().size(), 2);
    QVERIFY(list_->odsList()->Locate("NODE_ID", {"TNODE0000002"}));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    list_->biDeleteNode()->trigger();
    QCOMPARE(dialogs.last().text, QString("Видалити вузол \"Архів школи\"?"));
    QCOMPARE(dbValue("select count(*) from tavn.ds_node"), QString("3"));
    dialogs.click("Так");
    list_->biDeleteNode()->trigger();
    QCOMPARE(dbValue("select count(*) from tavn.ds_node where node_id = 'TNODE0000002'"),
             QString("0"));
    QTRY_COMPARE(listedRows(*list_, "NODE_NAME"), QStringList{"Обмін з райвно"});

    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("call pck_crypto.ds_node_update('TNODE0000001', null, 'Змінений', "
                        "null, 3, 800101, '" + version("TNODE0000001") + "', null)"),
             QString());
    QVERIFY(list_->odsList()->Locate("NODE_ID", {"TNODE0000001"}));
    dialogs.click("Так").answer(klarn::mrOk);
    list_->biDeleteNode()->trigger();
    QCOMPARE(dbValue("select node_name from tavn.ds_node where node_id = 'TNODE0000001'"),
             QString("Змінений"));
  }

  // The routines called by hand: another school's node, a user without the right, a key that
  // is no record key and a stale version are refused, and nothing changes.
  void serverRefusals_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("error");
    QTest::newRow("insert for another school")
        << true << "call pck_crypto.ds_node_insert(null, 'TNODE0000020', null, 'Чужий', null, "
                   "null, 800901, null)"
        << "Вузол належить не школі цієї установи.";
    QTest::newRow("update of another school's node")
        << true << "call pck_crypto.ds_node_update('TNODE0000009', null, 'Чужий', null, null, "
                   "800101, '<version>', null)"
        << "Вузол обміну з ключем TNODE0000009 належить іншій школі";
    QTest::newRow("delete of another school's node")
        << true << "call pck_crypto.ds_node_delete('TNODE0000009', '<version>')"
        << "Вузол обміну з ключем TNODE0000009 належить іншій школі";
    QTest::newRow("insert by a user without the right")
        << false << "call pck_crypto.ds_node_insert(null, 'TNODE0000020', null, 'Мій', null, "
                    "null, 800101, null)"
        << "Ця дія дозволена лише адміністраторам.";
    QTest::newRow("delete by a user without the right")
        << false << "call pck_crypto.ds_node_delete('TNODE0000001', '<version>')"
        << "Ця дія дозволена лише адміністраторам.";
    QTest::newRow("a key that is no record key")
        << true << "call pck_crypto.ds_node_insert(null, 'x''; drop', null, 'Мій', null, "
                   "null, 800101, null)"
        << "Некоректний ключ нового вузла";
    QTest::newRow("a stale version")
        << true << "call pck_crypto.ds_node_delete('TNODE0000001', '1')"
        << "Запис змінено іншим користувачем.";
    QTest::newRow("its own parent")
        << true << "call pck_crypto.ds_node_update('TNODE0000001', 'TNODE0000001', 'Вузол', "
                   "null, null, 800101, '<version>', null)"
        << "Батьківським вузлом може бути лише інший вузол цієї школи.";
  }
  void serverRefusals() {
    QFETCH(bool, admin);
    QFETCH(QString, call);
    QFETCH(QString, error);
    const QString before = TestDatabase::instance().rows("select * from tavn.ds_node order by 1").join('\n');
    const QString node = call.contains("TNODE0000009") ? "TNODE0000009" : "TNODE0000001";
    OtherWorkstation other(admin ? schoolUsers().admin : schoolUsers().teacher);
    const QString refused = other.exec(QString(call).replace("<version>", version(node)));
    QVERIFY2(refused.contains(error), qPrintable(refused));
    QCOMPARE(TestDatabase::instance().rows("select * from tavn.ds_node order by 1").join('\n'),
             before);
  }
};

TAVN_TEST_MAIN(TestNodes)
#include "tst_nodes.moc"
