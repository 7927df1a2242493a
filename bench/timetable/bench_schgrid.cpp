// A school's week in the schedule grid: 80 teacher rows × 84 lesson columns (six days of 14),
// each cell a lesson string shown through a region handler, painted whole; a full screen
// (1600×1000) of a timetable of 100 rows × 60 lessons (six days of 10); the same rows in
// day grids of three regions; the repaint after the active cell moves, in a window of a usual
// size and with the whole week on screen, and that of the cells alike to it a moment later.
// Beside each, the shared grid painting the same strings as plain text, the two painted in
// turn. A timed tool: it prints the medians of several runs on the headless platform (for
// the paints beside the shared grid, the median of the pairs' ratios).
//
// It needs a database to read the rows from: TAVN_BENCH_DATABASE is a connection string, e.g.
// after `scripts/testdb start /tmp/bench 55432`:
//   TAVN_BENCH_DATABASE="host=/tmp/bench/sock port=55432 dbname=postgres user=postgres"
// Without it the tool says so and ends.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QThread>

#include "DBGridEh.h"
#include "DBSchGrid.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "uParserSQLResult.h"

namespace {

constexpr int kRows = 80;
constexpr int kDays = 6;
constexpr int kLessons = 14;
constexpr int kRuns = 9;
const char* kDayCodes[] = {"MON", "TUE", "WEN", "THU", "FRI", "SAT"};

// Every third slot free, the others a lesson of a class in a cabinet.
QString weekQuery(int rows = kRows, int lessons = kLessons) {
  QStringList columns;
  for (int d = 0; d < kDays; ++d)
    for (int k = 1; k <= lessons; ++k)
      columns << QString("case when (n + %1) % 3 = 0 then ' ,1,,,,,E' || n || ',,0' else "
                         "'S' || n || '%1,1,SG' || ((n + %1) % 33) || ',C' || ((n * %1) % 40) "
                         "|| ',' || (1 + (n + %1) % 20) || ',,E' || n || ',,0' end as les%2%3")
                     .arg(d * lessons + k)
                     .arg(kDayCodes[d])
                     .arg(k);
  return "select 'E' || n as main_filter, (n % 30)::text as load, " + columns.join(", ") +
         " from generate_series(1, " + QString::number(rows) + ") n order by n";
}

QList<ora::GridColumn> gridColumns(int day, int lessons = kLessons) {
  // Titled as the windows title them: an untitled column would be titled by its field name,
  // and the grid keeps no column narrower than the longest word of its title.
  QList<ora::GridColumn> list{grids::TColumn("MAIN_FILTER").Title("Вчитель").Width(120),
                              grids::TColumn("LOAD").Title("Год").Width(30)};
  for (int d = 0; d < kDays; ++d)
    if (day < 0 || d == day)
      for (int k = 1; k <= lessons; ++k)
        list << grids::TColumn(QString("les%1%2").arg(kDayCodes[d]).arg(k))
                    .Title(QString::number(k))
                    .Width(day < 0 ? 40 : 90);
  return list;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

template <typename Grid>
double paintWhole(Grid& grid) {
  QElapsedTimer timer;
  timer.start();
  grid.viewport()->repaint();
  return ms(timer);
}

// The schedule grid and the shared grid painted whole in turn, A B A B ..., so that a change in
// a shared machine's load falls on both alike: the medians of each and of the pairs' ratios.
struct PaintFigures {
  double ms;
  double plainMs;
  double ratio;
};

PaintFigures paintPairs(timetable::TDBSchGrid& grid, grids::TDBGridComboEh& plain) {
  std::vector<double> runs, plainRuns, ratios;
  for (int i = 0; i <= kRuns; ++i) {
    const double a = paintWhole(grid), b = paintWhole(plain);
    if (i == 0) continue; // the first pair makes the pictures kept
    runs.push_back(a);
    plainRuns.push_back(b);
    ratios.push_back(a / b);
  }
  return {median(runs), median(plainRuns), median(ratios)};
}

// What the viewport paints, and how long its paint events take.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* viewport) : viewport_(viewport) { viewport->installEventFilter(this); }
  ~PaintWatch() override { viewport_->removeEventFilter(this); }
  void Clear() { area_ = 0; }
  // The share of the viewport painted since Clear, counting each paint event's region.
  double Share() const {
    return double(area_) / (double(viewport_->width()) * viewport_->height());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        area_ += qint64(r.width()) * r.height();
    return false;
  }

 private:
  QWidget* viewport_;
  qint64 area_ = 0;
};

struct ClickFigures {
  double ms;    // from the press until the cells the move changed are painted
  double later; // the cells alike to the active one, or no longer, found and painted after it
  double slice; // the longest the event loop waited for that at a time
  double share; // the part of the viewport painted for the two
};

// The user clicks one cell after another; the time until the grid has painted what the click
// changed, and the time of the repaint the grid makes a moment (100 ms) later for the cells
// compared with the active one (the wait itself is not counted: it is no work).
ClickFigures activeCellRepaint(timetable::TDBSchGrid& grid) {
  PaintWatch watch(grid.viewport());
  std::vector<double> runs, laters, slices, shares;
  for (int i = 0; i <= kRuns; ++i) {
    const QPoint p = grid.visualRect(grid.model()->index(1 + i % 10, 3 + i % 7)).center();
    QApplication::processEvents();
    watch.Clear();
    QElapsedTimer timer;
    timer.start();
    QMouseEvent press(QEvent::MouseButtonPress, p, grid.viewport()->mapToGlobal(p),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, grid.viewport()->mapToGlobal(p),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
    QApplication::processEvents();
    const double move = ms(timer);
    QThread::msleep(120);
    // The grid looks for them in slices, each a turn of the event loop.
    double later = 0, slice = 0;
    for (int turn = 0; turn < 100; ++turn) {
      timer.restart();
      QApplication::processEvents();
      later += ms(timer);
      slice = std::max(slice, ms(timer));
    }
    if (i > 0) {
      runs.push_back(move);
      laters.push_back(later);
      slices.push_back(slice);
      shares.push_back(watch.Share());
    }
  }
  return {median(runs), median(laters), median(slices), median(shares)};
}

void showRegions(timetable::TDBSchGrid& grid, timetable::TParserSQLResult& parser) {
  grid.OnRegionDisplayData = [&parser](timetable::TSubRegionCell region, const QString& cell,
                                       timetable::TDataRgnDraw& data) {
    parser.SetCell(cell);
    switch (region) {
      case timetable::srBottomLeft: data.Text = parser.GetPart("C"); break;
      case timetable::srBottomRight: data.Text = parser.GetPart("DC"); break;
      default: data.Text = parser.GetPart("SG"); break;
    }
  };
  grid.CheckEqualActiveCell = true;
  grid.OnEqualActiveCell = [&parser](const QString& cell, const QString& active, bool& equal) {
    parser.SetCell(cell);
    const QString group = parser.GetPart("SG");
    parser.SetCell(active);
    equal = !group.isEmpty() && group == parser.GetPart("SG");
  };
  grid.SetColorKeyList({"1", "2", "3"});
  grid.GetColorPickList().Add(QColor(220, 255, 220));
  grid.GetColorPickList().Add(QColor(255, 255, 200));
  grid.GetColorPickList().Add(QColor(255, 210, 210));
  grid.OnParseDataCell = [&parser](const QString& cell, QString& key) {
    parser.SetCell(cell);
    key = parser.GetPart("W");
  };
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QByteArray conninfo = qgetenv("TAVN_BENCH_DATABASE");
  if (conninfo.isEmpty()) {
    std::printf("TAVN_BENCH_DATABASE is not set: nothing measured\n");
    return 0;
  }
  ora::TOracleSession session;
  session.LogonDatabase = QString::fromUtf8(conninfo);
  session.LogOn();
  ora::TOracleDataSet ds;
  ds.Session = &session;
  ds.SQL = {weekQuery()};
  ds.Open();
  timetable::TParserSQLResult parser("S,W,SG,C,DC,SD,E,SA,EM");

  // The week: one region per cell, every cell on screen.
  timetable::TDBSchGrid week;
  week.SetDataSet(&ds);
  week.SetColumns(gridColumns(-1));
  week.SetFrozenCols(2);
  showRegions(week, parser);
  grids::TDBGridComboEh plain;
  plain.SetDataSet(&ds);
  plain.SetColumns(gridColumns(-1));
  const QSize whole(150 + kDays * kLessons * 40 + 40, (kRows + 2) * week.RowHeight() + 40);
  for (QWidget* w : {static_cast<QWidget*>(&week), static_cast<QWidget*>(&plain)}) {
    w->resize(whole);
    w->show();
  }
  app.processEvents();
  const PaintFigures weekPaint = paintPairs(week, plain);

  // A full screen of a timetable of 100 rows × 60 lessons, as the weekly timetable shows it
  // and paints it again at every change.
  constexpr int kScreenRows = 100, kScreenLessons = 10;
  ora::TOracleDataSet screenDs;
  screenDs.Session = &session;
  screenDs.SQL = {weekQuery(kScreenRows, kScreenLessons)};
  screenDs.Open();
  timetable::TDBSchGrid screen;
  screen.SetDataSet(&screenDs);
  screen.SetColumns(gridColumns(-1, kScreenLessons));
  screen.SetFrozenCols(2);
  showRegions(screen, parser);
  grids::TDBGridComboEh plainScreen;
  plainScreen.SetDataSet(&screenDs);
  plainScreen.SetColumns(gridColumns(-1, kScreenLessons));
  plainScreen.SetFrozenCols(2);
  for (QWidget* w : {static_cast<QWidget*>(&screen), static_cast<QWidget*>(&plainScreen)}) {
    w->resize(1600, 1000);
    w->show();
  }
  app.processEvents();
  const PaintFigures screenPaint = paintPairs(screen, plainScreen);
  for (QWidget* w : {static_cast<QWidget*>(&screen), static_cast<QWidget*>(&plainScreen)})
    w->hide();

  // A day grid: upper half and two lower quarters.
  timetable::TDBSchGrid day;
  day.SetDataSet(&ds);
  day.SetColumns(gridColumns(0));
  day.SetFrozenCols(2);
  day.SetRowHeight(2 * week.RowHeight());
  day.SetCellRegion({1, 1, 1, 2});
  showRegions(day, parser);
  grids::TDBGridComboEh plainDay;
  plainDay.SetDataSet(&ds);
  plainDay.SetColumns(gridColumns(0));
  plainDay.SetRowHeight(2 * week.RowHeight());
  const QSize dayWhole(150 + kLessons * 90 + 40, (kRows + 2) * 2 * week.RowHeight() + 40);
  for (QWidget* w : {static_cast<QWidget*>(&day), static_cast<QWidget*>(&plainDay)}) {
    w->resize(dayWhole);
    w->show();
  }
  app.processEvents();
  const PaintFigures dayPaint = paintPairs(day, plainDay);

  // The active cell moving in a window of a usual size, and in the whole week. The grids
  // share the data set and each follows its record: only the one clicked stays on screen.
  for (QWidget* w : {static_cast<QWidget*>(&week), static_cast<QWidget*>(&plain),
                     static_cast<QWidget*>(&day), static_cast<QWidget*>(&plainDay)})
    w->hide();
  timetable::TDBSchGrid window;
  window.SetDataSet(&ds);
  window.SetColumns(gridColumns(-1));
  window.SetFrozenCols(2);
  showRegions(window, parser);
  window.resize(1280, 800);
  window.show();
  app.processEvents();
  const ClickFigures click = activeCellRepaint(window);
  window.hide();
  week.show();
  app.processEvents();
  const ClickFigures clickWhole = activeCellRepaint(week);

  std::printf("week grid, %d × %d cells, painted whole:      %8.2f ms (shared grid, plain text %.2f ms;"
              " ratio %.2f)\n",
              kRows, kDays * kLessons, weekPaint.ms, weekPaint.plainMs, weekPaint.ratio);
  std::printf("a 1600×1000 screen of %d × %d lessons:      %8.2f ms (shared grid, plain text %.2f ms;"
              " ratio %.2f)\n",
              kScreenRows, kDays * kScreenLessons, screenPaint.ms, screenPaint.plainMs,
              screenPaint.ratio);
  std::printf("day grid, three regions, painted whole:   %8.2f ms (shared grid, plain text %.2f ms;"
              " ratio %.2f)\n",
              dayPaint.ms, dayPaint.plainMs, dayPaint.ratio);
  for (const auto& [name, f] : {std::pair{"1280×800 window:      ", click},
                                 std::pair{"whole week on screen: ", clickWhole}})
    std::printf("active cell moved, %s %8.2f ms; the alike cells %.2f ms later, in slices of at "
                "most %.2f ms (%.1f%% of the viewport painted)\n",
                name, f.ms, f.later, f.slice, 100 * f.share);
  return ds.RecordCount() == kRows ? 0 : 1;
}
