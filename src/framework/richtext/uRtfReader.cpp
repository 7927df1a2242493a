#include "uRtfReader.h"

#include "uRtfCodePages.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <variant>
#include <vector>

namespace richtext {

namespace {

// One twip is 1/1440 inch; the document's pixels are 1/96 inch.
constexpr double kTwipsPerPixel = 15.0;

struct CharProps {
  int font = -1;  // index in the font table; -1 the document's default font
  int halfPoints = 24;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  int color = 0;       // index in the colour table; 0 the automatic colour
  int background = 0;  // likewise
  int vertical = 0;    // 1 superscript, -1 subscript
  bool operator==(const CharProps&) const = default;
};

struct ParaProps {
  Qt::Alignment align = Qt::AlignLeft;
  int left = 0;  // twips
  int right = 0;
  int firstLine = 0;
  int before = 0;
  int after = 0;
  bool inTable = false;
};

struct Run {
  QString text;
  CharProps props;
  QString href;
};

struct Paragraph {
  ParaProps props;
  std::vector<Run> runs;
};

struct Cell {
  std::vector<Paragraph> paragraphs;
};

struct Row {
  std::vector<Cell> cells;
  std::vector<int> cellRights;  // twips
};

struct Table {
  std::vector<Row> rows;
};

using Item = std::variant<Paragraph, Table>;

struct Font {
  QString name;
  int codePage = 0;
};

// What the reader made of a whole text.
struct Model {
  std::vector<Item> items;
  QHash<int, Font> fonts;
  int defaultFont = 0;
  std::vector<QColor> colors;  // an invalid colour is the automatic one
  QHash<QString, int> linkCounts;
};

enum class Destination { Text, FontTable, ColorTable, FieldInstruction, Skip };

struct State {
  Destination destination = Destination::Text;
  CharProps chr;
  ParaProps para;
  int unicodeSkip = 1;  // \ucN: bytes of fallback after each \uN
  QString href;
  int field = -1;  // the field whose group this is
};

struct Field {
  QString instruction;
};

// Destinations that hold nothing of the text: skipped with everything in them.
bool IsSkippedDestination(const QByteArray& word) {
  static const QByteArray kSkipped[] = {
      "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "headerf",
      "footerl", "footerr", "footerf", "footnote", "annotation", "themedata", "colorschememapping",
      "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "latentstyles",
      "datastore", "pgdsctbl", "filetbl", "revtbl", "template", "userprops", "nonshppict",
      "shppict", "nonesttables", "shp", "do", "xe", "tc", "txe", "mmathPr",
      "objdata", "objclass", "bkmkstart", "bkmkend", "docvar", "atnid", "atnauthor", "comment",
      "title", "subject", "author", "operator", "keywords", "doccomm", "company", "private"};
  for (const QByteArray& s : kSkipped)
    if (s == word) return true;
  return false;
}

class Parser {
public:
  explicit Parser(const QByteArray& rtf) : in_(rtf) {}

  bool Read(Model& model, QString& detail) {
    model_ = &model;
    if (in_.size() > kRtfMaxSize) return Fail(detail, "текст RTF завеликий");
    pos_ = 0;
    while (pos_ < in_.size() && IsSpace(in_[pos_])) ++pos_;
    if (!in_.mid(pos_, 5).startsWith("{\\rtf")) return Fail(detail, "це не текст RTF");
    while (pos_ < in_.size() && !failed_) {
      const char c = in_[pos_++];
      if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        CloseGroup();
        if (stack_.empty() && !failed_) {
          Finish();
          break;
        }
      } else if (c == '\\') {
        ControlSequence();
      } else if (c == '\r' || c == '\n' || c == '\0') {
        // line breaks of the file are not text
      } else if (!SkipFallback()) {
        TextByte(static_cast<unsigned char>(c));
      }
    }
    if (!failed_ && !stack_.empty()) SetError("текст RTF обірвано");
    if (failed_) return Fail(detail, error_);
    return true;
  }

private:
  static bool IsSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Fail(QString& detail, const QString& why) {
    detail = why + QStringLiteral(" (байт %1)").arg(failedAt_ >= 0 ? failedAt_ : pos_);
    return false;
  }
  void SetError(const QString& why) {
    if (failed_) return;
    failed_ = true;
    error_ = why;
    failedAt_ = pos_;
  }

  State& Top() { return stack_.back(); }

  void OpenGroup() {
    Flush();
    pendingSkip_ = 0;
    if (int(stack_.size()) >= kRtfMaxDepth) return SetError("забагато вкладених груп");
    if (stack_.empty()) {
      stack_.push_back(State());
    } else {
      stack_.push_back(stack_.back());
    }
    destinationExpected_ = true;
  }

  void CloseGroup() {
    Flush();
    pendingSkip_ = 0;
    destinationExpected_ = false;
    ignorable_ = false;
    if (stack_.empty()) return SetError("зайва дужка «}»");
    const State closed = stack_.back();
    stack_.pop_back();
    if (closed.destination == Destination::FontTable && !stack_.empty() &&
        stack_.back().destination != Destination::FontTable) {
      CommitFontName();
    }
  }

  void ControlSequence() {
    if (pos_ >= in_.size()) return SetError("текст RTF обірвано");
    const char c = in_[pos_];
    if (IsLetter(c)) {
      const qsizetype start = pos_;
      while (pos_ < in_.size() && IsLetter(in_[pos_])) {
        if (pos_ - start >= 32) return SetError("задовге керівне слово");
        ++pos_;
      }
      const QByteArray word = in_.mid(start, pos_ - start);
      bool hasParameter = false;
      long long parameter = 0;
      bool negative = false;
      if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
        negative = true;
        ++pos_;
      }
      const qsizetype digits = pos_;
      while (pos_ < in_.size() && IsDigit(in_[pos_])) {
        if (pos_ - digits >= 10) return SetError("задовге число");
        parameter = parameter * 10 + (in_[pos_] - '0');
        ++pos_;
      }
      hasParameter = pos_ > digits;
      if (negative) parameter = -parameter;
      if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
      if (pos_ >= in_.size()) return SetError("текст RTF обірвано");
      ControlWord(word, hasParameter, int(std::clamp(parameter, -2147483647LL, 2147483647LL)));
      return;
    }
    ++pos_;
    if (c == '\'') {
      if (pos_ + 2 > in_.size()) return SetError("текст RTF обірвано");
      const int high = HexValue(in_[pos_]);
      const int low = HexValue(in_[pos_ + 1]);
      if (high < 0 || low < 0) return SetError("хибний шістнадцятковий байт");
      pos_ += 2;
      if (!SkipFallback()) TextByte(static_cast<unsigned char>(high * 16 + low), true);
      return;
    }
    destinationExpected_ = false;
    if (c == '*') {
      ignorable_ = true;
      destinationExpected_ = true;
      return;
    }
    if (SkipFallback()) return;
    switch (c) {
      case '\\': case '{': case '}': TextByte(static_cast<unsigned char>(c), true); break;
      case '~': Text(QString(QChar(0x00A0))); break;
      case '-': Text(QString(QChar(0x00AD))); break;
      case '_': Text(QString(QChar(0x2011))); break;
      case '\r': case '\n': EndParagraph(); break;
      case '\t': Text(QStringLiteral("\t")); break;
      default: break;  // \| \: and the like: index and formula marks
    }
  }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Whether the token is the fallback of a \uN, to be passed over.
  bool SkipFallback() {
    if (pendingSkip_ <= 0) return false;
    --pendingSkip_;
    return true;
  }

  void ControlWord(const QByteArray& word, bool has, int n) {
    const bool destination = destinationExpected_;
    const bool ignorable = ignorable_;
    destinationExpected_ = false;
    ignorable_ = false;
    State& s = Top();

    if (word == "bin") {
      // Binary data: never text.
      Flush();
      if (n < 0 || n > in_.size() - pos_) return SetError("текст RTF обірвано");
      pos_ += n;
      return;
    }
    if (s.destination == Destination::Skip) return;
    if (SkipFallback()) return;

    if (destination) {
      if (word == "fonttbl") {
        Flush();
        s.destination = Destination::FontTable;
        return;
      }
      if (word == "colortbl") {
        Flush();
        s.destination = Destination::ColorTable;
        colorPending_ = false;
        return;
      }
      if (word == "fldinst") {
        Flush();
        s.destination = s.field >= 0 ? Destination::FieldInstruction : Destination::Skip;
        return;
      }
      if (word == "fldrslt") {
        Flush();
        s.destination = Destination::Text;
        if (s.field >= 0) {
          const QString target = HyperlinkTarget(fields_[size_t(s.field)].instruction);
          if (!target.isEmpty()) {
            s.href = target;
            ++model_->linkCounts[target];
          }
        }
        return;
      }
      if (word == "field") {
        Flush();
        fields_.push_back(Field());
        s.field = int(fields_.size()) - 1;
        return;
      }
      if (IsSkippedDestination(word) || ignorable) {
        Flush();
        s.destination = Destination::Skip;
        return;
      }
    }

    if (s.destination == Destination::FontTable) {
      if (word == "f" && has) {
        CommitFontName();
        definedFont_ = n;
        model_->fonts[n];
      } else if (word == "fcharset" && has && definedFont_ >= 0) {
        model_->fonts[definedFont_].codePage = CodePageOfCharset(n);
      } else if (word == "cpg" && has && definedFont_ >= 0 && n > 0) {
        model_->fonts[definedFont_].codePage = n;
      } else if (word == "u" && has) {
        UnicodeChar(n);
      }
      return;
    }
    if (s.destination == Destination::ColorTable) {
      if (word == "red" && has) color_.setRed(std::clamp(n, 0, 255)), colorPending_ = true;
      if (word == "green" && has) color_.setGreen(std::clamp(n, 0, 255)), colorPending_ = true;
      if (word == "blue" && has) color_.setBlue(std::clamp(n, 0, 255)), colorPending_ = true;
      return;
    }

    if (word == "u" && has) return UnicodeChar(n);

    // Document properties.
    if (word == "ansicpg" && has) { if (n > 0) ansiCodePage_ = n; return; }
    if (word == "ansi") { ansiCodePage_ = 1252; return; }
    if (word == "mac") { ansiCodePage_ = 10000; return; }
    if (word == "pc") { ansiCodePage_ = 437; return; }
    if (word == "pca") { ansiCodePage_ = 850; return; }
    if (word == "deff" && has) { model_->defaultFont = n; return; }
    if (word == "uc" && has) { s.unicodeSkip = std::clamp(n, 0, 16); return; }

    // Characters.
    if (word == "par" || word == "sect" || word == "page") return EndParagraph();
    if (word == "line") return Text(QString(QChar(QChar::LineSeparator)));
    if (word == "tab") return Text(QStringLiteral("\t"));
    if (word == "emdash") return Text(QString(QChar(0x2014)));
    if (word == "endash") return Text(QString(QChar(0x2013)));
    if (word == "emspace") return Text(QString(QChar(0x2003)));
    if (word == "enspace") return Text(QString(QChar(0x2002)));
    if (word == "bullet") return Text(QString(QChar(0x2022)));
    if (word == "lquote") return Text(QString(QChar(0x2018)));
    if (word == "rquote") return Text(QString(QChar(0x2019)));
    if (word == "ldblquote") return Text(QString(QChar(0x201C)));
    if (word == "rdblquote") return Text(QString(QChar(0x201D)));

    // Tables.
    if (word == "cell" || word == "nestcell") return EndCell(word == "nestcell");
    if (word == "row") return EndRow();
    if (word == "nestrow") return;
    if (word == "trowd") { Flush(); cellRights_.clear(); return; }
    if (word == "cellx" && has) {
      if (int(cellRights_.size()) < kRtfMaxCells) cellRights_.push_back(n);
      return;
    }

    // Paragraph formats.
    ParaProps& p = s.para;
    if (word == "pard") { Flush(); p = ParaProps(); return; }
    if (word == "intbl" || (word == "itap" && has && n > 0)) { Flush(); p.inTable = true; return; }
    if (word == "itap" && has && n == 0) { Flush(); p.inTable = false; return; }
    if (word == "ql") { Flush(); p.align = Qt::AlignLeft; return; }
    if (word == "qc") { Flush(); p.align = Qt::AlignHCenter; return; }
    if (word == "qr") { Flush(); p.align = Qt::AlignRight; return; }
    if (word == "qj" || word == "qd") { Flush(); p.align = Qt::AlignJustify; return; }
    if (word == "li" && has) { p.left = n; return; }
    if (word == "ri" && has) { p.right = n; return; }
    if (word == "fi" && has) { p.firstLine = n; return; }
    if (word == "sb" && has) { p.before = n; return; }
    if (word == "sa" && has) { p.after = n; return; }

    // Character formats.
    CharProps& c = s.chr;
    const bool on = !has || n != 0;
    if (word == "plain") { Flush(); c = CharProps(); return; }
    if (word == "f" && has) { Flush(); c.font = n; return; }
    if (word == "fs" && has) { Flush(); c.halfPoints = std::clamp(n, 2, 3276); return; }
    if (word == "b") { Flush(); c.bold = on; return; }
    if (word == "i") { Flush(); c.italic = on; return; }
    if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "ulw" ||
        word == "ulth" || word == "ulwave") {
      Flush();
      c.underline = on;
      return;
    }
    if (word == "ulnone") { Flush(); c.underline = false; return; }
    if (word == "strike" || word == "striked") { Flush(); c.strike = on; return; }
    if (word == "cf" && has) { Flush(); c.color = n; return; }
    if ((word == "cb" || word == "chcbpat" || word == "highlight") && has) {
      Flush();
      c.background = n;
      return;
    }
    if (word == "super") { Flush(); c.vertical = 1; return; }
    if (word == "sub") { Flush(); c.vertical = -1; return; }
    if (word == "nosupersub") { Flush(); c.vertical = 0; return; }
  }

  void UnicodeChar(int n) {
    if (n < 0) n += 65536;
    if (n < 0 || n > 0xFFFF) n = QChar::ReplacementCharacter;
    Text(QString(QChar(char16_t(n))));
    pendingSkip_ = Top().unicodeSkip;
  }

  // The target of a HYPERLINK field instruction: its first argument, or the bookmark of \l.
  static QString HyperlinkTarget(const QString& instruction) {
    const QString text = instruction.trimmed();
    if (!text.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return QString();
    qsizetype i = 9;
    QString target;
    bool haveTarget = false;
    while (i < text.size()) {
      while (i < text.size() && text[i].isSpace()) ++i;
      if (i >= text.size()) break;
      QString argument;
      if (text[i] == u'"') {
        ++i;
        while (i < text.size() && text[i] != u'"') {
          if (text[i] == u'\\' && i + 1 < text.size()) ++i;
          argument.append(text[i++]);
        }
        ++i;
      } else {
        while (i < text.size() && !text[i].isSpace()) argument.append(text[i++]);
      }
      if (argument == QLatin1String("\\l")) {
        // the next argument is a bookmark of the document: it is the target
        haveTarget = false;
        continue;
      }
      if (argument.startsWith(u'\\')) continue;  // \o tip, \t frame, \m, \n
      if (!haveTarget) {
        target = argument;
        haveTarget = true;
      }
    }
    return KeywordTarget(target);
  }

  // The tag a word processor's link stands for. LibreOffice writes a link to a bookmark as
  // "#tag", and a plain target (read as a file next to the document) as the file's address:
  // file:///folder/tag.
  static QString KeywordTarget(const QString& target) {
    if (target.startsWith(u'#')) return target.mid(1);
    if (target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
      const QString name = QUrl(target).fileName();
      if (!name.isEmpty()) return name;
    }
    return target;
  }

  int CurrentCodePage() {
    const State& s = Top();
    int font = s.chr.font;
    if (s.destination == Destination::FontTable) font = definedFont_;
    if (font < 0) font = model_->defaultFont;
    const auto it = model_->fonts.constFind(font);
    if (it != model_->fonts.constEnd() && it->codePage > 0) return it->codePage;
    return ansiCodePage_;
  }

  void TextByte(unsigned char b, bool escaped = false) {
    if (stack_.empty()) return;
    State& s = Top();
    destinationExpected_ = false;
    if (s.destination == Destination::Skip) return;
    if (!escaped && b == ';') {
      if (s.destination == Destination::ColorTable) {
        model_->colors.push_back(colorPending_ ? color_ : QColor());
        color_ = QColor(0, 0, 0);
        colorPending_ = false;
        return;
      }
      if (s.destination == Destination::FontTable) {
        CommitFontName();
        return;
      }
    }
    if (s.destination == Destination::ColorTable) return;
    const int codePage = CurrentCodePage();
    if (!bytes_.isEmpty() && codePage != bytesCodePage_) Flush();
    bytes_.append(char(b));
    bytesCodePage_ = codePage;
  }

  // Decodes the bytes gathered so far into the text of the destination.
  void Flush() {
    if (bytes_.isEmpty()) return;
    const QByteArray bytes = bytes_;
    bytes_.clear();
    Append(DecodeCodePage(bytes, bytesCodePage_));
  }

  void Text(const QString& text) {
    if (stack_.empty()) return;
    Flush();
    Append(text);
  }

  void Append(const QString& text) {
    State& s = Top();
    switch (s.destination) {
      case Destination::Skip:
      case Destination::ColorTable:
        return;
      case Destination::FontTable:
        if (fontName_.size() < 256) fontName_ += text;
        return;
      case Destination::FieldInstruction:
        if (fields_[size_t(s.field)].instruction.size() < 4096)
          fields_[size_t(s.field)].instruction += text;
        return;
      case Destination::Text:
        break;
    }
    paragraph_.props = s.para;
    std::vector<struct Run>& runs = paragraph_.runs;
    if (!runs.empty() && runs.back().props == s.chr && runs.back().href == s.href) {
      runs.back().text += text;
    } else {
      runs.push_back({text, s.chr, s.href});
    }
  }

  void CommitFontName() {
    Flush();
    if (definedFont_ >= 0) {
      QString name = fontName_.trimmed();
      if (name.endsWith(u';')) name.chop(1);
      if (!name.isEmpty()) model_->fonts[definedFont_].name = name;
    }
    fontName_.clear();
  }

  void EndParagraph() {
    Flush();
    if (Top().destination != Destination::Text) return;
    paragraph_.props = Top().para;
    CommitParagraph();
  }

  void CommitParagraph() {
    if (++paragraphs_ > kRtfMaxParagraphs) return SetError("забагато абзаців");
    if (paragraph_.props.inTable) {
      cell_.paragraphs.push_back(std::move(paragraph_));
    } else {
      CloseTable();
      model_->items.push_back(std::move(paragraph_));
    }
    paragraph_ = Paragraph();
  }

  void EndCell(bool nested) {
    Flush();
    if (Top().destination != Destination::Text) return;
    paragraph_.props = Top().para;
    paragraph_.props.inTable = true;
    if (++paragraphs_ > kRtfMaxParagraphs) return SetError("забагато абзаців");
    cell_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = Paragraph();
    // The cells of a table inside a cell become paragraphs of the outer cell.
    if (nested) return;
    if (int(row_.cells.size()) >= kRtfMaxCells) return SetError("забагато клітинок у рядку");
    if (++cells_ > kRtfMaxTableCells) return SetError("забагато клітинок таблиць");
    row_.cells.push_back(std::move(cell_));
    cell_ = Cell();
  }

  void EndRow() {
    Flush();
    if (Top().destination != Destination::Text) return;
    // Text between the last cell and the end of the row is kept as a cell of its own.
    if (!paragraph_.runs.empty()) EndCell(false);
    if (!cell_.paragraphs.empty()) {
      row_.cells.push_back(std::move(cell_));
      cell_ = Cell();
    }
    if (row_.cells.empty()) return;
    row_.cellRights = cellRights_;
    table_.rows.push_back(std::move(row_));
    row_ = Row();
  }

  void CloseTable() {
    if (!cell_.paragraphs.empty()) {
      row_.cells.push_back(std::move(cell_));
      cell_ = Cell();
    }
    if (!row_.cells.empty()) {
      row_.cellRights = cellRights_;
      table_.rows.push_back(std::move(row_));
      row_ = Row();
    }
    if (table_.rows.empty()) return;
    model_->items.push_back(std::move(table_));
    table_ = Table();
  }

  void Finish() {
    Flush();
    // Text after the last paragraph mark is a paragraph of its own.
    if (!paragraph_.runs.empty()) CommitParagraph();
    CloseTable();
  }

  const QByteArray& in_;
  qsizetype pos_ = 0;
  Model* model_ = nullptr;
  std::vector<State> stack_;
  std::vector<Field> fields_;
  bool failed_ = false;
  QString error_;
  qsizetype failedAt_ = -1;
  bool destinationExpected_ = false;
  bool ignorable_ = false;
  int pendingSkip_ = 0;
  int ansiCodePage_ = 1252;
  QByteArray bytes_;
  int bytesCodePage_ = 1252;
  int definedFont_ = -1;
  QString fontName_;
  QColor color_ = QColor(0, 0, 0);
  bool colorPending_ = false;
  Paragraph paragraph_;
  Cell cell_;
  Row row_;
  Table table_;
  std::vector<int> cellRights_;
  int paragraphs_ = 0;
  int cells_ = 0;
};

// Text that would break the document's structure if inserted as it stands: block and frame
// separators and lone halves of surrogate pairs.
QString SafeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.append(c);
      out.append(text[++i]);
    } else if (c.isSurrogate()) {
      out.append(QChar(QChar::ReplacementCharacter));
    } else if (u == QChar::ParagraphSeparator || u == '\n' || u == '\r') {
      out.append(QChar(QChar::LineSeparator));
    } else if (u == 0xFDD0 || u == 0xFDD1 || u == QChar::ObjectReplacementCharacter ||
               (u < 0x20 && u != '\t')) {
      // frame marks, object places and control characters: not text
    } else {
      out.append(c);
    }
  }
  return out;
}

class Builder {
public:
  Builder(const Model& model, const RtfFormatHooks* hooks) : model_(model), hooks_(hooks) {}

  void Build(QTextCursor& cursor) {
    bool reuse = true;
    for (const Item& item : model_.items) {
      if (const Paragraph* p = std::get_if<Paragraph>(&item)) {
        AddParagraph(cursor, *p, reuse);
        reuse = false;
      } else {
        AddTable(cursor, std::get<Table>(item));
        reuse = true;
      }
    }
  }

private:
  QTextBlockFormat BlockFormat(const ParaProps& p) const {
    QTextBlockFormat f = PlainBlockFormat(p);
    if (hooks_ && hooks_->blockFormat) hooks_->blockFormat(f);
    return f;
  }

  QTextCharFormat CharFormat(const CharProps& c, const QString& href) const {
    QTextCharFormat f = PlainCharFormat(c, href);
    if (hooks_ && hooks_->charFormat) hooks_->charFormat(f);
    return f;
  }

  QTextBlockFormat PlainBlockFormat(const ParaProps& p) const {
    QTextBlockFormat f;
    f.setAlignment(p.align);
    if (p.left) f.setLeftMargin(p.left / kTwipsPerPixel);
    if (p.right) f.setRightMargin(p.right / kTwipsPerPixel);
    if (p.firstLine) f.setTextIndent(p.firstLine / kTwipsPerPixel);
    if (p.before) f.setTopMargin(p.before / kTwipsPerPixel);
    if (p.after) f.setBottomMargin(p.after / kTwipsPerPixel);
    return f;
  }

  QTextCharFormat PlainCharFormat(const CharProps& c, const QString& href) const {
    QTextCharFormat f;
    const auto font = model_.fonts.constFind(c.font >= 0 ? c.font : model_.defaultFont);
    if (font != model_.fonts.constEnd() && !font->name.isEmpty())
      f.setFontFamilies(QStringList{font->name});
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.color > 0 && c.color < int(model_.colors.size()) && model_.colors[size_t(c.color)].isValid())
      f.setForeground(model_.colors[size_t(c.color)]);
    if (c.background > 0 && c.background < int(model_.colors.size()) &&
        model_.colors[size_t(c.background)].isValid())
      f.setBackground(model_.colors[size_t(c.background)]);
    if (c.vertical > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (c.vertical < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (!href.isEmpty()) {
      f.setAnchor(true);
      f.setAnchorHref(href);
    }
    return f;
  }

  void AddParagraph(QTextCursor& cursor, const Paragraph& p, bool reuse) {
    const QTextBlockFormat block = BlockFormat(p.props);
    const QTextCharFormat first =
        p.runs.empty() ? CharFormat(CharProps(), QString()) : CharFormat(p.runs.front().props, {});
    if (reuse) {
      cursor.setBlockFormat(block);
      cursor.setBlockCharFormat(first);
    } else {
      cursor.insertBlock(block, first);
    }
    for (const struct Run& r : p.runs) {
      const QString text = SafeText(r.text);
      if (!text.isEmpty()) cursor.insertText(text, CharFormat(r.props, r.href));
    }
  }

  void AddTable(QTextCursor& cursor, const Table& t) {
    size_t columns = 1;
    for (const Row& r : t.rows) columns = std::max(columns, r.cells.size());
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(QColor(Qt::black));
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // Column widths from the first row whose cell boundaries rise.
    for (const Row& r : t.rows) {
      if (r.cellRights.size() != columns) continue;
      QList<QTextLength> widths;
      int left = 0;
      bool rising = true;
      for (int right : r.cellRights) {
        if (right <= left) rising = false;
        widths.append(QTextLength(QTextLength::FixedLength, (right - left) / kTwipsPerPixel));
        left = right;
      }
      if (rising) format.setColumnWidthConstraints(widths);
      break;
    }
    QTextTable* table = cursor.insertTable(int(t.rows.size()), int(columns), format);
    for (size_t r = 0; r < t.rows.size(); ++r) {
      for (size_t c = 0; c < t.rows[r].cells.size(); ++c) {
        QTextCursor cellCursor = table->cellAt(int(r), int(c)).firstCursorPosition();
        bool reuse = true;
        for (const Paragraph& p : t.rows[r].cells[c].paragraphs) {
          AddParagraph(cellCursor, p, reuse);
          reuse = false;
        }
      }
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
  }

  const Model& model_;
  const RtfFormatHooks* hooks_;
};

RtfReadResult Parse(const QByteArray& rtf, Model& model) {
  RtfReadResult result;
  Parser parser(rtf);
  QString detail;
  if (!parser.Read(model, detail)) {
    result.error = RtfImportErrorText();
    result.detail = detail;
    return result;
  }
  result.ok = true;
  result.linkCounts = model.linkCounts;
  return result;
}

} // namespace

QString RtfImportErrorText() { return QStringLiteral("Помилка імпорту"); }

RtfReadResult CheckRtf(const QByteArray& rtf) {
  Model model;
  return Parse(rtf, model);
}

RtfReadResult InsertRtf(const QByteArray& rtf, QTextCursor& cursor,
                        const RtfFormatHooks* hooks) {
  Model model;
  RtfReadResult result = Parse(rtf, model);
  if (!result.ok) return result;
  cursor.beginEditBlock();
  Builder(model, hooks).Build(cursor);
  cursor.endEditBlock();
  return result;
}

RtfReadResult ReadRtf(const QByteArray& rtf, QTextDocument& document,
                      const RtfFormatHooks* hooks) {
  Model model;
  RtfReadResult result = Parse(rtf, model);
  if (!result.ok) return result;
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  // Emptied inside the edit: a view showing the document takes the text for a new one and lays
  // out only what it shows, where a change of the whole text would be laid out at once.
  document.clear();
  Builder(model, hooks).Build(cursor);
  cursor.endEditBlock();
  return result;
}

} // namespace richtext
