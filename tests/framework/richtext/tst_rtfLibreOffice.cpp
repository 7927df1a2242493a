// What we write opens in LibreOffice: our RTF converted headless to HTML, with a profile of its
// own; its HTML holds the text (read back through Qt for the plain-text check) as well as the
// links and the alignment. And keyword items survive a user's editing in LibreOffice: a header
// of ours saved as .odt and that saved as RTF again, and the same header saved as RTF, read back
// with both keyword items. Starting LibreOffice is most of the time: three conversions.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QMultiMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include "TestMain.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"

using namespace richtext;

namespace {

QTextCharFormat Plain() {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{"Arial"});
  f.setFontPointSize(12);
  return f;
}

QTextCharFormat Keyword(const QString& tag) {
  QTextCharFormat f = Plain();
  f.setFontWeight(QFont::Bold);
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

// An order in small: a centred title, a justified paragraph with a keyword item whose tag is
// longer than 12 characters, a right-aligned signature, a table with a keyword item in a cell.
QByteArray OrderRtf() {
  QTextDocument d;
  QTextCursor c(&d);
  Paragraph(c, Qt::AlignHCenter, true);
  QTextCharFormat title = Plain();
  title.setFontWeight(QFont::Bold);
  title.setFontPointSize(14);
  c.insertText(QString::fromUtf8("НАКАЗ"), title);
  Paragraph(c, Qt::AlignJustify);
  c.insertText(QString::fromUtf8("Зарахувати "), Plain());
  c.insertText(QString::fromUtf8("Учень1.Прізвище"), Keyword("A1B2C3D4E5F6GH"));
  c.insertText(QString::fromUtf8(" до 5-А класу."), Plain());
  Paragraph(c, Qt::AlignRight);
  c.insertText(QString::fromUtf8("Директор школи"), Plain());
  Paragraph(c, Qt::AlignLeft);
  QTextTable* t = c.insertTable(2, 2);
  t->cellAt(0, 0).firstCursorPosition().insertText(QString::fromUtf8("Прізвище"), Plain());
  t->cellAt(0, 1).firstCursorPosition().insertText(QString::fromUtf8("Учень1.Клас"),
                                                   Keyword("Q1W2E3R4T5Y6"));
  t->cellAt(1, 0).firstCursorPosition().insertText(QString::fromUtf8("Ґудзь"), Plain());
  t->cellAt(1, 1).firstCursorPosition().insertText(QString::fromUtf8("5-А"), Plain());
  return WriteRtf(d);
}

// A header with two keyword items, one in a table cell.
QTextDocument* HeaderWithTwoKeywords(QTextDocument& d) {
  QTextCursor c(&d);
  Paragraph(c, Qt::AlignHCenter, true);
  c.insertText(QString::fromUtf8("Наказ по школі щодо "), Plain());
  c.insertText(QString::fromUtf8("Учень1.Прізвище"), Keyword("A1B2C3D4E5F6"));
  Paragraph(c, Qt::AlignLeft);
  QTextTable* t = c.insertTable(1, 2);
  t->cellAt(0, 0).firstCursorPosition().insertText(QString::fromUtf8("Клас"), Plain());
  t->cellAt(0, 1).firstCursorPosition().insertText(QString::fromUtf8("Клас1.Назва"),
                                                   Keyword("Q1W2E3R4T5Y6"));
  return &d;
}

// The keyword items of a document: caption -> tag.
QMultiMap<QString, QString> KeywordItems(const QTextDocument& d) {
  QMultiMap<QString, QString> items;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.isAnchor()) items.insert(it.fragment().text(), f.anchorHref());
    }
  return items;
}

// Runs LibreOffice headless on the files, converting them to the format into the folder.
QString Convert(const QString& soffice, const QTemporaryDir& folder, const QString& format,
                const QString& outDir, const QStringList& files) {
  QProcess office;
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.start(soffice, QStringList{"-env:UserInstallation=" +
                                        QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                                    "--headless", "--norestore", "--convert-to", format,
                                    "--outdir", folder.filePath(outDir)} +
                            files);
  if (!office.waitForFinished(-1)) return "LibreOffice did not finish";
  if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
    return QString::fromLocal8Bit(office.readAll());
  return QString();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestRtfLibreOffice : public QObject {
  Q_OBJECT

private slots:
  void testLibreOfficeOpensWhatWeWrite();
  void testKeywordItemsSurviveEditingInLibreOffice();
};

void TestRtfLibreOffice::testKeywordItemsSurviveEditingInLibreOffice() {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty())
    QSKIP("soffice (LibreOffice) is not installed; scripts/setup installs libreoffice-writer-nogui");

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  QTextDocument header;
  const QByteArray ours = WriteRtf(*HeaderWithTwoKeywords(header));
  // What the program wrote before: a plain target, which LibreOffice turns into a file's
  // address.
  QByteArray before = ours;
  before.replace("HYPERLINK \\\\l \"", "HYPERLINK \"");
  QVERIFY(before != ours);
  QVERIFY(WriteFile(folder.filePath("header.rtf"), ours));
  QVERIFY(WriteFile(folder.filePath("edited.rtf"), ours));
  QVERIFY(WriteFile(folder.filePath("before.rtf"), before));

  QString failure = Convert(soffice, folder, "odt", "odt", {folder.filePath("header.rtf")});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
  failure = Convert(soffice, folder, "rtf", "back",
                    {folder.filePath("odt/header.odt"), folder.filePath("edited.rtf"),
                     folder.filePath("before.rtf")});
  QVERIFY2(failure.isEmpty(), qPrintable(failure));

  const QMultiMap<QString, QString> expected{
      {QString::fromUtf8("Учень1.Прізвище"), "A1B2C3D4E5F6"},
      {QString::fromUtf8("Клас1.Назва"), "Q1W2E3R4T5Y6"}};
  QCOMPARE(KeywordItems(header), expected);
  for (const char* name : {"header", "edited", "before"}) {
    QFile f(folder.filePath(QString("back/%1.rtf").arg(name)));
    QVERIFY2(f.open(QIODevice::ReadOnly), name);
    const QByteArray rtf = f.readAll();
    QTextDocument back;
    const richtext::RtfReadResult result = ReadRtf(rtf, back);
    QVERIFY2(result.ok, qPrintable(result.detail));
    QVERIFY2(KeywordItems(back) == expected, qPrintable(name + ("\n" + QString::fromLatin1(rtf))));
    QCOMPARE(result.linkCounts, (QHash<QString, int>{{"A1B2C3D4E5F6", 1}, {"Q1W2E3R4T5Y6", 1}}));
    QVERIFY(back.toPlainText().contains(QString::fromUtf8("Наказ по школі щодо")));
  }
}

void TestRtfLibreOffice::testLibreOfficeOpensWhatWeWrite() {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty())
    QSKIP("soffice (LibreOffice) is not installed; scripts/setup installs libreoffice-writer-nogui");

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString input = folder.filePath("order.rtf");
  {
    QFile f(input);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(OrderRtf());
  }

  QProcess office;
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.start(soffice, {"-env:UserInstallation=" +
                             QUrl::fromLocalFile(folder.filePath("profile")).toString(),
                         "--headless", "--norestore", "--convert-to", "html", "--outdir",
                         folder.filePath("out"), input});
  QVERIFY2(office.waitForFinished(-1), "LibreOffice did not finish");
  QVERIFY2(office.exitStatus() == QProcess::NormalExit && office.exitCode() == 0,
           office.readAll().constData());

  QFile htmlFile(folder.filePath("out/order.html"));
  QVERIFY2(htmlFile.open(QIODevice::ReadOnly), "LibreOffice wrote no HTML");
  const QString h = QString::fromUtf8(htmlFile.readAll());
  QTextDocument asText;
  asText.setHtml(h);
  const QString t = asText.toPlainText();

  for (const char* expected :
       {"НАКАЗ", "Зарахувати Учень1.Прізвище до 5-А класу.", "Директор школи", "Прізвище",
        "Учень1.Клас", "Ґудзь", "5-А"}) {
    QVERIFY2(t.contains(QString::fromUtf8(expected)), qPrintable(expected + ("\n" + t)));
  }

  // The keyword items are links to their tags (as bookmarks of the document).
  const auto link = [&](const QString& tag, const QString& caption) {
    const QRegularExpression re("<a href=\"#" + tag + "\"[^>]*>(<[^>]*>)*" + caption);
    return re.match(h).hasMatch();
  };
  QVERIFY2(link("A1B2C3D4E5F6GH", QString::fromUtf8("Учень1.Прізвище")), qPrintable(h));
  QVERIFY2(link("Q1W2E3R4T5Y6", QString::fromUtf8("Учень1.Клас")), qPrintable(h));

  const auto aligned = [&](const QString& align, const QString& text) {
    const QRegularExpression re("<p[^>]*align=\"" + align + "\"[^>]*>(<[^>]*>|\\s)*" + text);
    return re.match(h).hasMatch();
  };
  QVERIFY2(aligned("center", QString::fromUtf8("НАКАЗ")), qPrintable(h));
  QVERIFY2(aligned("justify", QString::fromUtf8("Зарахувати")), qPrintable(h));
  QVERIFY2(aligned("right", QString::fromUtf8("Директор")), qPrintable(h));

  // The cells stand in one table, in their order.
  const QRegularExpression table(QString::fromUtf8(
      "<table[^>]*>.*<td[^>]*>.*Прізвище.*</td>.*<td[^>]*>.*Учень1.Клас.*</td>.*"
      "<td[^>]*>.*Ґудзь.*</td>.*<td[^>]*>.*5-А.*</td>.*</table>"),
                                 QRegularExpression::DotMatchesEverythingOption);
  QVERIFY2(table.match(h).hasMatch(), qPrintable(h));
}

TAVN_TEST_MAIN(TestRtfLibreOffice)
#include "tst_rtfLibreOffice.moc"
