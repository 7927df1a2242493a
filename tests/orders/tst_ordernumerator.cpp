// The order numerators as users meet them: the mask routines; the list opened from the main
// menu in a school; a new numerator with its counter's place added by the button and reserved
// numbers typed in digits only; a changed mask that keeps no bit of the old one; and a
// numerator another user deleted while it was open (Yes writes it again, No keeps nothing).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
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
#include "cOrderNumeratorTavn.h"
#include "dmMain.h"
#include "fMainTavn.h"
#include "fOrderNumeratorEditor.h"
#include "fOrderNumeratorTree.h"
#include "isTree.h"
#include "uOrderParts.h"
#include "uToolbar.h"

using namespace orders;
using namespace shell;
using namespace tavn::test;

namespace {

// A school with a numerator used by an order type, and one with two reserved numbers.
const char kFixture[] = R"(
delete from tavn.counter_reserved_number;
delete from tavn.dict_order_type where order_type_id = 'TORDTYPE0001';
update tavn.dict_order_type set order_numerator_id = null;
delete from tavn.dict_order_numerator;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.dict_order_numerator (order_numerator_id, order_numerator_name,
  order_numerator_mask, mask_counter_position, leading_nulls, counter_year_reset,
  simbols_count, counter_cur_value, school_id) values
  ('TNUM00000001', 'Накази з основної діяльності', '@/од', 1, 0, 1, 3, 12, 7),
  ('TNUM00000002', 'Кадрові накази', '@-к', 1, 1, 1, 3, 4, 7);
insert into tavn.counter_reserved_number (reserved_number_id, reserved_number_val,
  order_numerator_id) values ('TRES00000001', 7, 'TNUM00000002'),
  ('TRES00000002', 9, 'TNUM00000002');
insert into tavn.dict_order_type (order_type_id, order_type_name, order_numerator_id, school_id)
  values ('TORDTYPE0001', 'З основної діяльності', 'TNUM00000001', 7) on conflict do nothing;
)";

TfrmOrderNumeratorEditor* lastEditor(TfrmMainTavn& main) {
  TfrmOrderNumeratorEditor* found = nullptr;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmOrderNumeratorEditor*>(child)) found = editor;
  return found;
}

int editorCount(TfrmMainTavn& main) {
  int count = 0;
  for (QWidget* child : main.MdiChildren())
    if (qobject_cast<TfrmOrderNumeratorEditor*>(child)) ++count;
  return count;
}

QString stored(const QString& id, const QString& columns) {
  return TestDatabase::instance().rows("select " + columns +
                                       " from tavn.dict_order_numerator where "
                                       "order_numerator_id = '" + id + "'")
      .value(0);
}

QStringList reserved(const QString& id) {
  return TestDatabase::instance().rows(
      "select reserved_number_val from tavn.counter_reserved_number where order_numerator_id "
      "= '" + id + "' order by reserved_number_val");
}

// Types into the reserved numbers' grid on a new row, as the user does, and takes it with
// Enter.
void typeReservedNumber(TfrmOrderNumeratorEditor* editor, const QString& text) {
  editor->biReservedNumAdd()->trigger();
  grids::TDBGridComboEh* grid = editor->dbgReservedNum();
  grid->setCurrentIndex(grid->model()->index(grid->DataSet()->CurrentIndex(), 0));
  enterIntoCell(grid, text);

}

} // namespace

class TestOrderNumerator : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;
  TfrmOrderNumeratorTree* list_ = nullptr;

  void openList() {
    logOn(**main_, schoolUsers().admin);
    // Shown in a school installation: the list opens from the menu.
    QVERIFY(clickMenuItem(**main_, "biOrderNumerator"));
    list_ = openChild<TfrmOrderNumeratorTree>(**main_);
    QVERIFY(list_);
    QCOMPARE(list_->windowTitle(), QString("Нумератори наказів"));
    list_->ftFilterTree()->setCurrentItem(walk(*list_->ftFilterTree(), {"Типи наказів"}));
    QCOMPARE(listedRows(*list_, "ORDER_NUMERATOR_NAME"),
             (QStringList{"Кадрові накази", "Накази з основної діяльності"}));
  }

  TfrmOrderNumeratorEditor* edit(const QString& id) {
    if (!list_->odsList()->Locate("ORDER_NUMERATOR_ID", {id})) return nullptr;
    list_->biNumeratorEdit()->trigger();
    return lastEditor(**main_);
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

  void maskRoutines_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<qlonglong>("bits");
    QTest::addColumn<QString>("withoutCounter");
    QTest::newRow("after the sign") << "№@" << 2LL << "№";
    QTest::newRow("first") << "@/№" << 1LL << "/№";
    QTest::newRow("none") << "№/од" << 0LL << "№/од";
    QTest::newRow("two places") << "№@/@" << 10LL << "№/";
    QTest::newRow("empty") << "" << 0LL << "";
  }

  // The bits are those of the current mask's places only, whatever the field held before.
  void maskRoutines() {
    QFETCH(QString, mask);
    QFETCH(qlonglong, bits);
    QFETCH(QString, withoutCounter);
    QCOMPARE(CharPositionsToBits(0, mask, '@'), bits);
    QCOMPARE(CharPositionsToBits(0xFF00, mask, '@'), bits);
    QCOMPARE(RemoveAllChars(mask, '@'), withoutCounter);
  }

  void positionRoutines() {
    QCOMPARE(PosFromIndex("@", "№@/@", 1), 2);
    QCOMPARE(PosFromIndex("@", "№@/@", 3), 4);
    QCOMPARE(PosFromIndex("@", "№@/@", 5), 0);
    QCOMPARE(PosFromIndex("@", "", 1), 0);
    QCOMPARE(InsertCharAt(2, "№/", '@'), QString("№@/"));
    QCOMPARE(InsertCharAt(1, "/од", '@'), QString("@/од"));
    QCOMPARE(InsertCharAt(9, "№", '@'), QString("№@"));
  }

  // A new numerator: the counter's place added at the caret by "Додати лічильник" (enabled
  // only while the mask has the focus), reserved numbers typed with digits only, an empty
  // name refused; saved with IS_USED 1, its places' bits and its reserved numbers.
  void newNumeratorWithCounterAndReservedNumbers() {
    openList();
    QVERIFY(!list_->biNumeratorDel()->isEnabled());
    list_->biNumeratorAdd()->trigger();
    TfrmOrderNumeratorEditor* editor = lastEditor(**main_);
    QVERIFY(editor);
    QVERIFY(!editor->cbLeadingNulls()->isChecked());
    QVERIFY(!editor->cbYearReset()->isChecked());
    QVERIFY(!editor->btnAddCounter()->isEnabled());
    editor->edMask()->setFocus();
    QVERIFY(editor->btnAddCounter()->isEnabled() && editor->btnDelCounter()->isEnabled());
    typeText(editor->edMask(), "№");
    QTest::mouseClick(editor->btnAddCounter(), Qt::LeftButton);
    QCOMPARE(editor->edMask()->text(), QString("№@"));
    QVERIFY(!editor->btnAddCounter()->isEnabled());
    QCOMPARE(editor->odsNumerator()->FieldByName("MASK_COUNTER_POSITION")->AsInteger(), 2);
    QTest::mouseClick(editor->cbYearReset(), Qt::LeftButton, {},
                      QPoint(4, editor->cbYearReset()->height() / 2));
    typeReservedNumber(editor, "1a-5");
    QCOMPARE(editor->odsReservedNum()->FieldByName("RESERVED_NUMBER_VAL")->AsString(),
             QString("15"));
    typeReservedNumber(editor, "3");

    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(editor->biSaveNumerator()->isEnabled());
    editor->biSaveNumerator()->trigger();
    QCOMPARE(dialogs.last().text, QString("Необхідно заповнити поле \"Назва нумератора\"."));
    QCOMPARE(editor->focusWidget(), static_cast<QWidget*>(editor->edName()));
    typeText(editor->edName(), "Накази щодо учнів");
    editor->biSaveNumerator()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    const QString id = editor->Numerator()->NumeratorId();
    QCOMPARE(stored(id, "order_numerator_name, order_numerator_mask, mask_counter_position, "
                        "leading_nulls, counter_year_reset, is_used, school_id"),
             QString("Накази щодо учнів|№@|2|0|1|1|7"));
    QCOMPARE(reserved(id), (QStringList{"3", "15"}));
    QVERIFY(!editor->biSaveNumerator()->isEnabled());
    QVERIFY(!dmMain->ossnMain->InTransaction());

    // Saved once, it is updated afterwards; two new numerators may be edited at once.
    list_->biNumeratorAdd()->trigger();
    list_->biNumeratorAdd()->trigger();
    QCOMPARE(editorCount(**main_), 3);
  }

  // A name holds 50 characters and a mask 20: typing stops at the limit, "Додати лічильник" adds
  // no place to a full mask, and the server refuses a longer mask written past the window.
  void nameAndMaskStopAtTheirLimits() {
    openList();
    list_->biNumeratorAdd()->trigger();
    TfrmOrderNumeratorEditor* editor = lastEditor(**main_);
    QVERIFY(editor);
    typeText(editor->edName(), QString(60, QChar(u'Н')));
    QCOMPARE(editor->edName()->text(), QString(50, QChar(u'Н')));
    QCOMPARE(editor->odsNumerator()->FieldByName("ORDER_NUMERATOR_NAME")->AsString().size(), 50);
    editor->edMask()->setFocus();
    typeText(editor->edMask(), "№@/" + QString(22, QChar(u'м')));
    QCOMPARE(editor->edMask()->text(), "№@/" + QString(17, QChar(u'м')));
    QTest::mouseClick(editor->btnAddCounter(), Qt::LeftButton);
    QCOMPARE(editor->edMask()->text().size(), 20);
    QCOMPARE(editor->odsNumerator()->FieldByName("ORDER_NUMERATOR_MASK")->AsString().size(), 20);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSaveNumerator()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    const QString id = editor->Numerator()->NumeratorId();
    QCOMPARE(stored(id, "length(order_numerator_name), order_numerator_mask"),
             "50|№@/" + QString(17, QChar(u'м')));

    OtherWorkstation other(schoolUsers().admin);
    const QString refused = other.exec(
        "call pck_order_numerator.order_numerator_insert(null, 'TNUM00000009', 'Довга маска', "
        "'123456789012345678901', 0, 0, 1, 3, 0, 1, null)");
    QVERIFY2(refused.contains("(20)"), qPrintable(refused));
    QCOMPARE(stored("TNUM00000009", "order_numerator_name"), QString());
  }

  // A changed mask keeps no bit of the old one; "Видалити лічильник" takes every place out;
  // the same numerator opened again comes forward.
  void changedMaskKeepsOnlyItsOwnPlaces() {
    openList();
    TfrmOrderNumeratorEditor* editor = edit("TNUM00000001");
    QVERIFY(editor);
    QCOMPARE(editor->edMask()->text(), QString("@/од"));
    QCOMPARE(edit("TNUM00000001"), editor);
    QCOMPARE(editorCount(**main_), 1);
    editor->edMask()->selectAll();
    typeText(editor->edMask(), "од-@");
    QCOMPARE(editor->odsNumerator()->FieldByName("MASK_COUNTER_POSITION")->AsInteger(), 8);
    editor->biSaveNumerator()->trigger();
    QCOMPARE(stored("TNUM00000001", "order_numerator_mask, mask_counter_position"),
             QString("од-@|8"));
    editor->edMask()->setFocus();
    editor->edMask()->setText("№@/@");
    QTest::mouseClick(editor->btnDelCounter(), Qt::LeftButton);
    QCOMPARE(editor->edMask()->text(), QString("№/"));
    QCOMPARE(editor->odsNumerator()->FieldByName("MASK_COUNTER_POSITION")->AsInteger(), 0);
    editor->biSaveNumerator()->trigger();
    QCOMPARE(stored("TNUM00000001", "order_numerator_mask, mask_counter_position"),
             QString("№/|0"));
  }

  // Another user deleted the numerator while it was open: "Так" writes it again with its
  // reserved numbers and the user's change.
  void deletedMeanwhileYesWritesItAgain() {
    openList();
    TfrmOrderNumeratorEditor* editor = edit("TNUM00000002");
    QVERIFY(editor);
    setUp("delete from tavn.dict_order_numerator where order_numerator_id = 'TNUM00000002'");
    editor->edName()->selectAll();
    typeText(editor->edName(), "Накази з кадрових питань");
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    editor->biSaveNumerator()->trigger();
    QVERIFY(dialogs.last().text.startsWith("Даний нумератор був видалений іншим користувачем."));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(stored("TNUM00000002", "order_numerator_name, order_numerator_mask"),
             QString("Накази з кадрових питань|@-к"));
    QCOMPARE(reserved("TNUM00000002"), (QStringList{"7", "9"}));
    // The next save updates it again.
    editor->edName()->selectAll();
    typeText(editor->edName(), "Кадрові");
    editor->biSaveNumerator()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(stored("TNUM00000002", "order_numerator_name"), QString("Кадрові"));
  }

  // "Ні" keeps nothing and closes the editor without a further question.
  void deletedMeanwhileNoKeepsNothing() {
    openList();
    TfrmOrderNumeratorEditor* editor = edit("TNUM00000002");
    QVERIFY(editor);
    QPointer<TfrmOrderNumeratorEditor> watched(editor);
    setUp("delete from tavn.dict_order_numerator where order_numerator_id = 'TNUM00000002'");
    editor->edName()->selectAll();
    typeText(editor->edName(), "Інша назва");
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    editor->biSaveNumerator()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QTRY_VERIFY(!watched || !watched->isVisible());
    QCOMPARE(stored("TNUM00000002", "order_numerator_name"), QString());
    QCOMPARE(reserved("TNUM00000002"), QStringList());
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // Outside a school installation the server writes no numerator.
  void serverRefusesOutsideASchool() {
    setUp("update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND'");
    OtherWorkstation other(schoolUsers().admin);
    const QString refused = other.exec(
        "call pck_order_numerator.counter_reserved_number_ins(null, 'TRES00000009', 11, "
        "'TNUM00000002')");
    QVERIFY2(refused.contains("установці, що обслуговує школу"), qPrintable(refused));
    QCOMPARE(reserved("TNUM00000002"), (QStringList{"7", "9"}));
  }
};

TAVN_TEST_MAIN(TestOrderNumerator)
#include "tst_ordernumerator.moc"
