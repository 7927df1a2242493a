#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <functional>

#include "TestMain.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"

using namespace richtext;

namespace {

using DocumentMaker = std::function<void(QTextCursor&)>;

QString AlignmentName(Qt::Alignment a) {
  a &= Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignJustify) return "J";
  if (a & Qt::AlignHCenter) return "C";
  if (a & Qt::AlignRight) return "R";
  return "L";
}

// The document as text that shows everything the codec keeps: paragraphs with alignment and
// indents, runs with their formats and link targets, tables with their cells.
class Dumper {
public:
  explicit Dumper(const QTextDocument& d) : document_(d) {}

  QString Dump() {
    QString out;
    Frame(out, document_.rootFrame()->begin(), document_.rootFrame()->end());
    return out;
  }

private:
  void Frame(QString& out, QTextFrame::iterator it, QTextFrame::iterator end) {
    for (; it != end; ++it) {
      if (QTextTable* t = qobject_cast<QTextTable*>(it.currentFrame())) {
        out += QString("<table %1x%2>\n").arg(t->rows()).arg(t->columns());
        for (int r = 0; r < t->rows(); ++r)
          for (int c = 0; c < t->columns(); ++c) {
            out += QString("<cell %1,%2>\n").arg(r).arg(c);
            Frame(out, t->cellAt(r, c).begin(), t->cellAt(r, c).end());
          }
        out += "</table>\n";
      } else if (it.currentBlock().isValid()) {
        Block(out, it.currentBlock());
      }
    }
  }

  void Block(QString& out, const QTextBlock& b) {
    const QTextBlockFormat f = b.blockFormat();
    out += "P " + AlignmentName(f.alignment());
    if (f.leftMargin() || f.rightMargin() || f.textIndent() || f.topMargin() || f.bottomMargin())
      out += QString(" margins %1/%2/%3/%4/%5")
                 .arg(f.leftMargin())
                 .arg(f.rightMargin())
                 .arg(f.textIndent())
                 .arg(f.topMargin())
                 .arg(f.bottomMargin());
    out += ":";
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat c = it.fragment().charFormat();
      QString family = c.fontFamilies().toStringList().value(0);
      if (family.isEmpty()) family = document_.defaultFont().family();
      const double size = c.fontPointSize() > 0 ? c.fontPointSize() : document_.defaultFont().pointSizeF();
      out += QString(" [%1 %2").arg(family).arg(size);
      if (c.fontWeight() >= QFont::DemiBold) out += " b";
      if (c.fontItalic()) out += " i";
      if (c.fontUnderline()) out += " u";
      if (c.fontStrikeOut()) out += " s";
      if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript) out += " sup";
      if (c.verticalAlignment() == QTextCharFormat::AlignSubScript) out += " sub";
      if (c.hasProperty(QTextFormat::ForegroundBrush)) out += " fg" + c.foreground().color().name();
      if (c.hasProperty(QTextFormat::BackgroundBrush)) out += " bg" + c.background().color().name();
      if (c.isAnchor()) out += " href=" + c.anchorHref();
      out += " \"" + it.fragment().text() + "\"]";
    }
    out += "\n";
  }

  const QTextDocument& document_;
};

QString Dump(const QTextDocument& d) { return Dumper(d).Dump(); }

// The paragraphs' text as it stands (toPlainText would turn line breaks and no-break spaces).
QString Text(const QTextDocument& d) {
  QStringList out;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) out << b.text();
  return out.join('\n');
}

QTextCharFormat Format(const QString& family, double points, bool bold = false) {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{family});
  f.setFontPointSize(points);
  f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  return f;
}

QTextCharFormat Plain() { return Format("Arial", 12); }

QTextCharFormat Keyword(const QString& tag) {
  QTextCharFormat f = Format("Arial", 12, true);
  f.setFontUnderline(true);
  f.setAnchor(true);
  f.setAnchorHref(tag);
  return f;
}

void Paragraph(QTextCursor& c, Qt::Alignment a, bool first = false) {
  QTextBlockFormat b;
  b.setAlignment(a);
  if (first) {
    c.setBlockFormat(b);
  } else {
    c.insertBlock(b);
  }
}

QByteArray ReadFixture(const QString& name) {
  QFile f(":/fixtures/" + name);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QString Links(const QHash<QString, int>& counts) {
  QStringList out;
  for (auto it = counts.begin(); it != counts.end(); ++it)
    out << it.key() + "=" + QString::number(it.value());
  out.sort();
  return out.join(",");
}

} // namespace

class TestRtf : public QObject {
  Q_OBJECT

private slots:
  void testRoundTrip_data();
  void testRoundTrip();
  void testFixturesOfWordProcessors_data();
  void testFixturesOfWordProcessors();
  void testSnippets_data();
  void testSnippets();
  void testRefusedTextLeavesTheDocument_data();
  void testRefusedTextLeavesTheDocument();
  void testInsertAtCursorJoinsTheParagraph();
  void testKeywordLinksAsWordProcessorsWriteThem_data();
  void testKeywordLinksAsWordProcessorsWriteThem();
  void testWrittenTableHasSingleBlackOnePixelBorders();
};

void TestRtf::testRoundTrip_data() {
  QTest::addColumn<DocumentMaker>("make");
  QTest::addColumn<QString>("links");

  QTest::newRow("alignment") << DocumentMaker([](QTextCursor& c) {
    const Qt::Alignment all[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    bool first = true;
    for (Qt::Alignment a : all) {
      Paragraph(c, a, first);
      first = false;
      c.insertText("Paragraph " + AlignmentName(a), Plain());
    }
    QTextBlockFormat indented;
    indented.setLeftMargin(20);
    indented.setRightMargin(10);
    indented.setTextIndent(-8);
    indented.setTopMargin(4);
    indented.setBottomMargin(6);
    c.insertBlock(indented);
    c.insertText("indented", Plain());
  }) << "";

  QTest::newRow("fonts") << DocumentMaker([](QTextCursor& c) {
    c.insertText("Arial 12 ", Plain());
    c.insertText("Times bold 14 ", Format("Times New Roman", 14, true));
    QTextCharFormat f = Format("Courier New", 10);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    c.insertText("Courier 10 italic underlined struck", f);
    QTextCharFormat up = Plain();
    up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText("2", up);
    QTextCharFormat down = Plain();
    down.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("i", down);
    c.insertText(" half points", Format("Arial", 10.5));
  }) << "";

  QTest::newRow("colours") << DocumentMaker([](QTextCursor& c) {
    QTextCharFormat red = Plain();
    red.setForeground(QColor(255, 0, 0));
    c.insertText("red ", red);
    QTextCharFormat marked = Plain();
    marked.setBackground(QColor(255, 255, 0));
    c.insertText("on yellow ", marked);
    QTextCharFormat both = Plain();
    both.setForeground(QColor(0x12, 0x34, 0x56));
    both.setBackground(QColor(255, 0, 0));
    c.insertText("both", both);
  }) << "";

  QTest::newRow("Cyrillic and specials") << DocumentMaker([](QTextCursor& c) {
    c.insertText(QString::fromUtf8("Наказ № 15 — «Про зарахування» ґҐєЄіІїЇ’ €"), Plain());
    Paragraph(c, Qt::AlignLeft);
    c.insertText(QString::fromUtf8("tab\there, braces {} and \\ backslash, ") + QChar(0x2028) +
                     QString::fromUtf8("new line, é ß 😀 中"),
                 Plain());
  }) << "";

  QTest::newRow("empty paragraphs") << DocumentMaker([](QTextCursor& c) {
    c.insertText("a", Plain());
    Paragraph(c, Qt::AlignLeft);
    Paragraph(c, Qt::AlignHCenter);
    c.insertText("b", Plain());
    Paragraph(c, Qt::AlignLeft);
  }) << "";

  QTest::newRow("keyword items") << DocumentMaker([](QTextCursor& c) {
    c.insertText(QString::fromUtf8("Зарахувати "), Plain());
    c.insertText(QString::fromUtf8("Учень1.Прізвище"), Keyword("A1B2C3D4E5F6"));
    c.insertText(" ", Plain());
    c.insertText(QString::fromUtf8("Учень1.Ім'я"), Keyword("Q1W2E3R4T5Y6"));
    // two items side by side, and one split by a change of format inside it
    c.insertText(QString::fromUtf8("Учень1.Прізвище"), Keyword("A1B2C3D4E5F6"));
    c.insertText(QString::fromUtf8("Клас1."), Keyword("ZXCVBNM12345"));
    QTextCharFormat italic = Keyword("ZXCVBNM12345");
    italic.setFontItalic(true);
    c.insertText(QString::fromUtf8("Назва"), italic);
    c.insertText(".", Plain());
  }) << "A1B2C3D4E5F6=2,Q1W2E3R4T5Y6=1,ZXCVBNM12345=1";

  QTest::newRow("tags over 12 characters") << DocumentMaker([](QTextCursor& c) {
    c.insertText("long ", Plain());
    c.insertText("item", Keyword("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
    c.insertText(" quoted ", Plain());
    c.insertText("odd", Keyword(QString::fromUtf8("KEY\"WITH\\SLASH{}Ї")));
  }) << QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123=1,KEY\"WITH\\SLASH{}Ї=1");

  QTest::newRow("tables with keywords") << DocumentMaker([](QTextCursor& c) {
    c.insertText(QString::fromUtf8("Перед таблицею"), Plain());
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200),
                                  QTextLength(QTextLength::FixedLength, 150),
                                  QTextLength(QTextLength::FixedLength, 100)});
    QTextTable* t = c.insertTable(2, 3, tf);
    QTextCursor cell = t->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QString::fromUtf8("Прізвище"), Plain());
    cell = t->cellAt(0, 1).firstCursorPosition();
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cell.setBlockFormat(centred);
    cell.insertText(QString::fromUtf8("Учень1.Прізвище"), Keyword("A1B2C3D4E5F6"));
    cell.insertBlock();
    cell.insertText(QString::fromUtf8("другий абзац"), Plain());
    cell = t->cellAt(1, 2).firstCursorPosition();
    cell.insertText(QString::fromUtf8("Учень2.Клас"), Keyword("LONGTAG0000000001"));
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText(QString::fromUtf8("Після таблиці"), Plain());
  }) << "A1B2C3D4E5F6=1,LONGTAG0000000001=1";

  QTest::newRow("table first and last") << DocumentMaker([](QTextCursor& c) {
    QTextTable* t = c.insertTable(1, 2);
    t->cellAt(0, 1).firstCursorPosition().insertText("x", Plain());
  }) << "";
}

// Written, read back and written again: the same document and the same RTF, in 7 bits.
void TestRtf::testRoundTrip() {
  QFETCH(DocumentMaker, make);
  QFETCH(QString, links);
  QTextDocument original;
  QTextCursor cursor(&original);
  make(cursor);

  const QByteArray rtf = WriteRtf(original);
  for (char b : rtf) QVERIFY2(static_cast<unsigned char>(b) < 0x80, rtf.constData());

  QTextDocument read;
  const RtfReadResult result = ReadRtf(rtf, read);
  QVERIFY2(result.ok, qPrintable(result.detail));
  QCOMPARE(Dump(read), Dump(original));
  QCOMPARE(Links(result.linkCounts), links);
  QCOMPARE(WriteRtf(read), rtf);
}

void TestRtf::testFixturesOfWordProcessors_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("expected");  // the document, dumped

  QTest::newRow("LibreOffice") << "libreoffice.rtf" << QString::fromUtf8(
      "P C: [Liberation Sans 14 b \"НАКАЗ\"]\n"
      "P J: [Liberation Serif 12 \"Зарахувати до 5-А класу учня \"]"
      " [Liberation Serif 12 u fg#000080 href=A1B2C3D4E5F6 \"Учень1.Прізвище\"]"
      " [Liberation Serif 12 \" з 01.09.2026 — «на підставі заяви».\"]\n"
      "P L: [Liberation Serif 12 \"Підпис\"]\n"
      "<table 2x2>\n"
      "<cell 0,0>\nP L: [Liberation Serif 12 \"Прізвище\"]\n"
      "<cell 0,1>\nP C: [Liberation Serif 12 u fg#000080 href=A1B2C3D4E5F6 \"Учень1.Прізвище\"]\n"
      "<cell 1,0>\nP L: [Liberation Serif 12 \"Клас\"]\n"
      "<cell 1,1>\nP L: [Liberation Serif 12 \"5-А\"]\n"
      "</table>\n"
      "P R: [Liberation Serif 12 i \"Директор\"]\n");

  QTest::newRow("Word") << "word.rtf" << QString::fromUtf8(
      "P R: [Arial 12 b \"Затверджую\"]\n"
      "P J: [Times New Roman 12 \"Наказ № 15 про переведення \"]"
      " [Times New Roman 12 u fg#0000ff href=B7C8D9E0F1G2H3 \"Учень1.Клас\"]"
      " [Times New Roman 12 \"; ґанок, café, сторінка 1\"]\n"
      "P J: [Times New Roman 12 \"Печатка\"]\n"
      "<table 1x2>\n"
      "<cell 0,0>\nP L: [Times New Roman 12 \"Прізвище\"]\n"
      "<cell 0,1>\nP L: [Times New Roman 12 u fg#0000ff href=B7C8D9E0F1G2H3 \"Учень1.Клас\"]\n"
      "</table>\n"
      "P L:\n");
}

// Files in the shape LibreOffice and Word write: Cyrillic as \uN and as \'hh of the font's
// character set, hyperlink fields (also to a bookmark, with Word's binary field data), another
// field's result, tables with Word's repeated row definition, pictures, headers, style sheets
// and document information passed over.
void TestRtf::testFixturesOfWordProcessors() {
  QFETCH(QString, file);
  QFETCH(QString, expected);
  const QByteArray rtf = ReadFixture(file);
  QVERIFY(!rtf.isEmpty());
  QTextDocument d;
  const RtfReadResult result = ReadRtf(rtf, d);
  QVERIFY2(result.ok, qPrintable(result.detail));
  QCOMPARE(Dump(d), expected);
}

void TestRtf::testSnippets_data() {
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<QString>("text");

  QTest::newRow("ansicpg1251 for a font without a character set")
      << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 \\'cf\\'f0\\'e8\\'e2\\'b3\\'f2}")
      << QString::fromUtf8("Привіт");
  QTest::newRow("the font's character set before ansicpg")
      << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Arial;}{\\f1\\fcharset238 "
                    "Arial CE;}}\\f0 \\'ef\\'b3\\f1  \\'b9}")
      << QString::fromUtf8("пі ą");
  QTest::newRow("raw 8-bit bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}")
                                   << QString::fromUtf8("При");
  QTest::newRow("uc0 and uc2") << QByteArray("{\\rtf1 \\uc0\\u1071 {\\uc2\\u1103\\'3f\\'3f}x}")
                               << QString::fromUtf8("Яяx");
  QTest::newRow("negative u and a surrogate pair")
      << QByteArray("{\\rtf1 \\u-10179?\\u-8704?\\u-3?}") << QString::fromUtf8("😀\xef\xbf\xbd");
  QTest::newRow("fallback is a control word") << QByteArray("{\\rtf1 a\\u1071\\'3fb\\u1071\\tab c}")
                                              << QString::fromUtf8("aЯbЯc");
  QTest::newRow("bin data is no text") << QByteArray("{\\rtf1 a{\\bin3 }}x}b}") << "ab";
  QTest::newRow("specials")
      << QByteArray("{\\rtf1 \\{x\\}\\\\\\~\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}")
      << QString::fromUtf8("{x}\\\u00a0—–‘’“”•");
  QTest::newRow("list text is kept")
      << QByteArray("{\\rtf1 {\\listtext\\pard\\plain 1.\\tab}item\\par}") << "1.\titem";
  QTest::newRow("unknown ignorable destination")
      << QByteArray("{\\rtf1 a{\\*\\unknown b{c}}d}") << "ad";
  QTest::newRow("nested table becomes paragraphs of its cell")
      << QByteArray("{\\rtf1 \\trowd\\cellx1000\\pard\\intbl x\\par"
                    "\\itap2 y\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
                    "{\\nonesttables z}\\itap1\\cell\\row\\pard after\\par}")
      << "\nx\ny\n\nafter";  // the document starts with an empty block before a table
  QTest::newRow("frame and block marks are no text")
      << QByteArray("{\\rtf1 a\\u-560?\\u-559?\\u-4?\\u8233?\\u10?b}") << QString::fromUtf8("a\u2028\u2028b");
}

// Pieces of what word processors write, read as plain text.
void TestRtf::testSnippets() {
  QFETCH(QByteArray, rtf);
  QFETCH(QString, text);
  QTextDocument d;
  const RtfReadResult result = ReadRtf(rtf, d);
  QVERIFY2(result.ok, qPrintable(result.detail));
  QCOMPARE(Text(d), text);
}

void TestRtf::testRefusedTextLeavesTheDocument_data() {
  QTest::addColumn<QByteArray>("rtf");
  const QByteArray lo = ReadFixture("libreoffice.rtf");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("no RTF") << QByteArray("plain text");
  QTest::newRow("HTML") << QByteArray("<html><body>x</body></html>");
  QTest::newRow("only the start") << QByteArray("{\\rtf");
  QTest::newRow("cut in the middle") << lo.left(lo.size() / 2);
  QTest::newRow("cut before the last brace") << lo.left(lo.lastIndexOf('}'));
  QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 abc\\");
  QTest::newRow("cut in a hex byte") << QByteArray("{\\rtf1 \\'c");
  QTest::newRow("bad hex byte") << QByteArray("{\\rtf1 \\'zz}");
  QTest::newRow("control word too long") << QByteArray("{\\rtf1 \\") + QByteArray(40, 'a') + "}";
  QTest::newRow("number too long") << QByteArray("{\\rtf1 \\fs12345678901}");
  QTest::newRow("binary beyond the end") << QByteArray("{\\rtf1 \\bin999 ab}");
  QTest::newRow("groups nested too deep")
      << QByteArray("{\\rtf1 ") + QByteArray(kRtfMaxDepth, '{') + QByteArray(kRtfMaxDepth + 1, '}');
  QByteArray wide = "{\\rtf1 \\trowd\\pard\\intbl ";
  for (int i = 0; i <= kRtfMaxCells; ++i) wide += "x\\cell ";
  QTest::newRow("too many cells in a row") << wide + "\\row}";
}

// A refused text gives "Помилка імпорту" and the document keeps what it held.
void TestRtf::testRefusedTextLeavesTheDocument() {
  QFETCH(QByteArray, rtf);
  QTextDocument d;
  d.setPlainText("kept");
  const RtfReadResult result = ReadRtf(rtf, d);
  QVERIFY(!result.ok);
  QCOMPARE(result.error, QString::fromUtf8("Помилка імпорту"));
  QVERIFY(!result.detail.isEmpty());
  QCOMPARE(d.toPlainText(), QString("kept"));

  QTextCursor cursor(&d);
  cursor.movePosition(QTextCursor::End);
  QVERIFY(!InsertRtf(rtf, cursor).ok);
  QCOMPARE(d.toPlainText(), QString("kept"));
}

// The order text is assembled by inserting the RTF of the header, the paragraphs and the footer.
void TestRtf::testInsertAtCursorJoinsTheParagraph() {
  QTextDocument d;
  d.setPlainText("start end");
  QTextCursor cursor(&d);
  cursor.setPosition(6);
  const RtfReadResult result = InsertRtf(
      "{\\rtf1 one {\\field{\\*\\fldinst HYPERLINK \"K\"}{\\fldrslt key}}\\par two }", cursor);
  QVERIFY2(result.ok, qPrintable(result.detail));
  QCOMPARE(d.toPlainText(), QString("start one key\ntwo end"));
  QCOMPARE(result.linkCounts.value("K"), 1);
}

void TestRtf::testKeywordLinksAsWordProcessorsWriteThem_data() {
  QTest::addColumn<QByteArray>("instruction");
  QTest::addColumn<QString>("tag");
  QTest::newRow("ours, a link to a bookmark") << QByteArray("HYPERLINK \\\\l \"A1B2C3D4E5F6\"")
                                              << "A1B2C3D4E5F6";
  QTest::newRow("ours before, a plain target") << QByteArray("HYPERLINK \"A1B2C3D4E5F6\"")
                                               << "A1B2C3D4E5F6";
  QTest::newRow("LibreOffice, a bookmark") << QByteArray("HYPERLINK \"#A1B2C3D4E5F6\" ")
                                           << "A1B2C3D4E5F6";
  QTest::newRow("LibreOffice, a plain target made a file's address")
      << QByteArray("HYPERLINK \"file:///home/olena/%D0%9D%D0%B0%D0%BA%D0%B0%D0%B7%D0%B8/A1B2C3D4E5F6\" ")
      << "A1B2C3D4E5F6";
  QTest::newRow("a file's address on Windows")
      << QByteArray("HYPERLINK \"file:///C:/Documents%20and%20Settings/A1B2C3D4E5F6\"")
      << "A1B2C3D4E5F6";
}

// A keyword item edited in a word processor comes back with its tag, whichever form of link
// the word processor wrote it in; we write the one they keep (a link to a bookmark).
void TestRtf::testKeywordLinksAsWordProcessorsWriteThem() {
  QFETCH(QByteArray, instruction);
  QFETCH(QString, tag);
  QTextDocument d;
  const RtfReadResult result = ReadRtf(
      "{\\rtf1 a {\\field{\\*\\fldinst " + instruction + "}{\\fldrslt key}} b}", d);
  QVERIFY2(result.ok, qPrintable(result.detail));
  QStringList runs;
  for (QTextBlock::iterator it = d.begin().begin(); !it.atEnd(); ++it) {
    const QTextCharFormat f = it.fragment().charFormat();
    runs << it.fragment().text() + (f.isAnchor() ? " -> " + f.anchorHref() : QString());
  }
  QCOMPARE(runs, QStringList({"a ", "key -> " + tag, " b"}));
  QCOMPARE(result.linkCounts, (QHash<QString, int>{{tag, 1}}));

  QTextDocument again;
  const QByteArray written = WriteRtf(d);
  QVERIFY2(written.contains("{\\field{\\*\\fldinst HYPERLINK \\\\l \"" + tag.toLatin1() + "\"}"),
           written.constData());
  QVERIFY(ReadRtf(written, again).ok);
  QCOMPARE(Dump(again), Dump(d));
}

void TestRtf::testWrittenTableHasSingleBlackOnePixelBorders() {
  QTextDocument d;
  QTextCursor c(&d);
  c.insertTable(1, 2);
  const QByteArray rtf = WriteRtf(d);
  QVERIFY2(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;"), rtf.constData());
  const QByteArray border = "\\brdrs\\brdrw15\\brdrcf1";
  for (const char* side : {"t", "l", "b", "r"})
    QCOMPARE(rtf.count(QByteArray("\\clbrdr") + side + border), 2);
  QCOMPARE(rtf.count("\\cellx"), 2);
}

TAVN_TEST_MAIN(TestRtf)
#include "tst_rtf.moc"
