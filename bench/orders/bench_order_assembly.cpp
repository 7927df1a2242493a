// How long the order editor takes to show an order's text: the header, 300 paragraphs and the
// footer put together, 14 placeholders (the order's four fields and 10 text parameters)
// replaced, the runs named in the view's style sheet and the margins set, in the shown editor
// as the order window does it (AssembleOrderInto); beside reading the same RTF pieces into one
// document (the goal: at most 1.5 times). The view lays out at once only what it shows; the
// last line gives the time until the whole text is laid out as well (what the view goes on
// doing while the program is idle, or at once when asked for the text's height). Each
// paragraph is a filled template of a pupil's admission with a table of three cells every
// tenth paragraph. A timed tool: the median of eleven runs of each, interleaved, and the ratios.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "RichViewEditLayout.h"
#include "fOrder.h"
#include "uRtfReader.h"
#include "uRtfWriter.h"

namespace {

constexpr int kRuns = 11;
constexpr int kParagraphs = 300;

QString Rtf(const std::function<void(QTextCursor&)>& fill) {
  QTextDocument d;
  QTextCursor c(&d);
  fill(c);
  return QString::fromLatin1(richtext::WriteRtf(d));
}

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

double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString header = Rtf([](QTextCursor& c) {
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    c.insertText(QString::fromUtf8("%ШКОЛА"), Plain());
    c.insertBlock(centred);
    c.insertText(QString::fromUtf8("НАКАЗ № %НОМЕР від %ДАТА"), Plain());
    c.insertBlock(centred);
    c.insertText(QString::fromUtf8("%НАЗВА"), Plain());
  });
  const QString footer = Rtf([](QTextCursor& c) {
    c.insertText(QString::fromUtf8("Директор школи %ДИРЕКТОР"), Plain());
    for (int p = 1; p <= 6; ++p) c.insertText(QString::fromUtf8(" %ПАРАМЕТР%1").arg(p), Plain());
  });
  QStringList paragraphs;
  for (int i = 0; i < kParagraphs; ++i) {
    paragraphs << Rtf([i](QTextCursor& c) {
      QTextBlockFormat justified;
      justified.setAlignment(Qt::AlignJustify);
      c.setBlockFormat(justified);
      c.insertText(QString::fromUtf8("%1. Зарахувати до складу учнів "), Plain());
      c.insertText(QString::fromUtf8("5-А класу"), Keyword(QString("CLASS%1").arg(i, 7, 10, QChar('0'))));
      c.insertText(" ", Plain());
      c.insertText(QString::fromUtf8("Ґудзь Олену Іванівну"),
                   Keyword(QString("PUPIL%1").arg(i, 7, 10, QChar('0'))));
      c.insertText(QString::fromUtf8(", 12.03.2015 р.н., з 01.09.2026 (серія %СЕРІЯ). Підстава: "
                                     "заява батьків та особова справа учня."),
                   Plain());
      if (i % 10 == 9) {
        QTextTable* t = c.insertTable(1, 3);
        t->cellAt(0, 0).firstCursorPosition().insertText(QString::fromUtf8("Клас"), Plain());
        t->cellAt(0, 1).firstCursorPosition().insertText(QString::fromUtf8("5-А"), Plain());
        t->cellAt(0, 2).firstCursorPosition().insertText(QString::fromUtf8("%КЛАСОВОД"), Plain());
      }
    });
  }
  QList<QPair<QString, QString>> values = {
      {QString::fromUtf8("%НОМЕР"), "15-у"},
      {QString::fromUtf8("%СЕРІЯ"), QString::fromUtf8("АБ")},
      {QString::fromUtf8("%ДАТА"), "01.09.2026"},
      {QString::fromUtf8("%НАЗВА"), QString::fromUtf8("Про зарахування учнів")},
      {QString::fromUtf8("%ШКОЛА"),
       QString::fromUtf8("Демонстраційна загальноосвітня школа І-ІІІ ступенів № 1")},
      {QString::fromUtf8("%ДИРЕКТОР"), QString::fromUtf8("Коваленко Олена Петрівна")},
      {QString::fromUtf8("%КЛАСОВОД"), QString::fromUtf8("Бондар Іван Миколайович")}};
  for (int p = 1; p <= 7; ++p)
    values.append({QString::fromUtf8("%ПАРАМЕТР%1").arg(p), QString::fromUtf8("значення %1").arg(p)});

  std::vector<double> reader, assembly, whole;
  const auto time = [](std::vector<double>& into, const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    into.push_back(t.nsecsElapsed() / 1e6);
  };
  qsizetype bytes = header.size() + footer.size();
  for (const QString& p : paragraphs) bytes += p.size();
  const orders::TDocMargins margins;
  std::unique_ptr<orders::TRVStyle> sheet(orders::CreateOrderStyleSheet(nullptr));
  QString check;
  for (int run = 0; run < kRuns; ++run) {
    time(reader, [&] {
      QTextDocument d;
      QTextCursor c(&d);
      c.beginEditBlock();
      richtext::InsertRtf(header.toLatin1(), c);
      for (const QString& p : paragraphs) {
        c.insertBlock();
        c.insertBlock();
        richtext::InsertRtf(p.toLatin1(), c);
      }
      c.insertBlock();
      richtext::InsertRtf(footer.toLatin1(), c);
      c.endEditBlock();
    });
    // The editor as the order window makes it: its sheet, read-only, no undo; shown.
    orders::TDBRichViewEditLayout view;
    view.SetStyle(sheet.get());
    view.setReadOnly(true);
    view.document()->setUndoRedoEnabled(false);
    view.resize(900, 700);
    view.show();
    time(whole, [&] {
      time(assembly, [&] {
        orders::AssembleOrderInto(view, margins, header, paragraphs, footer, values);
      });
      (void)view.document()->documentLayout()->documentSize();
    });
    check = view.toPlainText();
  }
  std::printf("order: %lld characters of RTF in %d paragraphs, %lld placeholders replaced\n",
              static_cast<long long>(bytes), kParagraphs,
              static_cast<long long>(check.count(QString::fromUtf8("значення 3"))));
  const double rd = MedianMs(reader), as = MedianMs(assembly), wh = MedianMs(whole);
  std::printf("%-38s %10s %8s\n", "", "ms", "ratio");
  std::printf("%-38s %10.1f %8s\n", "RTF pieces read into one document", rd, "1.00");
  std::printf("%-38s %10.1f %8.2f\n", "the order assembled, shown", as, as / rd);
  std::printf("%-38s %10.1f %8.2f\n", "the same, the whole text laid out", wh, wh / rd);
  return check.contains(QString::fromUtf8("%НОМЕР")) ? 1 : 0;
}
