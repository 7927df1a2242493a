// Without libFuzzer: writes the seed texts of the fuzzer (--seeds DIR) or runs the fuzz target
// over them and over mutations of them, as a quick check in the test suite.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "uRtfWriter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The fixtures of word processors and a document of ours with every feature the writer has.
std::vector<QByteArray> Seeds() {
  std::vector<QByteArray> out;
  for (const char* name : {":/fixtures/libreoffice.rtf", ":/fixtures/word.rtf"}) {
    QFile f(name);
    if (f.open(QIODevice::ReadOnly)) out.push_back(f.readAll());
  }
  QTextDocument d;
  QTextCursor c(&d);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  c.setBlockFormat(centred);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setForeground(QColor(0, 0, 128));
  c.insertText(QString::fromUtf8("НАКАЗ № 1 «Про» ґ😀\t"), bold);
  QTextCharFormat link;
  link.setAnchor(true);
  link.setAnchorHref("A1B2C3D4E5F6GH");
  c.insertText(QString::fromUtf8("Учень1.Прізвище"), link);
  QTextTable* t = c.insertTable(2, 2);
  t->cellAt(1, 1).firstCursorPosition().insertText("x", link);
  out.push_back(richtext::WriteRtf(d));
  out.push_back("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \\\\l \"b\"}{\\fldrslt y}}\\uc2\\u-3?? "
                "{\\bin2 }}\\trowd\\cellx10\\intbl a\\itap2 b\\nestcell\\cell\\row}");
  return out;
}

} // namespace

int main(int argc, char** argv) {
  LLVMFuzzerInitialize(&argc, &argv);
  const std::vector<QByteArray> seeds = Seeds();
  if (argc == 3 && std::strcmp(argv[1], "--seeds") == 0) {
    QDir().mkpath(argv[2]);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      QFile f(QDir(argv[2]).filePath("seed" + QString::number(i)));
      if (!f.open(QIODevice::WriteOnly)) return 1;
      f.write(seeds[i]);
    }
    return 0;
  }
  std::mt19937 rng(2026);
  long runs = 0;
  // Bytes that make RTF structure, so that mutations reach the reader's branches.
  const char specials[] = "{}\\'; \r\n0123456789-*abcdefu";
  for (const QByteArray& seed : seeds) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(seed.constData()), seed.size());
    for (int k = 0; k < 400; ++k, ++runs) {
      QByteArray m = seed;
      const int edits = 1 + int(rng() % 6);
      for (int e = 0; e < edits && !m.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng() % std::size_t(m.size()));
        const char byte = rng() % 2 ? specials[rng() % (sizeof specials - 1)] : char(rng());
        switch (rng() % 4) {
          case 0: m[at] = byte; break;
          case 1: m.truncate(at); break;
          case 2: m.insert(at, byte); break;
          default: m.remove(at, qsizetype(1 + rng() % 16)); break;
        }
      }
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(m.constData()), m.size());
    }
  }
  std::printf("%ld inputs read without a fault\n", runs);
  return 0;
}
