// Every statement text of the program goes through the layer's checks before it ships: each
// PL/SQL block must translate to one server call, and every SQL text must read cleanly. The
// texts are found by reading the string literals of the sources under src/ (and the
// statements of .sql files there), so code added later is covered without touching this test.
#include <QRegularExpression>
#include <QtTest>

#include "OraErrors.h"
#include "PlsqlCall.h"
#include "SourceScan.h"
#include "Statement.h"
#include "TestMain.h"

using tavn::test::CppStringLiterals;
using tavn::test::SourceLiteral;
using tavn::test::StatementCandidates;

namespace {

// The first word of a text after blanks and SQL comments, lower case.
QString firstWord(const QString& text) {
  static const QRegularExpression head(
      QStringLiteral("^(?:\\s+|--[^\\n]*(?:\\n|$)|/\\*.*?\\*/)*([A-Za-z_]+)"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = head.match(text);
  return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool opensBlock(const QString& text) {
  const QString w = firstWord(text);
  return w == "begin" || w == "declare";
}

bool isOneWord(const QString& text) {
  static const QRegularExpression blank(QStringLiteral("\\s"));
  return !text.trimmed().contains(blank);
}

// "begin" alone: the first line of a block written as several strings, which no check can
// see whole. The layer's own lexer names the keywords, and is exempt.
// The data layer, and the loader's call of a routine that a package structure names, build
// their blocks at run time from pieces.
bool isSplitBlock(const SourceLiteral& l) {
  return opensBlock(l.text) && isOneWord(l.text) && !l.file.contains("/src/framework/db/") &&
         !l.file.endsWith("/src/exchange/cInterfacedTable.cpp");
}

bool isStatement(const QString& text) {
  static const QStringList words{"select", "insert", "update", "delete", "with", "call"};
  // A statement has more than its first word (UI texts like "Delete" stay out).
  return words.contains(firstWord(text)) && !isOneWord(text);
}

QString where(const SourceLiteral& l) {
  return QStringLiteral("%1:%2: %3").arg(l.file).arg(l.line).arg(l.text.simplified().left(160));
}

} // namespace

class TestStatementScan : public QObject {
  Q_OBJECT

 private slots:
  void literalsAsTheCompilerSeesThem_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("literals");
    QTest::newRow("adjacent literals join")
        << "q.SQL = QStringList{\"begin :r := f(\"\n  \"i_a => :a); end;\"};"
        << QStringList{"begin :r := f(i_a => :a); end;"};
    QTest::newRow("comments between and around")
        << "// \"not this\"\nx = \"a\" /* \"nor this\" */ \"b\";" << QStringList{"ab"};
    QTest::newRow("escapes") << "s = \"it\\'s\\n\\\"q\\\"\";" << QStringList{"it's\n\"q\""};
    QTest::newRow("raw string") << "s = R\"sql(select ')' from dual)sql\";"
                                << QStringList{"select ')' from dual"};
    QTest::newRow("prefixes and macros")
        << "a = QStringLiteral(\"x\"); b = u8\"y\"; c = u\"z\";" << QStringList{"x", "y", "z"};
    QTest::newRow("char literals and digit separators")
        << "c = '\"'; n = 1'000; s = \"t\";" << QStringList{"t"};
    QTest::newRow("separate literals stay apart") << "f(\"a\", \"b\");" << QStringList{"a", "b"};
    QTest::newRow("include lines are no literals")
        << "#include \"x.h\"\ns = \"y\";" << QStringList{"y"};
  }
  void literalsAsTheCompilerSeesThem() {
    QFETCH(QString, source);
    QFETCH(QStringList, literals);
    QStringList got;
    for (const SourceLiteral& l : CppStringLiterals(source)) got << l.text;
    QCOMPARE(got, literals);
  }

  void everyStatementOfTheProgramPasses() {
    const QString root = qEnvironmentVariable("TAVN_SOURCE_DIR");
    QVERIFY2(!root.isEmpty(), "TAVN_SOURCE_DIR is not set: run the test through ctest");
    QStringList failures;
    int blocks = 0, statements = 0;
    bool sawKnownBlock = false;
    for (const SourceLiteral& l : StatementCandidates(root + "/src")) {
      try {
        if (isSplitBlock(l)) {
          failures << where(l) + "\n    write the whole block as one string literal";
        } else if (opensBlock(l.text) && !isOneWord(l.text)) {
          ++blocks;
          ora::TranslatePlsqlBlock(l.text);
          sawKnownBlock |= l.text.contains("pck_report.variables_relation");
        } else if (isStatement(l.text)) {
          ++statements;
          ora::SqlStatement statement(l.text);
        }
      } catch (const ora::Exception& e) {
        failures << where(l) + "\n    " + e.message();
      }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    // The scan itself works: it finds the program's own blocks.
    QVERIFY2(
        sawKnownBlock,
        qPrintable(QStringLiteral("%1 blocks, %2 statements found").arg(blocks).arg(statements)));
  }
};

TAVN_TEST_MAIN(TestStatementScan)
#include "tst_statementscan.moc"
