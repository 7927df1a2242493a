#include "fDataImport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "TPOK.h"
#include "cLoaderKernel.h"
#include "cPackParamsStorage.h"
#include "cSigner.h"
#include "cStructureDoc.h"
#include "dmMain.h"
#include "fProgress.h"
#include "libDOA.h"
#include "uExportImport.h"
#include "uFileUtils.h"
#include "uForms.h"
#include "libErrorDlg.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uOracleDOA.h"
#include "cPreference.h"

namespace exchange {

namespace {

// The packages received so far, by school and newest first.
const char kPackagesSQL[] =
    "select p.package_num::text || '.' || p.package_version::text as version, p.user_name, "
    "p.package_date, p.receive_date, ds.school_name, p.package_num, p.package_version, "
    "p.school_id "
    "from ds_package p join dict_school ds on ds.school_id = p.school_id "
    "order by ds.school_name, p.receive_date desc nulls last, p.package_date desc, "
    "p.package_num, p.package_version";

const char kLogSQL[] = "begin pck_flag_shared.set_disable_log(i_disable => :disable); end;";
const char kCryptKeySQL[] =
    "select pck_exchange.get_crypt_key(null, null, null) result";
const char kTrustSQL[] = "begin pck_exchange.trust_agent_key(:agent, :key); end;";

// The receive failed because the package's key is not the one registered for its school
// (another agent of the school, or another key of its agent): the administrator may trust it.
bool needsTrust(const QString& error) {
  return error.contains(QLatin1String("20950")) ||
         error.contains(QStringLiteral("не пройшов перевірку"));
}

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

} // namespace

QStringList UnsignedTables(const QString& structureFile) {
  tavn::exchange::TDataStructure structure(structureFile);
  tavn::exchange::TPSTables tables;
  structure.GetTables(tables);
  tavn::exchange::TPSSignatures rules;
  structure.GetSignatures(rules);
  tavn::exchange::TPSTableWithSignatures signatures;
  structure.GetTableWithSignatures(signatures);
  QStringList unsigned_;
  for (const auto& table : tables) {
    if (table.BaseDbInsProcName.trimmed().isEmpty()) continue;
    if (table.Name.compare(signatures.Name, Qt::CaseInsensitive) == 0) continue;
    const bool ruled = std::any_of(rules.begin(), rules.end(), [&](const auto& rule) {
      return rule.Name.compare(table.Name, Qt::CaseInsensitive) == 0;
    });
    if (!ruled) unsigned_ << table.Name;
  }
  return unsigned_;
}

TfrmDataImport::TfrmDataImport(QWidget* parent) : forms::TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmDataImport");
  setWindowTitle("Імпорт даних");
  resize(720, 520);
  setMinimumSize(600, 440);
  setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

  odsPackage_ = std::make_unique<ora::TOracleDataSet>();
  odsPackage_->setObjectName("odsPackage");
  odsPackage_->Session = mainSession();
  odsPackage_->SQL = QStringList{kPackagesSQL};
  odsPackage_->ReadOnly = true;

  auto* layout = new QVBoxLayout(ClientArea());
  mmPackageInfo_ = new QPlainTextEdit(ClientArea());
  mmPackageInfo_->setObjectName("mmPackageInfo");
  mmPackageInfo_->setReadOnly(true);
  layout->addWidget(mmPackageInfo_, 2);
  auto* title = new QLabel("Перелік отриманих даних", ClientArea());
  title->setObjectName("lblPackages");
  layout->addWidget(title);
  dbgPackage_ = new grids::TDBGridComboEh(ClientArea());
  dbgPackage_->setObjectName("dbgPackage");
  dbgPackage_->SetDataSet(odsPackage_.get());
  dbgPackage_->SetColumns({grids::TColumn("VERSION").Title("Версія").Width(60),
                           grids::TColumn("USER_NAME").Title("Користувач").Width(100),
                           grids::TColumn("PACKAGE_DATE").Title("Дата створення").Width(120),
                           grids::TColumn("RECEIVE_DATE").Title("Дата прийняття").Width(120),
                           grids::TColumn("SCHOOL_NAME").Title("Навчальний заклад").Width(260)});
  layout->addWidget(dbgPackage_, 3);
  title->setBuddy(dbgPackage_);

  connect(bbtnSave(), &QAbstractButton::clicked, this, [this] { ImportClicked(); });
}

void TfrmDataImport::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  // "Імпортувати" closes nothing; "Закрити" closes the screen.
  SetButtonsKind(5);
  bbtnSave()->setText("Імпортувати");
  bbtnCancel()->setText("Закрити");
}

TfrmDataImport::~TfrmDataImport() {
  delete dbgPackage_;
  dbgPackage_ = nullptr;
}

void TfrmDataImport::showEvent(QShowEvent* event) {
  forms::TfrmTemplatePBOkTavn::showEvent(event);
  if (!event->spontaneous() && !odsPackage_->Active() && odsPackage_->Session) {
    importResult_ = true;
    odsPackage_->Open();
  }
}

void TfrmDataImport::SetImportFile(const QString& fileName) {
  importFile_ = fileName;
  mmPackageInfo_->appendPlainText("Назва файлу імпорту: " + QFileInfo(fileName).fileName());
}

void TfrmDataImport::InfoError(const QString& text) {
  lastError_ = text;
  mmPackageInfo_->appendPlainText(text);
}

bool TfrmDataImport::AskTrust(const QString& agent, const QString& key) {
  const QString text =
      QStringLiteral("Пакет підписано ключем, якого від цього навчального закладу ще не "
                     "приймали.\r\nАгент: %1\r\nВідбиток ключа: %2\r\n\r\nПриймайте пакет, "
                     "лише якщо заклад підтвердив вам цей відбиток (його показує майстер "
                     "експорту закладу): тоді цей ключ замінить попередній.\r\nДовіряти цьому "
                     "ключу і прийняти пакет?")
          .arg(agent, tavn::exchange::KeyFingerprint(key));
  return klarn::MessageDlg(text, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
         klarn::mrYes;
}

void TfrmDataImport::InfoProgress(const QString& caption, int stagePercent, int totalPercent,
                                  bool& cancel) {
  cancel = false;
  if (!progress_) return;
  QCoreApplication::processEvents();
  if (progress_->Cancelled()) {
    cancel = true;
    userCancelled_ = true;
    return;
  }
  progress_->SetBarText(QStringLiteral("Завантаження файлу імпорту; сумарно %1%").arg(totalPercent),
                        totalPercent, 0);
  progress_->SetBarText(QStringLiteral("%1 %2%").arg(caption).arg(stagePercent), stagePercent, 1);
}

void TfrmDataImport::DoImportRowError(const QString&, const std::exception& error, bool& skip) {
  skip = false;
  const auto* server = dynamic_cast<const ora::EOracleError*>(&error);
  if (!server) return;
  const int code = std::abs(server->ErrorCode());
  if (code == 20050 || code == 20510 || code == 20511) {
    QString text = server->message();
    if (IsOraErrorText(text)) text = GetOraExceptMessage(text);
    klarn::MessageDlg(text, klarn::mtWarning, {klarn::mbOK});
  }
}

// The installation's package key (never shown, never written anywhere).
void TfrmDataImport::RequestPackCryptKey(tavn::crypto::TPackParamsStorage&, QString& key) {
  key = OraQueryGetValue(kCryptKeySQL, {"RESULT"}, mainSession()).toString();
}

void TfrmDataImport::setLogging(bool on) {
  ora::TOracleSession* session = mainSession();
  if (session && session->Connected()) session->ExecSQL(kLogSQL, {!on});
}

bool TfrmDataImport::Import() {
  bool result = false;
  bbtnSave()->setEnabled(false);
  userCancelled_ = false;
  auto& params = tavn::crypto::TPackParamsStorage::CreateInstance();
  std::shared_ptr<tavn::exchange::IShowInfo> show(this, [](auto*) {});
  std::shared_ptr<tavn::exchange::ILoaderClient> client(this, [](auto*) {});
  // The run's own folder (mode 0700, removed with everything in it at the end).
  QTemporaryDir work(QDir::tempPath() + "/tavn-import-XXXXXX");
  bool loggingOff = false;
  try {
    auto kernel = tavn::exchange::CreateLoaderKernel(show, client);
    const QString copy = work.filePath(QFileInfo(importFile_).completeBaseName() + ".RDP");
    if (!work.isValid() || !QFile::copy(importFile_, copy)) {
      klarn::MessageDlg("Не вдалося створити тимчасовий файл імпорту.\r\nІмпорт пакету неможливий",
                        klarn::mtError, {klarn::mbOK});
    } else {
      QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
      const prefs::TPreference* preference = forms::GetPreference();
      const TPackHeaderCheck check =
          CheckPackHeader(copy, importFile_,
                          preference ? preference->GetStrParamByName("PROGRAM_VERSION") : QString());
      for (const QString& line : check.lines) mmPackageInfo_->appendPlainText(line);
      if (check.accepted) {
        TcXMLFileParams xml;
        xml.IsZnzPack = check.isZnzPack;
        QString structure;
        CreateStructureXMLFile(mainSession(), work.filePath("AllExportImport.xml"),
                               "TAVN_IMPORT", false, &xml, structure);
        const QStringList unsigned_ = structure.isEmpty() ? QStringList{}
                                                          : UnsignedTables(structure);
        if (structure.isEmpty()) {
          mmPackageInfo_->appendPlainText("Імпорт не можливий: немає опису структури пакета.");
        } else if (!unsigned_.isEmpty()) {
          mmPackageInfo_->appendPlainText(
              QStringLiteral("Імпорт не можливий: опис структури пакета не підписує таблиці %1.")
                  .arg(unsigned_.join(", ")));
        } else {
          setLogging(false);
          loggingOff = true;
          params.SetPackType("TavnImport");
          params.SetPackID("1.0.0.1");
          params.SetPackFileName(QFileInfo(copy).fileName().toStdString());
          params.SetWorkDir((work.path() + '/').toStdString());
          params.SetStructureFile(structure.toStdString());
          params.SetBaseDbSessionName("ossnMain");
          params.SetAgentID(
              (preference ? preference->GetStrParamByName("SHORT_ORG_IDENTIFIER") : QString())
                  .toStdString());
          const auto receive = [&] {
            grids::TfrmProgress progress("Імпорт даних", "Зупинити", "Хід імпорту",
                                         "Імпорт пакету", 0, true, true, this);
            progress.SetBarRange(0, 100, 0, 0);
            progress.SetBarRange(0, 100, 0, 1);
            progress_ = &progress;
            try {
              progress.RunModal([&] { importResult_ = kernel->ReceivePack(); });
            } catch (...) {
              progress_ = nullptr;
              throw;
            }
            progress_ = nullptr;
          };
          lastError_.clear();
          params.SetPackAgent({}, {});
          receive();
          // A key the installation has not accepted from the school: only the administrator's
          // explicit word, after he saw its fingerprint, lets the package in (and the key
          // then replaces the school's earlier one).
          const QString agent = QString::fromStdString(params.PackAgentID());
          const QString key = QString::fromStdString(params.PackAgentPublicKey());
          if (!importResult_ && !userCancelled_ && !agent.isEmpty() && !key.isEmpty() &&
              needsTrust(lastError_) && AskTrust(agent, key)) {
            ora::TOracleSession* session = mainSession();
            if (session && session->InTransaction()) session->Rollback();
            QFile::remove(copy);
            if (!QFile::copy(importFile_, copy))
              throw tavn::exchange::ELoaderError(
                  QStringLiteral("Не вдалося створити тимчасовий файл імпорту."));
            QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            setLogging(false);
            session->ExecSQL(kTrustSQL, {agent, key});
            params.SetTrustedAgent(agent.toStdString(), key.toStdString());
            mmPackageInfo_->appendPlainText(
                QStringLiteral("Адміністратор довіряє ключу агента %1 (відбиток %2).")
                    .arg(agent, tavn::exchange::KeyFingerprint(key)));
            receive();
          }
          result = importResult_;
        }
      }
    }
  } catch (const std::exception& e) {
    klarn::ShowError("Помилка",
                     "Увага! В процедурі \"TfrmDataImport.Import\" модуля \"fDataImport\" при "
                     "імпорті даних\r\nвідбувся збій. Дані не були імпортовані",
                     tavn::exchange::ExceptionText(e));
    result = false;
  }
  // Logging is on again whatever happened: switched back in this transaction, and the switch
  // ends with it anyway.
  if (loggingOff) {
    try {
      setLogging(true);
    } catch (const std::exception&) {
    }
  }
  tavn::crypto::TPackParamsStorage::FreeInstance();
  return result;
}

void TfrmDataImport::ImportClicked() {
  if (!bbtnSave()->isEnabled()) return;
  setEnabled(false);
  const bool imported = Import();
  ora::TOracleSession* session = mainSession();
  if (imported) {
    if (session && session->InTransaction()) session->Commit();
    klarn::MessageDlg("Імпорт був успішно завершений", klarn::mtInformation, {klarn::mbOK});
  } else {
    if (session && session->InTransaction()) session->Rollback();
    if (userCancelled_)
      klarn::MessageDlg("Увага! Процес імпорту був перерваний користувачем. \r\nДані не були "
                        "імпортовані",
                        klarn::mtInformation, {klarn::mbOK});
    else
      klarn::MessageDlg("В процесі імпорту відбувся збій. Імпорт пакету не відбувся",
                        klarn::mtError, {klarn::mbOK});
  }
  setEnabled(true);
}

void ShowDataImport(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не відкрита!", klarn::mtError, {klarn::mbOK});
    return;
  }
  std::unique_ptr<TfrmDataImport> form(forms::CreateForm<TfrmDataImport>());
  forms::LoadItemIcon(form.get(), item);
  const QString file = util::SelectFileName("Вибір пакетів АС \"Тарвін\"", "Пакети: (*.SDPA)|*.SDPA",
                                            QString());
  if (file.isEmpty()) return;
  form->SetImportFile(file);
  form->ShowModal();
}

} // namespace exchange
