// How fast the text of a large order is written as RTF and read back, beside Qt writing and
// reading the same document as HTML (the goal: at most 1.0 times Qt's time). The order is about
// 1 MB of RTF: 300 paragraphs of Ukrainian text in three alignments, 2 000 keyword items among
// them and in 20 tables of 10 rows and 4 columns. A timed tool: it prints the median of eleven
// runs of each operation, interleaved, and the ratios.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "uRtfReader.h"
#include "uRtfWriter.h"

namespace {

constexpr int kRuns = 11;

QTextCharFormat Plain() {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{"Arial"});
  f.setFontPointSize(12);
  return f;
}

QTextCharFormat Keyword(int n) {
  QTextCharFormat f = Plain();
  f.setFontWeight(QFont::Bold);
  f.setFontUnderline(true);
  f.setAnchor(true);
  f.setAnchorHref(QString("K%1").arg(n, 11, 10, QChar('0')));
  return f;
}

void MakeOrder(QTextDocument& d) {
  QTextCursor c(&d);
  const QString text = QString::fromUtf8(
      "Зарахувати до складу учнів з вересня ");
  const Qt::Alignment alignments[] = {Qt::AlignJustify, Qt::AlignLeft, Qt::AlignHCenter};
  int keyword = 0;
  for (int p = 0; p < 300; ++p) {
    QTextBlockFormat b;
    b.setAlignment(alignments[p % 3]);
    if (p == 0) {
      c.setBlockFormat(b);
    } else {
      c.insertBlock(b);
    }
    for (int k = 0; k < 5; ++k) {
      c.insertText(text, Plain());
      c.insertText(QString::fromUtf8("Учень%1.Прізвище").arg(k + 1), Keyword(keyword++ % 500));
      c.insertText(" ", Plain());
    }
    if (p % 15 == 14) {
      QTextTable* t = c.insertTable(10, 4);
      for (int r = 0; r < 10; ++r)
        for (int col = 0; col < 4; ++col) {
          QTextCursor cell = t->cellAt(r, col).firstCursorPosition();
          cell.insertText(QString::fromUtf8("Клітинка "), Plain());
          if ((r * 4 + col) % 8 < 5)
            cell.insertText(QString::fromUtf8("Клас1.Назва"), Keyword(keyword++ % 500));
        }
      c = t->lastCursorPosition();
      c.movePosition(QTextCursor::NextBlock);
    }
  }
}

double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextDocument order;
  MakeOrder(order);
  const QByteArray rtf = richtext::WriteRtf(order);
  const QString html = order.toHtml();
  {
    QTextDocument check;
    const richtext::RtfReadResult r = richtext::ReadRtf(rtf, check);
    int links = 0;
    for (int n : r.linkCounts) links += n;
    std::printf("order: %lld bytes of RTF (%lld characters of HTML), %d keyword items read\n",
                static_cast<long long>(rtf.size()), static_cast<long long>(html.size()), links);
  }

  std::vector<double> writeRtf, readRtf, writeHtml, readHtml;
  const auto time = [](std::vector<double>& into, const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    into.push_back(t.nsecsElapsed() / 1e6);
  };
  for (int i = 0; i < kRuns; ++i) {
    time(writeRtf, [&] { richtext::WriteRtf(order); });
    time(writeHtml, [&] { (void)order.toHtml(); });
    time(readRtf, [&] {
      QTextDocument d;
      richtext::ReadRtf(rtf, d);
    });
    time(readHtml, [&] {
      QTextDocument d;
      d.setHtml(html);
    });
  }
  const double wr = MedianMs(writeRtf), wh = MedianMs(writeHtml);
  const double rr = MedianMs(readRtf), rh = MedianMs(readHtml);
  std::printf("%-8s %12s %12s %8s\n", "", "RTF, ms", "Qt HTML, ms", "ratio");
  std::printf("%-8s %12.1f %12.1f %8.2f\n", "write", wr, wh, wr / wh);
  std::printf("%-8s %12.1f %12.1f %8.2f\n", "read", rr, rh, rr / rh);
  return 0;
}
