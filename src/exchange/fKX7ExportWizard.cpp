#include "fKX7ExportWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "dmMain.h"
#include "uFileUtils.h"
#include "uForms.h"

namespace exchange {

namespace {

const QDate kNoDate(1899, 12, 30);
// The pupils' states the export takes (the current state of each pupil).
const char kStates[] = "1,6,7,8,14";
const char kPhotoFolder[] = "PHOTO_FOR_KX7000";

// The current state of a pupil is his latest state record not after now.
const char kCurrentState[] =
    "(select h.pupil_state_id from hist_pupil_state h where h.pupil_id = p.pupil_id "
    "and h.actual_from <= localtimestamp order by h.actual_from desc limit 1) "
    "= any(string_to_array(:pupil_state, ',')::integer[])";

const QString kParallelSQL = QStringLiteral(
    "select 0 is_checked, dp.parallel_id, dp.parallel_name from dict_parallel dp "
    "where dp.is_used = 1 and dp.parallel_id <> 0 and exists (select 1 from department d "
    "join pupil p on p.department_id = d.department_id where d.parallel_id = dp.parallel_id "
    "and d.study_year_id = :study_year_id and d.school_id = pck_setting.get_school_id() "
    "and %1) order by dp.parallel_id").arg(QString::fromLatin1(kCurrentState));

const QString kClassSQL = QStringLiteral(
    "select 0 is_checked, d.department_id, left(d.department_name, 50) department_name, "
    "dp.parallel_name from department d join dict_parallel dp on dp.parallel_id = d.parallel_id "
    "where d.study_year_id = :study_year_id and d.school_id = pck_setting.get_school_id() "
    "and d.parallel_id = any(string_to_array(:parallel_id, ',')::integer[]) "
    "and exists (select 1 from pupil p where p.department_id = d.department_id and %1) "
    "order by dp.parallel_name, d.department_name").arg(QString::fromLatin1(kCurrentState));

const QString kPupilSQL = QStringLiteral(
    "select 0 is_checked, p.pupil_id, left(p.last_name, 30) last_name, "
    "left(p.first_name, 30) first_name, left(p.middle_name, 30) middle_name, p.sex_id, "
    "p.date_of_birth, p.passport_series, p.passport_number, p.birth_certificate_series, "
    "p.birth_certificate_number, p.identification_code, pp.privilege_id, "
    "p.photo is not null has_photo, p.custom1, p.custom2, p.custom3, d.department_name, "
    "concat_ws(' ', p.last_name, p.first_name, p.middle_name) fio, "
    "case when concat(p.last_name, p.first_name, p.middle_name) ~ '[0-9]' then 1 else 0 end "
    "is_number, get_unique_12() file_name "
    "from pupil p join department d on d.department_id = p.department_id "
    "left join pupil_privilege pp on pp.pupil_id = p.pupil_id and pp.privilege_id in (8, 9) "
    "where d.department_id = any(string_to_array(:department_id, ',')) "
    "and d.school_id = pck_setting.get_school_id() and %1 "
    "order by d.department_name, fio, pp.privilege_id").arg(QString::fromLatin1(kCurrentState));

const char kPhotoSQL[] = "select photo from pupil where pupil_id = :pupil_id";

struct DocType {
  const char* text;
};
const DocType kDocTypes[] = {{"Свідоцтво про базову загальну середню освіту"},
                             {"Атестат про повну загальну середню освіту"},
                             {"Учнівський квиток"}};

QDateEdit* dateEdit(const char* name, QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setObjectName(name);
  edit->setDisplayFormat("dd.MM.yyyy");
  edit->setCalendarPopup(true);
  edit->setMinimumDate(kNoDate);
  edit->setSpecialValueText(" ");
  edit->setDate(kNoDate);
  return edit;
}

std::unique_ptr<ora::TOracleDataSet> dataSet(const char* name, const QString& sql) {
  auto ds = std::make_unique<ora::TOracleDataSet>();
  ds->setObjectName(name);
  ds->Session = dmMain ? dmMain->ossnMain : nullptr;
  ds->SQL = QStringList{sql};
  ds->CachedUpdates = true;
  return ds;
}

// The marked rows' values of a field.
QStringList marked(ora::TOracleDataSet* ds, const QString& field) {
  QStringList values;
  if (!ds->Active()) return values;
  if (ds->state() == ora::TOracleDataSet::dsEdit) ds->Post();
  util::ForEachRecord(ds, [&] {
    if (ds->FieldByName("IS_CHECKED")->AsInteger() == 1)
      values << ds->FieldByName(field)->AsString();
  });
  return values;
}

} // namespace

TfrmKX7ExportWizard::TfrmKX7ExportWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardLarge(parent), clock_([] { return QDate::currentDate(); }) {
  setObjectName("frmKX7ExportWizard");
  setWindowTitle("Майстер експорту в програму KX7000");

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel("Майстер дозволяє створити файл експорту", tsStart(), true));
  start->addWidget(PageLabel("у вигляді текстового файла для программи KX7000", tsStart()));
  start->addWidget(PageLabel("Майстер дозволяє вибрати:\n   - каталог для файлу експорту;\n"
                             "   - тип документу, дату видачі і термін дії;\n"
                             "   - паралелі, навчальні класи і учнів.\n"
                             "Дані обираються на поточний навчальний рік.",
                             tsStart()));
  start->addStretch(1);

  odsParallel_ = dataSet("odsParallel", kParallelSQL);
  odsClass_ = dataSet("odsClass", kClassSQL);
  odsPupil_ = dataSet("odsPupil", kPupilSQL);
  for (ora::TOracleDataSet* ds : {odsParallel_.get(), odsClass_.get(), odsPupil_.get()}) {
    ds->DeclareVariable("pupil_state", ora::VarType::String);
    ds->SetVariable("pupil_state", QString::fromLatin1(kStates));
  }
  odsParallel_->DeclareVariable("study_year_id", ora::VarType::Integer);
  odsClass_->DeclareVariable("study_year_id", ora::VarType::Integer);
  odsClass_->DeclareVariable("parallel_id", ora::VarType::String);
  odsPupil_->DeclareVariable("department_id", ora::VarType::String);

  tsDocument_ = AddPage("tsDocument");
  auto* document = new QGridLayout(tsDocument_);
  edFolder_ = new QLineEdit(tsDocument_);
  edFolder_->setObjectName("edFolder");
  edFolder_->setReadOnly(true);
  btnFolder_ = new QToolButton(tsDocument_);
  btnFolder_->setObjectName("btnFolder");
  btnFolder_->setText("...");
  auto* folderRow = new QHBoxLayout();
  folderRow->addWidget(edFolder_, 1);
  folderRow->addWidget(btnFolder_);
  cbDocType_ = new QComboBox(tsDocument_);
  cbDocType_->setObjectName("cbDocType");
  for (const DocType& type : kDocTypes) cbDocType_->addItem(QString::fromUtf8(type.text));
  cbDocType_->setCurrentIndex(-1);
  deIssued_ = dateEdit("deIssued", tsDocument_);
  deValidTill_ = dateEdit("deValidTill", tsDocument_);
  deValidTill_->setEnabled(false);
  document->addWidget(PageLabel("Каталог для файлу експорту:", tsDocument_), 0, 0, 1, 2);
  document->addLayout(folderRow, 1, 0, 1, 2);
  document->addWidget(PageLabel("Тип документу:", tsDocument_), 2, 0, 1, 2);
  document->addWidget(cbDocType_, 3, 0, 1, 2);
  document->addWidget(PageLabel("Дата видачі:", tsDocument_), 4, 0);
  document->addWidget(deIssued_, 5, 0);
  document->addWidget(PageLabel("Дійсний до:", tsDocument_), 4, 1);
  document->addWidget(deValidTill_, 5, 1);
  document->setRowStretch(6, 1);
  connect(btnFolder_, &QToolButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, "Виберіть каталог",
                                                             edFolder_->text());
    if (!chosen.isEmpty()) setFolder(chosen);
  });
  connect(cbDocType_, &QComboBox::currentIndexChanged, this, [this](int index) {
    deValidTill_->setEnabled(index == int(KX7DocType::Ticket));
    RefreshButtons();
  });
  for (QDateEdit* edit : {deIssued_, deValidTill_})
    connect(edit, &QDateEdit::dateChanged, this, [this] { RefreshButtons(); });

  auto gridPage = [this](const char* name, const char* caption, ora::TOracleDataSet* ds,
                         const QList<ora::GridColumn>& columns, grids::TDBGridComboEh*& grid,
                         QCheckBox*& all) {
    QWidget* page = AddPage(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    if (caption) layout->addWidget(PageLabel(QString::fromUtf8(caption), page));
    grid = new grids::TDBGridComboEh(page);
    grid->setObjectName(QString("dbg") + (name + 2));
    grid->SetDataSet(ds);
    grid->SetColumns(columns);
    grid->AllowInsert = false;
    layout->addWidget(grid, 1);
    all = new QCheckBox("Усі", page);
    all->setObjectName(QString("chbAll") + (name + 2));
    layout->addWidget(all);
    connect(all, &QCheckBox::clicked, this,
            [this, ds](bool checked) { SetFlagForAllRecords(ds, checked, "IS_CHECKED"); });
    return page;
  };
  tsParallel_ = gridPage(
      "tsParallel", "Виберіть паралелі, для яких бажаєте створити файл експорту",
      odsParallel_.get(),
      {grids::TColumn("IS_CHECKED").Title(" ").Width(30).CheckBox(),
       grids::TColumn("PARALLEL_NAME").Title("Паралель").Width(200).ReadOnly()},
      dbgParallel_, chbAllParallels_);
  tsClass_ = gridPage("tsClass", nullptr, odsClass_.get(),
                      {grids::TColumn("IS_CHECKED").Title(" ").Width(30).CheckBox(),
                       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(200)
                           .ReadOnly(),
                       grids::TColumn("PARALLEL_NAME").Title("Паралель").Width(120).ReadOnly()},
                      dbgClass_, chbAllClasses_);
  tsPupil_ = gridPage("tsPupil", nullptr, odsPupil_.get(),
                      {grids::TColumn("IS_CHECKED").Title(" ").Width(30).CheckBox(),
                       grids::TColumn("FIO").Title("Учень").Width(260).ReadOnly(),
                       grids::TColumn("DEPARTMENT_NAME").Title("Навчальний клас").Width(120)
                           .ReadOnly(),
                       grids::TColumn("IS_NUMBER").Title("Неможливо імпортувати").Width(150)
                           .CheckBox().ReadOnly()},
                      dbgPupil_, chbAllPupils_);

  auto* finish = new QVBoxLayout(tsFinish());
  lblFinish_ = PageLabel("Вибрані дані для експорту", tsFinish(), true);
  lblFinish_->setObjectName("lblFinish");
  finish->addWidget(lblFinish_);
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання експорту", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);
}

TfrmKX7ExportWizard::~TfrmKX7ExportWizard() {
  // The grids go before the datasets they show.
  delete dbgParallel_;
  delete dbgClass_;
  delete dbgPupil_;
}

void TfrmKX7ExportWizard::FormCreate() {
  wizards::TfrmTemplateWizardLarge::FormCreate();
  SetUseResultPage(true);
  // A pupil who cannot be exported stands out.
  const grids::TDBGridComboEh::CellParamsHandler inherited = dbgPupil_->OnGetCellParams;
  dbgPupil_->OnGetCellParams = [inherited](grids::TDBGridComboEh* grid,
                                           grids::TCellParams& params) {
    if (inherited) inherited(grid, params);
    if (params.column == grid->FindColumn("IS_NUMBER") &&
        grid->model()->index(params.row, params.column).data(Qt::CheckStateRole).toInt() ==
            Qt::Checked)
      params.background = QColor(Qt::red);
  };
}

KX7DocType TfrmKX7ExportWizard::docType() const {
  return KX7DocType(std::max(0, cbDocType_->currentIndex()));
}

QDate TfrmKX7ExportWizard::dateOf(const QDateEdit* edit) const {
  const QDate value = edit->date();
  return value <= kNoDate ? QDate() : value;
}

QString TfrmKX7ExportWizard::folder() const {
  QString text = edFolder_->text();
  if (!text.isEmpty() && !text.endsWith('/') && !text.endsWith('\\')) text += '/';
  return text;
}

void TfrmKX7ExportWizard::setFolder(const QString& folder) {
  edFolder_->setText(QDir::toNativeSeparators(folder));
  RefreshButtons();
}

void TfrmKX7ExportWizard::RestoreValues() {
  setFolder(ReadRegString("KX7_file_dir", QString()));
  const int type = ReadRegInteger("KX7_doc_type", -1);
  cbDocType_->setCurrentIndex(type >= 0 && type < cbDocType_->count() ? type : -1);
  for (auto [edit, name] : {std::pair{deIssued_, "KX7_date_begin"},
                            std::pair{deValidTill_, "KX7_date_end"}}) {
    const QDate date = QDate::fromString(ReadRegString(name, QString()), "dd.MM.yyyy");
    edit->setDate(date.isValid() ? date : kNoDate);
  }
  errorsFound_ = false;
  RefreshButtons();
}

void TfrmKX7ExportWizard::storeValues() {
  WriteRegString("KX7_file_dir", edFolder_->text());
  WriteRegInteger("KX7_doc_type", cbDocType_->currentIndex());
  WriteRegString("KX7_date_begin", dateOf(deIssued_).toString("dd.MM.yyyy"));
  WriteRegString("KX7_date_end", dateOf(deValidTill_).toString("dd.MM.yyyy"));
}

void TfrmKX7ExportWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  if (ActivePage() == tsDocument_) {
    const bool ticket = cbDocType_->currentIndex() == int(KX7DocType::Ticket);
    btnNext()->setEnabled(!edFolder_->text().isEmpty() && cbDocType_->currentIndex() >= 0 &&
                          dateOf(deIssued_).isValid() &&
                          (!ticket || dateOf(deValidTill_).isValid()));
  }
}

bool TfrmKX7ExportWizard::acceptDocument() {
  const QString path = folder();
  if (!QDir(path).exists()) {
    if (klarn::MessageDlg("Вибраної директорії не існує. Створити?", klarn::mtConfirmation,
                          {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
      return false;
    if (!QDir().mkpath(path)) {
      klarn::MessageDlg("Неможливо створити директорію " + edFolder_->text(), klarn::mtError,
                        {klarn::mbOK});
      return false;
    }
  }
  const QDate issued = dateOf(deIssued_);
  const QDate till = dateOf(deValidTill_);
  if (deValidTill_->isEnabled() && issued.isValid() && till.isValid() && issued > till) {
    klarn::MessageDlg("Дата видачі більша за дату закінчення дії. Змініть дати.", klarn::mtError,
                      {klarn::mbOK});
    return false;
  }
  return true;
}

bool TfrmKX7ExportWizard::openClasses(const QString& parallelIds) {
  odsClass_->Close();
  odsClass_->SetVariable("study_year_id", KX7StudyYearOf(clock_()).studyYearId);
  odsClass_->SetVariable("parallel_id", parallelIds);
  chbAllClasses_->setChecked(false);
  return refusal_.Read(odsClass_.get(), [this] { odsClass_->Open(); });
}

bool TfrmKX7ExportWizard::openPupils(const QString& classIds) {
  odsPupil_->Close();
  odsPupil_->SetVariable("department_id", classIds);
  chbAllPupils_->setChecked(false);
  return refusal_.Read(odsPupil_.get(), [this] { odsPupil_->Open(); });
}

int TfrmKX7ExportWizard::GetNextPage(int index) {
  QWidget* page = ActivePage();
  if (page == tsDocument_) {
    if (!acceptDocument()) return index;
    if (docType() == KX7DocType::Ticket) {
      odsParallel_->Close();
      odsParallel_->SetVariable("study_year_id", KX7StudyYearOf(clock_()).studyYearId);
      chbAllParallels_->setChecked(false);
      if (!refusal_.Read(odsParallel_.get(), [this] { odsParallel_->Open(); })) return index;
      return wizards::TfrmTemplateWizardLarge::GetNextPage(index);
    }
    if (!openClasses(docType() == KX7DocType::Basic ? "9" : "11")) return index;
    return pcWizard()->indexOf(tsClass_);
  }
  if (page == tsParallel_) {
    const QStringList ids = marked(odsParallel_.get(), "PARALLEL_ID");
    if (ids.isEmpty()) {
      klarn::MessageDlg("Не вибрано жодної паралелі", klarn::mtWarning, {klarn::mbOK});
      return index;
    }
    if (!openClasses(ids.join(','))) return index;
  }
  if (page == tsClass_) {
    const QStringList ids = marked(odsClass_.get(), "DEPARTMENT_ID");
    if (ids.isEmpty()) {
      klarn::MessageDlg("Не вибрано жодного класу", klarn::mtWarning, {klarn::mbOK});
      return index;
    }
    if (!openPupils(ids.join(','))) return index;
  }
  if (page == tsPupil_) {
    const QStringList names = marked(odsPupil_.get(), "FIO");
    if (names.isEmpty()) {
      klarn::MessageDlg("Не вибрано жодного учня", klarn::mtWarning, {klarn::mbOK});
      return index;
    }
    QString withDigit;
    util::ForEachRecord(odsPupil_.get(), [&] {
      if (withDigit.isEmpty() && odsPupil_->FieldByName("IS_CHECKED")->AsInteger() == 1 &&
          odsPupil_->FieldByName("IS_NUMBER")->AsInteger() == 1)
        withDigit = odsPupil_->FieldByName("FIO")->AsString();
    });
    if (!withDigit.isEmpty()) {
      klarn::MessageDlg("В П.І.Б. учня " + withDigit + " присутні цифри, що заборонено.",
                        klarn::mtError, {klarn::mbOK});
      return index;
    }
    const int next = wizards::TfrmTemplateWizardLarge::GetNextPage(index);
    validate();
    return next;
  }
  // Errors were confirmed (or not) instead of exporting: the finish page stays.
  if (IsFinishPage() && !IsFinished) return index;
  return wizards::TfrmTemplateWizardLarge::GetNextPage(index);
}

int TfrmKX7ExportWizard::GetPreviousPage(int index) {
  if (ActivePage() == tsClass_ && docType() != KX7DocType::Ticket)
    return pcWizard()->indexOf(tsDocument_);
  if (ActivePage() == tsResult()) memResult_->clear();
  return wizards::TfrmTemplateWizardLarge::GetPreviousPage(index);
}

// The marked pupils' required values; without a missing one (or with summaryOnly), the
// summary.
void TfrmKX7ExportWizard::validate(bool summaryOnly) {
  QStringList lines;
  util::ForEachRecord(odsPupil_.get(), [&] {
    if (odsPupil_->FieldByName("IS_CHECKED")->AsInteger() != 1) return;
    const QString name = odsPupil_->FieldByName("FIO")->AsString();
    for (auto [field, label] : {std::pair{"LAST_NAME", "Прізвище"},
                                std::pair{"FIRST_NAME", "Ім'я"}})
      if (odsPupil_->FieldByName(field)->AsString().trimmed().isEmpty())
        lines << QString("В даних для експорту присутній запис, де не заповнене поле ") + label;
    const bool passport = !odsPupil_->FieldByName("PASSPORT_NUMBER")->AsString().isEmpty();
    const std::pair<const char*, const char*> required[] = {
        {"SEX_ID", "Стать"},
        {"DATE_OF_BIRTH", "Дата народження"},
        {passport ? "PASSPORT_SERIES" : "BIRTH_CERTIFICATE_SERIES", "Серія документа"},
        {passport ? "PASSPORT_NUMBER" : "BIRTH_CERTIFICATE_NUMBER", "Номер документа"}};
    for (auto [field, label] : required)
      if (odsPupil_->FieldByName(field)->AsString().trimmed().isEmpty())
        lines << "В учня " + name + " не заповнене поле " + label;
  });
  memFinish_->clear();
  errorsFound_ = !summaryOnly && !lines.isEmpty();
  if (errorsFound_) {
    lblFinish_->setText("В даних для експорту присутні помилки");
    memFinish_->setPlainText(lines.join('\n'));
    return;
  }
  lblFinish_->setText("Вибрані дані для експорту");
  QStringList summary{"Директорія файлу експорту: " + edFolder_->text(),
                      "Тип документу: " + cbDocType_->currentText(),
                      "Дата видачі: " + dateOf(deIssued_).toString("dd.MM.yyyy"),
                      "Дійсний до: " + dateOf(deValidTill_).toString("dd.MM.yyyy"), "Учні:"};
  util::ForEachRecord(odsPupil_.get(), [&] {
    if (odsPupil_->FieldByName("IS_CHECKED")->AsInteger() != 1) return;
    summary << odsPupil_->FieldByName("DEPARTMENT_NAME")->AsString() + "  " +
                   odsPupil_->FieldByName("FIO")->AsString();
  });
  memFinish_->setPlainText(summary.join('\n'));
}

void TfrmKX7ExportWizard::FinishWizard() {
  if (errorsFound_) {
    // Missing values are exported only once the user said so; the summary comes first.
    if (klarn::MessageDlg("Дані, які потрібно експортувати містять помилки. Продовжити?",
                          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
      validate(true);
    return;
  }
  storeValues();
  const KX7DocType type = docType();
  const KX7StudyYear year = KX7StudyYearOf(clock_());
  const QString path = folder();
  const QString photos = path + kPhotoFolder + '/';
  QStringList lines;
  QList<std::pair<QString, QString>> photosToWrite;  // pupil, file name
  util::ForEachRecord(odsPupil_.get(), [&] {
    if (odsPupil_->FieldByName("IS_CHECKED")->AsInteger() != 1) return;
    KX7Pupil p;
    p.lastName = odsPupil_->FieldByName("LAST_NAME")->AsString();
    p.firstName = odsPupil_->FieldByName("FIRST_NAME")->AsString();
    p.middleName = odsPupil_->FieldByName("MIDDLE_NAME")->AsString();
    p.sexId = odsPupil_->FieldByName("SEX_ID")->AsInteger();
    p.dateOfBirth = odsPupil_->FieldByName("DATE_OF_BIRTH")->AsDate();
    p.passportSeries = odsPupil_->FieldByName("PASSPORT_SERIES")->AsString();
    p.passportNumber = odsPupil_->FieldByName("PASSPORT_NUMBER")->AsString();
    p.birthCertificateSeries = odsPupil_->FieldByName("BIRTH_CERTIFICATE_SERIES")->AsString();
    p.birthCertificateNumber = odsPupil_->FieldByName("BIRTH_CERTIFICATE_NUMBER")->AsString();
    p.identificationCode = odsPupil_->FieldByName("IDENTIFICATION_CODE")->AsString();
    p.privilegeId = odsPupil_->FieldByName("PRIVILEGE_ID")->AsInteger();
    p.hasPhoto = odsPupil_->FieldByName("HAS_PHOTO")->AsInteger() == 1 ||
                 odsPupil_->FieldByName("HAS_PHOTO")->AsString() == "t";
    p.custom1 = odsPupil_->FieldByName("CUSTOM1")->AsString();
    p.custom2 = odsPupil_->FieldByName("CUSTOM2")->AsString();
    p.custom3 = odsPupil_->FieldByName("CUSTOM3")->AsString();
    p.className = odsPupil_->FieldByName("DEPARTMENT_NAME")->AsString();
    p.fileName = odsPupil_->FieldByName("FILE_NAME")->AsString();
    if (p.hasPhoto && KX7FileNameIsValid(p.fileName))
      photosToWrite << std::pair{odsPupil_->FieldByName("PUPIL_ID")->AsString(), p.fileName};
    lines << KX7Line(p, type, year, dateOf(deIssued_), dateOf(deValidTill_));
  });
  QList<int> unencodable;
  const QByteArray bytes = KX7Encode(lines, &unencodable);
  if (!unencodable.isEmpty()) {
    QStringList names;
    for (const int n : unencodable) names << lines[n].section('|', 0, 2).replace('|', ' ');
    throw ora::Exception(
        QString("Кодування Windows-1251 не має деяких літер у даних учнів: %1. Файл не створено.")
            .arg(names.join(", ")));
  }
  if (!photosToWrite.isEmpty() && !QDir().mkpath(photos)) {
    klarn::MessageDlg("Неможливо створити директорію " + edFolder_->text() + kPhotoFolder + "\\",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  ora::TOracleQuery photo(odsPupil_->Session);
  photo.SQL = QStringList{kPhotoSQL};
  photo.DeclareVariable("pupil_id", ora::VarType::String);
  for (const auto& [pupilId, name] : std::as_const(photosToWrite)) {
    photo.SetVariable("pupil_id", pupilId);
    photo.Execute();
    QString error;
    if (!KX7WriteFile(photos + name + ".jpg", photo.Field(0).toByteArray(), &error))
      throw ora::Exception("Неможливо записати фото учня: " + error);
  }
  exportFile_ = path + KX7FilePrefix(type) + "Export_File.txt";
  QString error;
  if (!KX7WriteFile(exportFile_, bytes, &error))
    throw ora::Exception("Неможливо записати файл експорту: " + error);
  memResult_->setPlainText("Файл експорту успішно створено: \n" +
                           QDir::toNativeSeparators(exportFile_) +
                           "\nЕкспортовані фото знаходяться в директорії:\n" +
                           QDir::toNativeSeparators(photos));
  IsFinished = true;
}

void ShowKX7ExportWizard() {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не відкрита!", klarn::mtError, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmKX7ExportWizard> form(forms::CreateForm<TfrmKX7ExportWizard>());
  form->RestoreValues();
  form->ShowModal();
}

} // namespace exchange
