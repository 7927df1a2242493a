// The paragraph templates as users meet them, against the test cluster: the list opened from the
// main menu; the template model (instance numbers, attribute counters, the key pool, the order
// the instance rows must come in); a new template written with keys and clicks and saved twice;
// a save another user's save overtook, and one the server refused, both rolled back whole with
// the text kept; a template orders use (view-only on Yes, nothing on No, never deleted, also not
// by plain SQL); the server's copy; the attribute editor; the paragraph picker, the print
// preview with printing to a PDF file, and the table-size dialog; and LibreOffice reading a
// saved template.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cDocumentWorker.h"
#include "cOrderEntity.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fOrderParagraphEditor.h"
#include "fOrderParamForTableEditor.h"
#include "fOrderPrnPreview.h"
#include "fParagraphAttributeEditor.h"
#include "fTemplParagraphOrderEditor.h"
#include "fTemplParagraphTree.h"
#include "isTree.h"
#include "uOrderParts.h"
#include "uRtfReader.h"
#include "uToolbar.h"

using namespace orders;
using namespace shell;
using namespace tavn::test;

namespace {

// Two keyword items of the first pupil's name and none of his class (whose attribute is
// stored all the same).
const char kTemplateRtf[] =
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\pard Enrol "
    "{\\field{\\*\\fldinst HYPERLINK \\\\l \"ATTR00000001\"}{\\fldrslt Uchen1.PIB}} as "
    "{\\field{\\*\\fldinst HYPERLINK \\\\l \"ATTR00000001\"}{\\fldrslt Uchen1.PIB}}\\par}";

// A school with a template of pupils (instances 1 and 3 of the pupil), a template that an
// order uses, and that order.
const QString kFixture = QString(R"(
delete from tavn.order_tbl;
delete from tavn.dict_order_paragraph;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.dict_order_type (order_type_id, order_type_name, school_id)
  values ('TORDTYPE0001', 'З основної діяльності', 7) on conflict do nothing;
insert into tavn.dict_order_paragraph (order_paragraph_id, order_paragraph_name, doc_paragraph,
  paragraph_type_id, school_id) values
  ('TPL000000001', 'Зарахування учня', '%1', 2, 7),
  ('TPL000000002', 'Використаний шаблон', '{\rtf1 used\par}', 1, 7);
insert into tavn.dict_order_instance_entity (instance_entity_id, order_entity_id,
  order_paragraph_id, number_instance) values
  ('INST00000001', 3, 'TPL000000001', 1), ('INST00000003', 3, 'TPL000000001', 3);
insert into tavn.dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
  order_parameter_id, parameter_order) values
  ('ATTR00000001', 'INST00000001', 301, 2), ('ATTR00000009', 'INST00000001', 304, 1);
insert into tavn.order_tbl (order_id, order_type_id, order_state_id, order_date, school_id)
  values ('TORD00000001', 'TORDTYPE0001', 1, timestamp '2026-09-01 00:00:00', 7),
         ('TORD00000002', 'TORDTYPE0001', 2, timestamp '2026-09-02 00:00:00', 7);
insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority,
  is_applied, paragraph_text) values
  ('TPAR00000001', 'TORD00000001', 'TPL000000002', 1, 0, '{\rtf1 used\par}');
)").arg(kTemplateRtf);

QString dbValue(const QString& sql) { return TestDatabase::instance().rows(sql).value(0); }
QStringList dbRows(const QString& sql) { return TestDatabase::instance().rows(sql); }

template <typename Form>
Form* lastChild(TfrmMainTavn& main) {
  Form* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) found = form;
  return found;
}

// The texts of a tree's items, depth first ("Учень1/ПІБ(2)").
QStringList treeTexts(QTreeWidget* tree) {
  QStringList out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = tree->topLevelItem(i);
    out << top->text(0);
    for (int j = 0; j < top->childCount(); ++j) out << top->text(0) + "/" + top->child(j)->text(0);
  }
  return out;
}

QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& path) {
  for (QTreeWidgetItem* item : tree->findItems(path.section('/', -1), Qt::MatchStartsWith |
                                                                          Qt::MatchRecursive))
    if (!path.contains('/') ? !item->parent()
                            : item->parent() && item->parent()->text(0) == path.section('/', 0, 0))
      return item;
  return nullptr;
}

// A double click on the item, as the user gives it.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  const QPoint at = tree->visualItemRect(item).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// A key pool of its own: counts the batches asked.
struct CountingKeys : ICacheUniqueID {
  int batches = 0;
  int next = 0;
  void AddUniqueIDToCache(QStringList* cache) override {
    ++batches;
    for (int i = 0; i < 20; ++i) *cache << QString("K%1").arg(next++, 11, 10, QChar('0'));
  }
  void InfillCache(QStringList* cache) override {
    cache->clear();
    AddUniqueIDToCache(cache);
  }
};

} // namespace

class TestOrderTemplates : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmTemplParagraphTree* list_ = nullptr;

  void openList() {
    logOn(**main_, schoolUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biTemplParagraph"));
    list_ = openChild<TfrmTemplParagraphTree>(**main_);
    QVERIFY(list_);
    QCOMPARE(list_->windowTitle(), QString("Шаблони параграфів наказу"));
    list_->ftFilterTree()->setCurrentItem(walk(*list_->ftFilterTree(), {"Типи параграфів"}));
    QCOMPARE(listedRows(*list_, "ORDER_PARAGRAPH_NAME"),
             (QStringList{"Використаний шаблон", "Зарахування учня"}));
  }

  TfrmTemplParagraphOrderEditor* edit(const QString& id) {
    if (!list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {id})) return nullptr;
    list_->biEditTemplParagraph()->trigger();
    return lastChild<TfrmTemplParagraphOrderEditor>(**main_);
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    orders::RegisterOrderParts();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() {
    list_ = nullptr;
    main_.reset();
  }

  // Stored instances 1 and 3: the next one is 4; an attribute counts the keyword items of its
  // tag in the stored text (2), and one whose items all left the text (0) is not written
  // again; saved and read anew, the tree is the same.
  void modelLoadsNumbersAndCounters() {
    openList();
    TfrmTemplParagraphOrderEditor* editor = edit("TPL000000001");
    QVERIFY(editor);
    QTreeWidget* instances = editor->tvExistEntity();
    QCOMPARE(instances->topLevelItemCount(), 2);
    QCOMPARE(instances->topLevelItem(0)->text(0), QString("Учень1"));
    QCOMPARE(instances->topLevelItem(1)->text(0), QString("Учень3"));
    QVERIFY(findItem(instances, "Учень1/ПІБ(2)"));
    QVERIFY(findItem(instances, "Учень1/Клас(0)"));
    // The type of a template that has instances stays.
    QVERIFY(!editor->cbTypeParagraph()->isEnabled());
    QTreeWidgetItem* pupil = findItem(editor->tvEntity(), "Учень");
    QVERIFY(pupil);
    doubleClick(editor->tvEntity(), pupil);
    QCOMPARE(instances->topLevelItemCount(), 3);
    QCOMPARE(instances->topLevelItem(2)->text(0), QString("Учень4"));
    QVERIFY(editor->biSaveData()->isEnabled());
    ScopedDialogResponder dialogs;
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(dbRows("select number_instance from tavn.dict_order_instance_entity where "
                    "order_paragraph_id = 'TPL000000001' order by 1"),
             (QStringList{"1", "3", "4"}));
    QCOMPARE(dbRows("select order_par_order_prm_id || ':' || parameter_order from "
                    "tavn.dict_order_paragraph_prm p join tavn.dict_order_instance_entity i "
                    "using (instance_entity_id) where i.order_paragraph_id = 'TPL000000001'"),
             QStringList{"ATTR00000001:2"});
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(editor->close());
    editor = edit("TPL000000001");
    QVERIFY(editor);
    QCOMPARE(editor->tvExistEntity()->topLevelItemCount(), 3);
    QVERIFY(findItem(editor->tvExistEntity(), "Учень1/ПІБ(2)"));
    QVERIFY(findItem(editor->tvExistEntity(), "Учень4"));
  }

  // The instance rows must come before their attributes' rows: an attribute row of another
  // instance stops the load; the instances finished before it stay.
  void attributeRowsBeforeTheirInstanceStopTheLoad() {
    logOn(**main_, schoolUsers().admin);
    QTreeWidget tree;
    CountingKeys keys;
    CManagerUniqueNumber manager(&keys);
    ora::TOracleDataSet rows;
    rows.Session = dmMain->ossnMain;
    rows.SQL = QStringList{
        "select * from (values (3, 'INSTA0000001', 'Учень', 1, null, null, null, null, null, 1),"
        " (301, 'INSTA0000001', 'Учень(1)', 1, 'ATTRA0000001', 'ПІБ', 'PUPIL_ID', 'PUPIL_NAME',"
        " null, 2), (3, 'INSTB0000001', 'Учень', 2, null, null, null, null, null, 3),"
        " (301, 'INSTC0000001', 'Учень(3)', 3, 'ATTRC0000001', 'ПІБ', 'PUPIL_ID',"
        " 'PUPIL_NAME', null, 4)) r(order_entity_id, instance_entity_id, instance_name,"
        " number_instance, order_par_order_prm_id, order_parameter_name, sql_id_field,"
        " sql_value_field, editor_name, n) order by n"};
    rows.Open();
    struct Creator : ITreeNodeInstanceCreator {
      QTreeWidget* tree;
      QHash<QString, QTreeWidgetItem*> index;
      void CreateInstanceNodes(CDataNodeWithChild* instance) override {
        CBuilderInstanceTree builder(tree, &index);
        CTreeRunner(instance, &builder).Run();
      }
      int GetCountEnterAttrInTempl(const QString&) override { return 0; }
      void OpenInstanceDataSet(ora::TOracleDataSet* ds) override { ds->Open(); }
    } creator;
    creator.tree = &tree;
    TFieldEntity fields;
    for (auto [field, name] : {std::pair{&fields.ORDER_ENTITY_ID, "ORDER_ENTITY_ID"},
                               {&fields.INSTANCE_ENTITY_ID, "INSTANCE_ENTITY_ID"},
                               {&fields.INSTANCE_NAME, "INSTANCE_NAME"},
                               {&fields.NUMBER_INSTANCE, "NUMBER_INSTANCE"},
                               {&fields.ORDER_PAR_ORDER_PRM_ID, "ORDER_PAR_ORDER_PRM_ID"},
                               {&fields.ORDER_PARAMETER_NAME, "ORDER_PARAMETER_NAME"},
                               {&fields.SQL_ID_FIELD, "SQL_ID_FIELD"},
                               {&fields.SQL_VALUE_FIELD, "SQL_VALUE_FIELD"},
                               {&fields.EDITOR_NAME, "EDITOR_NAME"}})
      *field = rows.FieldByName(name);
    fields.Creator = &creator;
    COrderEntity entity(&tree, "TPL000000001", &manager);
    QString error;
    try {
      entity.GetDataFromParentNode(fields);
    } catch (const ora::Exception& e) {
      error = e.message();
    }
    QVERIFY2(error.contains("Порушено сортування датасету для створення екземплярів"),
             qPrintable(error));
    // The first instance was finished before the bad row; the second, in progress, was not.
    QCOMPARE(treeTexts(&tree), (QStringList{"Учень1", "Учень1/ПІБ(0)"}));
    // The entity's next instance follows the highest number read.
    QCOMPARE(manager.GetNumberInstance(3, true), 3);
    // A missing field is refused before anything is read.
    fields.EDITOR_NAME = nullptr;
    QVERIFY_THROWS_EXCEPTION(ora::Exception, entity.GetDataFromParentNode(fields));
  }

  // The pool is filled with 20 keys at once; the 21st key asked fetches exactly one batch more;
  // the server's keys are record keys, all different.
  void keyPoolFetchesTwentyAtATime() {
    CountingKeys keys;
    CManagerUniqueNumber manager(&keys);
    QCOMPARE(keys.batches, 1);
    QSet<QString> handed;
    for (int i = 0; i < 20; ++i) {
      QString key;
      manager.GetFreeNumber(key);
      handed << key;
    }
    QCOMPARE(keys.batches, 1);
    QString key;
    manager.GetFreeNumber(key);
    QCOMPARE(keys.batches, 2);
    QVERIFY(!handed.contains(key));
    // A key given back is handed out again, last; one never handed out is ignored.
    manager.ReturnFreeNumber(key);
    manager.ReturnFreeNumber("NOTHANDEDOUT");
    QCOMPARE(manager.FreeCount(), 20);
    // A node whose text has no "(" gets one.
    QCOMPARE(AttributeNodeText("ПІБ", 3), QString("(3)"));
    QCOMPARE(AttributeNodeText("ПІБ(2)", 3), QString("ПІБ(3)"));

    logOn(**main_, schoolUsers().admin);
    QStringList fetched;
    FetchUniqueIDs(&fetched, "TfrmTemplParagraphOrderEditor");
    QCOMPARE(fetched.size(), 20);
    QCOMPARE(QSet<QString>(fetched.begin(), fetched.end()).size(), 20);
    for (const QString& id : fetched) QVERIFY2(id.size() == 12, qPrintable(id));
  }

  // A new template written as the user does: name, type from the list, an instance from the
  // catalogue, its attribute put into the text twice and taken out once; the first save inserts
  // it with the attribute's count 1, the second updates the same row.
  void newTemplateSavedTwice() {
    openList();
    list_->biAddTemplParagraph()->trigger();
    auto* editor = lastChild<TfrmTemplParagraphOrderEditor>(**main_);
    QVERIFY(editor);
    QVERIFY(editor->IsNewTemplate());
    typeText(editor->edTemplParagraphNm(), "Призначення вчителя");
    QVERIFY(pickFromList(editor->cbTypeParagraph(), "Про співробітників"));
    QVERIFY(findItem(editor->tvEntity(), "Співробітник"));
    QVERIFY(!findItem(editor->tvEntity(), "Учень"));
    doubleClick(editor->tvEntity(), findItem(editor->tvEntity(), "Співробітник"));
    QCOMPARE(editor->tvExistEntity()->topLevelItem(0)->text(0), QString("Співробітник1"));
    QVERIFY(!editor->cbTypeParagraph()->isEnabled());
    editor->dbTemplParText()->setFocus();
    typeText(editor->dbTemplParText(), "Призначити ");
    QTreeWidgetItem* name = findItem(editor->tvExistEntity(), "Співробітник1/ПІБ");
    QVERIFY(name);
    doubleClick(editor->tvExistEntity(), name);
    QCOMPARE(name->text(0), QString("ПІБ(1)"));
    editor->dbTemplParText()->setFocus();
    typeText(editor->dbTemplParText(), " та ");
    doubleClick(editor->tvExistEntity(), name);
    QCOMPARE(name->text(0), QString("ПІБ(2)"));
    QCOMPARE(editor->dbTemplParText()->toPlainText(),
             QString("Призначити Співробітник1.ПІБ та Співробітник1.ПІБ"));
    // The caret on the second item: "Видалити реквізит об'єкта".
    QTextCursor caret(editor->dbTemplParText()->document());
    caret.setPosition(editor->dbTemplParText()->toPlainText().size() - 2);
    editor->dbTemplParText()->setTextCursor(caret);
    editor->dbTemplParText()->setFocus();
    editor->UpdatePopupItems();
    QVERIFY(editor->ppiDeleteKeyword()->isVisible());
    QVERIFY(!editor->ppiAddEntityInstanceAttr()->isVisible());
    editor->ppiDeleteKeyword()->trigger();
    QCOMPARE(name->text(0), QString("ПІБ(1)"));
    // The attribute is not added while the caret stands on an item.
    caret.setPosition(12);
    editor->dbTemplParText()->setTextCursor(caret);
    doubleClick(editor->tvExistEntity(), name);
    QCOMPARE(name->text(0), QString("ПІБ(1)"));

    ScopedDialogResponder dialogs;
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    const QString id = editor->TemplateId();
    QCOMPARE(dbRows("select order_paragraph_name, paragraph_type_id, school_id from "
                    "tavn.dict_order_paragraph where order_paragraph_id = '" + id + "'"),
             QStringList{"Призначення вчителя|3|7"});
    QCOMPARE(dbRows("select p.order_parameter_id || ':' || p.parameter_order from "
                    "tavn.dict_order_paragraph_prm p join tavn.dict_order_instance_entity i "
                    "using (instance_entity_id) where i.order_paragraph_id = '" + id + "'"),
             QStringList{"201:1"});
    const QString stored = dbValue("select doc_paragraph from tavn.dict_order_paragraph where "
                                   "order_paragraph_id = '" + id + "'");
    QVERIFY2(stored.contains("HYPERLINK \\\\l \""), qPrintable(stored));
    QVERIFY(!editor->IsNewTemplate());
    const QString version =
        dbValue("select xmin::text from tavn.dict_order_paragraph where order_paragraph_id = '" +
                id + "'");
    editor->dbTemplParText()->moveCursor(QTextCursor::End);
    typeText(editor->dbTemplParText(), " на посаду");
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_paragraph where "
                     "order_paragraph_name = 'Призначення вчителя'"),
             QString("1"));
    QVERIFY(dbValue("select xmin::text from tavn.dict_order_paragraph where order_paragraph_id "
                    "= '" + id + "'") != version);
    QVERIFY(!editor->biSaveData()->isEnabled());
  }

  // Another user saved the template after the editor read it: the save is refused, nothing of
  // it stays (the instances neither), and the editor keeps the text; a name another template
  // has is refused likewise.
  void staleOrRefusedSaveRollsBackWhole() {
    openList();
    TfrmTemplParagraphOrderEditor* editor = edit("TPL000000001");
    QVERIFY(editor);
    OtherWorkstation other(schoolUsers().admin);
    const QString version = dbValue(
        "select xmin::text from tavn.dict_order_paragraph where order_paragraph_id = "
        "'TPL000000001'");
    QCOMPARE(other.exec("call pck_order.upsert_dict_order_paragraph(null, 'TPL000000001', "
                        "'Зарахування (інше)', null, 2, null, 1, 0, '" + version + "', null)"),
             QString());
    doubleClick(editor->tvEntity(), findItem(editor->tvEntity(), "Учень"));
    editor->dbTemplParText()->moveCursor(QTextCursor::End);
    typeText(editor->dbTemplParText(), " ще");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("змінено або видалено іншим користувачем"),
             qPrintable(dialogs.texts().join('\n')));
    QVERIFY(editor->dbTemplParText()->toPlainText().endsWith(" ще"));
    QCOMPARE(editor->tvExistEntity()->topLevelItemCount(), 3);
    QVERIFY(editor->biSaveData()->isEnabled());
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_instance_entity where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("2"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Read anew (closed without saving), then the name of the other template: refused in
    // the server's words.
    dialogs.click("Ні");
    editor->close();
    QTRY_VERIFY(!lastChild<TfrmTemplParagraphOrderEditor>(**main_));
    editor = edit("TPL000000001");
    QVERIFY(editor);
    editor->edTemplParagraphNm()->selectAll();
    typeText(editor->edTemplParagraphNm(), "Використаний шаблон");
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.last().text.contains("Шаблон параграфу з такою назвою вже існує"),
             qPrintable(dialogs.last().text));
    QCOMPARE(dbValue("select order_paragraph_name from tavn.dict_order_paragraph where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("Зарахування (інше)"));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_instance_entity where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("2"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // A template an order uses: "Ні" opens nothing, "Так" opens it view-only; it is never
  // deleted, neither from the list nor by a plain call of the server's routine.
  void usedTemplateIsViewOnlyAndStays() {
    openList();
    QVERIFY(list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {"TPL000000002"}));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    list_->biEditTemplParagraph()->trigger();
    QVERIFY(dialogs.last().text.startsWith("Шаблон параграфу вже використовується в наказах."));
    QVERIFY(!lastChild<TfrmTemplParagraphOrderEditor>(**main_));
    dialogs.click("Так");
    list_->biEditTemplParagraph()->trigger();
    auto* editor = lastChild<TfrmTemplParagraphOrderEditor>(**main_);
    QVERIFY(editor);
    QVERIFY(editor->ViewOnly());
    QVERIFY(editor->windowTitle().startsWith("Перегляд."));
    QVERIFY(!editor->biSaveData()->isEnabled());
    QVERIFY(editor->dbTemplParText()->isReadOnly());

    QVERIFY(list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {"TPL000000002"}));
    dialogs.click("Так").answer(klarn::mrOk);
    list_->biDeleteTemplParagraph()->trigger();
    QVERIFY2(dialogs.last().text ==
                 QString("Шаблон параграфу вже використовується в наказах!\nВидалення неможливе."),
             qPrintable(dialogs.texts().join('|')));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_paragraph where order_paragraph_id "
                     "= 'TPL000000002'"),
             QString("1"));
    OtherWorkstation other(schoolUsers().admin);
    const QString version = dbValue(
        "select xmin::text from tavn.dict_order_paragraph where order_paragraph_id = "
        "'TPL000000002'");
    const QString refused = other.exec(
        "call pck_order.delete_dict_order_paragraph('TPL000000002', '" + version + "')");
    QVERIFY2(refused.contains("використовується в наказах"), qPrintable(refused));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_paragraph where order_paragraph_id "
                     "= 'TPL000000002'"),
             QString("1"));
  }

  // An editor opened before an order took the template: its save is refused in the server's
  // words, nothing of it stays (the order's paragraph keeps the template's instances and
  // attributes), and the editor keeps the user's changes. A plain call that would remove the
  // instances of a used template is refused as well.
  void editorOpenedBeforeAnOrderTookTheTemplate() {
    openList();
    TfrmTemplParagraphOrderEditor* editor = edit("TPL000000001");
    QVERIFY(editor);
    QVERIFY(!editor->ViewOnly());
    doubleClick(editor->tvEntity(), findItem(editor->tvEntity(), "Учень"));
    editor->dbTemplParText()->moveCursor(QTextCursor::End);
    typeText(editor->dbTemplParText(), " ще");
    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("call pck_order.order_paragraph_insert(null, 'TPAR00000002', "
                        "'TORD00000001', 2, 'TPL000000001', 0, '" +
                        QString(kTemplateRtf).replace("'", "''") + "', null)"),
             QString());
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("використовується в наказах"),
             qPrintable(dialogs.texts().join('\n')));
    QVERIFY(editor->dbTemplParText()->toPlainText().endsWith(" ще"));
    QCOMPARE(editor->tvExistEntity()->topLevelItemCount(), 3);
    QVERIFY(editor->biSaveData()->isEnabled());
    QCOMPARE(dbRows("select die.instance_entity_id || ':' || coalesce(dopp.order_par_order_prm_id, "
                    "'') from tavn.dict_order_instance_entity die left join "
                    "tavn.dict_order_paragraph_prm dopp using (instance_entity_id) where "
                    "die.order_paragraph_id = 'TPL000000001' order by 1"),
             (QStringList{"INST00000001:ATTR00000001", "INST00000001:ATTR00000009",
                          "INST00000003:"}));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    const QString refused =
        other.exec("call pck_order.del_inst_entity_for_templ_par('TPL000000001')");
    QVERIFY2(refused.contains("використовується в наказах"), qPrintable(refused));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_instance_entity where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("2"));
    dialogs.click("Ні");
    editor->close();
    QTRY_VERIFY(!lastChild<TfrmTemplParagraphOrderEditor>(**main_));
  }

  // A user without "Шаблони параграфів наказів" reads the templates: the list offers him no
  // addition, copy or deletion, a template opens for reading only, and the server refuses him
  // each write of the templates.
  void withoutTheRightTemplatesAreOnlyRead() {
    logOn(**main_, schoolUsers().teacher);
    QVERIFY(clickMenuItem(**main_, "biTemplParagraph"));
    list_ = openChild<TfrmTemplParagraphTree>(**main_);
    QVERIFY(list_);
    list_->ftFilterTree()->setCurrentItem(walk(*list_->ftFilterTree(), {"Типи параграфів"}));
    QCOMPARE(listedRows(*list_, "ORDER_PARAGRAPH_NAME").size(), 2);
    QVERIFY(!list_->biAddTemplParagraph()->isEnabled());
    QVERIFY(!list_->biCopyTemplate()->isEnabled());
    QVERIFY(!list_->biDeleteTemplParagraph()->isEnabled());
    QVERIFY(list_->biEditTemplParagraph()->isEnabled());
    ScopedDialogResponder dialogs;
    TfrmTemplParagraphOrderEditor* editor = edit("TPL000000001");
    QVERIFY(editor);
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(editor->ViewOnly());
    QVERIFY2(editor->windowTitle().startsWith("Перегляд.") &&
                 editor->windowTitle().contains("немає права"),
             qPrintable(editor->windowTitle()));
    QVERIFY(editor->dbTemplParText()->isReadOnly());
    QVERIFY(!editor->biSaveData()->isEnabled());
    OtherWorkstation teacher(schoolUsers().teacher);
    const QString version = dbValue(
        "select xmin::text from tavn.dict_order_paragraph where order_paragraph_id = "
        "'TPL000000001'");
    for (const QString& call :
         {"call pck_order.upsert_dict_order_paragraph(null, 'TPL000000001', 'Інше', null, 2, "
          "null, 1, 0, '" + version + "', null)",
          QString("call pck_order.del_inst_entity_for_templ_par('TPL000000001')"),
          QString("call pck_order.copy_template_paragraph('TPL000000001', null)"),
          "call pck_order.delete_dict_order_paragraph('TPL000000001', '" + version + "')"}) {
      const QString refused = teacher.exec(call);
      QVERIFY2(refused.contains("ORA-20842") || refused.contains("Шаблони параграфів наказів"),
               qPrintable(call + ": " + refused));
    }
    QCOMPARE(dbValue("select order_paragraph_name || ':' || (select count(*) from "
                     "tavn.dict_order_instance_entity where order_paragraph_id = "
                     "'TPL000000001') from tavn.dict_order_paragraph where order_paragraph_id = "
                     "'TPL000000001'"),
             QString("Зарахування учня:2"));
  }

  // A template another user changed after the list read it is not deleted: the server refuses
  // the version read, the list says so, and the template stays; read anew, it goes.
  void staleDeleteIsRefused() {
    openList();
    QVERIFY(list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {"TPL000000001"}));
    OtherWorkstation other(schoolUsers().admin);
    const QString version = dbValue(
        "select xmin::text from tavn.dict_order_paragraph where order_paragraph_id = "
        "'TPL000000001'");
    QCOMPARE(other.exec("call pck_order.upsert_dict_order_paragraph(null, 'TPL000000001', "
                        "'Зарахування (інше)', null, 2, null, 1, 0, '" + version + "', null)"),
             QString());
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    list_->biDeleteTemplParagraph()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("змінено або видалено іншим користувачем"),
             qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(dbValue("select order_paragraph_name from tavn.dict_order_paragraph where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("Зарахування (інше)"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {"TPL000000001"}));
    dialogs.click("Так");
    list_->biDeleteTemplParagraph()->trigger();
    QVERIFY2(dbValue("select count(*) from tavn.dict_order_paragraph where order_paragraph_id "
                     "= 'TPL000000001'") == "0",
             qPrintable(dialogs.texts().join('|')));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_instance_entity where "
                     "order_paragraph_id = 'TPL000000001'"),
             QString("0"));
  }

  // The copy is the server's: the record, its instances and attributes under new keys, its
  // keyword items naming the copy's attributes.
  void copyIsMadeByTheServer() {
    openList();
    QVERIFY(list_->odsList()->Locate("ORDER_PARAGRAPH_ID", {"TPL000000001"}));
    ScopedDialogResponder dialogs;
    list_->biCopyTemplate()->trigger();
    QCOMPARE(dialogs.count(), 0);
    const QString copy = dbValue("select order_paragraph_id from tavn.dict_order_paragraph "
                                 "where order_paragraph_name = 'Копія Зарахування учня'");
    QVERIFY(!copy.isEmpty());
    QCOMPARE(list_->odsList()->FieldByName("ORDER_PARAGRAPH_ID")->AsString(), copy);
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_instance_entity where "
                     "order_paragraph_id = '" + copy + "'"),
             QString("2"));
    const QString key = dbValue(
        "select p.order_par_order_prm_id from tavn.dict_order_paragraph_prm p join "
        "tavn.dict_order_instance_entity i using (instance_entity_id) where "
        "i.order_paragraph_id = '" + copy + "' and p.order_parameter_id = 301");
    const QString text = dbValue("select doc_paragraph from tavn.dict_order_paragraph where "
                                 "order_paragraph_id = '" + copy + "'");
    QVERIFY(!key.isEmpty() && key != "ATTR00000001");
    QCOMPARE(text.count(key), 2);
    QVERIFY(!text.contains("ATTR00000001"));
    // Copied again: another name.
    list_->biCopyTemplate()->trigger();
    QVERIFY(!dbValue("select order_paragraph_id from tavn.dict_order_paragraph where "
                     "order_paragraph_name like 'Копія %'").isEmpty());
  }

  // The attribute editor: the last n characters may change, the ones before them stay; an
  // empty result is "[нема даних]".
  void attributeEditorChangesTheEnd_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("editable");
    QTest::addColumn<QString>("shown");  // what the edit field starts with
    QTest::addColumn<QString>("typed");  // replaces the edit field's text (null: untouched)
    QTest::addColumn<QString>("result");
    QTest::newRow("n = 0: all fixed") << "Петренко" << 0 << "" << QString() << "Петренко";
    QTest::newRow("the last 4") << "5-А клас" << 4 << "клас" << "група" << "5-А група";
    QTest::newRow("n beyond the length") << "Іван" << 20 << "Іван" << "Петро" << "Петро";
    QTest::newRow("emptied") << "" << 3 << "" << "" << "[нема даних]";
  }

  void attributeEditorChangesTheEnd() {
    QFETCH(QString, value);
    QFETCH(int, editable);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, result);
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<TfrmParagraphAttributeEditor*>(QApplication::activeModalWidget());
      if (!form) return;
      answered = true;
      QCOMPARE(form->windowTitle(), QString("Редагування реквізиту"));
      QCOMPARE(form->dbePartAttrValue()->text(), shown);
      if (!typed.isNull()) {
        form->dbePartAttrValue()->selectAll();
        QTest::keyClick(form->dbePartAttrValue(), Qt::Key_Delete);
        typeText(form->dbePartAttrValue(), typed);
      }
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
    });
    QString text = value;
    QVERIFY(CallParagraphAttributeEditor(text, editable));
    QVERIFY(answered);
    QCOMPARE(text, result);
    QVERIFY_THROWS_EXCEPTION(ora::Exception, CallParagraphAttributeEditor(text, -1));
  }

  // The picker adds the chosen template's copy after the order's last paragraph and commits;
  // an order no longer prepared is refused by the server and nothing is written; without a
  // template in use the save button is off and a double click says so.
  void pickerAddsTheTemplatesCopy() {
    logOn(**main_, schoolUsers().admin);
    const auto pick = [&](const QString& order, const QString& templateId) {
      bool shown = false;
      QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<TfrmOrderParagraphEditor*>(QApplication::activeModalWidget());
        if (!picker) return;
        shown = true;
        QCOMPARE(picker->windowTitle(), QString("Перелік шаблонів параграфів"));
        QVERIFY(picker->odsOrderParagraph()->Locate("ORDER_PARAGRAPH_ID", {templateId}));
        QTest::mouseClick(picker->bbtnSave(), Qt::LeftButton);
        if (picker->isVisible()) picker->close();
      });
      OrderParagraphEditorModalExecute(order, 1, nullptr);
      return shown;
    };
    ScopedDialogResponder dialogs;
    QVERIFY(pick("TORD00000001", "TPL000000001"));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(dbRows("select priority || ':' || is_applied from tavn.order_paragraph where "
                    "order_id = 'TORD00000001' order by priority"),
             (QStringList{"1:0", "2:0"}));
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph op join "
                     "tavn.dict_order_paragraph dop using (order_paragraph_id) where "
                     "op.order_id = 'TORD00000001' and op.paragraph_text = dop.doc_paragraph "
                     "and dop.order_paragraph_id = 'TPL000000001'"),
             QString("1"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    dialogs.answer(klarn::mrOk);
    QVERIFY(pick("TORD00000002", "TPL000000001"));
    QVERIFY2(dialogs.last().text.contains("вже не готується"), qPrintable(dialogs.last().text));
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph where order_id = "
                     "'TORD00000002'"),
             QString("0"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    setUp("update tavn.dict_order_paragraph set is_used = 0");
    bool empty = false;
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<TfrmOrderParagraphEditor*>(QApplication::activeModalWidget());
      if (!picker) return;
      empty = !picker->bbtnSave()->isEnabled();
      picker->dbgParagraph()->OnDblClick(picker->dbgParagraph());
      picker->close();
    });
    dialogs.answer(klarn::mrOk);
    OrderParagraphEditorModalExecute("TORD00000001", 3, nullptr);
    QVERIFY(empty);
    QCOMPARE(dialogs.last().text, QString("Необхідно заповнити всі поля."));
  }

  // The preview lays a long text out on pages ("Сторінка %d із %d" as the scroll bar moves)
  // and prints the chosen pages to a PDF file whose text pdftotext finds; a text without
  // anything prints nothing.
  void previewPagesAndPrintsToPdf() {
    QTextEdit view;
    QTextCursor cursor(view.document());
    for (int i = 1; i <= 150; ++i) {
      cursor.insertText(QString("Рядок наказу %1").arg(i));
      cursor.insertBlock();
    }
    QTemporaryDir folder;
    const QString pdf = folder.filePath("order.pdf");
    int pages = 0;
    QStringList statuses;
    bool printed = false;
    QTimer::singleShot(0, [&] {
      auto* preview = qobject_cast<TfrmOrderPrnPreview*>(QApplication::activeModalWidget());
      if (!preview) return;
      pages = preview->PageCount();
      statuses << preview->stbrMain()->currentMessage();
      preview->sbMain()->setValue(2);
      statuses << preview->stbrMain()->currentMessage();
      preview->Printer()->setOutputFormat(QPrinter::PdfFormat);
      preview->Printer()->setOutputFileName(pdf);
      QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
          printed = true;
          dialog->accept();
        }
      });
      QTest::mouseClick(preview->bbtnSave(), Qt::LeftButton);
      preview->close();
    });
    OrderPrnPreviewExecute(&view, "Попередній перегляд наказу № 1 від 01.09.2026");
    QVERIFY(pages > 1);
    QCOMPARE(statuses, (QStringList{QString("Сторінка 1 із %1").arg(pages),
                                    QString("Сторінка 2 із %1").arg(pages)}));
    QVERIFY(printed);
    QVERIFY(QFile::exists(pdf));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed; scripts/setup installs it");
    QProcess text;
    text.start(pdftotext, {"-enc", "UTF-8", pdf, "-"});
    QVERIFY(text.waitForFinished(-1));
    const QString found = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(found.contains("Рядок наказу 1") && found.contains("Рядок наказу 150"),
             qPrintable(found.left(400)));
    // Nothing without a view.
    OrderPrnPreviewExecute(nullptr, "x");
  }

  // The table-size dialog takes whole numbers from 1 to 200, both 1 at first.
  void tableSizeIsOneToTwoHundred() {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog =
          qobject_cast<TfrmOrderParamForTableEditor*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = true;
      QCOMPARE(dialog->windowTitle(), QString("Параметри таблиці"));
      QCOMPARE(dialog->edCol()->value(), 1);
      QCOMPARE(dialog->edLine()->value(), 1);
      dialog->edCol()->selectAll();
      QTest::keyClicks(dialog->edCol(), "300");
      dialog->edLine()->setFocus();
      dialog->edLine()->selectAll();
      QTest::keyClicks(dialog->edLine(), "0");
      QTest::keyClick(dialog->edLine(), Qt::Key_Up);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    int columns = 0;
    int rows = 0;
    QVERIFY(OrderParamForTableModalExecute(columns, rows));
    QVERIFY(shown);
    QVERIFY(columns >= 1 && columns <= 200);
    QCOMPARE(columns, 30);
    QVERIFY(rows >= 1 && rows <= 200);
  }

  // LibreOffice reads a template the editor saved: its Cyrillic text, the cells of its table,
  // and a link per keyword item naming the item's tag.
  void libreOfficeReadsASavedTemplate() {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
      QSKIP("soffice (LibreOffice) is not installed; scripts/setup installs libreoffice-writer-nogui");
    openList();
    list_->biAddTemplParagraph()->trigger();
    auto* editor = lastChild<TfrmTemplParagraphOrderEditor>(**main_);
    QVERIFY(editor);
    typeText(editor->edTemplParagraphNm(), "Екскурсія класу");
    QVERIFY(pickFromList(editor->cbTypeParagraph(), "Про класи"));
    doubleClick(editor->tvEntity(), findItem(editor->tvEntity(), "Клас"));
    editor->dbTemplParText()->setFocus();
    typeText(editor->dbTemplParText(), "Організувати екскурсію для ");
    QTreeWidgetItem* name = findItem(editor->tvExistEntity(), "Клас1/Назва");
    doubleClick(editor->tvExistEntity(), name);
    editor->dbTemplParText()->setFocus();
    editor->dbTemplParText()->moveCursor(QTextCursor::End);
    editor->dbTemplParText()->textCursor().insertBlock();
    editor->Worker()->InsertTable(1, 2);
    QTextTable* table = editor->dbTemplParText()->textCursor().currentTable();
    QVERIFY(table);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.insertText("Керівник");
    editor->dbTemplParText()->setTextCursor(table->cellAt(0, 1).firstCursorPosition());
    QTreeWidgetItem* teacher = findItem(editor->tvExistEntity(), "Клас1/Класний керівник");
    doubleClick(editor->tvExistEntity(), teacher);
    ScopedDialogResponder dialogs;
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 0);
    const QString id = editor->TemplateId();
    const QStringList keys = dbRows(
        "select p.order_par_order_prm_id from tavn.dict_order_paragraph_prm p join "
        "tavn.dict_order_instance_entity i using (instance_entity_id) where "
        "i.order_paragraph_id = '" + id + "' order by p.order_parameter_id");
    QCOMPARE(keys.size(), 2);
    QTemporaryDir folder;
    {
      QFile rtf(folder.filePath("template.rtf"));
      QVERIFY(rtf.open(QIODevice::WriteOnly));
      rtf.write(dbValue("select doc_paragraph from tavn.dict_order_paragraph where "
                        "order_paragraph_id = '" + id + "'")
                    .toLatin1());
    }
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, {"-env:UserInstallation=" +
                               QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                           "--headless", "--norestore", "--convert-to", "html", "--outdir",
                           folder.filePath("out"), folder.filePath("template.rtf")});
    QVERIFY2(office.waitForFinished(-1), "LibreOffice did not finish");
    QFile htmlFile(folder.filePath("out/template.html"));
    QVERIFY2(htmlFile.open(QIODevice::ReadOnly), office.readAll().constData());
    const QString html = QString::fromUtf8(htmlFile.readAll());
    QTextDocument asText;
    asText.setHtml(html);
    const QString plain = asText.toPlainText();
    for (const char* expected : {"Організувати екскурсію для Клас1.Назва", "Керівник",
                                 "Клас1.Класний керівник"})
      QVERIFY2(plain.contains(QString::fromUtf8(expected)), qPrintable(plain));
    for (const QString& key : keys)
      QVERIFY2(html.contains("href=\"#" + key + "\""), qPrintable(key + "\n" + html));
    QVERIFY2(html.contains("<table"), qPrintable(html));
  }
};

TAVN_TEST_MAIN(TestOrderTemplates)
#include "tst_ordertemplates.moc"
