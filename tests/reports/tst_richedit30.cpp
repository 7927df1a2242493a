// The rich-text memo as a user and its program meet it: content loaded and saved as RTF or
// plain text (a plain text offered as RTF read on the second try, line ends made CR LF), the
// modes switched with the text kept, undo limits, the read-only control that lets only copying
// and moving keys through, a URL clicked, a paste of text and RTF only; and the control bound
// to a field of a dataset on the real server: the label of a field not shown automatically,
// Enter or a double click to show it, typing that puts the record into edit state, Esc that
// brings the field's value back, and the text kept when no dataset is there.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "Fields.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "SessionFixture.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDBRichEdit30.h"
#include "cRichEdit30.h"
#include "uReportPrinter.h"

using namespace reports;

namespace {

// What a click on a character of the text sends: press and release of a button there.
void clickAt(TCustomRichEdit30& edit, int position, Qt::MouseButton button = Qt::LeftButton) {
  QTextCursor cursor(edit.document());
  cursor.setPosition(position);
  const QPoint point = edit.cursorRect(cursor).center() + QPoint(2, 0);
  QTest::mouseClick(edit.viewport(), button, Qt::NoModifier, point);
}

void show(QWidget& widget) {
  widget.resize(400, 200);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  widget.activateWindow();
  widget.setFocus();
}

} // namespace

class TestRichEdit30 : public QObject {
  Q_OBJECT

 private slots:
  void plainAndRichStreams() {
    TCustomRichEdit30 edit;
    // Plain text with LF, CR and CR LF line ends.
    edit.SetPlainText(true);
    edit.LoadFromStream("перший\nдругий\rтретій\r\nчетвертий");
    QCOMPARE(edit.Lines(), (QStringList{"перший", "другий", "третій", "четвертий"}));
    QCOMPARE(edit.SaveToStream(), QString("перший\r\nдругий\r\nтретій\r\nчетвертий").toUtf8());
    QCOMPARE(edit.textCursor().position(), 0);
    // Older texts in Windows-1251 are read too.
    edit.LoadFromStream(QByteArray("\xcf\xf0\xe8\xe2\xb3\xf2"));  // "Привіт"
    QCOMPARE(edit.Lines(), QStringList{"Привіт"});

    // Rich mode: RTF keeps its formatting; a plain text is read as plain on the second try.
    edit.SetPlainText(false);
    edit.LoadFromStream("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\b \\'cf\\'f0\\'e8\\b0  \\'e2\\'b3\\'f2\\par}");
    QCOMPARE(edit.Lines(), QStringList{"При віт"});
    bool boldWord = false;
    for (auto it = edit.document()->firstBlock().begin(); !it.atEnd(); ++it)
      if (it.fragment().text() == "При") boldWord = it.fragment().charFormat().fontWeight() >= QFont::Bold;
    QVERIFY(boldWord);
    const QByteArray rtf = edit.SaveToStream();
    QVERIFY(rtf.startsWith("{\\rtf1"));
    edit.LoadFromStream("звичайний текст\nдругий рядок");
    QCOMPARE(edit.Lines(), (QStringList{"звичайний текст", "другий рядок"}));
    // The stream format overrides the mode.
    edit.SetStreamFormat(TRichStreamFormat::sfPlainText);
    QCOMPARE(edit.SaveToStream(), QByteArray("звичайний текст\r\nдругий рядок"));
    edit.SetStreamFormat(TRichStreamFormat::sfDefault);
    edit.LoadFromStream(rtf);
    QCOMPARE(edit.Lines(), QStringList{"При віт"});

    // A switch to plain text keeps the words and drops the formatting.
    edit.SetPlainText(true);
    QCOMPARE(edit.Lines(), QStringList{"При віт"});
    QVERIFY(!edit.acceptRichText());
    QCOMPARE(edit.SaveToStream(), QString("При віт").toUtf8());
  }

  void filesByExtension() {
    QTemporaryDir dir;
    TCustomRichEdit30 edit;
    edit.setPlainText("рядок 1\nрядок 2");
    edit.SaveToFile(dir.filePath("a.rtf"));
    edit.SaveToFile(dir.filePath("a.txt"));
    QFile rtf(dir.filePath("a.rtf")), txt(dir.filePath("a.txt"));
    QVERIFY(rtf.open(QIODevice::ReadOnly) && txt.open(QIODevice::ReadOnly));
    QVERIFY(rtf.readAll().startsWith("{\\rtf1"));
    QCOMPARE(txt.readAll(), QString("рядок 1\r\nрядок 2").toUtf8());
    TCustomRichEdit30 other;
    other.LoadFromFile(dir.filePath("a.rtf"));
    QCOMPARE(other.Lines(), (QStringList{"рядок 1", "рядок 2"}));
    QVERIFY_THROWS_EXCEPTION(ERichEditError, other.LoadFromFile(dir.filePath("немає.rtf")));
    QCOMPARE(other.Lines(), (QStringList{"рядок 1", "рядок 2"}));
  }

  // Undo levels as the user meets them with Ctrl+Z: none, the last change only, every change.
  void undoLimits_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("firstUndoes");
    QTest::addColumn<bool>("secondUndoes");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("one") << 1 << true << false;
    QTest::newRow("many") << 100 << true << true;
  }
  void undoLimits() {
    QFETCH(int, limit);
    QFETCH(bool, firstUndoes);
    QFETCH(bool, secondUndoes);
    TCustomRichEdit30 edit;
    edit.SetUndoLimit(limit);
    show(edit);
    tavn::test::typeText(&edit, "а");
    QTest::keyClick(&edit, Qt::Key_Return);
    tavn::test::typeText(&edit, "б");
    const QString full = edit.toPlainText();
    QCOMPARE(full, QString("а\nб"));
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    const QString one = edit.toPlainText();
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    const QString two = edit.toPlainText();
    QCOMPARE(one != full, firstUndoes);
    QCOMPARE(two != one, secondUndoes);
  }

  // Read-only: copying and moving keys work, typing and deleting do not, a double click
  // selects nothing.
  void readOnlyLetsCopyAndMoveThrough() {
    TCustomRichEdit30 edit;
    edit.setPlainText("довідка до комірки");
    edit.setReadOnly(true);
    show(edit);
    QTest::keyClick(&edit, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(edit.textCursor().selectedText(), QString("до"));
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString("до"));
    QTest::keyClick(&edit, Qt::Key_Delete);
    tavn::test::typeText(&edit, "x");
    QCOMPARE(edit.toPlainText(), QString("довідка до комірки"));
    QTest::mouseDClick(edit.viewport(), Qt::LeftButton, Qt::NoModifier, edit.cursorRect().center());
    QCOMPARE(edit.textCursor().selectedText(), QString("до"));
  }

  // A URL reports itself when pressed and released with the same button on it; a press on it
  // released elsewhere, or a click on other text, reports nothing.
  void urlClick() {
    TCustomRichEdit30 edit;
    edit.setPlainText("Див. https://mon.gov.ua/zvit та інше");
    edit.setReadOnly(true);
    show(edit);
    QStringList clicked;
    connect(&edit, &TCustomRichEdit30::URLClick, &edit,
            [&clicked](const QString& url, Qt::MouseButton button) {
              clicked << url + (button == Qt::RightButton ? " правою" : "");
            });
    clickAt(edit, 10);
    clickAt(edit, 12, Qt::RightButton);
    clickAt(edit, 1);
    QTest::mousePress(edit.viewport(), Qt::LeftButton, Qt::NoModifier, edit.cursorRect(QTextCursor(edit.document())).center());
    QTest::mouseRelease(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 150));
    QCOMPARE(clicked, (QStringList{"https://mon.gov.ua/zvit", "https://mon.gov.ua/zvit правою"}));
    edit.SetAutoURLDetect(false);
    clickAt(edit, 10);
    QCOMPARE(clicked.size(), 2);
  }

  // A paste takes text and RTF; pictures and markup do not come in.
  void pasteTakesTextAndRtfOnly() {
    TCustomRichEdit30 edit;
    show(edit);
    auto* html = new QMimeData;
    html->setHtml("<b>жирний</b><img src='x.png'>");
    html->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(html);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QString());
    auto* rtf = new QMimeData;
    rtf->setData("text/rtf", "{\\rtf1\\ansi {\\b \\u1078?\\u1080?\\u1088?\\u1085?\\u1086?}\\par}");
    rtf->setText("просто");
    QApplication::clipboard()->setMimeData(rtf);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(edit.toPlainText().contains("жирно"), qPrintable(edit.toPlainText()));
    edit.SetPlainText(true);
    edit.clear();
    auto* text = new QMimeData;
    text->setData("text/rtf", "{\\rtf1\\ansi {\\b \\u1078?\\u1080?\\u1088?\\u1085?\\u1086?}\\par}");
    text->setText("просто");
    QApplication::clipboard()->setMimeData(text);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.toPlainText(), QString("просто"));
  }

  // With no printer installed printing says so and prints nothing.
  void printWithoutPrinter() {
    SetPrinterList([] { return QStringList{}; });
    TCustomRichEdit30 edit;
    edit.setPlainText("Довідка");
    tavn::test::ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!edit.Print("Довідка до комірки"));
    SetPrinterList(nullptr);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Не підключено принтер"), qPrintable(dialogs.last().text));
  }

  // Without a dataset the program writes the text and the user cannot change it while ReadOnly.
  void withoutDatasetKeepsTheProgramsText() {
    TDBRichEdit30 edit;
    edit.SetPlainText(true);
    edit.SetReadOnly(true);
    edit.setPlainText("Пункт 7 Інструкції");
    show(edit);
    tavn::test::typeText(&edit, "x");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.toPlainText(), QString("Пункт 7 Інструкції"));
    edit.SetReadOnly(false);
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    tavn::test::typeText(&edit, ".");
    QCOMPARE(edit.toPlainText(), QString("Пункт 7 Інструкції."));
  }

  // Bound to fields on the server: a text field shown as its text; a memo with AutoDisplay off
  // shows its label until Enter or a double click; typing puts the record into edit state and
  // the field takes the text (as RTF) when the control is left; Esc brings the field's value
  // back.
  void boundToAField() {
    TAVN_REQUIRE_DATABASE();
    auto session = tavn::test::logOn();
    ora::TOracleDataSet ds;
    ds.Session = session.get();
    // "Довідка \b жирна" in RTF.
    ds.SQL = {"select cast('Назва' as varchar(40)) as title, cast('{\\rtf1\\ansi "
              "\\u1044?\\u1086?\\u1074?\\u1110?\\u1076?\\u1082?\\u1072? \\b "
              "\\u1078?\\u1080?\\u1088?\\u1085?\\u1072?\\b0}' as text) as help_text"};
    ds.Open();
    ds.FieldByName("HELP_TEXT")->DisplayLabel = "Довідка";

    TDBRichEdit30 title;
    title.SetDataSource(&ds);
    title.SetDataField("TITLE");
    QCOMPARE(title.toPlainText(), QString("Назва"));
    QVERIFY(title.PlainText());

    {
      TDBRichEdit30 label;
      label.SetAutoDisplay(false);
      label.SetDataSource(&ds);
      label.SetDataField("HELP_TEXT");
      QCOMPARE(label.toPlainText(), QString("(Довідка)"));
      QVERIFY(!label.ContentLoaded());
      show(label);
      tavn::test::typeText(&label, "x");
      QCOMPARE(label.toPlainText(), QString("(Довідка)"));
      QTest::keyClick(&label, Qt::Key_Return);
      QVERIFY(label.ContentLoaded());
      QCOMPARE(label.Lines(), QStringList{"Довідка жирна"});
    }
    {
      TDBRichEdit30 label;
      label.SetAutoDisplay(false);
      label.SetDataSource(&ds);
      label.SetDataField("HELP_TEXT");
      show(label);
      QTest::mouseDClick(label.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
      QCOMPARE(label.Lines(), QStringList{"Довідка жирна"});
    }

    TDBRichEdit30 help;
    help.SetDataSource(&ds);
    help.SetDataField("HELP_TEXT");
    QCOMPARE(help.Lines(), QStringList{"Довідка жирна"});
    show(help);
    QTest::keyClick(&help, Qt::Key_End, Qt::ControlModifier);
    tavn::test::typeText(&help, "!");
    QCOMPARE(ds.state(), ora::TOracleDataSet::dsEdit);
    QCOMPARE(help.Lines(), QStringList{"Довідка жирна!"});
    QTest::keyClick(&help, Qt::Key_Escape);
    QCOMPARE(ds.state(), ora::TOracleDataSet::dsBrowse);
    QCOMPARE(help.Lines(), QStringList{"Довідка жирна"});

    // Typed, then left: the field holds the new text as RTF.
    QTest::keyClick(&help, Qt::Key_Home, Qt::ControlModifier);
    tavn::test::typeText(&help, "Нова ");
    QWidget other;
    show(other);
    QTRY_VERIFY(!help.hasFocus());
    const QString stored = ds.FieldByName("HELP_TEXT")->AsString();
    QVERIFY2(stored.startsWith("{\\rtf1"), qPrintable(stored));
    TCustomRichEdit30 check;
    check.LoadFromStream(stored.toUtf8());
    QCOMPARE(check.Lines(), QStringList{"Нова Довідка жирна"});
    ds.Cancel();
  }
};

TAVN_TEST_MAIN(TestRichEdit30)
#include "tst_richedit30.moc"
