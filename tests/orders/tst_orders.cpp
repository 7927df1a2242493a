// The school's orders as users meet them, against the test cluster: the placeholders and
// margins of the assembled text; the paragraph filling editor (a pupil chosen fills every
// keyword item of his instance, tables included; a null value; the date and the text prompts;
// a dictionary pick; one value row per attribute; a refused save keeps everything); the order
// editor (no paragraphs; the server refusing an order no longer prepared, also to plain SQL; a
// removal written by a later add; both save paths keep header and footer; another user's save
// meanwhile); the wizard, the search (quotes, "%" and "_" harmless, letter case not counting),
// the approval (another user's position refused by the server) and the register (item rules,
// 1→2→1→2→3 with the branch message and each move kept with who made it, execution refused
// to a user without administration, an expected execution error in the server's words);
// the rights (the orders unread without "Накази" and the rights it depends on, the items and
// the server's writes following "Підготовка наказів"); execution checking each paragraph's
// own keyword items; and LibreOffice reading a filled paragraph and the assembled order.
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include <thread>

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
#include "cParagraphEditorCore.h"
#include "dataOrder.h"
#include "dmMain.h"
#include "fAskString.h"
#include "fMainTavn.h"
#include "fOrder.h"
#include "fOrderApprove.h"
#include "fOrderPrnPreview.h"
#include "fOrderSearch.h"
#include "fOrderTree.h"
#include "fOrderWizard.h"
#include "fParagraphOrderEditor.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "uOrderParts.h"
#include "uPupilParts.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"
#include "uToolbar.h"

using namespace orders;
using namespace shell;
using namespace tavn::test;

namespace {

// A paragraph of a pupil's admission: his name twice (once in a table cell) and his class.
QString admissionRtf() {
  QTextDocument d;
  QTextCursor c(&d);
  QTextCharFormat plain;
  const auto keyword = [](const QString& tag) {
    QTextCharFormat f;
    f.setAnchor(true);
    f.setAnchorHref(tag);
    return f;
  };
  c.insertText("Зарахувати ", plain);
  c.insertText("Учень1.ПІБ", keyword("TPRMPUPNAME1"));
  c.insertText(" до ", plain);
  c.insertText("Учень1.Клас", keyword("TPRMPUPCLAS1"));
  c.insertText(" з %ДАТА.", plain);
  QTextTable* table = c.insertTable(1, 2);
  table->cellAt(0, 0).firstCursorPosition().insertText("Учень:", plain);
  table->cellAt(0, 1).firstCursorPosition().insertText("Учень1.ПІБ", keyword("TPRMPUPNAME1"));
  c = table->lastCursorPosition();
  c.movePosition(QTextCursor::NextBlock);
  c.insertText("Підстава: ", plain);
  c.insertText("Учень1.Підстава", keyword("TPRMPUPREAS1"));
  c.insertText("; дата: ", plain);
  c.insertText("Учень1.Дата народження", keyword("TPRMPUPBIRT1"));
  return QString::fromLatin1(richtext::WriteRtf(d));
}

QString simpleRtf(const QString& text) {
  QTextDocument d;
  d.setPlainText(text);
  return QString::fromLatin1(richtext::WriteRtf(d));
}

QString quoted(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

// A header of one justified paragraph long enough for several full lines: its lines reach
// both margins of the text.
QString justifiedRtf() {
  QTextDocument d;
  QTextCursor c(&d);
  QTextBlockFormat justified;
  justified.setAlignment(Qt::AlignJustify);
  c.setBlockFormat(justified);
  QString words;
  for (int i = 0; i < 60; ++i) words += "наказую виконати ";
  c.insertText("НАКАЗ № %НОМЕР " + words.trimmed() + ".");
  return QString::fromLatin1(richtext::WriteRtf(d));
}

// The words of a PDF's first page with their boxes in points, as pdftotext reads them.
struct PdfWord {
  double xMin, yMin, xMax, yMax;
  QString text;
};
QList<PdfWord> pdfWords(const QString& pdftotext, const QString& pdf) {
  QProcess reader;
  reader.start(pdftotext, {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
  if (!reader.waitForFinished(-1)) return {};
  const QString html = QString::fromUtf8(reader.readAllStandardOutput());
  static const QRegularExpression word(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re"
      R"re(([^<]*)</word>)re");
  QList<PdfWord> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                  m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

// The font the reader sees of a run: family, size, italic, weight and colour.
QString look(const QTextCharFormat& format) {
  return QString("%1 %2 %3 %4 %5")
      .arg(format.fontFamilies().toStringList().join(','))
      .arg(format.fontPointSize())
      .arg(format.fontItalic())
      .arg(format.fontWeight())
      .arg(format.foreground().color().name());
}

// The point of the viewport over the middle of the keyword item of the tag.
QPoint pointOnItem(TDBRichViewEdit* edit, const QString& tag) {
  for (const TKeywordItem& item : edit->KeywordItems())
    if (item.Tag == tag) {
      QTextCursor at(edit->document());
      at.setPosition((item.From + item.To) / 2);
      return edit->cursorRect(at).center();
    }
  return {};
}

// A school with its director (the administrator's account) and a deputy (the teacher's), a
// pupil template whose paragraphs the director approves, and orders in each state.
QString fixture() {
  return QString(R"(
delete from tavn.order_tbl;
delete from tavn.dict_order_paragraph;
insert into tavn.dict_school (school_id, school_name) values (1, 'Гімназія № 1')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '1' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
  school_id) values ('TDEPORD00001', '5-А', 2026, 5, 'А', 1) on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, department_id,
  school_id, date_of_birth) values
  ('TPPLORD00001', 'Ґудзь', 'Олена', 'Іванівна', 0, 'TDEPORD00001', 1, date '2015-04-12'),
  ('TPPLORD00002', 'Петренко', 'Іван', 'Петрович', 1, 'TDEPORD00001', 1, date '2015-01-02')
  on conflict (pupil_id) do update set date_of_birth = excluded.date_of_birth;
delete from tavn.hist_pupil_state where pupil_id like 'TPPLORD%';
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TPPLORD00001', date '2026-09-01', 1), ('TPPLORD00002', date '2026-09-01', 1);
insert into tavn.dict_order_type (order_type_id, order_type_name, school_id)
  values ('TORDTYPE0001', 'Щодо руху учнів', 1) on conflict do nothing;
insert into tavn.employee (employee_id, last_name, first_name, middle_name, school_id)
  values ('TEMPDIRECT01', 'Коваленко', 'Олена', 'Петрівна', 1),
         ('TEMPDEPUTY01', 'Бондар', 'Іван', 'Миколайович', 1) on conflict do nothing;
insert into tavn.hist_emp_position (emp_position_id, employee_id, position_id, actual_from)
  values ('THEP00000001', 'TEMPDIRECT01', 1, date '2020-09-01'),
         ('THEP00000002', 'TEMPDEPUTY01', 2, date '2020-09-01') on conflict do nothing;
update tavn.um_valid_user set employee_id = 'TEMPDIRECT01' where lower(login) = lower(%2);
update tavn.um_valid_user set employee_id = 'TEMPDEPUTY01' where lower(login) = lower(%3);
insert into tavn.dict_order_paragraph (order_paragraph_id, order_paragraph_name, doc_paragraph,
  paragraph_type_id, school_id) values ('TPLPUPIL0001', 'Зарахування учня', %1, 2, 1);
insert into tavn.dict_order_instance_entity (instance_entity_id, order_entity_id,
  order_paragraph_id, number_instance) values ('TINSPUPIL001', 3, 'TPLPUPIL0001', 1);
insert into tavn.dict_order_paragraph_prm (order_par_order_prm_id, instance_entity_id,
  order_parameter_id, parameter_order) values
  ('TPRMPUPNAME1', 'TINSPUPIL001', 301, 2), ('TPRMPUPCLAS1', 'TINSPUPIL001', 304, 1),
  ('TPRMPUPREAS1', 'TINSPUPIL001', 305, 1), ('TPRMPUPBIRT1', 'TINSPUPIL001', 303, 1);
insert into tavn.order_paragraph_position (order_paragraph_id, position_id,
  order_position_operation_id, is_default) values ('TPLPUPIL0001', 1, 2, 1);
insert into tavn.order_tbl (order_id, order_descr, order_type_id, order_state_id, order_date,
  order_series, order_number, doc_header, doc_footer, school_id) values
  ('TORDPREP0001', 'Про зарахування', 'TORDTYPE0001', 1, timestamp '2026-09-01 00:00:00',
   'уч', '15', %4, %5, 1),
  ('TORDAPPR0001', 'Про переведення', 'TORDTYPE0001', 2, timestamp '2026-09-02 10:30:00',
   'Уч', '16', null, null, 1);
insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, priority,
  is_applied, paragraph_text) values
  ('TPARPREP0001', 'TORDPREP0001', 'TPLPUPIL0001', 1, 0, %1),
  ('TPARAPPR0001', 'TORDAPPR0001', 'TPLPUPIL0001', 1, 0, %1);
)")
      .arg(quoted(admissionRtf()), quoted(schoolUsers().admin), quoted(schoolUsers().teacher),
           quoted(simpleRtf("НАКАЗ № %НОМЕР від %ДАТА")), quoted(simpleRtf("Директор %ДИРЕКТОР")));
}

QString dbValue(const QString& sql) { return TestDatabase::instance().rows(sql).value(0); }
QStringList dbRows(const QString& sql) { return TestDatabase::instance().rows(sql); }

template <typename Form>
Form* lastChild(TfrmMainTavn& main) {
  Form* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) found = form;
  return found;
}

QString placed(const QString& text, const QList<QPair<QString, QString>>& values) {
  QTextDocument d;
  d.setPlainText(text);
  QTextCursor all(&d);
  SubstitutePlaceholders(all, values);
  return d.toPlainText();
}

// Puts the caret inside the first keyword item of the tag.
void caretOnItem(TDBRichViewEdit* edit, const QString& tag) {
  for (const TKeywordItem& item : edit->KeywordItems())
    if (item.Tag == tag) {
      QTextCursor caret(edit->document());
      caret.setPosition(item.From + 1);
      edit->setTextCursor(caret);
      edit->setFocus();
      return;
    }
  QFAIL(qPrintable("no item " + tag));
}

// Once the pupil picker shows: the classes' node, the pupil's row, a double click on it; the
// picker of a user without the right to the pupils is closed as he would close it.
void pickPupil(const QString& pupilId) {
  QTimer::singleShot(0, [pupilId] {
    auto* picker = qobject_cast<pupils::TfrmPupilTree*>(QApplication::activeModalWidget());
    if (!picker) return;
    tree::TisTree& tree = *picker->ftFilterTree();
    if (QTreeWidgetItem* classes = walk(tree, {"Класи"})) {
      tree.setCurrentItem(classes);
      picker->biRefreshTree()->trigger();
      (void)QTest::qWaitFor([picker] {
        return !picker->tmrRefresh()->isActive() &&
               (picker->odsList()->Active() || picker->ReadRefused());
      });
    }
    if (!picker->odsList()->Active() || !picker->odsList()->Locate("PUPIL_ID", {pupilId})) {
      picker->bbtnCancel()->click();
      return;
    }
    picker->dbgMainDblClick();
  });
}

// Gives the teacher's account exactly these operations (the rights' group roles follow), as
// an administrator's rights dialog would.
void teacherHolds(const QList<int>& operations) {
  QStringList values;
  for (int operation : operations) values << QString::number(operation);
  setUp(QString("delete from tavn.um_valid_user_operation where user_usergroup_id = "
                "(select user_usergroup_id from tavn.um_valid_user where lower(login) = "
                "lower('%1')); "
                "insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                "is_access) select u.user_usergroup_id, o, 1 from tavn.um_valid_user u, "
                "unnest('{%2}'::integer[]) o where lower(u.login) = lower('%1'); "
                "select pck_um_admin_shared.sync_admin_role()")
            .arg(schoolUsers().teacher, values.join(',')));
}

QStringList itemTexts(TDBRichViewEdit* edit) {
  QStringList out;
  for (const TKeywordItem& item : edit->KeywordItems()) {
    QTextCursor text(edit->document());
    text.setPosition(item.From);
    text.setPosition(item.To, QTextCursor::KeepAnchor);
    out << text.selectedText();
  }
  return out;
}

} // namespace

class TestOrders : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // The filling editor of the prepared order's paragraph, driven by the function while modal.
  void fill(const std::function<void(TfrmParagraphOrderEditor*)>& drive, bool viewOnly = false) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<TfrmParagraphOrderEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      shown = true;
      QVERIFY(QTest::qWaitForWindowActive(editor));
      const auto closeAtEnd = qScopeGuard([editor] {
        if (!editor->isVisible()) return;
        // Whatever the test left unsaved is not saved.
        ScopedDialogResponder dialogs;
        dialogs.answer(klarn::mrNo);
        editor->SetModalResult(klarn::mrCancel);
      });
      drive(editor);
    });
    ParagraphOrderEditorExecute("TORDPREP0001", "TPARPREP0001", "TPLPUPIL0001", QIcon(),
                                viewOnly);
    QVERIFY(shown);
  }

  // The user comes back to the register after a message (a dialog closed on the headless
  // platform leaves no window active): it reads its rows once it is the active window.
  void backTo(TfrmOrderTree* list) {
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_->form.get()));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget()))
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    list->ftFilterTree()->setFocus();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    prepareSchoolTests();
    pupils::RegisterPupilParts();
    orders::RegisterOrderParts();
    // The administrator reads the pupils' personal data as every administrator does.
    QCOMPARE(TestDatabase::instance().exec("select pck_um_admin_shared.sync_admin_role()"),
             QString());
  }

  void init() { main_ = newMainWindow(fixture()); }

  void cleanup() { main_.reset(); }

  // ---- the text ------------------------------------------------------------------------------

  void placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::newRow("every occurrence") << "№ %НОМЕР, ще %НОМЕР" << "№ 15, ще 15";
    QTest::newRow("letter case counts") << "%номер %Номер" << "%номер %Номер";
    QTest::newRow("a whole token, longest first")
        << "%НОМЕР_ДОГОВОРУ / %НОМЕР" << "Д-7 / 15";
    QTest::newRow("a null value takes it out") << "[%СЕРІЯ]" << "[]";
    QTest::newRow("a value naming a placeholder is not searched again")
        << "%НАЗВА" << "про %НАЗВА";
    QTest::newRow("inside a word") << "X%НОМЕРa X%НОМЕР." << "X%НОМЕРa X15.";
  }

  void placeholders() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QCOMPARE(placed(text, {{"%НОМЕР", "15"},
                           {"%СЕРІЯ", QString()},
                           {"%НАЗВА", "про %НАЗВА"},
                           {"%НОМЕР_ДОГОВОРУ", "Д-7"}}),
             result);
  }

  // A placeholder split over two differently formatted runs is not one.
  void placeholderInTwoRunsStays() {
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("%НО");
    c.insertText("МЕР", bold);
    QTextCursor all(&d);
    SubstitutePlaceholders(all, {{"%НОМЕР", "15"}});
    QCOMPARE(d.toPlainText(), QString("%НОМЕР"));
  }

  // The margin text: an empty one is the view's first margins, the pairs stand in any order,
  // and 21.0 cm is 794 pixels at 96 pixels an inch (halves to the even neighbour).
  void docMargins() {
    QCOMPARE(TDocMargins::Parse(QString()).Text(), QString("L=5,R=5,T=5,B=5,M=0"));
    QCOMPARE(TDocMargins::Parse("M=794,B=1,T=2,R=3,L=4").Text(),
             QString("L=4,R=3,T=2,B=1,M=794"));
    QCOMPARE(TDocMargins::Parse("L=x,R=9").Text(), QString("L=5,R=9,T=5,B=5,M=0"));
    QCOMPARE(CmToPixels(21.0, 96), 794);
    QCOMPARE(PixelsToCm(5, 96), 0);
    QCOMPARE(PixelsToCm(794, 96), 21);
    QCOMPARE(CmToPixels(0.5, 2.54 * 5), 2);  // 2.5 -> 2
  }

  // ---- the paragraph filling ---------------------------------------------------------------

  // A pupil chosen for the instance fills every keyword item of it, the table's too; a null
  // column gives "[нема даних]"; saving writes one row per attribute and the text.
  void chosenPupilFillsEveryItem() {
    logOn(**main_, schoolUsers().admin);
    setUp("update tavn.pupil set date_of_birth = null where pupil_id = 'TPPLORD00001'");
    const QString name = "Ґудзь Олена Іванівна";
    fill([&](TfrmParagraphOrderEditor* editor) {
      QCOMPARE(editor->windowTitle(), QString("Параграф наказу"));
      caretOnItem(editor->dbTemplParText(), "TPRMPUPNAME1");
      editor->UpdatePopupItems();
      QVERIFY(editor->ppiSelectEntityValue()->isVisible());
      QVERIFY(!editor->ppiAddTable()->isVisible());
      pickPupil("TPPLORD00001");
      editor->ppiSelectEntityValue()->trigger();
      QCOMPARE(itemTexts(editor->dbTemplParText()),
               (QStringList{name, "5-А", name, "[нема даних]", "[нема даних]"}));
      ScopedDialogResponder dialogs;
      QTest::mouseClick(editor->bbtnSave(), Qt::LeftButton);
      QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    });
    QCOMPARE(dbRows("select order_par_order_param_id || '=' || coalesce(parameter_value, '') || "
                    "'=' || coalesce(parameter_text, '') from tavn.order_paragraph_parameter "
                    "where paragraph_id = 'TPARPREP0001' order by 1"),
             (QStringList{"TPRMPUPBIRT1=TPPLORD00001=[нема даних]",
                          "TPRMPUPCLAS1=TDEPORD00001=5-А",
                          "TPRMPUPNAME1=TPPLORD00001=" + name,
                          "TPRMPUPREAS1=TPPLORD00001=[нема даних]"}));
    const QString text = dbValue("select paragraph_text from tavn.order_paragraph where "
                                 "paragraph_id = 'TPARPREP0001'");
    QTextDocument stored;
    QVERIFY(richtext::ReadRtf(text.toLatin1(), stored).ok);
    QCOMPARE(stored.toPlainText().count(name), 2);
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Orders name pupils and employees: a user without the orders' right is not shown the
  // register (he is told why) and the server refuses him the orders' tables; "Накази" alone
  // (without the pupils' and the staff's rights it depends on, as an administrator's plain SQL
  // could leave it) opens nothing either; with all three he reads them. The pupils' value
  // query of a paragraph needs the pupils' right as well.
  void readingOrdersNeedsItsRightAndItsMasters() {
    const auto teacherRights = qScopeGuard([] { teacherHolds({}); });
    logOn(**main_, schoolUsers().teacher);
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QVERIFY(clickMenuItem(**main_, "biOrders"));
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.startsWith("Накази переглядають лише користувачі з правом"),
               qPrintable(dialogs.last().text));
      QVERIFY(!openChild<TfrmOrderTree>(**main_));
    }
    const auto reads = [](const QString& table) {
      OtherWorkstation teacher(schoolUsers().teacher);
      return teacher.exec("select * from tavn." + table);
    };
    const QStringList tables{"order_tbl", "order_paragraph", "order_paragraph_parameter",
                             "order_approve", "order_state_move"};
    for (const QString& table : tables)
      QVERIFY2(reads(table).contains("permission denied"), qPrintable(table));
    teacherHolds({12});
    for (const QString& table : tables)
      QVERIFY2(reads(table).contains("permission denied"), qPrintable(table));
    teacherHolds({12, 2, 6});
    for (const QString& table : tables)
      QVERIFY2(reads(table).isEmpty(), qPrintable(table + ": " + reads(table)));
    teacherHolds({});
    OtherWorkstation teacher(schoolUsers().teacher);
    const QString query = dbValue("select select_sql from tavn.dict_order_entity where "
                                  "order_entity_id = 3");
    const QString refused =
        teacher.exec(QString(query).replace(":entity_id", "'TPPLORD00001'", Qt::CaseInsensitive));
    QVERIFY2(refused.contains("permission denied"), qPrintable(refused));
  }

  // One attribute's value: a text prompt for a text, a date prompt for a date; the editable
  // end of a value; a refused save (another user saved the paragraph) keeps the text and the
  // values chosen.
  void oneValueAndARefusedSave() {
    logOn(**main_, schoolUsers().admin);
    fill([&](TfrmParagraphOrderEditor* editor) {
      caretOnItem(editor->dbTemplParText(), "TPRMPUPREAS1");
      editor->UpdatePopupItems();
      QVERIFY(editor->ppiSelectPropValue()->isVisible());
      bool prompted = false;
      QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<controls::TfrmAskString*>(QApplication::activeModalWidget());
        if (!prompt) return;
        prompted = true;
        QLineEdit* text = prompt->findChild<QLineEdit*>();
        text->selectAll();
        typeText(text, "заява батьків");
        QTest::mouseClick(prompt->bbtnSave(), Qt::LeftButton);
      });
      editor->ppiSelectPropValue()->trigger();
      QVERIFY(prompted);
      QCOMPARE(itemTexts(editor->dbTemplParText()).value(3), QString("заява батьків"));

      OtherWorkstation other(schoolUsers().admin);
      const QString version = dbValue(
          "select xmin::text from tavn.order_paragraph where paragraph_id = 'TPARPREP0001'");
      QCOMPARE(other.exec("call pck_order.order_paragraph_change_text('TPARPREP0001', "
                          "'{\\rtf1 other\\par}', '" + version + "', null)"),
               QString());
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::mouseClick(editor->bbtnSave(), Qt::LeftButton);
      QVERIFY2(dialogs.texts().join('\n').contains("змінено або видалено"),
               qPrintable(dialogs.texts().join('\n')));
      QVERIFY(editor->isVisible());
      QCOMPARE(itemTexts(editor->dbTemplParText()).value(3), QString("заява батьків"));
      QCOMPARE(NodeData(editor->AttributeNode("TPRMPUPREAS1"))->Value().ValueText,
               QString("заява батьків"));
      QVERIFY(!dmMain->ossnMain->InTransaction());
    });
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph_parameter where "
                     "paragraph_id = 'TPARPREP0001'"),
             QString("0"));
  }

  // A free text longer than 80 characters is stored whole, as the paragraph shows it.
  void longValueStoredWhole() {
    logOn(**main_, schoolUsers().admin);
    const QString reason = "заява батьків від 28.08.2026 та довідка про стан здоров'я "
                           "дитини, видана сімейним лікарем амбулаторії № 3";
    QVERIFY(reason.size() > 80);
    fill([&](TfrmParagraphOrderEditor* editor) {
      caretOnItem(editor->dbTemplParText(), "TPRMPUPREAS1");
      QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<controls::TfrmAskString*>(QApplication::activeModalWidget());
        if (!prompt) return;
        QLineEdit* text = prompt->findChild<QLineEdit*>();
        text->selectAll();
        typeText(text, reason);
        QTest::mouseClick(prompt->bbtnSave(), Qt::LeftButton);
      });
      editor->ppiSelectPropValue()->trigger();
      QCOMPARE(itemTexts(editor->dbTemplParText()).value(3), reason);
      ScopedDialogResponder dialogs;
      QTest::mouseClick(editor->bbtnSave(), Qt::LeftButton);
      QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    });
    QCOMPARE(dbValue("select parameter_text from tavn.order_paragraph_parameter where "
                     "paragraph_id = 'TPARPREP0001' and order_par_order_param_id = "
                     "'TPRMPUPREAS1'"),
             reason);
  }

  // The filling editor shows its toolbar; the right button's menu acts on the keyword clicked,
  // not on the one where the caret stood; a double click on a pupil's keyword opens the pupil
  // picker over the editor (also after the pupil list, kept as a child of the main window,
  // was closed in the corner of the main window's area) and the pupil chosen fills it.
  void clickedKeywordIsChosen() {
    logOn(**main_, schoolUsers().admin);
    (*main_)->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_->form.get()));
    QVERIFY(clickMenuItem(**main_, "biPupil"));
    auto* list = openChild<pupils::TfrmPupilTree>(**main_);
    QVERIFY(list && list->MdiSubWindow());
    list->MdiSubWindow()->setGeometry(0, 0, 420, 300);
    list->MdiSubWindow()->close();
    QTRY_VERIFY(!openChild<pupils::TfrmPupilTree>(**main_));

    fill([&](TfrmParagraphOrderEditor* editor) {
      QToolBar* toolbar = editor->tbtView();
      QVERIFY(toolbar && toolbar->isVisible());
      QStringList shown;
      for (QAction* action : toolbar->actions())
        if (QWidget* button = toolbar->widgetForAction(action); button && button->isVisible())
          shown << action->text();
      for (const char* item : {"Вліво", "По центру", "Вправо", "По ширині", "Шрифт",
                               "Видалити екземпляр сутності"})
        QVERIFY2(shown.contains(QString::fromUtf8(item)), qPrintable(shown.join(", ")));

      TDBRichViewEdit* text = editor->dbTemplParText();
      caretOnItem(text, "TPRMPUPCLAS1");
      const QPoint reason = pointOnItem(text, "TPRMPUPREAS1");
      QContextMenuEvent rightClick(QContextMenuEvent::Mouse, reason,
                                   text->viewport()->mapToGlobal(reason));
      QApplication::sendEvent(text->viewport(), &rightClick);
      QTRY_VERIFY(editor->ppEditMenu()->isVisible());
      QCOMPARE(text->KeywordItemAtCaret().Tag, QString("TPRMPUPREAS1"));
      QVERIFY(editor->ppiSelectPropValue()->isVisible());
      QString offered;
      QTimer::singleShot(0, [&] {
        auto* prompt = qobject_cast<controls::TfrmAskString*>(QApplication::activeModalWidget());
        if (!prompt) return;
        QLineEdit* edit = prompt->findChild<QLineEdit*>();
        offered = edit->text();
        edit->selectAll();
        typeText(edit, "заява батьків");
        QTest::mouseClick(prompt->bbtnSave(), Qt::LeftButton);
      });
      editor->ppEditMenu()->close();
      editor->ppiSelectPropValue()->trigger();
      QCOMPARE(offered, QString("Учень1.Підстава"));
      QCOMPARE(itemTexts(text),
               (QStringList{"Учень1.ПІБ", "Учень1.Клас", "Учень1.ПІБ", "заява батьків",
                            "Учень1.Дата народження"}));

      editor->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(editor));
      QRect pickerPlace;
      QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<pupils::TfrmPupilTree*>(QApplication::activeModalWidget()))
          pickerPlace = picker->frameGeometry();
      });
      pickPupil("TPPLORD00001");
      QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, pointOnItem(text, "TPRMPUPNAME1"));
      QVERIFY(pickerPlace.isValid());
      const QPoint off = pickerPlace.center() - editor->frameGeometry().center();
      QVERIFY2(off.manhattanLength() <= 20,
               qPrintable(QString("picker at %1,%2, editor at %3,%4")
                              .arg(pickerPlace.x()).arg(pickerPlace.y())
                              .arg(editor->frameGeometry().x()).arg(editor->frameGeometry().y())));
      QCOMPARE(itemTexts(text).value(0), QString("Ґудзь Олена Іванівна"));
    });
  }

  // ---- the order editor ---------------------------------------------------------------------

  // The assembled text: the header, an empty line, the paragraph, the footer on the next
  // line; placeholders of the order's fields and of the text parameters filled.
  void editorAssemblesTheText() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QString("Редагування. Наказ № 15 від 01.09.2026"));
    editor->pcMain()->setCurrentWidget(editor->tsOrder());
    const QStringList lines = editor->reOrderText()->toPlainText().split('\n');
    QVERIFY2(lines.value(0) == "НАКАЗ № 15 від 01.09.2026", qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(1), QString());
    QVERIFY2(lines.value(2).startsWith("Зарахувати Учень1.ПІБ до Учень1.Клас з 01.09.2026."),
             qPrintable(lines.join('\n')));
    QVERIFY2(lines.last().startsWith("Директор " + dbValue("select pck_setting.get_school_director()")),
             qPrintable(lines.join('\n')));
    QVERIFY(editor->reOrderText()->isReadOnly());
    // Opened again, the same window comes forward.
    QVERIFY(!OrderExecute("TORDPREP0001"));
  }

  // The assembled text has the order's margins and maximum width, and keeps them when it is
  // assembled again (each time the text is made anew) on coming back to its tab.
  void assembledTextKeepsTheMargins() {
    setUp("update tavn.order_tbl set doc_margin = 'L=38,R=19,T=30,B=12,M=794' "
          "where order_id = 'TORDPREP0001'");
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    (*main_)->show();
    QVERIFY(QTest::qWaitForWindowExposed(main_->form.get()));
    QVERIFY(editor->isVisible());
    const auto clickTab = [&](QWidget* page) {
      QTabBar* tabs = editor->pcMain()->tabBar();
      const int index = editor->pcMain()->indexOf(page);
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
      QCOMPARE(editor->pcMain()->currentWidget(), page);
    };
    clickTab(editor->tsOrder());
    for (int round = 0; round < 2; ++round) {
      TDBRichViewEdit* text = editor->reOrderText();
      const QTextFrameFormat frame = text->document()->rootFrame()->frameFormat();
      QCOMPARE(frame.leftMargin(), 38.0);
      QCOMPARE(frame.rightMargin(), 19.0);
      QCOMPARE(frame.topMargin(), 30.0);
      QCOMPARE(frame.bottomMargin(), 12.0);
      QCOMPARE(text->lineWrapMode(), QTextEdit::FixedPixelWidth);
      QCOMPARE(text->lineWrapColumnOrWidth(), 794);
      QVERIFY(text->toPlainText().startsWith("НАКАЗ № 15 від 01.09.2026"));
      if (round > 0) break;
      const QPointer<QTextFrame> before = text->document()->rootFrame();
      clickTab(editor->pcMain()->widget(1));
      clickTab(editor->tsOrder());
      QVERIFY(!before);  // assembled anew
    }
  }

  // The editor shows the picture of "Накази" as its icon (not the toolkit's), which the
  // paragraph filling takes over.
  void editorHasTheOrdersIcon() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    QVERIFY(!editor->windowIcon().isNull());
    QCOMPARE(editor->windowIcon().pixmap(16).toImage(),
             (*main_)->biOrders->icon().pixmap(16).toImage());
  }

  // "Друк" opens the preview with no printer installed, and the order is saved from it as a
  // PDF. Set to 3 cm on the left and 1.5 cm on the right ("L=113,R=57"), the PDF's text
  // (measured by pdftotext) starts 31 mm from the page's left edge and its justified lines end
  // 16 mm from the right one: the order's margins inside the printer's 1 mm. The paragraph's
  // values print in the words' own font, and the PDF holds no link to an attribute's key.
  void printedOrderKeepsItsMargins() {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
      QSKIP("pdftotext is not installed; scripts/setup installs poppler-utils");
    setUp("update tavn.order_tbl set doc_margin = 'L=113,R=57,T=38,B=38,M=794', doc_header = " +
          quoted(justifiedRtf()) + " where order_id = 'TORDPREP0001'");
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    // The values look like the words around them and link nowhere.
    QTextDocument* text = editor->reOrderText()->document();
    bool valueSeen = false;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
      QStringList looks;
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        QVERIFY2(!it.fragment().charFormat().isAnchor(), qPrintable(it.fragment().text()));
        looks << look(it.fragment().charFormat());
        valueSeen = valueSeen || it.fragment().text().contains("Учень1.Клас");
      }
      looks.removeDuplicates();
      if (block.text().startsWith("Зарахувати"))
        QVERIFY2(looks.size() == 1, qPrintable(looks.join(" | ")));
    }
    QVERIFY(valueSeen);

    QVERIFY(editor->biPrint()->isEnabled());
    // The user's home, where the preview offers to save (he has no folder of documents).
    QTemporaryDir folder;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(folder.path()));
    const auto homeBack = qScopeGuard([home] { qputenv("HOME", home); });
    const QString pdf = folder.filePath("Наказ № 15 від 01.09.2026.pdf");
    bool previewed = false;
    QString asked;
    QTimer::singleShot(0, [&] {
      auto* preview = qobject_cast<TfrmOrderPrnPreview*>(QApplication::activeModalWidget());
      if (!preview) return;
      previewed = true;
      const auto closeAtEnd = qScopeGuard([preview] {
        if (preview->isVisible()) preview->bbtnCancel()->click();
      });
      QCOMPARE(preview->windowTitle(), QString("Попередній перегляд наказу № 15 від 01.09.2026"));
      // The order's picture, not the toolkit's.
      QCOMPARE(preview->windowIcon().pixmap(16).toImage(),
               editor->windowIcon().pixmap(16).toImage());
      QVERIFY(preview->PageCount() >= 1);
      // The name offered is taken with Enter.
      ScopedDialogResponder dialogs;
      dialogs.then([&](const klarn::ShownDialog& shown) {
        auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name) return klarn::DialogReply::close();
        asked = dialog->windowTitle() + ": " + name->text();
        QTest::keyClick(name, Qt::Key_Return);
        return klarn::DialogReply::handled();
      });
      QTest::mouseClick(preview->btnSavePdf(), Qt::LeftButton);
      QVERIFY2(dialogs.count() == 1 && dialogs.problems().isEmpty(),
               qPrintable(dialogs.texts().join('\n') + dialogs.problems().join('\n')));
    });
    editor->biPrint()->trigger();
    QVERIFY(previewed);
    QCOMPARE(asked, QString("Зберегти наказ у PDF: Наказ № 15 від 01.09.2026.pdf"));
    QVERIFY2(QFile::exists(pdf), qPrintable(QDir(folder.path()).entryList().join(", ")));

    const QList<PdfWord> words = pdfWords(pdftotext, pdf);
    QVERIFY(words.size() > 40);
    double left = 1e9;
    double right = 0;
    for (const PdfWord& word : words) {
      left = qMin(left, word.xMin);
      right = qMax(right, word.xMax);
    }
    const double mm = 72 / 25.4;
    QVERIFY2(qAbs(left - 31 * mm) < 1.5, qPrintable(QString("left %1 pt").arg(left)));
    QVERIFY2(qAbs(right - (210 - 16) * mm) < 1.5, qPrintable(QString("right %1 pt").arg(right)));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("TPRMPUP"));
  }

  // The printer chosen: the one the settings name when it is installed, else the first one
  // installed; none without printers.
  void printerChosen_data() {
    QTest::addColumn<QString>("named");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("named and installed") << "HP" << QStringList{"Canon", "HP"} << "HP";
    QTest::newRow("named, not installed") << "HP" << QStringList{"Canon", "Epson"} << "Canon";
    QTest::newRow("none named") << "" << QStringList{"Canon"} << "Canon";
    QTest::newRow("none installed") << "HP" << QStringList{} << "";
  }

  void printerChosen() {
    QFETCH(QString, named);
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(ChooseOrderPrinter(named, installed), chosen);
  }

  // An order's number is the school's own in its series and year, on the server whoever
  // writes: another order's number is refused in the server's words (letter case and blanks
  // at the ends not counting); the same number in another series or year is taken.
  void orderNumberInItsSeriesAndYear_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the same") << "Уч" << "16" << "2026-12-31" << true;
    QTest::newRow("letter case and blanks") << " уЧ " << "16 " << "2026-01-01" << true;
    QTest::newRow("another series") << "ВК" << "16" << "2026-09-02" << false;
    QTest::newRow("no series") << "" << "16" << "2026-09-02" << false;
    QTest::newRow("another year") << "Уч" << "16" << "2027-01-01" << false;
  }

  void orderNumberInItsSeriesAndYear() {
    QFETCH(QString, series);
    QFETCH(QString, number);
    QFETCH(QString, date);
    QFETCH(bool, refused);
    OtherWorkstation other(schoolUsers().admin);
    const QString error = other.exec(
        QString("call pck_order.order_insert(null, 'TORDNEW00001', 'TORDTYPE0001', 1, "
                "timestamp '%1', null, %2, null, null, %3, 'Нове', 0, 0, null, null)")
            .arg(date, series.isEmpty() ? "null" : quoted(series), quoted(number)));
    if (refused)
      QVERIFY2(error.contains("Наказ № 16 серії «Уч» за 2026 рік уже є (від 02.09.2026"),
               qPrintable(error));
    else
      QCOMPARE(error, QString());
    QCOMPARE(dbValue("select count(*) from tavn.order_tbl where order_id = 'TORDNEW00001'"),
             QString(refused ? "0" : "1"));
  }

  // The editor's save of a number another order has is refused with the server's words and
  // keeps what was typed; two sessions giving one number at once: the second waits for the
  // first and is refused once it has saved.
  void usedNumberRefusedAlsoWhenRacing() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    editor->edOrderNumber()->selectAll();
    typeText(editor->edOrderNumber(), "16");
    editor->edOrderSeries()->selectAll();
    typeText(editor->edOrderSeries(), "УЧ");
    QVERIFY(editor->biSave()->isEnabled());
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      editor->biSave()->trigger();
      QVERIFY2(dialogs.texts().join('\n').contains("уже є"),
               qPrintable(dialogs.texts().join('\n')));
    }
    QCOMPARE(editor->edOrderNumber()->text(), QString("16"));
    QVERIFY(editor->biSave()->isEnabled());
    QCOMPARE(dbValue("select order_number from tavn.order_tbl where order_id = 'TORDPREP0001'"),
             QString("15"));

    const auto insert = [](const QString& id) {
      return QString("call pck_order.order_insert(null, '%1', 'TORDTYPE0001', 1, "
                     "timestamp '2026-10-01', null, 'Р', null, null, '77', 'Нове', 0, 0, null, "
                     "null)")
          .arg(id);
    };
    OtherWorkstation first(schoolUsers().admin);
    OtherWorkstation second(schoolUsers().admin);
    QCOMPARE(first.exec("begin; " + insert("TORDRACE0001")), QString());
    QString secondError;
    std::thread racing([&] { secondError = second.exec(insert("TORDRACE0002")); });
    const auto secondWaits = [] {
      return dbValue("select count(*) from pg_stat_activity where wait_event_type = 'Lock' and "
                     "query like '%TORDRACE0002%'") == "1";
    };
    const bool waited = QTest::qWaitFor(secondWaits, 10000);
    QCOMPARE(first.exec("commit"), QString());
    racing.join();
    QVERIFY(waited);
    QVERIFY2(secondError.contains("уже є"), qPrintable(secondError));
    QCOMPARE(dbValue("select count(*) from tavn.order_tbl where order_number = '77'"),
             QString("1"));
  }

  // An order without paragraphs: the header, one line break, the footer.
  void orderWithoutParagraphs() {
    setUp("delete from tavn.order_paragraph where order_id = 'TORDPREP0001'");
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    QCOMPARE(editor->reOrderText()->toPlainText().split('\n').size(), 2);
  }

  // The server refuses every change of an order under approval, also to plain SQL; the editor
  // shows it view-only.
  void orderUnderApprovalIsRefused() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDAPPR0001");
    QVERIFY(editor);
    QVERIFY(editor->windowTitle().startsWith("Перегляд."));
    editor->pcMain()->setCurrentWidget(editor->tsParagraph());
    QVERIFY(!editor->biAdd()->isEnabled());
    QVERIFY(!editor->biRemove()->isEnabled());
    OtherWorkstation other(schoolUsers().admin);
    for (const QString& call :
         {QString("call pck_order.order_access_against_status('TORDAPPR0001')"),
          QString("call pck_order.order_paragraph_delete('TPARAPPR0001', '%1')")
              .arg(dbValue("select xmin::text from tavn.order_paragraph where paragraph_id = "
                           "'TPARAPPR0001'")),
          QString("call pck_order.order_parameter_delete('TPARAPPR0001')")}) {
      const QString refused = other.exec(call);
      QVERIFY2(refused.contains("вже не готується"), qPrintable(call + ": " + refused));
    }
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph where order_id = "
                     "'TORDAPPR0001'"),
             QString("1"));
  }

  // A paragraph removed in the client is written by the next add, which commits the
  // paragraphs first; the new one takes the highest priority + 1.
  void removalWrittenByALaterAdd() {
    logOn(**main_, schoolUsers().admin);
    setUp("insert into tavn.order_paragraph (paragraph_id, order_id, order_paragraph_id, "
          "priority, is_applied, paragraph_text) values ('TPARPREP0002', 'TORDPREP0001', "
          "'TPLPUPIL0001', 5, 0, '{\\rtf1 x\\par}')");
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    editor->pcMain()->setCurrentWidget(editor->tsParagraph());
    QVERIFY(editor->dmOrder()->odsParagraph()->Locate("PARAGRAPH_ID", {"TPARPREP0001"}));
    editor->biRemove()->trigger();
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph where order_id = "
                     "'TORDPREP0001'"),
             QString("2"));
    QTimer::singleShot(0, [] {
      QWidget* picker = QApplication::activeModalWidget();
      if (auto* save = picker ? picker->findChild<QPushButton*>("bbtnSave") : nullptr)
        QTest::mouseClick(save, Qt::LeftButton);
    });
    editor->biAdd()->trigger();
    QCOMPARE(dbRows("select priority from tavn.order_paragraph where order_id = "
                    "'TORDPREP0001' order by priority"),
             (QStringList{"5", "6"}));
  }

  // Both ways of saving keep the header and the footer: "Зберегти", and "Так" to the question
  // on closing; another user's save meanwhile refuses ours and every edit stays.
  void savesKeepHeaderFooterAndRefuseStaleWrites() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    editor->pcMain()->setCurrentWidget(editor->tsHeader());
    editor->dbrelHeader()->setFocus();
    editor->dbrelHeader()->moveCursor(QTextCursor::End);
    typeText(editor->dbrelHeader(), " (копія)");
    QVERIFY(editor->biSave()->isEnabled());
    ScopedDialogResponder dialogs;
    editor->biSave()->trigger();
    QCOMPARE(dialogs.count(), 0);
    const auto header = [] {
      QTextDocument d;
      richtext::ReadRtf(dbValue("select doc_header from tavn.order_tbl where order_id = "
                                "'TORDPREP0001'")
                            .toLatin1(),
                        d);
      return d.toPlainText();
    };
    QCOMPARE(header(), QString("НАКАЗ № %НОМЕР від %ДАТА (копія)"));
    QCOMPARE(dbValue("select doc_margin from tavn.order_tbl where order_id = 'TORDPREP0001'"),
             QString("L=5,R=5,T=5,B=5,M=0"));

    // Another user saves first: ours is refused and stays in the window.
    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("call pck_order.order_update('TORDPREP0001', 'TORDTYPE0001', 1, "
                        "timestamp '2026-09-01 00:00:00', null, 'уч', null, null, '99', "
                        "'Інша назва', 0, 0, null, '" +
                        dbValue("select xmin::text from tavn.order_tbl where order_id = "
                                "'TORDPREP0001'") +
                        "', null)"),
             QString());
    editor->pcMain()->setCurrentWidget(editor->tsFooter());
    editor->dbrelFooter()->setFocus();
    editor->dbrelFooter()->moveCursor(QTextCursor::End);
    typeText(editor->dbrelFooter(), " підпис");
    QVERIFY(editor->biSave()->isEnabled());
    dialogs.answer(klarn::mrOk);
    editor->biSave()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("змінено або видалено"),
             qPrintable(dialogs.texts().join('\n')));
    QVERIFY(editor->dbrelFooter()->toPlainText().endsWith(" підпис"));
    QVERIFY(editor->biSave()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // ---- the register, the wizard, the search and the approval ------------------------------

  // The register's items follow the state; 1→2→1→2 with the branch message each time; the
  // director signs; execution by an administrator accepts the order (3).
  void registerMovesAnOrderThroughItsStates() {
    logOn(**main_, schoolUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biOrders"));
    auto* list = openChild<TfrmOrderTree>(**main_);
    QVERIFY(list);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Стан наказу"}));
    QTRY_COMPARE(listedRows(*list, "ORDER_ID").size(), 2);
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    QVERIFY(list->biEdit()->isEnabled() && list->biDelete()->isEnabled());
    QVERIFY(list->biToAjust()->isEnabled() && !list->biToPrepared()->isEnabled());
    QVERIFY(!list->biOrderExecution()->isEnabled());
    ScopedDialogResponder dialogs;
    const auto move = [&](forms::TTBItem* item, const QString& branch) {
      dialogs.answer(klarn::mrOk);
      item->trigger();
      QVERIFY2(dialogs.last().text ==
                   "Наказ змінив статус і буде переміщений до гілки \"" + branch + "\".",
               qPrintable(dialogs.texts().join('\n')));
      backTo(list);
      QVERIFY(listedRows(*list, "ORDER_ID").contains("TORDPREP0001"));
      QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    };
    move(list->biToAjust(), "Узгоджується");
    QVERIFY(list->biToPrepared()->isEnabled() && list->biOrderExecution()->isEnabled());
    QVERIFY(!list->biEdit()->isEnabled());
    move(list->biToPrepared(), "Готується");
    move(list->biToAjust(), "Узгоджується");
    // Not signed yet: the server's own words.
    dialogs.answer(klarn::mrOk);
    list->biOrderExecution()->trigger();
    QVERIFY2(dialogs.last().text.contains("Наказ не підписано"), qPrintable(dialogs.last().text));
    QCOMPARE(dbValue("select order_state_id from tavn.order_tbl where order_id = "
                     "'TORDPREP0001'"),
             QString("2"));
    // The director signs in the approval window.
    QVERIFY(list->biApprove()->isEnabled());
    QTimer::singleShot(0, [] {
      auto* window = qobject_cast<TfrmOrderApprove*>(QApplication::activeModalWidget());
      if (window) QTest::mouseClick(window->bbtnSave(), Qt::LeftButton);
    });
    list->biApprove()->trigger();
    QCOMPARE(dbValue("select position_id || ':' || employee_id from tavn.order_approve where "
                     "order_id = 'TORDPREP0001'"),
             QString("1:TEMPDIRECT01"));
    // Parameters not filled yet: refused in the server's words, then filled and executed.
    dialogs.answer(klarn::mrOk);
    list->biOrderExecution()->trigger();
    QVERIFY2(dialogs.last().text.contains("Не заповнено параметри"), qPrintable(dialogs.last().text));
    setUp("insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, "
          "paragraph_id, order_par_order_param_id, parameter_value, parameter_text) "
          "select 'TOPP0000000' || n, 'TPARPREP0001', t, 'X', 'значення' from "
          "(values (1, 'TPRMPUPNAME1'), (2, 'TPRMPUPCLAS1'), (3, 'TPRMPUPREAS1'), "
          "(4, 'TPRMPUPBIRT1')) v(n, t)");
    dialogs.answer(klarn::mrOk);
    list->biOrderExecution()->trigger();
    QCOMPARE(dialogs.last().text, QString("Наказ успішно проведено."));
    QCOMPARE(dbValue("select order_state_id || ':' || (approve_date is not null) from "
                     "tavn.order_tbl where order_id = 'TORDPREP0001'"),
             QString("3:true"));
    // Every move is kept with the order: who and when; the register shows the last.
    const QString admin = schoolUsers().admin.toLower();
    QCOMPARE(dbRows("select from_state_id || '>' || to_state_id || ':' || moved_by from "
                    "tavn.order_state_move where order_id = 'TORDPREP0001' order by rowid"),
             (QStringList{"1>2:" + admin, "2>1:" + admin, "1>2:" + admin, "2>3:" + admin}));
    backTo(list);
    QVERIFY(listedRows(*list, "ORDER_ID").contains("TORDPREP0001"));
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    QCOMPARE(list->odsList()->FieldByName("STATE_MOVED_BY")->AsString(), admin);
    QVERIFY(!list->odsList()->FieldByName("STATE_MOVED_AT")->IsNull());
    QVERIFY(!list->bsiOrderState()->isEnabled());
  }

  // Another workstation changed the order after the register read it: sending it to approval
  // is refused with the common message, the order stays where it was; read anew, it moves.
  void orderChangedMeanwhileIsNotMoved() {
    logOn(**main_, schoolUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biOrders"));
    auto* list = openChild<TfrmOrderTree>(**main_);
    QVERIFY(list);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Стан наказу"}));
    QTRY_COMPARE(listedRows(*list, "ORDER_ID").size(), 2);
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    setUp("update tavn.order_tbl set order_descr = 'Змінено на іншому місці' "
          "where order_id = 'TORDPREP0001'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    list->biToAjust()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("змінено або видалено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(dbValue("select order_state_id from tavn.order_tbl where order_id = "
                     "'TORDPREP0001'"),
             QString("1"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    backTo(list);
    list->Refresh();
    QTRY_VERIFY(list->odsList()->Active());
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    dialogs.answer(klarn::mrOk);
    list->biToAjust()->trigger();
    QCOMPARE(dbValue("select order_state_id from tavn.order_tbl where order_id = "
                     "'TORDPREP0001'"),
             QString("2"));
  }

  // Signing for a position the user does not hold, executing without administration, and
  // signing by a user who holds no approving position: all refused by the server.
  void serverChecksPositionsAndRights() {
    OtherWorkstation deputy(schoolUsers().teacher);
    // The order as the register read it.
    const QString version =
        dbValue("select xmin::text from tavn.order_tbl where order_id = 'TORDAPPR0001'");
    QString refused =
        deputy.exec("call pck_order.approve_order('TORDAPPR0001', 1, '" + version + "')");
    QVERIFY2(refused.contains("посаду, яку ви обіймаєте"), qPrintable(refused));
    refused = deputy.exec("select pck_order_checker.order_execution('TORDAPPR0001', '" +
                          version + "')");
    QVERIFY2(refused.contains("ORA-20111") || refused.contains("адміністратор"),
             qPrintable(refused));
    refused = deputy.exec("call pck_order.approve_order('TORDAPPR0001', 2, '" + version + "')");
    QVERIFY2(refused.contains("не підписує"), qPrintable(refused));
    QCOMPARE(dbValue("select count(*) from tavn.order_approve"), QString("0"));
  }

  // The register's items follow the rights: a reader of the orders (the deputy with "Накази"
  // and the pupils' and staff's rights, not "Підготовка наказів") makes, edits, deletes and
  // moves none, executes none, and opens an order for reading only; the server refuses him
  // each of those writes. With "Підготовка наказів" the items come back, execution still not.
  void registerItemsFollowTheRights() {
    const auto teacherRights = qScopeGuard([] { teacherHolds({}); });
    teacherHolds({12, 2, 6});
    logOn(**main_, schoolUsers().teacher);
    QVERIFY(clickMenuItem(**main_, "biOrders"));
    auto* list = openChild<TfrmOrderTree>(**main_);
    QVERIFY(list);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Стан наказу"}));
    QTRY_COMPARE(listedRows(*list, "ORDER_ID").size(), 2);
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    QVERIFY(list->tbiSearch()->isEnabled());
    for (forms::TTBItem* item : {list->tbiWizard(), list->biEdit(), list->biDelete(),
                                 list->biToAjust(), list->biOrderExecution()})
      QVERIFY2(!item->isEnabled(), qPrintable(item->objectName()));
    QVERIFY(!list->bsiOrderState()->isEnabled());
    {
      grids::TDBGridComboEh* grid = list->dbgMain();
      const QPoint cell =
          grid->visualRect(grid->model()->index(list->odsList()->CurrentIndex(), 0)).center();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    }
    auto* editor = lastChild<TfrmOrder>(**main_);
    QVERIFY(editor);
    QVERIFY(editor->OrderViewOnly());
    QVERIFY2(editor->windowTitle().startsWith("Перегляд.") &&
                 editor->windowTitle().contains("немає права \"Підготовка наказів\""),
             qPrintable(editor->windowTitle()));
    editor->close();
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDAPPR0001"}));
    QVERIFY(!list->biToPrepared()->isEnabled());
    OtherWorkstation deputy(schoolUsers().teacher);
    const QString version =
        dbValue("select xmin::text from tavn.order_tbl where order_id = 'TORDPREP0001'");
    const QString underApproval =
        dbValue("select xmin::text from tavn.order_tbl where order_id = 'TORDAPPR0001'");
    for (const QString& call :
         {"call pck_order.un_adjust_order('TORDAPPR0001', '" + underApproval + "')",
          "call pck_order.approve_order('TORDPREP0001', null, '" + version + "')",
          "call pck_order.order_delete('TORDPREP0001', '" + version + "')",
          QString("call pck_order.order_insert(o_doa__rowid => null, i_order_id => "
                  "'TORDNEW00001', i_type_id => 'TORDTYPE0001', i_order_state_id => 1, "
                  "i_order_date => localtimestamp(0), i_approve_date => null, "
                  "i_order_series => 'уч', i_doc_header => null, i_doc_footer => null, "
                  "i_order_number => '99', i_order_descr => null, i_is_template => 0, "
                  "i_is_internal => 0, i_doc_margin => null, o_row_version => null)")}) {
      const QString refused = deputy.exec(call);
      QVERIFY2(refused.contains("Підготовка наказів"), qPrintable(call + ": " + refused));
    }
    QCOMPARE(dbRows("select order_id || ':' || order_state_id from tavn.order_tbl order by 1"),
             (QStringList{"TORDAPPR0001:2", "TORDPREP0001:1"}));

    teacherHolds({12, 13, 2, 6});
    list->close();
    QVERIFY(clickMenuItem(**main_, "biOrders"));
    list = lastChild<TfrmOrderTree>(**main_);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Стан наказу"}));
    QTRY_COMPARE(listedRows(*list, "ORDER_ID").size(), 2);
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDPREP0001"}));
    for (forms::TTBItem* item :
         {list->tbiWizard(), list->biEdit(), list->biDelete(), list->biToAjust()})
      QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
    QVERIFY(list->odsList()->Locate("ORDER_ID", {"TORDAPPR0001"}));
    QVERIFY(list->biToPrepared()->isEnabled());
    QVERIFY(!list->biOrderExecution()->isEnabled());
  }

  // Execution reads the keyword items of each paragraph's own text: the template lost its
  // instances (as an older save could leave it), the order's paragraph keeps its items, and
  // the order is refused until each item has its value.
  void executionChecksTheParagraphsOwnItems() {
    setUp("delete from tavn.dict_order_instance_entity where order_paragraph_id = "
          "'TPLPUPIL0001'; "
          "insert into tavn.order_approve (order_id, position_id, employee_id) "
          "values ('TORDAPPR0001', 1, 'TEMPDIRECT01')");
    OtherWorkstation admin(schoolUsers().admin);
    const QString refused = admin.exec(
        "select pck_order_checker.order_execution('TORDAPPR0001', '" +
        dbValue("select xmin::text from tavn.order_tbl where order_id = 'TORDAPPR0001'") + "')");
    QVERIFY2(refused.contains("Не заповнено параметри наказу") &&
                 refused.contains("реквізит TPRMPUPNAME1 (параграф 1)"),
             qPrintable(refused));
    QCOMPARE(dbValue("select order_state_id from tavn.order_tbl where order_id = "
                     "'TORDAPPR0001'"),
             QString("2"));
    setUp("insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, "
          "paragraph_id, order_par_order_param_id, parameter_value, parameter_text) "
          "select 'TOPPAPPR000' || n, 'TPARAPPR0001', t, 'X', 'значення' from "
          "(values (1, 'TPRMPUPNAME1'), (2, 'TPRMPUPCLAS1'), (3, 'TPRMPUPREAS1')) v(n, t)");
    const auto execute = [&] {
      return admin.exec(
          "select pck_order_checker.order_execution('TORDAPPR0001', '" +
          dbValue("select xmin::text from tavn.order_tbl where order_id = 'TORDAPPR0001'") + "')");
    };
    QVERIFY(execute().contains("реквізит TPRMPUPBIRT1 (параграф 1)"));
    setUp("insert into tavn.order_paragraph_parameter (order_paragraph_parameter_id, "
          "paragraph_id, order_par_order_param_id, parameter_value, parameter_text) "
          "values ('TOPPAPPR0004', 'TPARAPPR0001', 'TPRMPUPBIRT1', 'X', '12.04.2015')");
    QCOMPARE(execute(), QString());
    QCOMPARE(dbValue("select order_state_id from tavn.order_tbl where order_id = "
                     "'TORDAPPR0001'"),
             QString("3"));
    QCOMPARE(dbValue("select from_state_id || '>' || to_state_id || ':' || moved_by from "
                     "tavn.order_state_move where order_id = 'TORDAPPR0001'"),
             "2>3:" + schoolUsers().admin.toLower());
  }

  // A paragraph whose template lost its instances (as an older save could leave it): choosing
  // a value of one of its keyword items tells the user in his words what is wrong and what to
  // do, the text keeps the item as it was and nothing is saved.
  void paragraphWhoseTemplateLostItsItems() {
    logOn(**main_, schoolUsers().admin);
    setUp("delete from tavn.dict_order_instance_entity where order_paragraph_id = "
          "'TPLPUPIL0001'");
    fill([&](TfrmParagraphOrderEditor* editor) {
      const QStringList before = itemTexts(editor->dbTemplParText());
      caretOnItem(editor->dbTemplParText(), "TPRMPUPNAME1");
      editor->UpdatePopupItems();
      QVERIFY(editor->ppiSelectEntityValue()->isVisible());
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      editor->ppiSelectEntityValue()->trigger();
      QCOMPARE(dialogs.count(), 1);
      const QString text = dialogs.last().text;
      QVERIFY2(text.startsWith("Реквізит не має атрибута в шаблоні параграфу") &&
                   !text.contains("Розробнику"),
               qPrintable(text));
      QCOMPARE(itemTexts(editor->dbTemplParText()), before);
    });
    QCOMPARE(dbValue("select count(*) from tavn.order_paragraph_parameter where paragraph_id = "
                     "'TPARPREP0001'"),
             QString("0"));
  }

  // The wizard makes a prepared order and opens it; the search binds what the user types:
  // quotes, "%" and "_" are harmless and the letter case does not count.
  void wizardAndSearch() {
    logOn(**main_, schoolUsers().admin);
    QTimer::singleShot(0, [this] {
      auto* wizard = qobject_cast<TfrmOrderWizard*>(QApplication::activeModalWidget());
      if (!wizard) return;
      const auto closeAtEnd = qScopeGuard([wizard] {
        if (!wizard->isVisible()) return;
        ScopedDialogResponder dialogs;
        dialogs.answer(klarn::mrYes);
        wizard->SetModalResult(klarn::mrCancel);
      });
      QVERIFY(wizard->odsOrderType()->Locate("ORDER_TYPE_ID", {"TORDTYPE0001"}));
      QCOMPARE(wizard->windowIcon().pixmap(16).toImage(),
               (*main_)->biOrders->icon().pixmap(16).toImage());
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QVERIFY(!wizard->btnNext()->isEnabled());
      // What "Далі >" waits for is marked, and named below while it waits.
      auto* form = wizard->tsDetails()->findChild<QFormLayout*>();
      QVERIFY(form);
      for (QWidget* required : {static_cast<QWidget*>(wizard->teNumber()),
                                static_cast<QWidget*>(wizard->teSeries()),
                                static_cast<QWidget*>(wizard->teName())}) {
        auto* label = qobject_cast<QLabel*>(form->labelForField(required));
        QVERIFY(label && label->text().endsWith(" *"));
      }
      typeText(wizard->teNumber(), "17");
      typeText(wizard->teName(), "Про відрахування");
      QVERIFY(!wizard->btnNext()->isEnabled());
      QVERIFY(wizard->lblRequired()->isVisible());
      QCOMPARE(wizard->lblRequired()->text(),
               QString("Щоб перейти далі, заповніть серію наказу."));
      typeText(wizard->teSeries(), "Уч'%_");
      QVERIFY(wizard->btnNext()->isEnabled());
      QVERIFY(!wizard->lblRequired()->text().contains("заповніть"));
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QVERIFY2(wizard->mmResult()->toPlainText().contains("Номер: \"17\""),
               qPrintable(wizard->mmResult()->toPlainText()));
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::mouseClick(wizard->btnNext(), Qt::LeftButton);
      QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('\n')));
    });
    OrderWizardExecute();
    const QString made = dbValue("select order_id from tavn.order_tbl where order_number = '17'");
    QVERIFY(!made.isEmpty());
    QCOMPARE(dbValue("select order_state_id || ':' || order_series || ':' || is_internal from "
                     "tavn.order_tbl where order_id = '" + made + "'"),
             QString("1:Уч'%_:0"));
    QVERIFY(lastChild<TfrmOrder>(**main_));

    TfrmOrderSearch* search = OrderSearchExecute({}, nullptr);
    QVERIFY(search);
    const auto found = [&](const QString& series) {
      search->edtOrderSeries()->clear();
      typeText(search->edtOrderSeries(), series);
      QTest::keyClick(search->edtOrderSeries(), Qt::Key_Return);
      QStringList ids;
      for (search->odsOrderSearch()->First(); !search->odsOrderSearch()->Eof();
           search->odsOrderSearch()->Next())
        ids << search->odsOrderSearch()->FieldByName("ORDER_ID")->AsString();
      ids.sort();
      return ids;
    };
    QStringList every{"TORDAPPR0001", "TORDPREP0001", made};
    every.sort();
    QCOMPARE(found("уч"), every);
    QCOMPARE(found("УЧ'"), QStringList{made});
    QCOMPARE(found("%"), QStringList{made});
    QCOMPARE(found("x' or '1'='1"), QStringList());
    QVERIFY(search->biOrderEdit()->isEnabled() || search->odsOrderSearch()->IsEmpty());
  }

  // The search finds a number or series as it was typed: "/", "_", "%", "№" and blanks are
  // the text's own characters, not wildcards nor dropped; "*" and "?" stay the masks'
  // wildcards; letter case does not count.
  void searchKeepsWhatWasTyped_data() {
    QTest::addColumn<bool>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("a slash") << true << "12/1" << QStringList{"TORDSRCH0001"};
    QTest::newRow("underscore and percent") << false << "a_%'X" << QStringList{"TORDSRCH0001"};
    QTest::newRow("percent alone") << false << "%" << QStringList{"TORDSRCH0001"};
    QTest::newRow("the number sign and a blank") << false << "№ 5" << QStringList{"TORDSRCH0003"};
    QTest::newRow("a blank inside") << true << "7 а" << QStringList{"TORDSRCH0003"};
    QTest::newRow("a mask") << true << "12*1" << QStringList{"TORDSRCH0001", "TORDSRCH0002"};
  }

  void searchKeepsWhatWasTyped() {
    QFETCH(bool, number);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    setUp("insert into tavn.order_tbl (order_id, order_type_id, order_state_id, order_date, "
          "order_series, order_number, school_id) values "
          "('TORDSRCH0001', 'TORDTYPE0001', 1, timestamp '2026-10-01 00:00:00', 'A_%''x', "
          "'12/1', 1), "
          "('TORDSRCH0002', 'TORDTYPE0001', 1, timestamp '2026-10-01 00:00:00', 'AB''x', "
          "'1201', 1), "
          "('TORDSRCH0003', 'TORDTYPE0001', 1, timestamp '2026-10-01 00:00:00', '№ 5', "
          "'7 а', 1), "
          "('TORDSRCH0004', 'TORDTYPE0001', 1, timestamp '2026-10-01 00:00:00', '№5', "
          "'7а', 1)");
    logOn(**main_, schoolUsers().admin);
    TfrmOrderSearch* search = OrderSearchExecute({}, nullptr);
    QVERIFY(search);
    QLineEdit* field = number ? search->edtOrderNumber() : search->edtOrderSeries();
    typeText(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QStringList ids;
    for (search->odsOrderSearch()->First(); !search->odsOrderSearch()->Eof();
         search->odsOrderSearch()->Next())
      ids << search->odsOrderSearch()->FieldByName("ORDER_ID")->AsString();
    ids.sort();
    QCOMPARE(ids, found);
  }

  // A creation date typed wrongly is said, with the field to mend focused, and nothing is
  // searched for; a right one filters the list.
  void wrongDateInTheSearchIsSaid() {
    logOn(**main_, schoolUsers().admin);
    TfrmOrderSearch* search = OrderSearchExecute({}, nullptr);
    QVERIFY(search);
    typeText(search->dbdteCreatedFrom(), "31.02.2026");
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::keyClick(search->dbdteCreatedFrom(), Qt::Key_Return);
      QCOMPARE(dialogs.count(), 1);
      QVERIFY2(dialogs.last().text.contains("«31.02.2026» у полі «Від»"),
               qPrintable(dialogs.last().text));
    }
    QVERIFY(!search->odsOrderSearch()->Active());
    search->dbdteCreatedFrom()->selectAll();
    typeText(search->dbdteCreatedFrom(), "02.09.2026");
    ScopedDialogResponder none;
    QTest::keyClick(search->dbdteCreatedFrom(), Qt::Key_Return);
    QCOMPARE(none.count(), 0);
    QVERIFY(search->odsOrderSearch()->Active());
    QCOMPARE(search->odsOrderSearch()->RecordCount(), 1);
    QCOMPARE(search->odsOrderSearch()->FieldByName("ORDER_ID")->AsString(),
             QString("TORDAPPR0001"));
  }

  // LibreOffice reads a filled paragraph and the assembled order: the values, the Cyrillic,
  // the table's cells.
  void libreOfficeReadsTheOrder() {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
      QSKIP("soffice (LibreOffice) is not installed; scripts/setup installs libreoffice-writer-nogui");
    logOn(**main_, schoolUsers().admin);
    TfrmOrder* editor = OrderExecute("TORDPREP0001");
    QVERIFY(editor);
    const QByteArray assembled = editor->reOrderText()->GetRtf();
    TDBRichViewEditLayout filled;
    filled.SetStyle(CreateKeywordStyleSheet(&filled));
    QVERIFY(filled.LoadRtf(dbValue("select paragraph_text from tavn.order_paragraph where "
                                   "paragraph_id = 'TPARPREP0001'")
                               .toLatin1()));
    UpdateKeywordsByTag(&filled, {"TPRMPUPNAME1", "X", "Ґудзь Олена Іванівна"});
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& rtf) {
      QFile file(folder.filePath(name));
      return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size();
    };
    QVERIFY(write("order.rtf", assembled));
    QVERIFY(write("paragraph.rtf", filled.GetRtf()));
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, {"-env:UserInstallation=" +
                               QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                           "--headless", "--norestore", "--convert-to", "html", "--outdir",
                           folder.filePath("out"), folder.filePath("order.rtf"),
                           folder.filePath("paragraph.rtf")});
    QVERIFY2(office.waitForFinished(-1), "LibreOffice did not finish");
    const auto plain = [&](const QString& name) {
      QFile html(folder.filePath("out/" + name));
      if (!html.open(QIODevice::ReadOnly)) return QString();
      QTextDocument d;
      d.setHtml(QString::fromUtf8(html.readAll()));
      return d.toPlainText();
    };
    const QString order = plain("order.html");
    QVERIFY2(order.contains("НАКАЗ № 15 від 01.09.2026") && order.contains("Учень:") &&
                 order.contains("Зарахувати"),
             qPrintable(order));
    const QString paragraph = plain("paragraph.html");
    QVERIFY2(paragraph.count("Ґудзь Олена Іванівна") == 2 && paragraph.contains("Учень:"),
             qPrintable(paragraph));
  }
};

TAVN_TEST_MAIN(TestOrders)
#include "tst_orders.moc"
