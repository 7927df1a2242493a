#include "SourceScan.h"

#include <QDirIterator>
#include <QFile>

#include "OracleScript.h"

namespace tavn::test {

namespace {

class LiteralReader {
 public:
  LiteralReader(const QString& src, const QString& file) : s_(src), file_(file) {}

  QVector<SourceLiteral> read() {
    QVector<SourceLiteral> out;
    SourceLiteral pending;
    bool open = false; // a literal was read and may continue with an adjacent one
    while (p_ < s_.size()) {
      if (skipBlankOrComment()) continue;
      int start = p_;
      QString piece;
      if (readString(&piece)) {
        if (!open) {
          pending = SourceLiteral{file_, lineAt(start), QString()};
          open = true;
        }
        pending.text += piece;
        continue;
      }
      if (open) {
        out << pending;
        open = false;
      }
      if (s_[p_] == '\'') {
        skipCharLiteral();
      } else if (s_[p_].isLetterOrNumber() || s_[p_] == '_') {
        // Names and numbers; a number may hold digit separators (1'000'000).
        const bool number = s_[p_].isDigit();
        while (p_ < s_.size() &&
               (s_[p_].isLetterOrNumber() || s_[p_] == '_' ||
                (number && s_[p_] == '\'' && p_ + 1 < s_.size() && s_[p_ + 1].isLetterOrNumber())))
          ++p_;
      } else {
        ++p_;
      }
    }
    if (open) out << pending;
    return out;
  }

 private:
  int lineAt(int pos) const { return int(QStringView(s_).left(pos).count('\n')) + 1; }

  bool skipBlankOrComment() {
    if (s_[p_].isSpace()) {
      ++p_;
      return true;
    }
    if (s_.mid(p_, 2) == QLatin1StringView("//")) {
      while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      return true;
    }
    if (s_.mid(p_, 2) == QLatin1StringView("/*")) {
      const int end = s_.indexOf(QLatin1StringView("*/"), p_ + 2);
      p_ = end < 0 ? int(s_.size()) : end + 2;
      return true;
    }
    if (s_[p_] == '#' && (p_ == 0 || s_[p_ - 1] == '\n')) { // preprocessor line
      while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      return true;
    }
    return false;
  }

  // A string literal with an optional prefix (u8, u, U, L, and R for raw strings).
  bool readString(QString* text) {
    int q = p_;
    while (q < s_.size() && q - p_ < 3 && QStringView(u"uU8LR").contains(s_[q])) ++q;
    if (q >= s_.size() || s_[q] != '"') return false;
    const QStringView prefix = QStringView(s_).mid(p_, q - p_);
    if (q > p_ && p_ > 0 && (s_[p_ - 1].isLetterOrNumber() || s_[p_ - 1] == '_')) return false;
    if (prefix.endsWith(u'R')) {
      const int paren = s_.indexOf('(', q + 1);
      const QString delimiter = ')' + s_.mid(q + 1, paren - q - 1) + '"';
      const int end = s_.indexOf(delimiter, paren + 1);
      *text = s_.mid(paren + 1, end - paren - 1);
      p_ = end + int(delimiter.size());
      return true;
    }
    p_ = q + 1;
    while (p_ < s_.size() && s_[p_] != '"') {
      if (s_[p_] == '\\' && p_ + 1 < s_.size()) {
        *text += unescape();
      } else {
        *text += s_[p_++];
      }
    }
    ++p_;
    return true;
  }

  QString unescape() {
    const QChar c = s_[p_ + 1];
    p_ += 2;
    switch (c.unicode()) {
      case 'n':
        return QStringLiteral("\n");
      case 'r':
        return QStringLiteral("\r");
      case 't':
        return QStringLiteral("\t");
      case 'x': {
        int q = p_;
        while (q < s_.size() && isxdigit(s_[q].toLatin1())) ++q;
        const QString digits = s_.mid(p_, q - p_);
        p_ = q;
        return QString(QChar(digits.toUInt(nullptr, 16)));
      }
      default:
        return QString(c);
    }
  }

  void skipCharLiteral() {
    ++p_;
    while (p_ < s_.size() && s_[p_] != '\'') p_ += s_[p_] == '\\' ? 2 : 1;
    ++p_;
  }

  const QString& s_;
  QString file_;
  int p_ = 0;
};

} // namespace

QVector<SourceLiteral> CppStringLiterals(const QString& source, const QString& file) {
  return LiteralReader(source, file).read();
}

QVector<SourceLiteral> StatementCandidates(const QString& root) {
  QVector<SourceLiteral> all;
  QDirIterator it(root, {"*.cpp", "*.h", "*.sql"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QString text = QString::fromUtf8(f.readAll());
    if (path.endsWith(".sql")) {
      for (const QString& statement : ora::TOracleScript::SplitStatements(text))
        all << SourceLiteral{path, 0, statement};
    } else {
      all << CppStringLiterals(text, path);
    }
  }
  return all;
}

} // namespace tavn::test
