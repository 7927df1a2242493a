#include "fVersionOperation.h"

#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

#include <unistd.h>

#include "Klarn.h"
#include "OraErrors.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uApplication.h"
#include "uIniFile.h"
#include "uOracleDOA.h"
#include "uProgramSignature.h"
#include "uRealizeMainFormInterfaces.h"
#include "uVersionInfo.h"
#include "UtilsZELVO.h"

namespace shell {

namespace {

// The ini file beside the program, where its settings (the public key among them) are.
QString programIniFile(const QString& prefix) {
  prefs::TPreference* preference = forms::GetPreference();
  if (preference && !preference->IniFileName().isEmpty()) return preference->IniFileName();
  return util::IniFileName(prefix.isEmpty() ? QStringLiteral("TAVN") : prefix);
}

QString samePath(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

void showError(const QString& text) { klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK}); }

enum class TWrite { Written, Failed, Refused };

// Puts the bytes in the file's place in one step: written and flushed beside it first, so the
// file is never missing, never half written, and a failure leaves the old one as it was. The
// new file is looked at by `accept` before it takes the place.
TWrite replaceFileWhole(const QString& fileName, const QByteArray& bytes,
                        const std::function<bool(const QString&)>& accept) {
  const QFileInfo target(fileName);
  // Removed by its destructor unless it took the file's place.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                      QStringLiteral(".XXXXXX"));
  if (!temp.open()) return TWrite::Failed;
  if (temp.write(bytes) != bytes.size() || !temp.flush() || ::fsync(temp.handle()) != 0)
    return TWrite::Failed;
  // A program must stay a program: it keeps the rights of the file it replaces, and whoever
  // may read it may run it.
  QFileDevice::Permissions rights =
      target.exists() ? target.permissions()
                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther;
  if (rights & QFileDevice::ReadOwner) rights |= QFileDevice::ExeOwner;
  if (rights & QFileDevice::ReadGroup) rights |= QFileDevice::ExeGroup;
  if (rights & QFileDevice::ReadOther) rights |= QFileDevice::ExeOther;
  if (!temp.setPermissions(rights)) return TWrite::Failed;
  temp.close();
  if (!accept(temp.fileName())) return TWrite::Refused;
  if (std::rename(QFile::encodeName(temp.fileName()).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    return TWrite::Failed;
  temp.setAutoRemove(false);
  return TWrite::Written;
}

} // namespace

int CompareVersions(const QString& a, const QString& b) {
  const QStringList left = a.trimmed().split(QLatin1Char('.'));
  const QStringList right = b.trimmed().split(QLatin1Char('.'));
  for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
    const int x = i < left.size() ? left.at(i).trimmed().toInt() : 0;
    const int y = i < right.size() ? right.at(i).trimmed().toInt() : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

QString RunningProgramFile() { return samePath(QCoreApplication::applicationFilePath()); }

// ---- the window ---------------------------------------------------------------------------------

TfrmVersionOperation::TfrmVersionOperation(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName(QStringLiteral("frmVersionOperation"));
  setWindowTitle(QStringLiteral("Узгодження  версій "));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QWidget* client = ClientArea();
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(10, 10, 10, 0);
  lblVersionInfo = new QLabel(client);
  lblVersionInfo->setObjectName(QStringLiteral("lblVersionInfo"));
  lblVersionInfo->setWordWrap(true);
  layout->addWidget(lblVersionInfo);
  lbFileName = new QLabel(QStringLiteral("Назва файлу"), client);
  lbFileName->setObjectName(QStringLiteral("lbFileName"));
  layout->addWidget(lbFileName);
  auto* fileRow = new QHBoxLayout();
  fedtFileName = new QLineEdit(client);
  fedtFileName->setObjectName(QStringLiteral("fedtFileName"));
  btnFileName = new QToolButton(client);
  btnFileName->setObjectName(QStringLiteral("btnFileName"));
  btnFileName->setText(QStringLiteral("..."));
  fileRow->addWidget(fedtFileName, 1);
  fileRow->addWidget(btnFileName);
  layout->addLayout(fileRow);
  auto* pnlBottom = new QWidget(client);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  auto* bottom = new QVBoxLayout(pnlBottom);
  bottom->setContentsMargins(0, 0, 0, 0);
  mmProgramNews = new QPlainTextEdit(pnlBottom);
  mmProgramNews->setObjectName(QStringLiteral("mmProgramNews"));
  mmProgramNews->setReadOnly(true);
  mmProgramNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmProgramNews->setPlainText(QStringLiteral("Зміни:"));
  bottom->addWidget(mmProgramNews);
  layout->addWidget(pnlBottom, 1);
  // The window keeps its size: it is a question, not a place to work in.
  setMinimumSize(300, 150);
  setFixedSize(420, 300);

  connect(btnFileName, &QToolButton::clicked, this, [this] { chooseFile(); });
  connect(bbtnSave(), &QPushButton::clicked, this, [this] {
    if (ReplaceProgram()) SetModalResult(klarn::mrOk);
  });
}

void TfrmVersionOperation::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->setText(QStringLiteral("Замінити"));
  bbtnSave()->SetModalResult(klarn::mrNone);
}

void TfrmVersionOperation::chooseFile() {
  const QString chosen = QFileDialog::getSaveFileName(this, QString(), fedtFileName->text());
  if (!chosen.isEmpty()) fedtFileName->setText(chosen);
}

bool TfrmVersionOperation::PrepareVersionWindow() {
  const int difference = CompareVersions(DatabaseVersion, ProgramVersion);
  const QString news = ReadDictSetting(QStringLiteral("PROGRAM_NEWS"));
  if (!news.isEmpty()) mmProgramNews->appendPlainText(QString(news).replace('|', '\n'));
  if (difference < 1 && !Prefix.isEmpty()) {
    showError(QStringLiteral("Версія програми [%1] більша за версію бази даних [%2],\r"
                             "модифікуйте базу даних")
                  .arg(ProgramVersion, DatabaseVersion));
    return false;
  }
  bool stored = false;
  try {
    const auto query = OraQueryOpen(
        QStringLiteral("select 1 as result from dict_application "
                       "where application_id = :application_id "
                       "and application_prefix = :ProgramName"),
        {QStringLiteral("application_id"), QStringLiteral("ProgramName")},
        dmMain ? dmMain->ossnMain : nullptr, {DatabaseVersion, Prefix});
    stored = !query->Eof();
  } catch (const ora::Exception&) {
    stored = false;
  }
  if (!stored) {
    showError(QStringLiteral("Випущено нову версію програми [%1], замініть стару версію")
                  .arg(DatabaseVersion));
    return false;
  }
  lblVersionInfo->setText(
      QStringLiteral("Випущено нову версію програми [%1], замінити стару версію?")
          .arg(DatabaseVersion));
  fedtFileName->setText(RunningProgramFile());
  return true;
}

bool TfrmVersionOperation::TryAutoUpdate() {
  auto* confirm = forms::MainFormInterface<forms::IAutoUpdateConfirm>();
  if (!confirm) return false;
  // The consent (and the main window's notice that the program was updated) comes once the
  // new file is written and verified, never before a file that is then refused.
  consent_ = confirm;
  bool declined = false;
  ReplaceProgram(&declined);
  consent_ = nullptr;
  return !declined;
}

bool TfrmVersionOperation::ReplaceProgram(bool* declined) {
  const QString fileName = fedtFileName->text().trimmed();
  if (fileName.isEmpty()) return false;
  const QString running = RunningProgramFile();
  if (samePath(fileName) != running) {
    if (!DownloadProgram(DatabaseVersion, Prefix, fileName)) return false;
    klarn::MessageDlg(QStringLiteral("Програму отримано"), klarn::mtInformation, {klarn::mbOK});
    return true;
  }
  const QFileInfo program(running);
  const QString temp = program.absolutePath() + QStringLiteral("/tmp") + program.fileName();
  if (!DownloadProgram(DatabaseVersion, Prefix, temp)) return false;
  if (consent_ && !consent_->ConfirmAutoUpdate()) {
    ForceDeleteFile(temp);
    if (declined) *declined = true;
    return false;
  }
  if (!QProcess::startDetached(temp, {QStringLiteral("+"), QuotePath(running)},
                               program.absolutePath())) {
    ForceDeleteFile(temp);
    showError(QStringLiteral("Не можу запустити ") + temp);
    return false;
  }
  restarting_ = true;
  RequestTermination();
  return true;
}

// ---- the stored program ---------------------------------------------------------------------------

bool DownloadProgram(const QString& version, const QString& prefix, const QString& fileName) {
  QByteArray body;
  QByteArray signature;
  try {
    const auto query = OraQueryOpen(
        QStringLiteral("select da.application_body, da.application_signature "
                       "from dict_application da "
                       "where da.application_id = :application_id "
                       "and da.application_prefix = :application_prefix"),
        {QStringLiteral("application_id"), QStringLiteral("application_prefix")},
        dmMain ? dmMain->ossnMain : nullptr, {version, prefix});
    if (query->Eof()) {
      showError(QStringLiteral("Файл програми версії [%1] у базі даних не знайдено").arg(version));
      return false;
    }
    body = query->Field(0).toByteArray();
    signature = query->Field(1).toByteArray();
  } catch (const ora::EOracleError& e) {
    klarn::ShowError(QStringLiteral("Узгодження версій"),
                     QStringLiteral("Не можу отримати файл"), e.fullText());
    return false;
  }
  // Only the publisher's program is ever written, let alone run: signed for this product and
  // for this program's file.
  const TSignatureCheck check = CheckProgramSignature(
      prefix.isEmpty() ? QStringLiteral("TAVN") : prefix,
      QFileInfo(QCoreApplication::applicationFilePath()).fileName(), body, signature,
      ProgramPublicKey(programIniFile(prefix)));
  if (check != TSignatureCheck::Valid) {
    showError(SignatureCheckText(check));
    return false;
  }
  // A signed program of another version must not pass for this one.
  QString writtenVersion;
  const auto isThatVersion = [&](const QString& written) {
    forms::TFileVersionInfo info;
    if (!forms::ReadFileVersionInfo(info, written)) return false;
    writtenVersion = info.FileVersion;
    return CompareVersions(info.FileVersion, version) == 0;
  };
  switch (replaceFileWhole(fileName, body, isThatVersion)) {
    case TWrite::Written:
      return true;
    case TWrite::Refused:
      showError(QStringLiteral("Файл програми в базі даних має версію [%1] замість [%2].\r"
                               "Оновлення програми з бази даних неможливе.")
                    .arg(writtenVersion, version));
      return false;
    case TWrite::Failed:
      break;
  }
  showError(QStringLiteral("Не можу отримати файл"));
  return false;
}

void VersionOperationExecute(const QString& programVersion, const QString& databaseVersion,
                             const QString& prefix) {
  std::unique_ptr<TfrmVersionOperation> form(forms::CreateForm<TfrmVersionOperation>());
  form->ProgramVersion = programVersion;
  form->DatabaseVersion = databaseVersion;
  form->Prefix = prefix;
  if (form->PrepareVersionWindow() && !form->TryAutoUpdate()) form->ShowModal();
  // The new program is on its way: nothing more of this logon may run.
  if (form->Restarting()) throw ora::EAbort();
}

} // namespace shell
