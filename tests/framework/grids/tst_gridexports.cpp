// The exports of a grid, read back by readers that are not ours: the workbook by Python's
// openpyxl, the text file by Python's csv module, with values holding separators, quotes and
// line breaks; the export dialog's checks and the counted records in their noun forms; a long
// list read on demand printed and exported whole.
#include <QCheckBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "GridFixture.h"
#include "Klarn.h"
#include "PrnDbgEh.h"
#include "ScopedDialogResponder.h"
#include "TPGN.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExportToXLS.h"
#include "cisFileEdit.h"
#include "fExportToCsv.h"
#include "uDB.h"

#include <QPrinter>
#include <QTextDocument>

using namespace ora;
using namespace grids;
using namespace tavn::test;

namespace {

class TfrmPupils : public TfrmTemplGN {
  Q_OBJECT
 public:
  explicit TfrmPupils(TOracleDataSet* pupils) {
    setObjectName("frmPupils");
    setWindowTitle("Учні школи");
    dbgMain()->SetDataSet(pupils);
    dbgMain()->SetColumns(pupilColumns());
  }
};

// Pupils whose names a careless export would break.
void seedAwkwardNames() {
  seedPupils();
  QCOMPARE(TestDatabase::instance().exec(
               "update tavn.t_grid_pupil set surname = 'Коваль, \"Гнат\"' where pupil_id = 2;"
               "update tavn.t_grid_pupil set surname = 'Ткач' || chr(13) || chr(10) || "
               "'молодший' where pupil_id = 6;"
               "update tavn.t_grid_pupil set surname = 'О\"Брайен' where pupil_id = 4;"
               "update tavn.t_grid_pupil set surname = 'Мельник;Олесь' where pupil_id = 3;"),
           QString());
}

// Runs a Python program over a file and gives its output as JSON. The system's Python is the
// one the set-up gives openpyxl.
QJsonArray python(const QString& program, const QStringList& arguments) {
  QProcess process;
  const QString interpreter =
      QFile::exists("/usr/bin/python3") ? QString("/usr/bin/python3") : QString("python3");
  process.start(interpreter, QStringList{"-c", program} + arguments);
  if (!process.waitForFinished(-1) || process.exitCode() != 0) {
    qWarning().noquote() << process.readAllStandardError() << process.readAllStandardOutput();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

const char* kReadXlsx = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(json.dumps([[c for c in row] for row in sheet.iter_rows(values_only=True)],
                 default=str, ensure_ascii=False))
)";

const char* kReadCsv = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2])), ensure_ascii=False))
)";

// The user answers the save dialog with a file name.
klarn::DialogReply chooseFile(const klarn::ShownDialog& shown, const QString& name) {
  auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
  if (!dialog) return klarn::DialogReply::close();
  dialog->selectFile(name);
  QMetaObject::invokeMethod(dialog, "accept"); // the dialog's own "Зберегти"

  return klarn::DialogReply::handled();
}

QJsonArray rowOf(const QVariantList& values) { return QJsonArray::fromVariantList(values); }

// The pupils open under a grid of their own, and a folder for the files.
struct PupilGrid {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());
  TDBGridComboEh grid;
  QTemporaryDir folder;
  PupilGrid() {
    ds->Open();
    grid.SetDataSet(ds.get());
    grid.SetColumns(pupilColumns());
  }
};

} // namespace

class TestGridExports : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }
  void init() { seedAwkwardNames(); }

  void workbookReadsBackTheSameCells() {
    auto session = gridSession();
    auto ds = pupilsDataSet(session.get());
    ds->Open();
    std::unique_ptr<TfrmPupils> form(forms::CreateForm<TfrmPupils>(ds.get()));
    form->dbgMain()->SetMultiSelect(false);
    form->dbgMain()->SetColumnVisible(4, false); // the score stays out
    showActive(*form);
    QTemporaryDir folder;
    ScopedDialogResponder dialogs;
    QString asked, suffix;
    QStringList filters;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      asked = shown.caption;
      if (auto* dialog = qobject_cast<QFileDialog*>(shown.window.data())) {
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
      }
      return chooseFile(shown, folder.filePath("учні"));
    });
    dialogs.answer(klarn::mrOk);
    ds->SetRecNo(3);
    form->dbgMain()->setFocus();
    QTest::keyClick(form->dbgMain(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(ds->RecNo(), 3); // every record written, and back where the user was
    const QString file = folder.filePath("учні.xlsx");
    QCOMPARE(asked, QString("Введіть ім'я файлу для експорту"));
    QCOMPARE(suffix, QString("xlsx"));
    QCOMPARE(filters, QStringList{"MS Excel files (*.xlsx)"});
    QCOMPARE(dialogs.texts().last(), QString("Проекспортовано 6 записів\nв файл %1.").arg(file));
    QCOMPARE(form->smeXLS().FileName, file); // offered next time
    const QJsonArray cells = python(kReadXlsx, {file});
    QCOMPARE(cells.size(), 7);
    QCOMPARE(cells[0].toArray(),
             rowOf({"Прізвище", "Клас", "Стать", "Навчається", "Дата народження"}));
    QCOMPARE(cells[1].toArray(), rowOf({"Бондар", 5, "чоловіча", "1", "2013-02-01 00:00:00"}));
    QCOMPARE(cells[2].toArray(),
             rowOf({"Коваль, \"Гнат\"", 6, "жіноча", "0", "2012-05-17 00:00:00"}));
    QCOMPARE(cells[3].toArray(), rowOf({"Мельник;Олесь", 5, QVariant(), "1", QVariant()}));
    // A line break inside a cell is the spreadsheet's own: a line feed.
    QCOMPARE(cells[6].toArray(),
             rowOf({"Ткач\nмолодший", 5, "чоловіча", "1", "2013-06-03 00:00:00"}));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void workbookOfChosenRowsHasThemInTheOrderOfTheRecords() {
    auto session = gridSession();
    auto ds = pupilsDataSet(session.get());
    ds->Open();
    std::unique_ptr<TfrmPupils> form(forms::CreateForm<TfrmPupils>(ds.get()));
    TDBGridComboEh* grid = form->dbgMain();
    showActive(*form);
    clickCell(*grid, 4, 4);
    clickCell(*grid, 0, 4, Qt::ControlModifier);
    QTemporaryDir folder;
    const QString file = folder.filePath("вибрані.xlsx");
    TGrid2ExcelExportControler export_(grid, &form->smeXLS());
    QCOMPARE(export_.Write(file), 2);
    const QJsonArray cells = python(kReadXlsx, {file});
    QCOMPARE(cells.size(), 3);
    QCOMPARE(cells[1].toArray()[0].toString(), QString("Бондар"));
    QCOMPARE(cells[1].toArray()[4].toDouble(), 10.5);
    QCOMPARE(cells[2].toArray()[4].toDouble(), 9.25);
  }

  void textFileParsesBackToTheSameRows_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("titles");
    QTest::newRow("comma with titles") << "," << true;
    QTest::newRow("semicolon without titles") << ";" << false;
    QTest::newRow("tab") << "\t" << true;
  }
  void textFileParsesBackToTheSameRows() {
    QFETCH(QString, separator);
    QFETCH(bool, titles);
    PupilGrid p;
    TDBGridComboEh& grid = p.grid;
    const QString file = p.folder.filePath("учні.csv");
    ScopedDialogResponder dialogs;
    QString shownAtFirst;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmExportToCsv*>(shown.window.data());
      if (!dialog) return klarn::DialogReply::close();
      shownAtFirst = QStringList{dialog->windowTitle(), dialog->edSeparator()->text(),
                                 dialog->cbIsColumnsCaptionExport()->isChecked() ? "+" : "-"}
                         .join('|');
      dialog->isfeFilePath()->setText(file);
      dialog->edSeparator()->setText(separator);
      dialog->cbIsColumnsCaptionExport()->setChecked(titles);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton); // "Експортувати"
      return klarn::DialogReply::handled();
    });
    dialogs.answer(klarn::mrOk);
    ExportGridToCsv(&grid);
    QCOMPARE(shownAtFirst, QString("Експорт до текстового файлу|,|+"));
    QCOMPARE(dialogs.texts().last(), QString("Проекспортовано 6 записів."));
    QStringList expectedLines;
    QJsonArray expected;
    if (titles)
      expected << rowOf({"Прізвище", "Клас", "Стать", "Навчається", "Бал", "Дата народження"});
    for (int row = 0; row < 6; ++row) {
      QVariantList values;
      for (int column = 0; column < 6; ++column) values << grid.CellText(row, column);
      expected << rowOf(values);
    }
    const QJsonArray parsed = python(kReadCsv, {file, separator});
    QCOMPARE(parsed, expected);
    QCOMPARE(parsed.last().toArray()[0].toString(), QString("Ткач\r\nмолодший"));
    // Every row is one line of its own, ended by CR LF.
    QFile text(file);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray content = text.readAll();
    QVERIFY(content.endsWith("\r\n"));
    QVERIFY(content.contains("\"Ткач\r\nмолодший\""));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void valuesAreQuotedWhenTheyWouldBreakTheLine_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << ","
                           << "Бондар"
                           << "Бондар";
    QTest::newRow("separator") << ","
                               << "Бондар, Іван"
                               << "\"Бондар, Іван\"";
    QTest::newRow("another separator") << ";"
                                       << "Бондар, Іван"
                                       << "Бондар, Іван";
    QTest::newRow("quotes and separator, one at the end") << ","
                                                          << "\"Зоря\", 5-А \""
                                                          << "\"\"\"Зоря\"\", 5-А \"\"\"";
    QTest::newRow("quote alone") << ","
                                 << "О\"Брайен"
                                 << "\"О\"\"Брайен\"";
    QTest::newRow("line feed") << ","
                               << "а\nб"
                               << "\"а\nб\"";
    QTest::newRow("carriage return") << ","
                                     << "а\rб"
                                     << "\"а\rб\"";
    QTest::newRow("empty") << ","
                           << ""
                           << "";
  }
  void valuesAreQuotedWhenTheyWouldBreakTheLine() {
    QFETCH(QString, separator);
    QFETCH(QString, value);
    QFETCH(QString, written);
    struct Lines : TCsvExport {
      void Execute() override {}
    } csv;
    csv.SetSeparator(separator[0]);
    QCOMPARE(csv.QuoteValue(value), written);
  }

  void dialogRefusesABadSeparator_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << ""
                           << "Розділювач файлу формату CSV має складатися з одного символу.";
    QTest::newRow("quote") << "\""
                           << "Не можна використовувати лапки у якості розділювача файлу "
                              "формату CSV.";
  }
  void dialogRefusesABadSeparator() {
    QFETCH(QString, separator);
    QFETCH(QString, message);
    PupilGrid p;
    const QString file = p.folder.filePath("x.csv");
    ScopedDialogResponder dialogs;
    bool stayedOpen = false;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<TfrmExportToCsv*>(shown.window.data());
      dialog->isfeFilePath()->setText(file);
      dialog->edSeparator()->setText(separator);
      QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
      stayedOpen = dialog->isVisible();
      return klarn::DialogReply::close();
    });
    dialogs.answer(klarn::mrOk);
    ExportGridToCsv(&p.grid);
    QVERIFY(stayedOpen);
    QCOMPARE(dialogs.texts().last(), message);
    QVERIFY(!QFile::exists(file));
  }

  void anExistingFileIsReplacedOnlyWhenTheUserAgrees() {
    PupilGrid p;
    TDBGridComboEh& grid = p.grid;
    const QString file = p.folder.filePath("учні.xlsx");
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    TExportToXLSOptions options;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) { return chooseFile(shown, file); });
    dialogs.answer(klarn::mrCancel);
    ExportGridToExcel(&grid, &options);
    QCOMPARE(dialogs.texts().last(),
             QString("Файл %1 вже існує.\nБажаєте перезаписати?").arg(file));
    QCOMPARE(QFileInfo(file).size(), 3);
    // Cancelling the file dialog ends the export quietly.
    dialogs.close();
    ExportGridToExcel(&grid, &options);
    QCOMPARE(dialogs.count(), 3);
  }

  // The user agrees to replace a file, then the export is refused or fails: the file he had
  // is still there, whole.
  void aRefusedOrFailedExportKeepsTheFileThatWasThere_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("separator"); // of the text file
    QTest::addColumn<QString>("message");   // the last thing the user is told
    QTest::newRow("text file without a separator")
        << "учні.csv" << "" << "Розділювач файлу формату CSV має складатися з одного символу.";
    QTest::newRow("text file, quotes as the separator")
        << "учні.csv" << "\""
        << "Не можна використовувати лапки у якості розділювача файлу формату CSV.";
    QTest::newRow("text file whose rows fail half-way") << "учні.csv" << ";" << "divisor";
    QTest::newRow("workbook whose rows fail half-way")
        << "учні.xlsx" << "" << "Під час експорту в файл %1 відбулась непередбачена помилка.";
  }
  void aRefusedOrFailedExportKeepsTheFileThatWasThere() {
    QFETCH(QString, file);
    QFETCH(QString, separator);
    QFETCH(QString, message);
    auto session = gridSession();
    // The list is read on demand, and a row far down fails on the server.
    TOracleDataSet ds;
    ds.Session = session.get();
    ds.QueryAllRecords = false;
    ds.FetchFirst = 10;
    ds.SQL = {"select g as pupil_id, 'Учень ' || (100 / (400 - g)) as surname "
              "from generate_series(1, 500) g"};
    ds.Open();
    std::unique_ptr<TfrmPupils> form(forms::CreateForm<TfrmPupils>(&ds));
    form->dbgMain()->SetColumns({TColumn("PUPIL_ID").Title("Номер"),
                                 TColumn("SURNAME").Title("Прізвище")});
    form->dbgMain()->SetMultiSelect(false);
    showActive(*form);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the pupils of last year");
    old.close();
    // The refusals come before the file is asked about; the failures after the user agreed.
    const bool refused = !message.contains("%1") && message != "divisor";
    QStringList told;
    if (!refused) told << QString("Файл %1 вже існує.\nБажаєте перезаписати?").arg(path);
    ScopedDialogResponder dialogs;
    if (file.endsWith(".csv")) {
      dialogs.then([&](const klarn::ShownDialog& shown) {
        auto* dialog = qobject_cast<TfrmExportToCsv*>(shown.window.data());
        if (!dialog) return klarn::DialogReply::close();
        dialog->isfeFilePath()->setText(path);
        dialog->edSeparator()->setText(separator);
        QTest::mouseClick(dialog->bbtnSave(), Qt::LeftButton);
        return klarn::DialogReply::close();
      });
      dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
      QTest::keyClick(form->dbgMain(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    } else {
      dialogs.then([&](const klarn::ShownDialog& shown) { return chooseFile(shown, path); });
      dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
      QTest::keyClick(form->dbgMain(), Qt::Key_E, Qt::ControlModifier);
    }
    const QStringList texts = dialogs.texts().mid(1);
    QCOMPARE(texts.mid(0, told.size()), told);
    QCOMPARE(texts.size(), told.size() + 1);
    QVERIFY2(texts.last().contains(message.contains("%1") ? message.arg(path) : message),
             qPrintable(texts.last()));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the pupils of last year"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file});
  }

  void recordsAreCountedInTheirNounForms_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "1 запис";
    QTest::newRow("3") << 3 << "3 записи";
    QTest::newRow("11") << 11 << "11 записів";
    QTest::newRow("21") << 21 << "21 запис";
    QTest::newRow("0") << 0 << "0 записів";
  }
  void recordsAreCountedInTheirNounForms() {
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(RecordCountText(count), text);
  }

  // A long list read on demand: the printed grid and the exports hold every row of the list,
  // not only the rows read so far.
  void longListIsPrintedAndExportedWhole() {
    auto session = gridSession();
    session->WholeReadRows = 0; // read again, the short list would come whole
    const auto list = longPupilList(session.get(), 300);
    TOracleDataSet& ds = *list;
    ds.Open();
    std::unique_ptr<TfrmPupils> form(forms::CreateForm<TfrmPupils>(&ds));
    form->dbgMain()->SetColumns({TColumn("PUPIL_ID").Title("Номер"),
                                 TColumn("SURNAME").Title("Прізвище")});
    QVERIFY(ds.FetchPending());
    const QString printed = form->prndbgMain()->BuildDocument()->toPlainText();
    QVERIFY(printed.contains("Учень 300"));
    form->dbgMain()->SetMultiSelect(false); // every row, not the chosen ones
    ReopenDataSet(&ds);
    QVERIFY(ds.FetchPending());
    TGridDataCSVExport csv(form->dbgMain(), ';', false);
    csv.Execute();
    QCOMPARE(csv.GetLineCount(), 300);
  }

  void printedGridShowsWhatTheGridShows() {
    auto session = gridSession();
    auto ds = pupilsDataSet(session.get());
    ds->Open();
    std::unique_ptr<TfrmPupils> form(forms::CreateForm<TfrmPupils>(ds.get()));
    TDBGridComboEh* grid = form->dbgMain();
    grid->SetFooterRowCount(1);
    grid->SetColumnVisible(1, false);
    grid->SetFilterVisible(true);
    grid->SetFilterText(0, "бонд");
    const std::unique_ptr<QTextDocument> document = form->prndbgMain()->BuildDocument();
    const QString text = document->toPlainText();
    QVERIFY(text.startsWith("Учні школи"));
    QVERIFY(text.contains("Прізвище"));
    QVERIFY(!text.contains("Клас"));      // a hidden column
    QVERIFY(text.contains("чоловіча"));   // pick texts, not keys
    QVERIFY(!text.contains("Андрієнко")); // filtered out
    QVERIFY(text.contains("45.75"));      // the footer
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("учні.pdf"));
    QCOMPARE(form->prndbgMain()->Print(printer), 1);
    QVERIFY(QFileInfo(folder.filePath("учні.pdf")).size() > 1000);
  }

  void printedHeadingIsTheListsOwnTitle() {
    // In the program the grid's top-level window is the main window, whose title names the
    // program, the user and the server: the printed list is headed by its own window's title.
    auto session = gridSession();
    auto ds = pupilsDataSet(session.get());
    ds->Open();
    QMainWindow main;
    main.setWindowTitle("АС \"Тарвін\", admin@/var/run/postgresql");
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto* form = forms::CreateForm<TfrmPupils>(ds.get());
    area->addSubWindow(form);
    main.show();
    QCOMPARE(form->window(), &main);
    const QString text = form->prndbgMain()->BuildDocument()->toPlainText();
    QVERIFY2(text.startsWith("Учні школи\n"), qPrintable(text.left(80)));
    QVERIFY(!text.contains("Тарвін"));
  }
};

TAVN_TEST_MAIN(TestGridExports)
#include "tst_gridexports.moc"
