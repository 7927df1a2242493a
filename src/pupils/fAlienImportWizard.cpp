#include "fAlienImportWizard.h"

#include <algorithm>
#include <atomic>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "uAlienImport.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uOraExceptions.h"
#include "uRecordKey.h"
#include "uToolbar.h"

namespace pupils {

namespace {

const char kImportSQL[] =
    "begin pck_child.import_insert(i_mc_alien_id => :i_mc_alien_id, "
    "i_study_year_id => :i_study_year_id, i_street_id => :i_street_id, "
    "i_house_and_appt_name => :i_house_and_appt_name, i_last_name => :i_last_name, "
    "i_first_name => :i_first_name, i_middle_name => :i_middle_name, i_sex_id => :i_sex_id, "
    "i_date_of_birth => :i_date_of_birth, i_parent_last_name => :i_parent_last_name, "
    "i_parent_first_name => :i_parent_first_name, "
    "i_parent_middle_name => :i_parent_middle_name, i_study_school_id => :i_study_school_id, "
    "i_form_number => :i_form_number, i_why_not_study_id => :i_why_not_study_id, "
    "i_note => :i_note); end;";

// The server's refusals of one line that make it a bad record; any other error ends the run.
const QVariantList kLineErrors = {
    QStringLiteral("AK_MC_ALIEN_AVOID_DOUBLES"), QStringLiteral("CH_MC_IV_SCH_OR_WHY_NOTNULL"),
    QStringLiteral("AK_CHILD_ID_STUDY_YEAR"),    QStringLiteral("CH_MC_CHILD_OUR_OR_ALIEN"),
    QStringLiteral("CH_MC_CHILD_OUR_XOR_ALIEN"), QStringLiteral("AK_MC_CHILD_ALIEN"),
    QVariantList{QStringLiteral("FK_PARALLEL_MC_INT"), 2291}};

// The memo keeps this many bad records; the rest are counted.
constexpr int kMemoRecords = 1000;

const char kFields[] =
    "Вулиця; Будинок та квартира; Прізвище; Ім'я; По батькові; Стать (ч або ж); Дата "
    "народження; Прізвище 1 з батьків; Ім'я 1 з батьків; По батькові 1 з батьків; Школа; Клас; "
    "Причина невідвідування (якщо є); Коментар (наприклад, діагноз інвалідності).";

std::unique_ptr<ora::TOracleDataSetEx> readOnlySet(const char* name, const char* sql,
                                                   const char* order) {
  auto ds = std::make_unique<ora::TOracleDataSetEx>();
  ds->setObjectName(QString::fromUtf8(name));
  ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds->SQL = QStringList{QString::fromUtf8(sql), ":order_by"};
  ds->DeclareVariable("order_by", ora::VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{QString::fromUtf8(order)}));
  ds->ReadOnly = true;
  return ds;
}

grids::TDBGridComboEh* readOnlyGrid(QWidget* page, const char* name, ora::TOracleDataSetEx* ds,
                                    const QList<ora::GridColumn>& columns) {
  auto* grid = new grids::TDBGridComboEh(page);
  grid->setObjectName(QString::fromUtf8(name));
  grid->SetDataSet(ds);
  grid->SetEditing(false);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->SetColumns(columns);
  return grid;
}

} // namespace

TfrmAlienImportWizard::TfrmAlienImportWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardLarge(parent) {
  setObjectName("frmAlienImportWizard");
  setWindowTitle("Майстер імпорту даних про дітей мікрорайону до бази");
  imgWizard()->SetResourseName("WIZ_L1");

  odsStreet_ = readOnlySet("odsStreet", "select rowid, street_id, street_name from dict_street",
                           "order by street_name");
  odsNearSchool_ = readOnlySet("odsNearSchool",
                               "select mns.mc_near_school_id, mns.psevdo, ds.school_name, "
                               "mns.rowid from mc_near_school mns join dict_school ds on "
                               "mns.mc_near_school_id = ds.school_id",
                               "order by psevdo");
  odsYear_ = readOnlySet("odsYear",
                         "select rowid, study_year_id, study_year_name from dict_study_year "
                         "where is_used = 1",
                         "order by study_year_id");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Вас вітає майстер імпорту даних про дітей мікрорайону", tsStart(),
                             true));
  start->addWidget(PageLabel("Майстер створить анкети дітей мікрорайону з текстового файлу, "
                             "в якому кожен рядок описує одну дитину.",
                             tsStart()));
  start->addStretch(1);

  tsStreets_ = AddPage("tsStreets");
  auto* streets = new QVBoxLayout(tsStreets_);
  streets->addWidget(PageLabel("Перевірка списку вулиць (крок 1 з 5)", tsStreets_, true));
  streets->addWidget(PageLabel("Якщо у файлі є вулиця, якої немає в цьому списку, спершу "
                               "доповніть довідник вулиць.",
                               tsStreets_));
  dbgStreets_ = readOnlyGrid(tsStreets_, "dbgStreets", odsStreet_.get(),
                             {grids::TColumn("STREET_NAME").Title("Вулиця").Width(300)});
  streets->addWidget(dbgStreets_, 1);

  tsSchools_ = AddPage("tsSchools");
  auto* schools = new QVBoxLayout(tsSchools_);
  schools->addWidget(PageLabel("Перевірка списку сусідніх шкіл (крок 2 з 5)", tsSchools_, true));
  schools->addWidget(PageLabel(
      "Школи, яких немає в довіднику \"Сусідні школи\", не проімпортуються, а поле \"Причина "
      "невідвідування\" встановиться в \"Неточна назва школи\". ",
      tsSchools_));
  dbgSchools_ = readOnlyGrid(tsSchools_, "dbgSchools", odsNearSchool_.get(),
                             {grids::TColumn("PSEVDO").Title("Умовна назва").Width(120),
                              grids::TColumn("SCHOOL_NAME").Title("Повна назва школи").Width(280)});
  schools->addWidget(dbgSchools_, 1);

  tsFile_ = AddPage("tsFile");
  auto* filePage = new QVBoxLayout(tsFile_);
  filePage->addWidget(PageLabel("Вибір файлу (крок 3 з 5)", tsFile_, true));
  auto* fileRow = new QHBoxLayout();
  edtFileName_ = new QLineEdit(QDir(QDir::homePath()).filePath("Import.txt"), tsFile_);
  edtFileName_->setObjectName("edtFileName");
  btnFileName_ = new QToolButton(tsFile_);
  btnFileName_->setObjectName("btnFileName");
  btnFileName_->setText("...");
  fileRow->addWidget(edtFileName_, 1);
  fileRow->addWidget(btnFileName_);
  filePage->addLayout(fileRow);
  filePage->addWidget(PageLabel(QString("Поля рядка файлу, розділені табуляцією: ") + kFields,
                                tsFile_));
  filePage->addStretch(1);
  connect(edtFileName_, &QLineEdit::textChanged, this, [this] { RefreshButtons(); });
  connect(btnFileName_, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(this, "Вибір файлу", edtFileName_->text(),
                                                        "Текстові файли (*.txt)");
    if (!chosen.isEmpty()) edtFileName_->setText(chosen);
    RefreshButtons();
  });

  tsYear_ = AddPage("tsYear");
  auto* year = new QVBoxLayout(tsYear_);
  year->addWidget(PageLabel("Вибір навчального року (крок 4 з 5)", tsYear_, true));
  dbgYear_ = readOnlyGrid(tsYear_, "dbgYear", odsYear_.get(),
                          {grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(150)});
  dbgYear_->OnDblClick = [this](grids::TDBGridComboEh*) { btnNext()->click(); };
  year->addWidget(dbgYear_, 1);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра (крок 5 з 5)", tsFinish(), true));
  finish->addWidget(PageLabel("Усе готове до імпорту. Натисніть \"Виконати\".", tsFinish()));
  lblRead_ = new QLabel(tsFinish());
  lblRead_->setObjectName("lblRead");
  lblProcessed_ = new QLabel(tsFinish());
  lblProcessed_->setObjectName("lblProcessed");
  finish->addWidget(lblRead_);
  finish->addWidget(lblProcessed_);
  finish->addStretch(1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Роботу майстра завершено", tsResult(), true));
  lblResult_ = new QLabel(tsResult());
  lblResult_->setObjectName("lblResult");
  lblResult_->setWordWrap(true);
  result->addWidget(lblResult_);
  memErrors_ = PageMemo("memErrors", tsResult());
  memErrors_->setVisible(false);
  result->addWidget(memErrors_, 1);

  for (ora::TOracleDataSetEx* ds : {odsStreet_.get(), odsNearSchool_.get(), odsYear_.get()})
    ds->Open();
  // The current study year is offered first.
  if (const prefs::TPreference* preference = forms::GetPreference()) {
    try {
      odsYear_->Locate("STUDY_YEAR_ID", {preference->GetIntParamByNam("STUDY_YEAR")});
    } catch (const ora::Exception&) {
      // No current year set: the first one.
    }
  }
}

TfrmAlienImportWizard::~TfrmAlienImportWizard() {
  for (grids::TDBGridComboEh* grid : {dbgStreets_, dbgSchools_, dbgYear_}) grid->SetDataSet(nullptr);
}

void TfrmAlienImportWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  if (ActivePage() == tsFile_) btnNext()->setEnabled(!edtFileName_->text().trimmed().isEmpty());
}

int TfrmAlienImportWizard::GetNextPage(int index) {
  if (ActivePage() == tsFile_ && !QFileInfo(edtFileName_->text().trimmed()).isFile()) {
    klarn::MessageDlg("Файл за вказаною адресою відсутній", klarn::mtWarning, {klarn::mbOK});
    return index;
  }
  if (ActivePage() == tsYear_ && (!odsYear_->Active() || odsYear_->IsEmpty())) return index;
  return wizards::TfrmTemplateWizardLarge::GetNextPage(index);
}

bool TfrmAlienImportWizard::badRecord(const QString& text, const QString& second) {
  ++badCount_;
  QString line = "Запис №" + QString::number(processed_) + " (" + text +
                 ") непридатний для імпорту.\r\n";
  if (!second.isEmpty()) line += second + "\r\n";
  if (badCount_ == 1) {
    memErrors_->setVisible(true);
    const int answer = klarn::MessageDlg(
        line + "При натисканні \"Так\" імпортуються усі записи, \r\nкрім помилкових, які будуть "
               "відображатися в звіті. \r\nПри натисканні \"Ні\" не імпортується жоден запис.",
        klarn::mtWarning, {klarn::mbYes, klarn::mbNo});
    if (answer != klarn::mrYes) {
      goOn_ = false;
      return false;
    }
  }
  // The memo stays bounded whatever the file holds.
  if (badCount_ <= kMemoRecords)
    memErrors_->appendPlainText(line.trimmed());
  else if (badCount_ == kMemoRecords + 1)
    memErrors_->appendPlainText("… далі непридатні записи не перелічуються.");
  return true;
}

QProgressDialog* TfrmAlienImportWizard::progressDialog(const QString& label) {
  auto* dialog = new QProgressDialog(label, "Відмінити", 0, 1000, this);
  dialog->setObjectName("dlgImportProgress");
  dialog->setWindowTitle(windowTitle());
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setAutoReset(false);
  dialog->setAutoClose(false);
  // A small file is done before the user would see the bar.
  dialog->setMinimumDuration(400);
  dialog->setValue(0);
  return dialog;
}

bool TfrmAlienImportWizard::readFile(const QString& path, TAlienImportText& file,
                                     QString& error) {
  // Read and decoded on a thread of its own, the window painted and "Відмінити" taken the while.
  std::atomic<bool> cancel{false};
  std::atomic<int> done{0};
  bool read = false;
  std::unique_ptr<QProgressDialog> dialog(progressDialog("Читання файлу..."));
  QFutureWatcher<void> watcher;
  QEventLoop loop;
  connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
  connect(dialog.get(), &QProgressDialog::canceled, &loop, [&cancel] { cancel = true; });
  QTimer tick;
  connect(&tick, &QTimer::timeout, dialog.get(), [&] { dialog->setValue(done.load()); });
  tick.start(50);
  watcher.setFuture(QtConcurrent::run([&] {
    read = ReadAlienImportText(path, file, error, &cancel, [&done](int value) { done = value; });
  }));
  if (!watcher.isFinished()) loop.exec(QEventLoop::AllEvents);
  watcher.waitForFinished();
  tick.stop();
  cancelled_ = cancel.load();
  return read && !cancelled_;
}

void TfrmAlienImportWizard::importLines(const TAlienImportText& file, int studyYear) {
  ora::TOracleSession* session = dmMain->ossnMain;
  TAlienImportDictionaries dicts;
  {
    ora::TOracleQuery query(session);
    query.SQL = QStringList{"select street_id, street_name from dict_street"};
    for (query.Execute(); !query.Eof(); query.Next())
      dicts.streets.insert(query.Field(1).toString(), query.Field(0).toString());
    query.SQL = QStringList{"select mns.mc_near_school_id, mns.psevdo, ds.school_name from "
                            "mc_near_school mns join dict_school ds on ds.school_id = "
                            "mns.mc_near_school_id"};
    for (query.Execute(); !query.Eof(); query.Next()) {
      dicts.schoolsByPseudonym.insert(query.Field(1).toString(), query.Field(0).toInt());
      dicts.schoolsByName.insert(query.Field(2).toString(), query.Field(0).toInt());
    }
    query.SQL = QStringList{"select why_not_study_id, why_not_study_name from dict_why_not_study"};
    for (query.Execute(); !query.Eof(); query.Next())
      dicts.reasonsByUpperName.insert(query.Field(1).toString().toUpper(),
                                      query.Field(0).toString());
  }
  ora::TOracleQuery insert(session);
  insert.SQL = QStringList{kImportSQL};
  for (const char* name :
       {"i_mc_alien_id", "i_street_id", "i_house_and_appt_name", "i_last_name", "i_first_name",
        "i_middle_name", "i_parent_last_name", "i_parent_first_name", "i_parent_middle_name",
        "i_why_not_study_id", "i_note"})
    insert.DeclareVariable(name, ora::VarType::String);
  for (const char* name : {"i_study_year_id", "i_sex_id", "i_study_school_id", "i_form_number"})
    insert.DeclareVariable(name, ora::VarType::Integer);
  insert.DeclareVariable("i_date_of_birth", ora::VarType::Date);
  insert.SetVariable("i_study_year_id", studyYear);

  // The lines go to the server one by one on the window's thread (its one session); the bar
  // follows them and "Відмінити" ends the run with nothing imported.
  std::unique_ptr<QProgressDialog> dialog(progressDialog("Імпорт записів..."));
  const qsizetype size = std::max<qsizetype>(file.text.size(), 1);
  QElapsedTimer shown;
  shown.start();
  TAlienImportLines lines(file.text);
  for (TAlienImportLine line; goOn_ && lines.Next(line);) {
    ++processed_;
    if (shown.elapsed() >= 50) {
      // The bar, the counter and the cancel button, about twenty times a second.
      shown.restart();
      lblProcessed_->setText("Опрацьовано записів про дітей: " + QString::number(processed_));
      dialog->setValue(int(lines.Position() * 1000 / size));
      QCoreApplication::processEvents();
      if (dialog->wasCanceled()) {
        cancelled_ = true;
        goOn_ = false;
        break;
      }
    }
    QVariantMap params;
    QString displayName, reason;
    if (!BuildAlienImportParams(line, dicts, params, displayName, reason)) {
      badRecord(reason, QString());
      continue;
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
      insert.SetVariable(it.key(), it.value());
    insert.SetVariable("i_mc_alien_id", tavn::GenerateRecordKey(12));
    try {
      insert.Execute();
      ++imported_;
    } catch (const ora::EOracleError& e) {
      QString message;
      if (!GetSuspectedErrorMessage(e, kLineErrors, message))
        throw ora::Exception(QString("Рядок %1 файлу (%2): %3")
                                 .arg(line.number)
                                 .arg(displayName, QString::fromUtf8(e.what())));
      badRecord(displayName, message);
    }
  }
  lblProcessed_->setText("Опрацьовано записів про дітей: " + QString::number(processed_));
}

void TfrmAlienImportWizard::FinishWizard() {
  btnNext()->setEnabled(false);
  processed_ = 0;
  imported_ = 0;
  badCount_ = 0;
  goOn_ = true;
  cancelled_ = false;
  memErrors_->clear();
  memErrors_->setVisible(false);
  lblResult_->clear();
  const QString path = edtFileName_->text().trimmed();
  TAlienImportText file;
  QString error;
  if (!readFile(path, file, error)) {
    if (cancelled_) {
      lblResult_->setText("Імпорт було перервано. Жоден запис не імпортовано.");
      return;
    }
    klarn::ShowError("Помилка", error);
    lblResult_->setText("Імпорт не виконано: " + error);
    return;
  }
  lblRead_->setText("Коректно прочитано " + QString::number(file.wellSplit) +
                    " записів з усього " + QString::number(file.records) +
                    " знайдених у файлі записів. (" + file.encoding + ")");
  const int studyYear = odsYear_->FieldByName("STUDY_YEAR_ID")->AsInteger();
  ora::TOracleSession* session = dmMain->ossnMain;
  try {
    importLines(file, studyYear);
  } catch (...) {
    if (session->InTransaction()) session->Rollback();
    lblResult_->setText("Імпорт не виконано: жоден запис не імпортовано.");
    memErrors_->setVisible(false);
    throw;
  }
  if (!goOn_) {
    if (session->InTransaction()) session->Rollback();
    imported_ = 0;
    lblResult_->setText("Імпорт було перервано. Жоден запис не імпортовано.");
    memErrors_->setVisible(false);
    return;
  }
  session->Commit();
  lblResult_->setText("Імпортовано записів: " + QString::number(imported_) + " (файл у "
                      "кодуванні " + file.encoding + ")");
  memErrors_->setVisible(badCount_ > 0);
  IsFinished = true;
}

void AlienImportWizardExecute(QAction* item) {
  std::unique_ptr<TfrmAlienImportWizard> wizard(forms::CreateForm<TfrmAlienImportWizard>());
  if (item) forms::LoadItemIcon(wizard.get(), item);
  wizard->SetUseResultPage(true);
  wizard->ShowModal();
}

} // namespace pupils
