// How long the rich-text control of the order windows takes to show a text of many differently
// formatted runs, beside the RTF reader alone reading the same text into a document of its own
// (the goal: the control at most 2 times the reader). The text is about 658 KB of RTF written
// as LibreOffice writes it: paragraphs of 2 000 runs (the last one shorter), every run a group of its own with its
// font, size, colour, bold, italic and underline, 320 different formats in all, Ukrainian words
// as \uN with their Windows-1251 byte. A timed tool: it prints the median of seven runs of each,
// interleaved, and the ratios: the control not shown yet (as a window fills it before it shows),
// the control on screen (the paragraph in view laid out), and the whole text laid out.
// The same for a second text of one paragraph whose every run has a colour of its own (2 000
// runs, 2 000 colours), where each run is a format, and a style, of its own.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextDocument>

#include "RichViewEditLayout.h"
#include "uRtfCodePages.h"
#include "uRtfReader.h"

namespace {

constexpr int kRuns = 7;
constexpr int kRunsPerParagraph = 2000;
constexpr qsizetype kTargetSize = 658 * 1024;

void AppendWord(QByteArray& rtf, const QString& word) {
  for (const QChar c : word) {
    if (c.unicode() < 128) {
      rtf.append(char(c.unicode()));
      continue;
    }
    rtf.append("\\u").append(QByteArray::number(int(c.unicode()))).append("\\'");
    const int byte = richtext::Cp1251ByteOf(c);
    rtf.append(byte < 0 ? QByteArray("3f") : QByteArray::number(byte, 16).rightJustified(2, '0'));
  }
}

QByteArray ManyRunText() {
  const QStringList words = QString::fromUtf8(
      "Зарахувати до складу учнів школи з першого вересня поточного навчального року згідно "
      "з заявою батьків та особовою справою учня")
                                .split(u' ');
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fcharset204 Times New Roman;}"
      "{\\f1\\fcharset204 Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red128\\green0\\blue0;"
      "\\red0\\green128\\blue0;\\red0\\green0\\blue128;\\red128\\green128\\blue0;"
      "\\red128\\green0\\blue128;\\red0\\green128\\blue128;\\red64\\green64\\blue64;}\n";
  int run = 0;
  while (rtf.size() < kTargetSize) {
    rtf.append("\\pard\\plain\\qj\\sa120 ");
    for (int r = 0; r < kRunsPerParagraph && rtf.size() < kTargetSize; ++r, ++run) {
      rtf.append("{\\rtlch\\fcs1 \\af0\\afs24 \\ltrch\\fcs0 \\f").append(QByteArray::number(run % 2));
      rtf.append("\\fs").append(QByteArray::number(20 + 2 * (run / 2 % 5)));
      rtf.append("\\cf").append(QByteArray::number(1 + run / 10 % 8));
      if (run / 80 % 2) rtf.append("\\b");
      if (run / 160 % 2) rtf.append("\\i");
      if (run / 320 % 2) rtf.append("\\ul");
      rtf.append("\\insrsid4601012 ");
      AppendWord(rtf, words[run % words.size()]);
      rtf.append(" }");
    }
    rtf.append("\\par\n");
  }
  rtf.append('}');
  return rtf;
}

// One paragraph of kRunsPerParagraph runs, each in a colour of its own.
QByteArray ColouredRunText() {
  const QStringList words = QString::fromUtf8(
      "Зарахувати до складу учнів школи з першого вересня поточного навчального року згідно "
      "з заявою батьків та особовою справою учня")
                                .split(u' ');
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl{\\f0\\fcharset204 Times New Roman;}}{\\colortbl;";
  for (int run = 0; run < kRunsPerParagraph; ++run)
    rtf.append("\\red").append(QByteArray::number(run % 256)).append("\\green")
        .append(QByteArray::number(run / 256 * 16)).append("\\blue").append(QByteArray::number(255 - run % 256)).append(';');
  rtf.append("}\n\\pard\\plain\\qj\\sa120 ");
  for (int run = 0; run < kRunsPerParagraph; ++run) {
    rtf.append("{\\f0\\fs24\\cf").append(QByteArray::number(run + 1)).append(' ');
    AppendWord(rtf, words[run % words.size()]);
    rtf.append(" }");
  }
  rtf.append("\\par\n}");
  return rtf;
}

double MedianMs(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Loads the text kRuns times each way, interleaved, and prints the medians and ratios.
void Measure(const char* title, const QByteArray& rtf) {
  {
    QTextDocument check;
    const richtext::RtfReadResult r = richtext::ReadRtf(rtf, check);
    std::printf("%s: %lld bytes of RTF, %d paragraphs, read: %s\n", title,
                static_cast<long long>(rtf.size()), check.blockCount(), r.ok ? "yes" : "no");
  }

  std::vector<double> reader, hidden, control, shown, unshaped;
  const auto time = [](std::vector<double>& into, const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    into.push_back(t.nsecsElapsed() / 1e6);
  };
  int styles = 0;
  for (int i = 0; i < kRuns; ++i) {
    time(reader, [&] {
      QTextDocument d;
      richtext::ReadRtf(rtf, d);
    });
    {
      // The control before its window shows: the text is laid out when it is shown.
      orders::TDBRichViewEditLayout edit;
      edit.Loaded();
      time(hidden, [&] { edit.LoadRtf(rtf); });
    }
    {
      // The control as a window shows it: on screen, with its own style sheet.
      orders::TDBRichViewEditLayout edit;
      edit.resize(900, 700);
      edit.show();
      edit.Loaded();
      time(control, [&] { edit.LoadRtf(rtf); });
      styles = int(edit.Style()->TextStyles.size());
    }
    {
      orders::TDBRichViewEditLayout edit;
      edit.resize(900, 700);
      edit.show();
      edit.Loaded();
      time(shown, [&] {
        edit.LoadRtf(rtf);
        (void)edit.document()->documentLayout()->documentSize();
      });
    }
    {
      // For comparison only, not what the program does: the control on screen with its text
      // laid out without HarfBuzz shaping (QFont::PreferNoShaping), which changes how
      // ligatures and kerning are drawn.
      orders::TDBRichViewEditLayout edit;
      QFont plain = edit.font();
      plain.setStyleStrategy(QFont::StyleStrategy(plain.styleStrategy() | QFont::PreferNoShaping));
      edit.setFont(plain);
      edit.resize(900, 700);
      edit.show();
      edit.Loaded();
      time(unshaped, [&] { edit.LoadRtf(rtf); });
    }
  }
  const double rd = MedianMs(reader), hd = MedianMs(hidden), ct = MedianMs(control),
               sh = MedianMs(shown), un = MedianMs(unshaped);
  std::printf("text styles in the control's sheet: %d\n", styles);
  std::printf("%-28s %10s %8s\n", "", "ms", "ratio");
  std::printf("%-28s %10.1f %8s\n", "RTF reader alone", rd, "1.00");
  std::printf("%-28s %10.1f %8.2f\n", "loaded, control not shown", hd, hd / rd);
  std::printf("%-28s %10.1f %8.2f\n", "loaded into the control", ct, ct / rd);
  std::printf("%-28s %10.1f %8.2f\n", "loaded and laid out whole", sh, sh / rd);
  std::printf("%-28s %10.1f %8.2f\n", "(on screen, no shaping)", un, un / rd);
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Measure("many runs", ManyRunText());
  Measure("one paragraph, a colour per run", ColouredRunText());
  return 0;
}
