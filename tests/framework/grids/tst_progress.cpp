// Progress of long work and one action over the chosen rows of a grid: captions cut to their
// bars, a stop that asks first, the progress window running the work and taking the user's
// stop, and the mass action over the rows the user chose, with its questions, its stop and the
// rows that are gone from the server.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "GridFixture.h"
#include "Klarn.h"
#include "OracleQuery.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cMassChangeTools.h"
#include "cProgressControler.h"
#include "fProgress.h"
#include "uDB.h"

using namespace ora;
using namespace grids;
using namespace tavn::test;

namespace {

// A window with two progress bars, their captions and a stop button of its own.
struct Gauges {
  QWidget window;
  QProgressBar* total = new QProgressBar(&window);
  QProgressBar* detail = new QProgressBar(&window);
  QLabel* totalCaption = new QLabel(&window);
  QLabel* detailCaption = new QLabel(&window);
  QPushButton* stop = new QPushButton("Стоп", &window);
  int ownClicks = 0;
  Gauges() {
    window.resize(400, 200);
    total->setGeometry(10, 30, 200, 20);
    detail->setGeometry(10, 80, 200, 20);
    totalCaption->setGeometry(10, 10, 380, 20);
    detailCaption->setGeometry(10, 60, 380, 20);
    stop->setGeometry(10, 120, 80, 25);
    QObject::connect(stop, &QPushButton::clicked, &window, [this] { ++ownClicks; });
  }
};

// Six pupils in a grid the user chooses rows in, and more when asked.
struct PupilRows {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());
  TDBGridComboEh grid;
  explicit PupilRows(int extra = 0) {
    if (extra > 0)
      TestDatabase::instance().exec(
          QString("insert into tavn.t_grid_pupil (pupil_id, surname) select 100 + g, "
                  "'Учень ' || g from generate_series(1, %1) g")
              .arg(extra));
    grid.SetDataSet(ds.get());
    grid.SetColumns(pupilColumns());
    grid.SetMultiSelect(true);
    ds->Open();
    showActive(grid);
  }
  void choose(const QList<int>& rows) {
    clickCell(grid, rows.first(), 0);
    for (int row : rows.mid(1)) clickCell(grid, row, 0, Qt::ControlModifier);
  }
  QString name() const { return ds->FieldByName("SURNAME")->AsString(); }
};

} // namespace

class TestProgress : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }
  void init() { seedPupils(); }
  void cleanup() { FreeProgressControler(); }

  void captionsAreCutToTheirBars_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits") << ""
                          << "Таблиця учнів" << false;
    QTest::newRow("with its prefix") << "Таблиці"
                                     << "учні" << false;
    // Wider than the bar only with "..." after it: still whole.
    QTest::newRow("just fits") << "" << "#" << false;
    QTest::newRow("too long") << "Таблиці"
                              << "Перенесення записів про учнів, класи, групи та їхні оцінки "
                                 "за всі роки навчання"
                              << true;
  }
  void captionsAreCutToTheirBars() {
    QFETCH(QString, prefix);
    QFETCH(QString, text);
    QFETCH(bool, cut);
    Gauges g;
    if (text == "#") {
      // As many letters as the bar holds exactly, and not one more.
      const QFontMetrics metrics(g.totalCaption->font());
      text.clear();
      while (metrics.horizontalAdvance(text + "ш") <= g.total->width()) text += "ш";
      QVERIFY(metrics.horizontalAdvance(text + "...") > g.total->width());
    }
    CreateProgressControler(g.total, g.detail, g.totalCaption, g.detailCaption, nullptr, prefix,
                            "");
    QCOMPARE(g.totalCaption->text(), prefix);
    SetTotalText(text, 40);
    const QString full = prefix.isEmpty() ? text : prefix + ": " + text;
    const QString shown = g.totalCaption->text();
    QCOMPARE(g.total->value(), 40);
    QCOMPARE(shown.endsWith("..."), cut);
    if (cut) {
      QVERIFY(full.startsWith(shown.chopped(3).trimmed()));
      QVERIFY(g.totalCaption->fontMetrics().horizontalAdvance(shown) <= g.total->width());
    } else {
      QCOMPARE(shown, full);
    }
    SetDetailProgress(0, 200, 50);
    QCOMPARE(g.detailCaption->text(), QString("50%"));
    QCOMPARE(g.detail->maximum(), 200);
    FreeProgressControler();
    QCOMPARE(g.totalCaption->text(), QString());
    QCOMPARE(g.total->value(), g.total->minimum());
  }

  void stopAsksBeforeItStops_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("yes") << int(klarn::mrYes) << true;
    QTest::newRow("no") << int(klarn::mrNo) << false;
  }
  void stopAsksBeforeItStops() {
    QFETCH(int, answer);
    QFETCH(bool, stopped);
    Gauges g;
    showActive(g.window);
    CreateProgressControler(g.total, g.detail, g.totalCaption, g.detailCaption, g.stop, "", "");
    ScopedDialogResponder dialogs;
    dialogs.answer(answer);
    QTest::mouseClick(g.stop, Qt::LeftButton);
    QCOMPARE(dialogs.texts(), QStringList{"Ви справді бажаєте зупинити процес?"});
    QCOMPARE(dialogs.last().type, klarn::mtWarning);
    QCOMPARE(IsProgressCancelled(), stopped);
    QCOMPARE(g.ownClicks, 0); // the button's own handler waits
    FreeProgressControler();
    QVERIFY(!IsProgressCancelled());
    QTest::mouseClick(g.stop, Qt::LeftButton);
    QCOMPARE(g.ownClicks, 1); // and has the button back
    QCOMPARE(dialogs.count(), 1);
  }

  // The stop is pressed from the keyboard as well as by the mouse: each way asks first, and
  // the button's own handler stays silent.
  void stopAsksWhicheverWayItIsPressed_data() {
    QTest::addColumn<QString>("way");
    for (const char* way : {"Space", "Enter on it", "its mnemonic", "Enter in the dialog"})
      QTest::newRow(way) << way;
  }
  void stopAsksWhicheverWayItIsPressed() {
    QFETCH(QString, way);
    QDialog dialog;
    dialog.resize(400, 200);
    auto* total = new QProgressBar(&dialog);
    total->setGeometry(10, 30, 200, 20);
    auto* caption = new QLabel(&dialog);
    caption->setGeometry(10, 10, 380, 20);
    auto* name = new QLineEdit(&dialog);
    name->setGeometry(10, 60, 200, 24);
    auto* stop = new QPushButton("&Зупинити", &dialog);
    stop->setGeometry(10, 120, 80, 25);
    stop->setDefault(true);
    int ownClicks = 0;
    QObject::connect(stop, &QPushButton::clicked, &dialog, [&] { ++ownClicks; });
    showActive(dialog);
    CreateProgressControler(total, nullptr, caption, nullptr, stop, "", "");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes);
    if (way == "Space") {
      stop->setFocus();
      QTest::keyClick(stop, Qt::Key_Space);
    } else if (way == "Enter on it") {
      stop->setFocus();
      QTest::keyClick(stop, Qt::Key_Return);
    } else if (way == "its mnemonic") {
      name->setFocus();
      QTest::sendKeyEvent(QTest::Click, &dialog, Qt::Key(QChar(u'З').unicode()), "з",
                          Qt::AltModifier);
    } else {
      name->setFocus();
      QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
    }
    QCOMPARE(dialogs.texts(), QStringList{"Ви справді бажаєте зупинити процес?"});
    QVERIFY(IsProgressCancelled());
    QCOMPARE(ownClicks, 0);
    QVERIFY(dialog.isVisible()); // the default button did not close the dialog
    FreeProgressControler();
  }

  void progressWindowRunsTheWorkUntilTheUserStopsIt() {
    QVERIFY(ShowProgressWindow("Архівування", "", "", "Підготовка", "Усього", 4, true, true));
    TfrmProgress* window = ProgressWindow();
    QCOMPARE(window->windowTitle(), QString("Архівування"));
    QCOMPARE(window->btnCancel()->text(), QString("Прервать"));
    QCOMPARE(window->size(), QSize(410, 190));
    QCOMPARE(window->lblDetail()->text(), QString("Підготовка")); // until the first update
    QVERIFY(window->Animate()->Playing());
    int steps = 0;
    QString detailShown;
    RunInProgressWindow([&] {
      for (int i = 1; i <= 10 && !IsProgressWindowCancelled(); ++i) {
        ++steps;
        SetProgressWindowRange(0, 10, i, 0);
        SetProgressWindowText(QString("Файл %1").arg(i), i * 10, 1);
        detailShown = window->lblDetail()->text();
        if (i == 3) QTest::mouseClick(window->btnCancel(), Qt::LeftButton);
      }
    });
    QCOMPARE(steps, 3);
    QCOMPARE(detailShown, QString("Файл 3"));
    QCOMPARE(window->lblTotal()->text(), QString("3%"));
    QVERIFY(window->Finished());
    QVERIFY(CloseProgressWindow());
    QVERIFY(!CloseProgressWindow());
    QVERIFY(!SetProgressWindowText("нічого", 0, 1));
    QVERIFY(!IsProgressWindowCancelled());
    // Without a stop the window is narrower and has no close box.
    QVERIFY(ShowProgressWindow("Копіювання", "", "Зупинити", "", "", 0, false, false));
    QCOMPARE(ProgressWindow()->size(), QSize(320, 150));
    QVERIFY(!ProgressWindow()->btnCancel()->isVisible());
    QVERIFY(!ProgressWindow()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(CloseProgressWindow());
  }

  void managedWindowTurnsTheStopIntoASilentAbort() {
    QWidget other;
    auto* edit = new QLineEdit(&other);
    other.show();
    edit->setFocus();
    QCOMPARE(other.focusWidget(), edit);
    TfrmProgressManaged window("Перевірка", "Зупинити", "Учні", "", 5, false, true);
    window.ShowManaged();
    QVERIFY(!other.isEnabled());
    window.SetBarText("Бондар", 1, 1);
    QTest::mouseClick(window.btnCancel(), Qt::LeftButton);
    QVERIFY(window.Cancelled());
    QVERIFY(!window.isVisible());
    QVERIFY(other.isEnabled());
    // Disabled, the window lost its focus; it has it back where the user left it.
    QCOMPARE(other.focusWidget(), edit);
    QVERIFY_THROWS_EXCEPTION(EAbort, window.SetBarText("Коваль", 2, 1));
    QVERIFY_THROWS_EXCEPTION(EAbort, window.Finish());
  }

  void actionRunsOnceOnEachChosenRowInTheirOrder() {
    PupilRows p;
    p.choose({4, 1, 3});
    QStringList done;
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевести %d учнів?", [&](TMassToolCommon& run) {
      done << run.CurrentName();
      return true;
    });
    tool.ExtraField = "PUPIL_ID";
    tool.SetFinishMessage("Учнів переведено");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(tool.Execute());
    QCOMPARE(done, (QStringList{"Коваль", "Андрієнко", "Бондар"}));
    QCOMPARE(tool.Processed, (QStringList{"2", "4", "5"}));
    QCOMPARE(dialogs.texts(), (QStringList{"Перевести 3 учнів?", "Учнів переведено."}));
    QVERIFY(!tool.ProgressWindow());        // three rows need no progress window
    QCOMPARE(p.grid.SelectedRowCount(), 1); // the choice is over; the current row stays
    QCOMPARE(p.ds->RecNo(), 4);
  }

  void routineThatFailsStopsTheRunOnItsRow() {
    PupilRows p;
    p.choose({0, 1, 3, 5});
    QStringList done;
    TMassToolCommon tool(&p.grid, "SURNAME", "Видалити %d учнів?", [&](TMassToolCommon& run) {
      done << run.CurrentName();
      return done.size() < 3;
    });
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(!tool.Execute());
    QCOMPARE(done, (QStringList{"Бондар", "Коваль", "Андрієнко"}));
    QCOMPARE(dialogs.texts().last(),
             QString("Масові дії припинено\nЗупинено на сутності \"Андрієнко\"."));
    QCOMPARE(p.grid.SelectedRowCount(), 4); // the choice stays for another try
  }

  void aRowGoneFromTheServerIsReported() {
    PupilRows p;
    p.choose({0, 2});
    QCOMPARE(TestDatabase::instance().exec(
                 "create or replace function tavn.t_grid_missing() returns integer "
                 "language plpgsql as $$ begin raise no_data_found; end $$;"
                 "grant execute on function tavn.t_grid_missing() to tavn_user;"),
             QString());
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевірити %d учнів?", [&](TMassToolCommon&) {
      if (p.name() == "Мельник") {
        TOracleQuery query(p.session.get());
        query.SQL = QStringList{"select tavn.t_grid_missing() from dual"};
        query.Execute();
      }
      return true;
    });
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes).answer(klarn::mrOk);
    QVERIFY(!tool.Execute());
    QCOMPARE(dialogs.texts().last(),
             QString("\"Мельник\" не існує в системі!\nРекомендовано поновити дані."));
    QCOMPARE(dialogs.last().type, klarn::mtError);
  }

  void questionsForOneRow_data() {
    QTest::addColumn<QString>("singleText");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("ran");
    QTest::newRow("the count question with 1")
        << "" << int(klarn::mrYes) << "Перевести 1 учнів?" << true;
    QTest::newRow("its own question, yes")
        << "Перевести учня %s?" << int(klarn::mrYes) << "Перевести учня Коваль?" << true;
    QTest::newRow("its own question, no")
        << "Перевести учня %s?" << int(klarn::mrNo) << "Перевести учня Коваль?" << false;
  }
  void questionsForOneRow() {
    QFETCH(QString, singleText);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(bool, ran);
    PupilRows p;
    p.choose({1});
    int runs = 0;
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевести %d учнів?", [&](TMassToolCommon&) {
      ++runs;
      return true;
    });
    tool.SingleRowConfirmation = singleText;
    ScopedDialogResponder dialogs;
    dialogs.answer(answer);
    QCOMPARE(tool.Execute(), ran);
    QCOMPARE(runs, ran ? 1 : 0);
    QCOMPARE(dialogs.texts(), QStringList{asked});
  }

  void tenRowsOrMoreShowTheProgressWindow_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("window");
    QTest::newRow("nine") << 9 << false << false;
    QTest::newRow("ten") << 10 << false << true;
    QTest::newRow("three, forced") << 3 << true << true;
  }
  void tenRowsOrMoreShowTheProgressWindow() {
    QFETCH(int, rows);
    QFETCH(bool, forced);
    QFETCH(bool, window);
    PupilRows p(6);
    QList<int> chosen;
    for (int row = 0; row < rows; ++row) chosen << row;
    p.choose(chosen);
    bool shown = false;
    bool named = true; // the window names the row at work
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевести %d учнів?", [&](TMassToolCommon& run) {
      TfrmProgressManaged* progress = run.ProgressWindow();
      shown = shown || (progress && progress->isVisible());
      named = named && (!progress || progress->lblDetail()->text() == run.CurrentName());
      return true;
    });
    tool.SetShowProgress(forced);
    tool.SetAskConfirmation(false);
    QVERIFY(tool.Execute());
    QCOMPARE(shown, window);
    QVERIFY(named);
  }

  void userStopsTheRunInTheProgressWindow() {
    PupilRows p;
    p.choose({0, 1, 2, 3});
    int runs = 0;
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевести %d учнів?", [&](TMassToolCommon& run) {
      if (++runs == 2) QTest::mouseClick(run.ProgressWindow()->btnCancel(), Qt::LeftButton);
      return true;
    });
    tool.SetShowProgress(true);
    tool.SetAskConfirmation(false);
    QVERIFY_THROWS_EXCEPTION(EAbort, tool.Execute());
    QCOMPARE(runs, 2);
    QCOMPARE(p.grid.SelectedRowCount(), 4);
    QVERIFY(p.grid.isEnabled());
  }

  void aChoiceChangedBeforeTheRunCancelsIt() {
    PupilRows p;
    p.choose({0, 1});
    int runs = 0;
    TMassToolCommon tool(&p.grid, "SURNAME", "Перевести %d учнів?", [&](TMassToolCommon&) {
      ++runs;
      return true;
    });
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog&) {
      ReopenDataSet(p.ds.get()); // a refresh while the question is open drops the choice
      return klarn::DialogReply::click(0);
    });
    dialogs.answer(klarn::mrOk);
    QVERIFY_THROWS_EXCEPTION(EAbort, tool.Execute());
    QCOMPARE(runs, 0);
    QCOMPARE(dialogs.texts().last(), QString("Змінилося виділення сутностей. Дії скасовано."));
  }
};

TAVN_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
