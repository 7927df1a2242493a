// The rich-text editor of the order texts as its windows use it: alignments asked through the
// four requests reuse the styles they added, a font chosen in the font dialog reuses an equal
// text style, the caret entering a paragraph tells its alignment, a control without a style
// sheet works at once with its own, and a text replaced whole takes its styles and the scroll
// bar it needs.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "RichViewEditLayout.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "uRtfReader.h"

using namespace orders;

namespace {

// Three paragraphs: left, centred, justified.
const char kThreeParagraphs[] =
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}"
    "\\pard\\ql\\f0\\fs24 \\u1055?\\u1077?\\u1088?\\u1096?\\u1080?\\u1081?\\par"
    "\\pard\\qc\\f0\\fs24 \\u1053?\\u1040?\\u1050?\\u1040?\\u1047?\\par"
    "\\pard\\qj\\f0\\fs24 \\u1058?\\u1088?\\u1077?\\u1090?\\u1110?\\u1081?\\par}";

struct Events {
  QStringList fired;
  void attach(TDBRichViewEditLayout& edit) {
    edit.OnLeftText = [this](TDBRichViewEdit*) { fired << "left"; };
    edit.OnRightText = [this](TDBRichViewEdit*) { fired << "right"; };
    edit.OnCenterText = [this](TDBRichViewEdit*) { fired << "center"; };
    edit.OnJustifyText = [this](TDBRichViewEdit*) { fired << "justify"; };
  }
};

void placeCaret(TDBRichViewEditLayout& edit, int block, int offset = 1) {
  QTextCursor cursor(edit.document()->findBlockByNumber(block));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, offset);
  edit.setTextCursor(cursor);
}

// Runs the font dialog as the user does: types the size, then OK.
void chooseFontSize(TDBRichViewEditLayout& edit, const QString& size) {
  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answered = true;
    QLineEdit* sizeEdit = nullptr;
    for (QLineEdit* line : dialog->findChildren<QLineEdit*>())
      if (line->validator()) sizeEdit = line;  // the size field takes numbers only
    if (sizeEdit) {
      sizeEdit->selectAll();
      QTest::keyClicks(sizeEdit, size);
      QTest::keyClick(sizeEdit, Qt::Key_Tab);
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  edit.ShowFontDialog();
  QVERIFY(answered);
}

} // namespace

class TestRichViewEditLayout : public QObject {
  Q_OBJECT

 private slots:
  // A control loaded without a style sheet has its own at once, with one normal text style
  // and one left paragraph style; the text read takes its styles into it.
  void ownStyleSheetWhenNoneAssigned() {
    TDBRichViewEditLayout edit;
    QVERIFY(!edit.Style());
    edit.Loaded();
    QVERIFY(edit.Style());
    QCOMPARE(edit.Style()->TextStyles.size(), 1);
    QCOMPARE(edit.Style()->ParaStyles.size(), 1);
    QVERIFY(edit.LoadRtf(kThreeParagraphs));
    // Left is the standard style; centred and justified were added when read.
    QCOMPARE(edit.Style()->ParaStyles.size(), 3);
    QCOMPARE(edit.ParaStyleOf(edit.document()->findBlockByNumber(0)), 0);
    // A sheet assigned beforehand stays the control's.
    TRVStyle shared;
    TDBRichViewEditLayout other;
    other.SetStyle(&shared);
    other.Loaded();
    QCOMPARE(other.Style(), &shared);
  }

  // Centring twice adds one paragraph style; the second request finds the first's; every
  // request fires its own event and gives the paragraph its alignment.
  void alignmentRequestsReuseTheirStyle() {
    TDBRichViewEditLayout edit;
    Events events;
    events.attach(edit);
    edit.show();
    QTest::keyClicks(&edit, "Nakaz");
    const int before = int(edit.Style()->ParaStyles.size());
    events.fired.clear();
    edit.CenterText();
    QCOMPARE(edit.Style()->ParaStyles.size(), before + 1);
    QCOMPARE(edit.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    edit.LeftText();
    QCOMPARE(edit.Style()->ParaStyles.size(), before + 1);
    edit.CenterText();
    QCOMPARE(edit.Style()->ParaStyles.size(), before + 1);
    QCOMPARE(edit.CurParaStyleNo(), before);
    edit.RightText();
    edit.JustifyText();
    QCOMPARE(edit.Style()->ParaStyles.size(), before + 3);
    QCOMPARE(edit.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignJustify);
    // Each request's own event comes last (the caret's paragraph changed style before it).
    QCOMPARE(events.fired.last(), QString("justify"));
    QVERIFY(events.fired.contains("center") && events.fired.contains("right") &&
            events.fired.contains("left"));
    // Written and read again, the alignment stays.
    const QByteArray rtf = edit.GetRtf();
    QVERIFY(rtf.contains("\\qj"));
  }

  // The caret entering a paragraph of another alignment tells which: the justified one fires
  // OnJustifyText, not OnCenterText; moving within a paragraph fires nothing.
  void caretEnteringAParagraphTellsItsAlignment() {
    TDBRichViewEditLayout edit;
    edit.Loaded();
    Events events;
    events.attach(edit);
    QVERIFY(edit.LoadRtf(kThreeParagraphs));
    edit.show();
    placeCaret(edit, 0);
    events.fired.clear();
    placeCaret(edit, 2);
    QCOMPARE(events.fired, QStringList{"justify"});
    placeCaret(edit, 2, 3);
    QCOMPARE(events.fired, QStringList{"justify"});
    placeCaret(edit, 1);
    QCOMPARE(events.fired, (QStringList{"justify", "center"}));
    // With the keyboard, as the user moves.
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Up);
    QCOMPARE(events.fired.last(), QString("left"));
  }

  // A font chosen in the dialog goes to the selection; choosing the same font again elsewhere
  // reuses the style the first choice added instead of adding an equal one.
  void chosenFontReusesAnEqualStyle() {
    TDBRichViewEditLayout edit;
    edit.show();
    QTest::keyClicks(&edit, "Pershyj Druhyj");
    const int before = int(edit.Style()->TextStyles.size());
    QTextCursor cursor(edit.document());
    cursor.setPosition(0);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    chooseFontSize(edit, "20");
    QCOMPARE(edit.Style()->TextStyles.size(), before + 1);
    QCOMPARE(edit.Style()->TextStyles.last().Size, 20.0);
    QVERIFY(!edit.Style()->TextStyles.last().Standard);
    cursor.setPosition(8);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    chooseFontSize(edit, "20");
    QCOMPARE(edit.Style()->TextStyles.size(), before + 1);
    // Both words now have the size, and the same style.
    QTextCursor first(edit.document());
    first.setPosition(3);
    QTextCursor second(edit.document());
    second.setPosition(10);
    QCOMPARE(first.charFormat().fontPointSize(), 20.0);
    QCOMPARE(second.charFormat().fontPointSize(), 20.0);
    // A cancelled dialog changes nothing.
    QTimer::singleShot(0, [] {
      if (auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
    });
    edit.ShowFontDialog();
    QCOMPARE(edit.Style()->TextStyles.size(), before + 1);
  }

  // The demonstration school's header reads as a Ukrainian order's: the school, "НАКАЗ" centred,
  // the date and number to fill in.
  void demonstrationHeaderReads() {
    QFile demo(qEnvironmentVariable("TAVN_SOURCE_DIR") + "/db/demo/810_demo_order_texts.sql");
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(demo.readAll());
    const int start = sql.indexOf("'{\\rtf1");
    QVERIFY(start > 0);
    const int end = sql.indexOf("}'", start);
    const QString rtf = sql.mid(start + 1, end - start).replace("''", "'");
    TDBRichViewEditLayout edit;
    edit.Loaded();
    QVERIFY(edit.LoadRtf(rtf.toLatin1()));
    const QStringList lines = edit.toPlainText().split('\n');
    QCOMPARE(lines.value(0), QString("Демонстраційна загальноосвітня школа І-ІІІ ступенів № 1"));
    QVERIFY(lines.contains("НАКАЗ"));
    QVERIFY(lines.contains("%ДАТА № %НОМЕР"));
    QCOMPARE(edit.document()->findBlockByNumber(int(lines.indexOf("НАКАЗ"))).blockFormat()
                 .alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
  }

  // A paragraph of 2 000 differently formatted runs (40 formats in turn) loads whole: every run
  // names the style of its own font, 40 styles were added for them, and the text read again
  // adds none. (Taking the runs' styles once laid the paragraph out again for every run.)
  void paragraphOfManyRunsLoads() {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;}\\pard\\qj ";
    QString expected;
    for (int r = 0; r < 2000; ++r) {
      const int f = r % 40;
      rtf += "{\\f0\\fs" + QByteArray::number(20 + 2 * (f % 10)) + (f / 10 % 2 ? "\\b" : "") +
             (f / 20 ? "\\cf2" : "\\cf1") + " w" + QByteArray::number(r) + " }";
      expected += QString("w%1 ").arg(r);
    }
    rtf += "\\par}";
    TDBRichViewEditLayout edit;
    edit.resize(600, 400);
    edit.show();
    edit.Loaded();
    const int standard = int(edit.Style()->TextStyles.size());
    QVERIFY(edit.LoadRtf(rtf));
    QCOMPARE(edit.document()->blockCount(), 1);
    QCOMPARE(edit.toPlainText(), expected);
    QCOMPARE(edit.Style()->TextStyles.size(), standard + 40);
    const QTextBlock block = edit.document()->firstBlock();
    int runs = 0;
    for (auto it = block.begin(); !it.atEnd(); ++it, ++runs) {
      QTextCursor inRun(edit.document());
      inRun.setPosition(it.fragment().position() + 1);
      edit.setTextCursor(inRun);
      const TFontInfo font = TFontInfo::FromFormat(it.fragment().charFormat());
      QVERIFY2(edit.Style()->TextStyles.value(edit.CurTextStyleNo()).IsEqual(font),
               qPrintable(it.fragment().text()));
    }
    QCOMPARE(runs, 2000);
    QCOMPARE(edit.Style()->TextStyles.value(edit.CurTextStyleNo()).FontName, QString("Arial"));
    QVERIFY(edit.LoadRtf(rtf));
    QCOMPARE(edit.Style()->TextStyles.size(), standard + 40);
    QCOMPARE(edit.Style()->ParaStyles.size(), 2);
    // The vertical scroll bar as needed after a load, as after a replaced text: there for the
    // long paragraph, laid out for the width the bar leaves, gone with a text that fits.
    QVERIFY(edit.verticalScrollBar()->isVisible());
    QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(edit.document()->textWidth(), qreal(edit.viewport()->width()));
    QVERIFY(edit.LoadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0 Short.\\par}"));
    QCOMPARE(edit.toPlainText(), QString("Short."));
    QTRY_VERIFY(!edit.verticalScrollBar()->isVisible());
    QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(edit.document()->textWidth(), qreal(edit.viewport()->width()));
  }

  // Runs whose fonts differ only where the sheet does not look (the name's case, a colour
  // listed twice) share a style; a mark, a colour or a half point of size apart makes one of
  // its own. A second load of the same text finds every style in the sheet.
  void equalFontsShareAStyle() {
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 ARIAL;}}"
        "{\\colortbl;\\red200\\green0\\blue0;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}"
        "\\pard {\\f0\\fs24 a}{\\f1\\fs24 b}{\\f0\\fs24\\ul c}{\\f0\\fs24\\strike d}"
        "{\\f0\\fs24\\cf1 e}{\\f1\\fs24\\cf2 f}{\\f0\\fs24\\cf3 g}{\\f0\\fs25 h}"
        "{\\f0\\fs24\\b\\i i}\\par}";
    TDBRichViewEditLayout edit;
    edit.Loaded();
    const auto stylesOfRuns = [&edit] {
      QMap<QString, int> styles;
      const QTextBlock block = edit.document()->firstBlock();
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextCursor inRun(edit.document());
        inRun.setPosition(it.fragment().position() + 1);
        edit.setTextCursor(inRun);
        const int no = edit.CurTextStyleNo();
        const TFontInfo font = TFontInfo::FromFormat(it.fragment().charFormat());
        if (!edit.Style()->TextStyles.value(no).IsEqual(font)) return QMap<QString, int>();
        styles.insert(it.fragment().text(), no);
      }
      return styles;
    };
    QVERIFY(edit.LoadRtf(rtf));
    const QMap<QString, int> styles = stylesOfRuns();
    QCOMPARE(styles.keys(), QStringList({"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    QCOMPARE(styles["b"], styles["a"]);
    QCOMPARE(styles["f"], styles["e"]);
    QCOMPARE(QSet<int>({styles["a"], styles["c"], styles["d"], styles["e"], styles["g"],
                        styles["h"], styles["i"]})
                 .size(),
             7);
    const qsizetype sheet = edit.Style()->TextStyles.size();
    QVERIFY(edit.LoadRtf(rtf));
    QCOMPARE(edit.Style()->TextStyles.size(), sheet);
    QCOMPARE(stylesOfRuns(), styles);
  }

  // A text replaced as a whole (the order editor's assembled text): the vertical scroll bar
  // is as needed again afterwards, there for a long text and gone with one that fits, and the
  // text is laid out for the width the bar leaves. Every run names its style, the keyword items
  // the keyword style and its look, the runs the builder put in without the hooks too; nothing
  // of it is left to undo.
  void textReplacedWhole() {
    TRVStyle sheet;
    TFontInfo keyword;
    keyword.Italic = true;
    keyword.Color = QColor(128, 0, 0);
    sheet.TextStyles << keyword;
    sheet.KeywordStyleNo = 1;
    TDBRichViewEditLayout edit;
    edit.SetStyle(&sheet);
    edit.resize(600, 400);
    edit.show();
    const QByteArray paragraph =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qj\\f0\\fs24 Admit "
        "{\\field{\\*\\fldinst HYPERLINK \"PUPIL0000001\"}{\\fldrslt Pupil}} to the fifth form "
        "from the first of September, on the application of the parents.\\par}";
    const auto build = [&](int paragraphs) {
      return [&, paragraphs](QTextCursor& cursor, const richtext::RtfFormatHooks& hooks) {
        for (int i = 0; i < paragraphs; ++i) {
          if (i > 0) cursor.insertBlock();
          QVERIFY(richtext::InsertRtf(paragraph, cursor, &hooks).ok);
        }
        QTextCharFormat item;
        item.setAnchor(true);
        item.setAnchorHref("CLASS0000001");
        cursor.insertText("Class", item);
      };
    };
    QTextDocument* doc = edit.document();

    edit.ReplaceText(build(2));
    QVERIFY(!edit.verticalScrollBar()->isVisible());
    edit.ReplaceText(build(300));
    QCOMPARE(doc->blockCount(), 300);
    QVERIFY(edit.verticalScrollBar()->isVisible());
    QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(doc->textWidth(), qreal(edit.viewport()->width()));
    QVERIFY(doc->isUndoRedoEnabled());
    QVERIFY(!doc->isUndoAvailable());
    QCOMPARE(edit.KeywordItems().size(), 301);
    for (const TKeywordItem& item : edit.KeywordItems()) {
      QTextCursor in(doc);
      in.setPosition(item.From + 1);
      edit.setTextCursor(in);
      QCOMPARE(edit.CurTextStyleNo(), 1);
      QVERIFY2(in.charFormat().fontItalic(), qPrintable(item.Tag));
    }
    edit.ReplaceText(build(2));
    QTRY_VERIFY(!edit.verticalScrollBar()->isVisible());
    QCOMPARE(doc->textWidth(), qreal(edit.viewport()->width()));
  }

  // A text that is no RTF is refused with "Помилка імпорту" and the text stays as it was.
  void unreadableTextIsRefused() {
    TDBRichViewEditLayout edit;
    edit.Loaded();
    QVERIFY(edit.LoadRtf(kThreeParagraphs));
    tavn::test::ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    QVERIFY(!edit.LoadRtf("{\\rtf1 cut {\\b off"));
    QCOMPARE(dialogs.last().text, richtext::RtfImportErrorText() + ".");
    QCOMPARE(edit.document()->blockCount(), 3);
  }
};

TAVN_TEST_MAIN(TestRichViewEditLayout)
#include "tst_richvieweditlayout.moc"
