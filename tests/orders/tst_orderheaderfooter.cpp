// The prepared header and footer texts of orders as users meet them: the list opened from the
// main menu after a logon, a text written in its editor and saved twice (inserted, then
// updated), the picker the order editor uses, deletion, another user's save meanwhile, the
// server's refusal outside a school, and the page-parameters dialog's margins.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "RichViewEditLayout.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fOrderHFEditor.h"
#include "fOrderHFTree.h"
#include "fOrderParamTextEditor.h"
#include "isTree.h"
#include "uOrderParts.h"
#include "uRtfReader.h"
#include "uToolbar.h"

using namespace orders;
using namespace shell;
using namespace tavn::test;

namespace {

const char kHeaderRtf[] =
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}"
    "\\pard\\qc\\f0\\fs28 \\u1053?\\u1040?\\u1050?\\u1040?\\u1047?\\par}";

// A school installation with a header and a footer.
const char kFixture[] = R"(
delete from tavn.dict_order_header_footer;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.dict_order_header_footer (header_footer_id, header_footer_name,
  header_footer_date, is_header, header_footer_text, school_id) values
  ('THF000000001', 'Заголовок ліцею', timestamp '2025-08-25 09:00:00', 1,
   '{\rtf1\ansi\ansicpg1251{\fonttbl{\f0\fcharset204 Times New Roman;}}\pard\qc\f0\fs28 \u1053?\u1040?\u1050?\u1040?\u1047?\par}', 7),
  ('THF000000002', 'Підпис директора', timestamp '2025-08-26 09:00:00', 0,
   '{\rtf1\ansi \pard Director\par}', 7);
)";

TfrmOrderHFEditor* openEditor(TfrmMainTavn& main) {
  TfrmOrderHFEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmOrderHFEditor*>(child)) found = editor;
  return found;
}

// The first column of the first row the superuser reads.
QString dbValue(const QString& sql) { return TestDatabase::instance().rows(sql).value(0); }

QString plainOf(const QString& rtf) {
  QTextDocument document;
  richtext::ReadRtf(rtf.toLatin1(), document);
  return document.toPlainText();
}

} // namespace

class TestOrderHeaderFooter : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmOrderHFTree* list_ = nullptr;

  void openList() {
    logOn(**main_, schoolUsers().admin);
    QVERIFY(clickMenuItem(**main_, "biHeaderFooter"));
    list_ = openChild<TfrmOrderHFTree>(**main_);
    QVERIFY(list_);
    QCOMPARE(list_->windowTitle(), QString("Шаблони заголовку та підвалу наказу"));
    list_->ftFilterTree()->setCurrentItem(walk(*list_->ftFilterTree(), {"Тип документу"}));
    QCOMPARE(listedRows(*list_, "HEADER_FOOTER_NAME"),
             (QStringList{"Заголовок ліцею", "Підпис директора"}));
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

  // A new text is a header at first; the user names it, makes it a footer, writes and
  // centres its text; the first save inserts it, the second updates the same row; the
  // preview of the list shows it once the list is read again.
  void newTextSavedTwiceIsInsertedThenUpdated() {
    openList();
    QVERIFY(list_->biAddHeaderFooter()->isEnabled());
    list_->biAddHeaderFooter()->trigger();
    TfrmOrderHFEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->cbTypeDocument()->currentText(), QString("Заголовок"));
    QCOMPARE(editor->dbteDate()->date(), QDate::currentDate());
    QVERIFY(!editor->biSaveData()->isEnabled() || editor->odsList()->state() ==
                                                      ora::TOracleDataSet::dsInsert);
    typeText(editor->edHeaderFooterNm(), "Підвал з підписом");
    QVERIFY(pickFromList(editor->cbTypeDocument(), "Підвал"));
    editor->dbrelText()->setFocus();
    typeText(editor->dbrelText(), "Директор ліцею");
    editor->biSetCenter()->trigger();
    QVERIFY(editor->biSetCenter()->isChecked());
    QVERIFY(editor->biSaveData()->isEnabled());
    ScopedDialogResponder dialogs;
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!editor->biSaveData()->isEnabled());
    const QString id = editor->ID_Header_Footer();
    const QStringList stored = TestDatabase::instance().rows(
        "select header_footer_name, is_header, school_id, header_footer_text "
        "from tavn.dict_order_header_footer where header_footer_id = '" + id + "'");
    QCOMPARE(stored.size(), 1);
    QVERIFY2(stored[0].startsWith("Підвал з підписом|0|7|{\\rtf1"), qPrintable(stored[0]));
    QVERIFY(stored[0].contains("\\qc"));
    QCOMPARE(plainOf(stored[0].section('|', 3)), QString("Директор ліцею"));
    const QString firstVersion = dbValue(
        "select xmin::text from tavn.dict_order_header_footer where header_footer_id = '" + id +
        "'");

    editor->edHeaderFooterNm()->selectAll();
    typeText(editor->edHeaderFooterNm(), "Підвал наказу");
    QVERIFY(editor->biSaveData()->isEnabled());
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(TestDatabase::instance().rows(
                 "select header_footer_name, is_header from tavn.dict_order_header_footer "
                 "where header_footer_id = '" + id + "'"),
             QStringList{"Підвал наказу|0"});
    QVERIFY(dbValue(
                "select xmin::text from tavn.dict_order_header_footer where header_footer_id = '" +
                id + "'") != firstVersion);
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_header_footer"),
             QString("3"));
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Saved, the editor closes without a question; the list shows the text after "Поновити
    // дані", and its preview the current row's text.
    QVERIFY(editor->close());
    QCOMPARE(dialogs.count(), 0);
    QTRY_COMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(list_));
    list_->biRefreshTree()->trigger();
    QTRY_VERIFY(listedRows(*list_, "HEADER_FOOTER_NAME").contains("Підвал наказу"));
    list_->biShowHidePreview()->trigger();
    QVERIFY(list_->biShowHidePreview()->isChecked());
    QVERIFY(list_->dbrelText()->isVisible());
    QVERIFY(list_->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000001"}));
    QCOMPARE(list_->dbrelText()->toPlainText(), QString("НАКАЗ"));
    QVERIFY(list_->dbrelText()->isReadOnly());
  }

  // The editor opened from the list comes in front with its items on the main window's
  // toolbar: the save, the four alignments and the font.
  void editorShowsItsToolbar() {
    openList();
    (*main_)->resize(1000, 700);
    (*main_)->show();
    (*main_)->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&**main_));
    QVERIFY(list_->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000001"}));
    list_->biEditHF()->trigger();
    TfrmOrderHFEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QTRY_COMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(editor));
    // The toolbar lays its buttons out when it gets to it.
    const auto shown = [this] {
      QStringList names;
      for (QToolBar* bar : (*main_)->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        for (QAction* action : bar->actions())
          if (QWidget* button = bar->widgetForAction(action); button && button->isVisible())
            names << action->objectName();
      }
      return names;
    };
    for (const char* item : {"biSaveData", "biSetLeft", "biSetCenter", "biSetRight",
                             "biJustify", "biFont"})
      QTRY_VERIFY2(shown().contains(QString::fromLatin1(item)), item);
    // A new text opened with "Додати запис" too, though the list is read anew behind it.
    (*main_)->findChild<QMdiArea*>()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow*>(list_->PlacementWidget()));
    QTRY_COMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(list_));
    list_->biAddHeaderFooter()->trigger();
    TfrmOrderHFEditor* added = openEditor(**main_);
    QVERIFY(added && added != editor);
    QTRY_COMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(added));
    QTest::qWait(600);
    QCOMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(added));
  }

  // The same text opened twice comes forward; an empty name is refused with its label and
  // nothing is written.
  void editorOpensOncePerTextAndNeedsAName() {
    openList();
    QVERIFY(list_->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000001"}));
    list_->biEditHF()->trigger();
    TfrmOrderHFEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    QCOMPARE(editor->dbrelText()->toPlainText(), QString("НАКАЗ"));
    // The caret in a centred paragraph checks "По центру".
    editor->dbrelText()->moveCursor(QTextCursor::End);
    QVERIFY(editor->biSetCenter()->isChecked());
    list_->biEditHF()->trigger();
    QCOMPARE(openEditor(**main_), editor);
    int editors = 0;
    for (QWidget* child : (*main_)->MdiChildren())
      if (qobject_cast<TfrmOrderHFEditor*>(child)) ++editors;
    QCOMPARE(editors, 1);

    editor->edHeaderFooterNm()->selectAll();
    QTest::keyClick(editor->edHeaderFooterNm(), Qt::Key_Delete);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QCOMPARE(dialogs.last().text, QString("Поле \"Найменування заголовку/підвалу\" не заповнене."));
    QCOMPARE(dbValue("select header_footer_name from "
                                           "tavn.dict_order_header_footer where header_footer_id "
                                           "= 'THF000000001'"),
             QString("Заголовок ліцею"));
    QVERIFY(editor->biSaveData()->isEnabled());
  }

  // Another user saved the text after the editor read it: the save is refused in the
  // server's words and the editor keeps what the user typed.
  void staleSaveIsRefusedAndKeepsTheChanges() {
    openList();
    QVERIFY(list_->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000001"}));
    list_->biEditHF()->trigger();
    TfrmOrderHFEditor* editor = openEditor(**main_);
    QVERIFY(editor);
    OtherWorkstation other(schoolUsers().admin);
    const QString version = dbValue(
        "select xmin::text from tavn.dict_order_header_footer where header_footer_id = "
        "'THF000000001'");
    QCOMPARE(other.exec("call pck_order.upsert_header_footer_orders(null, 'THF000000001', "
                        "'Заголовок (інший)', null, 1, null, 0, '" + version + "', null)"),
             QString());
    editor->dbrelText()->setFocus();
    editor->dbrelText()->moveCursor(QTextCursor::End);
    typeText(editor->dbrelText(), " № 5");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    editor->biSaveData()->trigger();
    QVERIFY2(dialogs.texts().join('\n').contains("змінено або видалено іншим користувачем"),
             qPrintable(dialogs.texts().join('\n')));
    QCOMPARE(dialogs.last().text, QString("Збереження не відбулося."));
    QCOMPARE(editor->dbrelText()->toPlainText(), QString("НАКАЗ № 5"));
    QVERIFY(editor->biSaveData()->isEnabled());
    QCOMPARE(dbValue("select header_footer_name from "
                                           "tavn.dict_order_header_footer where header_footer_id "
                                           "= 'THF000000001'"),
             QString("Заголовок (інший)"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // "Видалити запис": asked, then gone from the server and the list.
  void deletedAfterTheQuestion() {
    openList();
    QVERIFY(list_->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000002"}));
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    list_->biDeleteHF()->trigger();
    QCOMPARE(dialogs.last().text, QString("Видалити запис?"));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_header_footer"),
             QString("2"));
    dialogs.click("Так");
    list_->biDeleteHF()->trigger();
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_header_footer"),
             QString("1"));
    QCOMPARE(listedRows(*list_, "HEADER_FOOTER_NAME"), QStringList{"Заголовок ліцею"});
  }

  // The picker lists headers and footers alike with its items disabled; a double click takes
  // the current text into the order's field (posted in the client only), and the save button
  // does the same.
  void pickerCopiesTheChosenText() {
    logOn(**main_, schoolUsers().admin);
    ora::TOracleDataSet order;
    order.Session = dmMain->ossnMain;
    order.SQL = QStringList{"select 'ORDER0000001'::varchar order_id, null::text doc_header"};
    order.CachedUpdates = true;
    order.Open();
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<TfrmOrderHFTree*>(QApplication::activeModalWidget());
      if (!picker) return;
      shown = true;
      QVERIFY(!picker->biAddHeaderFooter()->isEnabled());
      QVERIFY(!picker->biEditHF()->isEnabled());
      QVERIFY(!picker->biDeleteHF()->isEnabled());
      picker->ftFilterTree()->setCurrentItem(walk(*picker->ftFilterTree(), {"Тип документу"}));
      QTRY_COMPARE(listedRows(*picker, "HEADER_FOOTER_NAME").size(), 2);
      QVERIFY(picker->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000002"}));
      picker->dbgMain()->OnDblClick(picker->dbgMain());
    });
    QVERIFY(OrderHeaderFooterTreeModalExecute(order.FieldByName("DOC_HEADER")));
    QVERIFY(shown);
    QCOMPARE(plainOf(order.FieldByName("DOC_HEADER")->AsString()), QString("Director"));
    QCOMPARE(order.state(), ora::TOracleDataSet::dsBrowse);
    QVERIFY(order.UpdatesPending());

    // The footer's save button picks the header this time.
    QTimer::singleShot(0, [&] {
      auto* picker = qobject_cast<TfrmOrderHFTree*>(QApplication::activeModalWidget());
      if (!picker) return;
      picker->ftFilterTree()->setCurrentItem(walk(*picker->ftFilterTree(), {"Тип документу"}));
      QTRY_COMPARE(listedRows(*picker, "HEADER_FOOTER_NAME").size(), 2);
      QVERIFY(picker->odsList()->Locate("HEADER_FOOTER_ID", {"THF000000001"}));
      QTest::mouseClick(picker->bbtnSave(), Qt::LeftButton);
    });
    QVERIFY(OrderHeaderFooterTreeModalExecute(order.FieldByName("DOC_HEADER")));
    QCOMPARE(plainOf(order.FieldByName("DOC_HEADER")->AsString()), QString("НАКАЗ"));

    // A field that is missing is a programming error.
    QVERIFY_THROWS_EXCEPTION(ora::Exception, OrderHeaderFooterTreeModalExecute(nullptr));
  }

  // Outside a school installation the server writes no text, whoever calls it.
  void serverRefusesOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    OtherWorkstation other(schoolUsers().admin);
    const QString refused = other.exec(
        "call pck_order.upsert_header_footer_orders(null, 'THF000000009', 'Чужий', null, 1, "
        "null, 1, null, null)");
    QVERIFY2(refused.contains("ORA-20800") || refused.contains("установці, що обслуговує школу"),
             qPrintable(refused));
    QCOMPARE(dbValue("select count(*) from tavn.dict_order_header_footer"),
             QString("2"));
  }

  // Margins: empty or negative ones are refused with the warning; with 10 cm on the left,
  // 11 cm on the right is refused silently and 10.99 is taken; OK gives the page of A4.
  void pageMarginsAreChecked() {
    double left = 10, right = 0, top = 2, bottom = 2, width = 0, height = 0;
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TfrmOrderParamTextEditor*>(QApplication::activeModalWidget());
      if (!dialog) return;
      shown = true;
      // A failed check leaves the lambda: the dialog is closed all the same.
      const auto closeAtEnd = qScopeGuard([dialog] {
        if (dialog->isVisible()) dialog->close();
      });
      QCOMPARE(dialog->windowTitle(), QString("Параметри сторінки"));
      QCOMPARE(dialog->edPageFormat()->text(), QString("A4"));
      QDoubleSpinBox* right = dialog->edRightMargin();
      auto typeInto = [&](QDoubleSpinBox* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Enter);
      };
      ScopedDialogResponder dialogs;
      typeInto(right, "11");
      QCOMPARE(dialogs.count(), 0);
      QCOMPARE(dialog->Margin(right), 0.0);
      QCOMPARE(right->value(), 0.0);
      typeInto(right, "10" + QLocale().decimalPoint() + "99");
      QCOMPARE(dialog->Margin(right), 10.99);
      dialogs.answer(klarn::mrOk);
      typeInto(dialog->edTopMargin(), "-1");
      QCOMPARE(dialogs.last().text, QString("Неможна вводити пусті або від'ємні значення."));
      QCOMPARE(dialog->Margin(dialog->edTopMargin()), 2.0);
      dialogs.answer(klarn::mrOk);
      typeInto(dialog->edBottomMargin(), "");
      QCOMPARE(dialogs.count(), 2);
      QCOMPARE(dialog->Margin(dialog->edBottomMargin()), 2.0);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
    });
    QVERIFY(OrderPageParamsModalExecute(left, right, top, bottom, width, height));
    QVERIFY(shown);
    QCOMPARE(left, 10.0);
    QCOMPARE(right, 10.99);
    QCOMPARE(top, 2.0);
    QCOMPARE(bottom, 2.0);
    QCOMPARE(width, 21.0);
    QCOMPARE(height, 29.7);
    QVERIFY_THROWS_EXCEPTION(ora::Exception,
                             OrderPageParamsModalExecute(left, right, top = -1, bottom, width,
                                                         height));
  }
};

TAVN_TEST_MAIN(TestOrderHeaderFooter)
#include "tst_orderheaderfooter.moc"
