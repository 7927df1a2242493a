// The RTF reader under a fuzzer: any input is read or refused, never a crash; what is read is
// written again, and what we write is always read back to the same text.
#include <QByteArray>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "uRtfReader.h"
#include "uRtfWriter.h"

namespace {

QString Text(const QTextDocument& d) {
  QString out;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) out += b.text() + u'\n';
  return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Fonts of the text formats need an application; the headless one serves.
  if (!QGuiApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument document;
  if (!richtext::ReadRtf(rtf, document).ok) return 0;
  const QByteArray written = richtext::WriteRtf(document);
  QTextDocument again;
  const richtext::RtfReadResult result = richtext::ReadRtf(written, again);
  if (!result.ok) {
    std::fprintf(stderr, "our own RTF refused: %s\n", qPrintable(result.detail));
    std::abort();
  }
  if (Text(again) != Text(document)) {
    std::fprintf(stderr, "the text changed on the way through the writer\n");
    std::abort();
  }
  return 0;
}
