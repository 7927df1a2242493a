#include "fDataExportWizard.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "GrdDSTU.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cLoaderKernel.h"
#include "cPackParamsStorage.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uExportImport.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace exchange {

namespace {

// The schools a department can export: those whose passport it keeps and those it received
// packages from, each once, by name.
const char kSchoolsSQL[] =
    "select s.school_name, s.school_number, 0 is_checked, s.school_id "
    "from dict_school s "
    "where s.school_id in (select t.school_id from dict_setting_tavn t) "
    "or exists (select 1 from ds_package p where p.school_id = s.school_id) "
    "order by s.school_name, s.school_id";

const char kVersionSQL[] = "select replace(pck_setting.get_program_version(), '.', '') result";
// Whether the database holds the whole of Тарвін (its version recorded) or only the returns:
// the program's own files are not kept in dict_application here, so its version tells.
const char kTavnApplicationSQL[] =
    "select count(1) result from dict_setting ds where ds.setting_id = 'PROGRAM_VERSION_TAVN'";
const char kExportCryptKeySQL[] = "select pck_exchange.get_crypt_key(null, null, null) result";
const char kHasKeysSQL[] = "select pck_exchange.has_own_keys()::int result";
const char kFingerprintSQL[] = "select pck_exchange.own_key_fingerprint() result";
const char kSetKeysSQL[] = "begin pck_exchange.set_own_keys(:pub, :sec); end;";

// The run's database alias, and its package file in the run's own folder (with an extension:
// the cryptographer finds a package's volumes as "<name>.*").
const char kPackName[] = "TAVN_EXPORT";
const char kPackFileName[] = "TAVN_EXPORT.SDPA";

ora::TOracleSession* exportSession() { return dmMain ? dmMain->ossnMain : nullptr; }

QString preference(const char* name) {
  const prefs::TPreference* p = forms::GetPreference();
  return p ? p->GetStrParamByName(QString::fromLatin1(name)) : QString();
}

} // namespace

TfrmDataExportWizard::TfrmDataExportWizard(QWidget* parent)
    : wizards::TfrmTemplateWizardLarge(parent) {
  setObjectName("frmDataExportWizard");
  setWindowTitle("Експорт даних");
  organizationKind_ = preference("ORGANIZATION_KIND").toInt();

  auto* start = new QVBoxLayout(tsStart());
  start->addWidget(PageLabel(QStringLiteral("Даний майстер дозволяє експортувати дані з %1")
                                 .arg(isSchool() ? "навчального закладу" : "райво"),
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n- Шлях та ім'я файлу "
                             "експорту, який буде сформовано.",
                             tsStart()));
  start->addStretch(1);

  odsImportedSchools_ = std::make_unique<ora::TOracleDataSet>();
  odsImportedSchools_->setObjectName("odsImportedSchools");
  odsImportedSchools_->Session = exportSession();
  odsImportedSchools_->SQL = QStringList{kSchoolsSQL};
  odsImportedSchools_->CachedUpdates = true;
  connect(odsImportedSchools_.get(), &ora::TOracleDataSet::FieldChanged, this,
          [this](ora::TField* field) {
            if (!field || field->FieldName.compare("IS_CHECKED", Qt::CaseInsensitive) != 0)
              return;
            if (odsImportedSchools_->state() == ora::TOracleDataSet::dsEdit)
              odsImportedSchools_->Post();
            const int ticked = tickedCount();
            chbAllSchools_->setChecked(ticked > 0 &&
                                       ticked == odsImportedSchools_->RecordCount());
            RefreshButtons();
          });

  tsSchoolCheck_ = AddPage("tsSchoolCheck");
  auto* schools = new QVBoxLayout(tsSchoolCheck_);
  schools->addWidget(PageLabel("Виберіть навчальні заклади, дані з яких будуть проекспортовані",
                               tsSchoolCheck_, true));
  chbAllSchools_ = new QCheckBox("Усі", tsSchoolCheck_);
  chbAllSchools_->setObjectName("chbAllSchools");
  schools->addWidget(chbAllSchools_);
  schools->addWidget(PageLabel("Оберіть навчальні заклади:", tsSchoolCheck_));
  dbgSchools_ = new grids::TDBGridComboEh(tsSchoolCheck_);
  dbgSchools_->setObjectName("dbgSchools");
  dbgSchools_->SetDataSet(odsImportedSchools_.get());
  dbgSchools_->SetColumns({grids::TColumn("IS_CHECKED").Title(" ").Width(30).CheckBox("1", "0"),
                           grids::TColumn("SCHOOL_NUMBER").Title("Номер").Width(60).ReadOnly(),
                           grids::TColumn("SCHOOL_NAME").Title("Назва").Width(300).ReadOnly()});
  dbgSchools_->AllowInsert = false;
  schools->addWidget(dbgSchools_, 1);
  connect(chbAllSchools_, &QCheckBox::clicked, this, [this](bool checked) {
    SetFlagForAllRecords(odsImportedSchools_.get(), checked, "IS_CHECKED");
    RefreshButtons();
  });

  tsZipData_ = AddPage("tsZipData");
  auto* zip = new QGridLayout(tsZipData_);
  zip->addWidget(PageLabel("Визначте параметри для створення файлу експорту", tsZipData_, true),
                 0, 0, 1, 2);
  edFolder_ = new QLineEdit(tsZipData_);
  edFolder_->setObjectName("edFolder");
  edFolder_->setReadOnly(true);
  btnFolder_ = new QToolButton(tsZipData_);
  btnFolder_->setObjectName("btnFolder");
  btnFolder_->setText("...");
  zip->addWidget(PageLabel("Каталог файлів для експорту:", tsZipData_), 1, 0, 1, 2);
  zip->addWidget(edFolder_, 2, 0);
  zip->addWidget(btnFolder_, 2, 1);
  edFileName_ = new QLineEdit(tsZipData_);
  edFileName_->setObjectName("edFileName");
  edFileName_->setReadOnly(true);
  zip->addWidget(PageLabel("Назва файлу експорту:", tsZipData_), 3, 0, 1, 2);
  zip->addWidget(edFileName_, 4, 0, 1, 2);
  gbExportWhat_ = new QGroupBox(" Чи експортувати ", tsZipData_);
  gbExportWhat_->setObjectName("gbExportWhat");
  auto* what = new QVBoxLayout(gbExportWhat_);
  chbPhoto_ = new QCheckBox("Фотографії учнів і співробітників", gbExportWhat_);
  chbPhoto_->setObjectName("chbPhoto");
  chbLogo_ = new QCheckBox("Логотип школи", gbExportWhat_);
  chbLogo_->setObjectName("chbLogo");
  what->addWidget(chbPhoto_);
  what->addWidget(chbLogo_);
  zip->addWidget(gbExportWhat_, 5, 0, 1, 2);
  zip->setRowStretch(6, 1);
  connect(btnFolder_, &QToolButton::clicked, this, [this] {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, "Виберіть каталог", edFolder_->text());
    if (!chosen.isEmpty()) edFolder_->setText(QDir::toNativeSeparators(chosen));
  });
  for (QLineEdit* edit : {edFolder_, edFileName_})
    connect(edit, &QLineEdit::textChanged, this, [this] {
      btnNext()->setEnabled(!edFolder_->text().isEmpty() && !edFileName_->text().isEmpty());
    });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->addWidget(PageLabel("Завершення роботи майстра", tsFinish(), true));
  memFinish_ = PageMemo("memFinish", tsFinish());
  finish->addWidget(memFinish_, 1);
  gbProgress_ = new QGroupBox(" Створення файлу експорту ", tsFinish());
  gbProgress_->setObjectName("gbProgress");
  auto* bars = new QVBoxLayout(gbProgress_);
  prgbDetail_ = new QProgressBar(gbProgress_);
  prgbDetail_->setObjectName("prgbDetail");
  prgbTotal_ = new QProgressBar(gbProgress_);
  prgbTotal_->setObjectName("prgbTotal");
  for (QProgressBar* bar : {prgbDetail_, prgbTotal_}) {
    bar->setRange(0, 100);
    bar->setTextVisible(true);
    bars->addWidget(bar);
  }
  gbProgress_->setVisible(false);
  finish->addWidget(gbProgress_);

  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат роботи", tsResult(), true));
  memResult_ = PageMemo("memResult", tsResult());
  result->addWidget(memResult_, 1);
}

TfrmDataExportWizard::~TfrmDataExportWizard() {
  delete dbgSchools_;
  dbgSchools_ = nullptr;
}

void TfrmDataExportWizard::FormCreate() {
  wizards::TfrmTemplateWizardLarge::FormCreate();
  SetUseResultPage(true);
}

void TfrmDataExportWizard::showEvent(QShowEvent* event) {
  wizards::TfrmTemplateWizardLarge::showEvent(event);
  if (event->spontaneous() || !edFileName_->text().isEmpty()) return;
  ora::TOracleSession* session = exportSession();
  if (!session) return;
  noTavnApplication_ = OraQueryGetValue(kTavnApplicationSQL, {"RESULT"}, session).toInt() == 0;
  gbExportWhat_->setVisible(!noTavnApplication_);
  edFolder_->setText(preference("EXPORT_IMPORT_DIRECTORY"));
  edFileName_->setText(DefaultPackageName(
      OraQueryGetValue(kVersionSQL, {"RESULT"}, session).toString(),
      preference("SHORT_ORG_IDENTIFIER"), QDateTime::currentDateTime(),
      preference(isSchool() ? "SCHOOL_ID" : "DISTRICT_ID")));
}

QString TfrmDataExportWizard::folder() const {
  QString text = edFolder_->text();
  while (text.size() > 1 && (text.endsWith('/') || text.endsWith('\\'))) text.chop(1);
  return text;
}

QString TfrmDataExportWizard::packagePath() const {
  return folder() + '/' + edFileName_->text() + ".SDPA";
}

int TfrmDataExportWizard::tickedCount() const {
  int ticked = 0;
  if (!odsImportedSchools_->Active()) return 0;
  util::ForEachRecord(odsImportedSchools_.get(), [&] {
    if (odsImportedSchools_->FieldByName("IS_CHECKED")->AsInteger() == 1) ++ticked;
  });
  return ticked;
}

QString TfrmDataExportWizard::GetTickedSchools(bool asNames) const {
  QStringList keys, names;
  if (odsImportedSchools_->Active())
    CheckedRecords(odsImportedSchools_.get(), "IS_CHECKED", "SCHOOL_ID", "SCHOOL_NAME", keys,
                   names);
  return TickedSchoolsText(asNames ? names : keys, asNames);
}

void TfrmDataExportWizard::RefreshButtons() {
  wizards::TfrmTemplateWizardLarge::RefreshButtons();
  if (running_) {
    btnNext()->setEnabled(false);
    btnPrevious()->setEnabled(false);
    return;
  }
  QWidget* page = ActivePage();
  if (page == tsStart()) btnPrevious()->setEnabled(false);
  if (page == tsZipData_)
    btnNext()->setEnabled(!edFolder_->text().isEmpty() && !edFileName_->text().isEmpty());
  else if (page == tsSchoolCheck_)
    btnNext()->setEnabled(tickedCount() > 0);
}

int TfrmDataExportWizard::GetNextPage(int index) {
  QWidget* page = ActivePage();
  if (page == tsStart() && isSchool()) return pcWizard()->indexOf(tsZipData_);
  if (page == tsStart() && !odsImportedSchools_->Active()) odsImportedSchools_->Open();
  if (page == tsZipData_) {
    const QString path = packagePath();
    if (QFile::exists(path) &&
        klarn::MessageDlg(QStringLiteral("Однойменний файл за адресою [%1] вже існує. "
                                         "Перезаписати?")
                              .arg(QDir::toNativeSeparators(path)),
                          klarn::mtWarning, {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
      return index;
    const int next = wizards::TfrmTemplateWizardLarge::GetNextPage(index);
    fillSummary();
    return next;
  }
  if (IsFinishPage() && !IsFinished) return index;
  return wizards::TfrmTemplateWizardLarge::GetNextPage(index);
}

int TfrmDataExportWizard::GetPreviousPage(int index) {
  if (ActivePage() == tsZipData_ && isSchool()) return pcWizard()->indexOf(tsStart());
  return wizards::TfrmTemplateWizardLarge::GetPreviousPage(index);
}

void TfrmDataExportWizard::fillSummary() {
  QString text = QStringLiteral("В каталозі \"%1\\\" буде сформований пакет \"%2\" ")
                     .arg(QDir::toNativeSeparators(folder()), edFileName_->text());
  if (isSchool())
    text += QStringLiteral("з даними по навчальному закладу:\r\n\"%1\"")
                .arg(preference("SCHOOL_NAME"));
  else
    text += QStringLiteral("з інформацією по вибраних Вами навчальних закладах:\r\n%1")
                .arg(GetTickedSchools(true));
  memFinish_->setPlainText(text + "\r\n");
}

void TfrmDataExportWizard::fillXmlFileParams(TcXMLFileParams& params) const {
  params.SchoolList = isSchool() ? preference("SCHOOL_ID") : GetTickedSchools(false);
  params.IsExportPhoto = !noTavnApplication_ && chbPhoto_->isChecked();
  params.IsExportTavnLogo = !noTavnApplication_ && chbLogo_->isChecked();
  params.IsZnzPack = noTavnApplication_;
}

// The installation signs its packages with a key pair of its own, made on its first export
// (it is committed with the package's signatures, or made again next time).
void TfrmDataExportWizard::ensureSigningKey() {
  ora::TOracleSession* session = exportSession();
  if (OraQueryGetValue(kHasKeysSQL, {"RESULT"}, session).toInt() == 1) return;
  if (!tavn::crypto::TSecurity::IsGeneratorInitialized())
    tavn::crypto::TCryptographerDSTU().InitGenerator();
  tavn::crypto::Bytes24 d{};
  tavn::crypto::DstuPoint q;
  if (tavn::crypto::DstuGenerateKeys(tavn::crypto::ProgramDstuCurve(), d, q) !=
      tavn::crypto::crOk)
    throw ora::Exception("Не вдалося створити ключ підпису установи.");
  ora::TOracleQuery set(session);
  set.SQL = QStringList{kSetKeysSQL};
  set.DeclareVariable("pub", ora::VarType::String);
  set.DeclareVariable("sec", ora::VarType::String);
  set.SetVariable("pub", QString::fromStdString(tavn::crypto::BytesToHex(q.x) +
                                                tavn::crypto::BytesToHex(q.y)));
  set.SetVariable("sec", QString::fromStdString(tavn::crypto::BytesToHex(d)));
  set.Execute();
  std::fill(d.begin(), d.end(), std::uint8_t(0));
}

void TfrmDataExportWizard::InfoError(const QString& text) { memResult_->appendPlainText(text); }

void TfrmDataExportWizard::InfoProgress(const QString& caption, int stagePercent,
                                        int totalPercent, bool& cancel) {
  cancel = false;
  QCoreApplication::processEvents();
  if (stopAsked_) {
    cancel = true;
    userCancelled_ = true;
    return;
  }
  prgbTotal_->setValue(totalPercent);
  prgbTotal_->setFormat(QStringLiteral("Створення файлу експорту; сумарно %1%").arg(totalPercent));
  prgbDetail_->setValue(stagePercent);
  prgbDetail_->setFormat(QStringLiteral("%1 %2%").arg(caption).arg(stagePercent));
}

void TfrmDataExportWizard::RequestPackCryptKey(tavn::crypto::TPackParamsStorage&, QString& key) {
  key = OraQueryGetValue(kExportCryptKeySQL, {"RESULT"}, exportSession()).toString();
}

void TfrmDataExportWizard::bbtnCancelClick() {
  if (!running_) {
    wizards::TfrmTemplateWizardLarge::bbtnCancelClick();
    return;
  }
  if (klarn::MessageDlg("Ви впевнені, що хочете перервати роботу майстра?", klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    stopAsked_ = true;
}

bool TfrmDataExportWizard::Export() {
  bool created = false;
  userCancelled_ = false;
  stopAsked_ = false;
  running_ = true;
  gbProgress_->setVisible(true);
  RefreshButtons();
  prgbDetail_->setValue(0);
  prgbTotal_->setValue(0);
  // The structure document lives in the run's own folder, never in the user's.
  QTemporaryDir work(QDir::tempPath() + "/tavn-export-XXXXXX");
  auto& params = tavn::crypto::TPackParamsStorage::CreateInstance();
  std::shared_ptr<tavn::exchange::IShowInfo> show(this, [](auto*) {});
  std::shared_ptr<tavn::exchange::ILoaderClient> client(this, [](auto*) {});
  try {
    if (!work.isValid()) throw ora::Exception("Неможливо створити тимчасовий каталог експорту.");
    TcXMLFileParams xml;
    fillXmlFileParams(xml);
    params.SetPackType(xml.IsZnzPack ? kPackTypeZnz : kPackTypeAll);
    params.SetPackID("1.0.0.1");
    params.SetKeyValue("17");
    params.SetPackFileName(kPackFileName);
    params.SetAgentID(preference("SHORT_ORG_IDENTIFIER").toStdString());
    QString structure;
    CreateStructureXMLFile(exportSession(), work.filePath("AllExportImport.xml"), kPackName, true,
                           &xml, structure);
    params.SetStructureFile(structure.toStdString());
    params.SetBaseDbSessionName("ossnMain");
    if (!structure.isEmpty()) {
      ensureSigningKey();
      auto kernel = tavn::exchange::CreateLoaderKernel(show, client);
      if (kernel->CreatePack()) {
        const auto& made = tavn::crypto::TPackParamsStorage::CreateInstance();
        const QString from = QString::fromStdString(made.WorkDir() + made.PackFileName());
        // The package reaches the folder whole or not at all.
        const QString target = packagePath();
        const QString partial = target + ".part";
        QFile::remove(partial);
        if (QFile::copy(from, partial)) {
          QFile::remove(target);
          created = QFile::rename(partial, target);
        }
        QFile::remove(partial);
        if (!created)
          memResult_->appendPlainText(QStringLiteral("Неможливо записати пакет \"%1\".")
                                          .arg(QDir::toNativeSeparators(target)));
      }
    }
  } catch (...) {
    ora::TOracleSession* session = exportSession();
    if (session && session->InTransaction()) session->Rollback();
    running_ = false;
    gbProgress_->setVisible(false);
    tavn::crypto::TPackParamsStorage::FreeInstance();
    throw;
  }
  ora::TOracleSession* session = exportSession();
  if (!created && session && session->InTransaction()) session->Rollback();
  running_ = false;
  gbProgress_->setVisible(false);
  tavn::crypto::TPackParamsStorage::FreeInstance();
  return created;
}

void TfrmDataExportWizard::FinishWizard() {
  bool created = false;
  try {
    created = Export();
  } catch (const std::exception& e) {
    klarn::MessageDlg("В процесі експорту відбувся збій. Пакет не було створено", klarn::mtError,
                      {klarn::mbOK});
    memResult_->appendPlainText(tavn::exchange::ExceptionText(e));
  }
  if (created) {
    klarn::MessageDlg("Експорт був успішно завершений", klarn::mtInformation, {klarn::mbOK});
  } else if (userCancelled_) {
    klarn::MessageDlg("Увага! Процес експорту був перерваний користувачем. \r\nДані не були "
                      "експортовані",
                      klarn::mtInformation, {klarn::mbOK});
  } else {
    klarn::MessageDlg("В процесі експорту відбувся збій. Пакет не було створено", klarn::mtError,
                      {klarn::mbOK});
  }
  memResult_->appendPlainText(QStringLiteral("В каталозі \"%1\\\" %2 пакет \"%3\" ")
                                  .arg(QDir::toNativeSeparators(folder()),
                                       created ? "було створено" : "не було створено",
                                       edFileName_->text()));
  if (created) {
    // What the receiving department compares when it is asked to trust a new key.
    try {
      const QString fingerprint =
          OraQueryGetValue(kFingerprintSQL, {"RESULT"}, exportSession()).toString();
      if (!fingerprint.isEmpty())
        memResult_->appendPlainText(
            QStringLiteral("Відбиток ключа підпису: %1 (установа, що приймає пакет, може "
                           "попросити його підтвердити).")
                .arg(fingerprint));
    } catch (const std::exception&) {
      // The package is made; the fingerprint is only told.
    }
  }
  IsFinished = true;
  RefreshButtons();
}

void ShowDataExportWizard(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не відкрита!", klarn::mtError, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmDataExportWizard> form(forms::CreateForm<TfrmDataExportWizard>());
  forms::LoadItemIcon(form.get(), item);
  if (preference("SHORT_ORG_IDENTIFIER").trimmed().isEmpty()) {
    klarn::MessageDlg("Увага! Ідентифікатор закладу, необхідний для транспортного\r\nфайлу не "
                      "визначено. Будь ласка, заповніть ідентифікатор\r\nв налаштуваннях на "
                      "закладці \"Передача даних\" та знову\r\nзапустіть майстер",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  form->ShowModal();
}

} // namespace exchange
