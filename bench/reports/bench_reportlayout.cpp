// A grouped layout of 10 000 rows printed to PDF by the report engine, beside QTextDocument
// printing the same rows as a table to PDF, in the same run. A timed tool: it prints the
// medians of five runs of each, the engine's and the document's alternating, and the ratio
// (goal: the engine at most 1.5 times the document).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "cReportLayout.h"
#include "cReportRenderer.h"
#include "uReportFunctions.h"

using namespace reports;

namespace {

constexpr int kRows = 10000;
constexpr int kRuns = 5;

struct Row {
  QString className, name;
  QDate birth;
  double mark;
};

std::vector<Row> makeRows() {
  std::vector<Row> rows;
  rows.reserve(kRows);
  for (int i = 0; i < kRows; ++i)
    rows.push_back({QString("%1-%2").arg(1 + i / 1000).arg(QChar(0x0410 + (i / 250) % 4)),
                    QString("Учень-%1 Ім'я %2").arg(i % 7919).arg(i % 211),
                    QDate(2010, 9, 1).addDays(i % 3000), 4 + (i % 800) / 100.0});
  return rows;
}

class RowsPipeline : public TReportPipeline {
 public:
  explicit RowsPipeline(const std::vector<Row>& rows) : rows_(rows) {}
  QString Name() const override { return QStringLiteral("Pupils"); }
  bool First() override {
    at_ = 0;
    return !rows_.empty();
  }
  bool Next() override {
    if (at_ + 1 >= rows_.size()) return false;
    ++at_;
    return true;
  }
  bool Prior() override {
    if (at_ == 0) return false;
    --at_;
    return true;
  }
  QVariant Value(const QString& field) const override {
    const Row& r = rows_[at_];
    if (field == u"CLASS") return r.className;
    if (field == u"NAME") return r.name;
    if (field == u"BIRTH") return r.birth;
    return r.mark;
  }
  int RecordCount() override { return int(rows_.size()); }

 private:
  const std::vector<Row>& rows_;
  std::size_t at_ = 0;
};

const char* kLayout = R"(<report version="1" pageWidth="595" pageHeight="842" size="9">
  <title height="24"><label width="539" height="20" size="14" bold="1" align="center">Список учнів</label></title>
  <pageHeader height="16">
    <label width="60" height="16" border="lrtb" bold="1">Клас</label>
    <label left="60" width="300" height="16" border="lrtb" bold="1">Учень</label>
    <label left="360" width="90" height="16" border="lrtb" bold="1">Народився</label>
    <label left="450" width="89" height="16" border="lrtb" bold="1">Бал</label>
  </pageHeader>
  <group pipeline="Pupils" field="CLASS">
    <header height="16"><field width="539" height="16" pipeline="Pupils" field="CLASS" bold="1"/></header>
    <footer height="16"><label width="100" height="16">Учнів у класі:</label></footer>
  </group>
  <detail pipeline="Pupils" height="14">
    <field width="60" height="14" pipeline="Pupils" field="CLASS" border="lrtb"/>
    <field left="60" width="300" height="14" pipeline="Pupils" field="NAME" border="lrtb"/>
    <field left="360" width="90" height="14" pipeline="Pupils" field="BIRTH" format="dd.MM.yyyy" border="lrtb"/>
    <field left="450" width="89" height="14" pipeline="Pupils" field="MARK" format="0.00" align="right" border="lrtb"/>
  </detail>
  <summary height="16"><label width="100" height="16">Усього:</label><recCount left="100" width="60" height="16" pipeline="Pupils"/></summary>
  <pageFooter height="16"><variable kind="pageNofM" width="200" height="14"/></pageFooter>
</report>)";

double engineRun(const std::vector<Row>& rows, const QString& file, int* pages) {
  QElapsedTimer t;
  t.start();
  RowsPipeline pipeline(rows);
  TReportData data;
  data.Add(&pipeline);
  TReportLayout layout = TReportLayout::FromXml(kLayout);
  TRenderedReport report = TReportRenderer(layout, data).Render();
  QString error;
  if (!report.ExportPdf(file, &error)) std::printf("engine: %s\n", qPrintable(error));
  *pages = report.PageCount();
  return t.nsecsElapsed() / 1e6;
}

double documentRun(const std::vector<Row>& rows, const QString& file, int* pages) {
  QElapsedTimer t;
  t.start();
  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(9);
  document.setDefaultFont(font);
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("Список учнів\n"));
  QTextTableFormat format;
  format.setHeaderRowCount(1);
  format.setCellPadding(1);
  QTextTable* table = cursor.insertTable(int(rows.size()) + 1, 4, format);
  const QStringList titles{"Клас", "Учень", "Народився", "Бал"};
  for (int c = 0; c < 4; ++c) table->cellAt(0, c).firstCursorPosition().insertText(titles[c]);
  for (int r = 0; r < int(rows.size()); ++r) {
    const Row& row = rows[std::size_t(r)];
    table->cellAt(r + 1, 0).firstCursorPosition().insertText(row.className);
    table->cellAt(r + 1, 1).firstCursorPosition().insertText(row.name);
    table->cellAt(r + 1, 2).firstCursorPosition().insertText(row.birth.toString(QStringLiteral("dd.MM.yyyy")));
    table->cellAt(r + 1, 3).firstCursorPosition().insertText(QString::number(row.mark, 'f', 2));
  }
  QPdfWriter writer(file);
  writer.setPageSize(QPageSize(QPageSize::A4));
  document.print(&writer);
  *pages = document.pageCount();
  return t.nsecsElapsed() / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  RegisterReportFunctions();
  const std::vector<Row> rows = makeRows();
  QTemporaryDir dir;
  std::vector<double> engine, document;
  int enginePages = 0, documentPages = 0;  // the document's count is not that of its print
  for (int run = 0; run < kRuns; ++run) {
    engine.push_back(engineRun(rows, dir.filePath(QStringLiteral("engine.pdf")), &enginePages));
    document.push_back(documentRun(rows, dir.filePath(QStringLiteral("document.pdf")), &documentPages));
  }
  const double e = median(engine), d = median(document);
  std::printf("%d rows grouped by class to PDF, median of %d runs\n", kRows, kRuns);
  std::printf("  report engine:  %8.0f ms (%d pages)\n", e, enginePages);
  std::printf("  QTextDocument:  %8.0f ms\n", d);
  std::printf("  ratio: %.2f (goal at most 1.50)\n", e / d);
  return 0;
}
