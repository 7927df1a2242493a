// Two measures of the workbooks, a timed tool that prints the medians of seven runs,
// interleaved with the baseline's, and their ratios:
//
//  - loading 200 indexed cells (20 counting parameters of 10 class parallels each) of a
//    statistical return from a school of 2 000 pupils through the report engine into the
//    spreadsheet control, beside the same 20 parameter queries run over libpq alone (the goal:
//    at most 1.3 times libpq's time);
//  - writing a book of 50 000 cells (numbers, texts and formulas, four formats) as .xlsx,
//    beside libxlsxwriter writing the same cells directly (the goal: at least 0.7 of its speed);
//  - recalculating a chain of 50 000 formulas and one of 200 000, each closing a cycle over its
//    last quarter, beside each other: the time grows with the formulas (the goal: the longer
//    chain at most 5 times the shorter's, four times as many formulas);
//  - reading books the reader's limits bound: 64 sheets of 60 MB of XML comment each (refused
//    before a part is parsed), one such sheet (under the book's limit of 64 MB unpacked, read
//    whole), and the 200 000-formula chain from a file (the goal: each within seconds).
//
// The first needs a database loaded with db/ that it may add a school's pupils to:
// TAVN_BENCH_DATABASE is a connection string of its superuser, e.g. after
// `scripts/testdb start /tmp/bench 55432` and `scripts/dbload -h /tmp/bench/sock -p 55432 -d postgres`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it only the second is measured.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <xlsxwriter.h>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDataOutputOrganizer.h"
#include "cF1Book.h"
#include "cWorkbook.h"
#include "fSLC.h"
#include "uFormula.h"
#include "uXlsxRead.h"
#include "uXlsxWrite.h"
#include "XlsxPack.h"

using namespace reports;

namespace {

constexpr int kRuns = 7;
constexpr int kParameters = 20;
constexpr int kWriteRows = 5000;
constexpr int kWriteCols = 10;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<double> interleavedRuns(const std::vector<std::function<void()>>& runs) {
  std::vector<std::vector<double>> ms(runs.size());
  for (const auto& run : runs) run();
  for (int i = 0; i < kRuns; ++i)
    for (std::size_t k = 0; k < runs.size(); ++k) {
      QElapsedTimer t;
      t.start();
      runs[k]();
      ms[k].push_back(t.nsecsElapsed() / 1e6);
    }
  std::vector<double> medians;
  for (const auto& m : ms) medians.push_back(median(m));
  return medians;
}

QString parameterSql(int k) {
  return QStringLiteral(
             "select p.pupil_id, d.parallel_id::varchar as index_name from pupil p "
             "join department d on d.department_id = p.department_id "
             "where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id() "
             "and (hashtext(p.pupil_id) & 31) >= %1 "
             "and d.parallel_id::varchar = any(string_to_array(:INDEX_NAME, ','))")
      .arg(k);
}

const char* kSchool = R"(
set client_min_messages = warning;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha, school_id)
select 'BENCHDEP' || lpad((p * 10 + a)::text, 4, '0'), p || '-' || a, 2025, p, null, 800101
  from generate_series(1, 11) p, generate_series(1, 4) a
on conflict do nothing;
insert into tavn.pupil (pupil_id, last_name, first_name, department_id, school_id)
select 'BENCHPUP' || lpad(g::text, 4, '0'), 'Учень' || g, 'Ім''я',
       'BENCHDEP' || lpad((((g - 1) % 11 + 1) * 10 + (g - 1) % 4 + 1)::text, 4, '0'), 800101
  from generate_series(1, 2000) g
on conflict do nothing;
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
values ('BENCHITEM001', 0, 2025, 800101, 0) on conflict do nothing;
analyze tavn.pupil;
analyze tavn.department;
)";

class BenchForm : public QWidget, public IReportDataInfo {
 public:
  explicit BenchForm(ora::TOracleSession* session) {
    book = new TF1Book(this);
    book->setObjectName("F1Main");
    auto* c = new forms::TSLContainer(this);
    c->setObjectName("slcParams");
    for (int k = 0; k < kParameters; ++k) {
      auto* item = new forms::TSLCItem(this);
      item->setObjectName(QStringLiteral("F1Main_bench_p%1").arg(k));
      item->Strings = {"Indexes=1, 2, 3, 4, 5, 6, 7, 8, 9, 10", QStringLiteral("Place=B%1:K%1").arg(k + 2)};
      item->SetSLContainerName("slcParams");
    }
    auto* saver = new ora::TOracleQuery(session, this);
    saver->setObjectName("oqSaver");
  }
  int StudyYearId() override { return 2025; }
  QString SaverQueryName() override { return "oqSaver"; }
  QString ItemId() override { return "BENCHITEM001"; }
  TF1Book* book;
};

bool loadBench(const QByteArray& conninfo) {
  PGconn* raw = PQconnectdb(conninfo.constData());
  if (PQstatus(raw) != CONNECTION_OK) {
    std::printf("cannot connect: %s\n", PQerrorMessage(raw));
    return false;
  }
  QByteArray setup(kSchool);
  for (int k = 0; k < kParameters; ++k)
    setup += QStringLiteral("insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text, "
                            "index_group_id) values ('BENCHPAR%1', 'bench_p%2', 0, $q$%3$q$, 0, 1) "
                            "on conflict do nothing;")
                 .arg(k, 4, 10, QChar('0'))
                 .arg(k)
                 .arg(parameterSql(k))
                 .toUtf8();
  PGresult* made = PQexec(raw, setup.constData());
  if (PQresultStatus(made) != PGRES_COMMAND_OK) {
    std::printf("cannot make the school: %s\n", PQresultErrorMessage(made));
    return false;
  }
  PQclear(made);
  PQclear(PQexec(raw, "select set_config('tavn_znz.school_id', '800101', false), "
                      "set_config('tavn_znz.study_year_id', '2025', false)"));

  ora::TOracleSession session;
  session.LogonDatabase = QString::fromUtf8(conninfo);
  session.LogOn();
  ora::TOracleQuery current(&session);
  current.SQL = QStringList{"begin pck_znz.set_item('BENCHITEM001'); end;"};
  current.Execute();
  BenchForm form(&session);
  TcDataPrinter printer(&form, &form);
  TcDataOutputOrganizer engine(&form, 0, "BENCHITEM001", &printer, &session);

  std::vector<QByteArray> wrapped;
  for (int k = 0; k < kParameters; ++k)
    wrapped.push_back(("select count(*) as value,  INDEX_NAME from (" +
                       parameterSql(k).replace(":INDEX_NAME", "$1") + ") prm group by INDEX_NAME")
                          .toUtf8());
  const char* indexes = "1,2,3,4,5,6,7,8,9,10";
  long rawCells = 0;
  const std::vector<double> ms = interleavedRuns({
      [&] { engine.LoadFromSchool(); },
      [&] {
        rawCells = 0;
        for (const QByteArray& sql : wrapped) {
          PGresult* r = PQexecParams(raw, sql.constData(), 1, nullptr, &indexes, nullptr, nullptr, 0);
          for (int i = 0; i < PQntuples(r); ++i) rawCells += PQgetvalue(r, i, 0)[0] != 0;
          PQclear(r);
        }
      },
  });
  std::printf("load 200 cells of 2 000 pupils: engine %.2f ms, libpq %.2f ms, ratio %.2f (goal <= 1.3); "
              "B2 = %s, rows read by libpq %ld\n",
              ms[0], ms[1], ms[0] / ms[1], qPrintable(form.book->CellText(2, 2)), rawCells);
  PQfinish(raw);
  return true;
}

void writeBench() {
  Workbook book;
  Worksheet& ws = book.addSheet("Дані");
  CellStyle money, text, bold, filled;
  money.numberFormat = "0.00";
  bold.bold = true;
  filled.filled = true;
  filled.fillColor = qRgb(224, 255, 224);
  filled.left = filled.right = BorderStyle::Thin;
  for (int r = 1; r <= kWriteRows; ++r)
    for (int c = 1; c <= kWriteCols; ++c) {
      Cell& cell = ws.cellRef(r, c);
      if (c == 1) {
        cell.value = CellValue::fromText(QStringLiteral("Рядок %1").arg(r));
        cell.style = bold;
      } else if (c == kWriteCols) {
        cell.formula = QStringLiteral("SUM(B%1:I%1)").arg(r);
        cell.value = CellValue::fromNumber(r * 8.0);
        cell.style = money;
      } else {
        cell.value = CellValue::fromNumber(r + c * 0.5);
        cell.style = (r + c) % 2 ? money : filled;
      }
    }
  QTemporaryDir dir;
  const QByteArray direct = dir.filePath("direct.xlsx").toUtf8();
  const std::vector<double> ms = interleavedRuns({
      [&] {
        QString error;
        if (!WriteXlsxFile(book, dir.filePath("ours.xlsx"), &error)) std::printf("%s\n", qPrintable(error));
      },
      [&] {
        lxw_workbook* wb = workbook_new(direct.constData());
        lxw_worksheet* out = workbook_add_worksheet(wb, "Дані");
        lxw_format* fm = workbook_add_format(wb);
        format_set_num_format(fm, "0.00");
        lxw_format* fb = workbook_add_format(wb);
        format_set_bold(fb);
        lxw_format* ff = workbook_add_format(wb);
        format_set_pattern(ff, LXW_PATTERN_SOLID);
        format_set_bg_color(ff, 0xE0FFE0);
        format_set_left(ff, LXW_BORDER_THIN);
        format_set_right(ff, LXW_BORDER_THIN);
        for (int r = 1; r <= kWriteRows; ++r)
          for (int c = 1; c <= kWriteCols; ++c) {
            const lxw_row_t row = lxw_row_t(r - 1);
            const lxw_col_t col = lxw_col_t(c - 1);
            if (c == 1) {
              worksheet_write_string(out, row, col, QStringLiteral("Рядок %1").arg(r).toUtf8().constData(), fb);
            } else if (c == kWriteCols) {
              worksheet_write_formula_num(out, row, col, QStringLiteral("SUM(B%1:I%1)").arg(r).toUtf8().constData(),
                                          fm, r * 8.0);
            } else {
              worksheet_write_number(out, row, col, r + c * 0.5, (r + c) % 2 ? fm : ff);
            }
          }
        workbook_close(wb);
      },
  });
  std::printf("write 50 000 cells: workbook %.1f ms, libxlsxwriter %.1f ms, speed %.2f of libxlsxwriter's "
              "(goal >= 0.7)\n",
              ms[0], ms[1], ms[1] / ms[0]);
}

// A sheet whose column A is a chain of formulas, A1 = A2+1 …, the last row closing a cycle
// over the chain's last quarter.
Workbook chainBook(int rows) {
  Workbook book;
  Worksheet& ws = book.addSheet("Ланцюг");
  for (int r = 1; r <= rows; ++r)
    ws.cellRef(r, 1).formula = QStringLiteral("A%1+1").arg(r == rows ? rows - rows / 4 : r + 1);
  return book;
}

void recalcBench() {
  Workbook shortChain = chainBook(50000), longChain = chainBook(200000);
  const std::vector<double> ms = interleavedRuns({
      [&] { RecalculateBook(shortChain); },
      [&] { RecalculateBook(longChain); },
  });
  std::printf("recalculate chains with a cycle: 50 000 formulas %.1f ms, 200 000 formulas %.1f ms, "
              "ratio %.2f (goal <= 5; four times the formulas); A1 = %s\n",
              ms[0], ms[1], ms[1] / ms[0], qPrintable(longChain.displayText(0, 1, 1)));
}

void readLimitsBench() {
  const QByteArray comment = "<worksheet><!--" + QByteArray(60 << 20, 'x') +
                             "--><sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData></worksheet>";
  const QByteArray hostile = PackXlsxSheets(QList<QByteArray>(64, comment));
  const QByteArray one = PackXlsxSheets({comment});
  QByteArray chain = "<worksheet><sheetData>";
  for (int r = 1; r <= 200000; ++r) {
    const QByteArray n = QByteArray::number(r), next = QByteArray::number(r == 200000 ? 150000 : r + 1);
    chain += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><f>A" + next + "+1</f></c></row>";
  }
  chain += "</sheetData></worksheet>";
  const QByteArray chainFile = PackXlsxSheets({chain});
  auto once = [](const QByteArray& file, const char* what) {
    QElapsedTimer t;
    t.start();
    Workbook book;
    QString error;
    const bool ok = ReadXlsxData(file, book, &error);
    std::printf("read %s (%.1f MB packed): %.0f ms, %s\n", what, file.size() / 1048576.0, t.nsecsElapsed() / 1e6,
                ok ? "read" : qPrintable(error));
  };
  once(hostile, "64 sheets of 60 MB of comment");
  once(one, "1 sheet of 60 MB of comment");
  once(chainFile, "a chain of 200 000 formulas with a cycle");
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  writeBench();
  recalcBench();
  readLimitsBench();
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: the engine's load was not measured\n");
    return 0;
  }
  return loadBench(conninfo) ? 0 : 1;
}
