// The typed date bound to a field, with the options by which the windows that use it differ:
// how the row comes into edit state (the dataset's own edit, an explicit edit, an appended
// row), a date typed without a row, a text that is no date (shown again or kept), the edit
// following the dataset while the user is in it, and a window that forbids writing. Typed by
// keys into a real dataset of the test cluster.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "Fields.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "uDBDateEdit.h"

using tavn::test::ScopedDialogResponder;
using TRowEdit = TDateEditOptions::TRowEdit;

Q_DECLARE_METATYPE(TRowEdit)

namespace {

const QString kDateFormat = "dd.MM.yyyy";
const QString kCardMessage = "\"%1\" не є правильною датою.";

// Two rows of dates, or none; cached, so edits stay in the dataset.
QString rowsSql(bool rows) {
  return QString("select ID, D, NOTE from (values (1, date '2024-05-01', 'a'), "
                 "(2, date '2023-01-15', 'b')) v(ID, D, NOTE) %1 order by ID")
      .arg(rows ? "" : "where false");
}

// The edit on a window with a second edit to leave it for, over one dataset.
struct Fixture {
  std::unique_ptr<ora::TOracleSession> session = tavn::test::logOn();
  ora::TOracleDataSet ds;
  QWidget window;
  QLineEdit* edit = new QLineEdit(&window);
  QLineEdit* other = new QLineEdit(&window);

  Fixture(bool rows, const TDateEditOptions& options, bool autoEdit = true) {
    ds.Session = session.get();
    ds.SQL = QStringList{rowsSql(rows)};
    ds.CachedUpdates = true;
    ds.AutoEdit = autoEdit;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(other);
    ds.Open();
    BindDateEdit(edit, &ds, "D", options);
    window.show();
    window.activateWindow();
  }
  bool ready() { return QTest::qWaitForWindowActive(&window); }
  // Replaces the edit's text key by key and leaves it with Tab, as the user does.
  void type(const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }
  void typeAndLeave(const QString& text) {
    type(text);
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  QString fieldText() const {
    if (ds.IsEmpty()) return "no row";
    const ora::TField* f = ds.FieldByName("D");
    return f->IsNull() ? "null" : f->AsDate().toString(kDateFormat);
  }
};

} // namespace

class TestDBDateEdit : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }

  // What a typed text does to the field and the edit, option by option.
  void typedText_data() {
    QTest::addColumn<bool>("rows");
    QTest::addColumn<TRowEdit>("rowEdit");
    QTest::addColumn<bool>("ignoreWithoutRow");
    QTest::addColumn<bool>("revertInvalid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");     // "no row" when the dataset stays empty
    QTest::addColumn<QString>("shown");     // the edit's text afterwards
    QTest::addColumn<QString>("message");   // "" when none
    const TRowEdit own = TRowEdit::DataSetDecides;
    QTest::newRow("a date written") << true << own << true << true << "02.03.2024"
                                    << "02.03.2024" << "02.03.2024" << "";
    QTest::newRow("blanks around it") << true << own << true << true << " 02.03.2024 "
                                      << "02.03.2024" << "02.03.2024" << "";
    QTest::newRow("emptied: null") << true << own << true << true << "" << "null" << "" << "";
    QTest::newRow("no date: shown again")
        << true << own << true << true << "31.02.2024" << "01.05.2024" << "01.05.2024"
        << kCardMessage.arg("31.02.2024");
    QTest::newRow("no date: kept to correct")
        << true << own << true << false << "1.5.24" << "01.05.2024" << "1.5.24"
        << kCardMessage.arg("1.5.24");
    QTest::newRow("no row: dropped") << false << TRowEdit::Edit << true << true << "02.03.2024"
                                     << "no row" << "02.03.2024" << "";
    QTest::newRow("no row: appended") << false << TRowEdit::EditOrAppend << false << true
                                      << "02.03.2024" << "02.03.2024" << "02.03.2024" << "";
    QTest::newRow("no row: the dataset inserts")
        << false << own << false << true << "02.03.2024" << "02.03.2024" << "02.03.2024" << "";
    QTest::newRow("no row, nothing typed: no row made")
        << false << TRowEdit::EditOrAppend << false << true << "" << "no row" << "" << "";
  }
  void typedText() {
    QFETCH(bool, rows);
    QFETCH(TRowEdit, rowEdit);
    QFETCH(bool, ignoreWithoutRow);
    QFETCH(bool, revertInvalid);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    TDateEditOptions options;
    options.rowEdit = rowEdit;
    options.ignoreWithoutRow = ignoreWithoutRow;
    options.revertInvalidText = revertInvalid;
    Fixture f(rows, options);
    QVERIFY(f.ready());
    QCOMPARE(f.edit->text(), rows ? QString("01.05.2024") : QString());
    QCOMPARE(f.edit->placeholderText(), QString("дд.мм.рррр"));
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    f.typeAndLeave(typed);
    QCOMPARE(f.fieldText(), field);
    QCOMPARE(f.edit->text(), shown);
    QCOMPARE(dialogs.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QCOMPARE(dialogs.last().text, message);
    // The other row keeps its date.
    if (rows) {
      f.ds.Next();
      QCOMPARE(f.fieldText(), QString("15.01.2023"));
      QCOMPARE(f.edit->text(), QString("15.01.2023"));
    }
  }

  // Leaving the edit with its date unchanged puts no row into edit state.
  void unchangedDateEditsNothing() {
    Fixture f(true, {});
    QVERIFY(f.ready());
    f.typeAndLeave("01.05.2024");
    QCOMPARE(f.ds.state(), ora::TOracleDataSet::dsBrowse);
  }

  // A dataset that does not edit by itself refuses the date unless the binding edits the row;
  // the refusal is shown and the edit shows the field's date again.
  void rowEditedByTheBinding_data() {
    QTest::addColumn<TRowEdit>("rowEdit");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("left to the dataset")
        << TRowEdit::DataSetDecides << "01.05.2024"
        << "Набір даних не в режимі редагування чи вставки";
    QTest::newRow("edited by the binding") << TRowEdit::Edit << "02.03.2024" << "";
  }
  void rowEditedByTheBinding() {
    QFETCH(TRowEdit, rowEdit);
    QFETCH(QString, field);
    QFETCH(QString, message);
    TDateEditOptions options;
    options.rowEdit = rowEdit;
    Fixture f(true, options, false);
    QVERIFY(f.ready());
    ScopedDialogResponder dialogs;
    dialogs.click("OK");
    f.typeAndLeave("02.03.2024");
    QCOMPARE(f.fieldText(), field);
    QCOMPARE(f.edit->text(), field);
    QCOMPARE(dialogs.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QCOMPARE(dialogs.last().text, message);
  }

  // A window that forbids writing keeps the field as it is.
  void windowForbidsWriting() {
    bool allowed = false;
    TDateEditOptions options;
    options.mayWrite = [&allowed] { return allowed; };
    Fixture f(true, options);
    QVERIFY(f.ready());
    f.typeAndLeave("02.03.2024");
    QCOMPARE(f.fieldText(), QString("01.05.2024"));
    allowed = true;
    f.typeAndLeave("03.03.2024");
    QCOMPARE(f.fieldText(), QString("03.03.2024"));
  }

  // While the user is typing, an edit of the row's other fields (which changes its state too)
  // replaces his text only when the edit follows the dataset while focused.
  void typingWhileTheRowChanges_data() {
    QTest::addColumn<bool>("follow");
    QTest::addColumn<QString>("shownWhileTyping");
    QTest::newRow("follows") << true << "01.05.2024";
    QTest::newRow("keeps the typed text") << false << "02.03";
  }
  void typingWhileTheRowChanges() {
    QFETCH(bool, follow);
    QFETCH(QString, shownWhileTyping);
    TDateEditOptions options;
    options.followWhileFocused = follow;
    Fixture f(true, options);
    QVERIFY(f.ready());
    f.type("02.03");
    QVERIFY(f.edit->hasFocus());
    f.ds.FieldByName("NOTE")->SetValue("змінено");
    QCOMPARE(f.edit->text(), shownWhileTyping);
    // The window closes with the date the row holds, which asks nothing.
    f.edit->setText("01.05.2024");
  }
};

TAVN_TEST_MAIN(TestDBDateEdit)
#include "tst_dbdateedit.moc"
