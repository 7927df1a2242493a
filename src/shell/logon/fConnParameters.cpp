#include "fConnParameters.h"

#include <algorithm>
#include <memory>

#include <QKeyEvent>
#include <QLabel>

#include "Klarn.h"
#include "uIniFile.h"
#include "uLocalServer.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

namespace {

const QString kSection = QStringLiteral("TNSNAMES");
// The least left edge of the fields; a longer label moves them right.
constexpr int kEditLeft = 90;

QLabel* label(const QString& caption, const char* name, QWidget* parent) {
  auto* text = new QLabel(caption, parent);
  text->setObjectName(QString::fromLatin1(name));
  return text;
}

} // namespace

TfrmConnParameters::TfrmConnParameters(const QString& iniFileName, QWidget* parent)
    : TfrmTemplatePBOk(parent), iniFileName_(iniFileName) {
  setObjectName(QStringLiteral("frmConnParameters"));
  setWindowTitle(QStringLiteral("Параметри підключення"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  HelpContext = 33;
  QWidget* client = ClientArea();
  const QList<QLabel*> labels{label(QStringLiteral("Комп'ютер"), "lblHost", client),
                              label(QStringLiteral("Порт"), "lblPort", client),
                              label(QStringLiteral("Сервіс"), "lblService", client),
                              label(QStringLiteral("Сертифікат ЦС"), "lblCaFile", client)};
  // The fields stand right of the widest label, so that every label shows its whole text.
  int labelWidth = kEditLeft - 16;
  for (QLabel* text : labels) labelWidth = std::max(labelWidth, text->sizeHint().width());
  const int editLeft = 10 + labelWidth + 6;
  for (int i = 0; i < labels.size(); ++i)
    labels.at(i)->setGeometry(10, 12 + 28 * i, labelWidth, 21);
  etHost = new QLineEdit(client);
  etHost->setObjectName(QStringLiteral("etHost"));
  etHost->setGeometry(editLeft, 12, 230, 21);
  etPort = new QLineEdit(client);
  etPort->setObjectName(QStringLiteral("etPort"));
  etPort->setGeometry(editLeft, 40, 80, 21);
  dbcbService = new QComboBox(client);
  dbcbService->setObjectName(QStringLiteral("dbcbService"));
  dbcbService->setEditable(true);
  dbcbService->setInsertPolicy(QComboBox::NoInsert);
  dbcbService->setGeometry(editLeft, 68, 180, 22);
  btnAddService = new QToolButton(client);
  btnAddService->setObjectName(QStringLiteral("btnAddService"));
  btnAddService->setText(QStringLiteral("+"));
  btnAddService->setToolTip(QStringLiteral("Додати сервіс"));
  btnAddService->setGeometry(editLeft + 184, 68, 22, 22);
  btnDeleteService = new QToolButton(client);
  btnDeleteService->setObjectName(QStringLiteral("btnDeleteService"));
  btnDeleteService->setText(QStringLiteral("-"));
  btnDeleteService->setToolTip(QStringLiteral("Видалити сервіс"));
  btnDeleteService->setGeometry(editLeft + 210, 68, 22, 22);
  etCaFile = new QLineEdit(client);
  etCaFile->setObjectName(QStringLiteral("etCaFile"));
  etCaFile->setGeometry(editLeft, 96, 236, 21);
  etCaFile->setToolTip(QStringLiteral("Файл сертифіката центру сертифікації, яким підписано "
                                      "сертифікат сервера бази даних (PEM)"));
  setFixedSize(editLeft + 236 + 14, 128 + 41);

  connect(etHost, &QLineEdit::textChanged, this, [this] { updateSave(); });
  connect(etPort, &QLineEdit::textChanged, this, [this] { updateSave(); });
  connect(dbcbService, &QComboBox::editTextChanged, this, [this] { updateSave(); });
  connect(btnAddService, &QToolButton::clicked, this, [this] { AddService(); });
  connect(btnDeleteService, &QToolButton::clicked, this, [this] { DeleteService(); });
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Save(); });
  connect(bbtnSelectZero(), &QPushButton::clicked, this, [this] { SetDefaults(); });
}

void TfrmConnParameters::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->SetModalResult(klarn::mrNone);
  bbtnSelectZero()->setText(QStringLiteral("За замовчанням"));
  bbtnSelectZero()->SetModalResult(klarn::mrNone);
  bbtnSelectZero()->setVisible(true);
  bbtnSelectZero()->setEnabled(true);
  loaded_ = LoadServices(iniFileName_);
  dbcbService->addItems(loaded_);
  dbcbService->setEditText(QString());
  updateSave();
}

QStringList TfrmConnParameters::LoadServices(const QString& iniFileName) {
  const util::TIniFile ini(iniFileName);
  QStringList services;
  for (const QString& name : ini.ReadSection(kSection)) services << ini.ReadString(kSection, name);
  return services;
}

QStringList TfrmConnParameters::Services() const {
  QStringList services;
  for (int i = 0; i < dbcbService->count(); ++i) services << dbcbService->itemText(i);
  return services;
}

void TfrmConnParameters::updateSave() {
  const bool host = !etHost->text().trimmed().isEmpty();
  const bool port = !etPort->text().trimmed().isEmpty();
  const bool service = !dbcbService->currentText().trimmed().isEmpty();
  bbtnSave()->setEnabled((host && port && service) || (!host && !port && service) ||
                         (!host && !port && !service && IsServerInstalled()));
}

void TfrmConnParameters::AddService() {
  const QString service = dbcbService->currentText().trimmed();
  if (service.isEmpty() || Services().contains(service)) return;
  QStringList services = Services() << service;
  services.sort();
  dbcbService->clear();
  dbcbService->addItems(services);
  dbcbService->setEditText(service);
}

void TfrmConnParameters::DeleteService() {
  const int index = dbcbService->findText(dbcbService->currentText());
  if (index >= 0) dbcbService->removeItem(index);
  dbcbService->setEditText(QString());
}

void TfrmConnParameters::SetDefaults() {
  etHost->clear();
  etPort->clear();
  auto* services = forms::MainFormInterface<forms::IMainFormServices>();
  dbcbService->setEditText(services ? services->GetDefaultServiceName() : QString());
}

bool TfrmConnParameters::FormKeyDown(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && dbcbService->isAncestorOf(focusWidget())) {
    if (bbtnSave()->isEnabled()) bbtnSave()->click();
    return true;
  }
  return TfrmTemplatePBOk::FormKeyDown(event);
}

void TfrmConnParameters::Save() {
  const QStringList services = Services();
  if (services != loaded_) {
    util::TIniFile ini(iniFileName_);
    bool written = ini.EraseSection(kSection) || !ini.SectionExists(kSection);
    for (int i = 0; written && i < services.size(); ++i)
      written = ini.WriteString(kSection, QStringLiteral("SCHEMA%1").arg(i + 1), services.at(i));
    if (!written)
      klarn::MessageDlg(QStringLiteral("Збереження до файлу налаштувань неможливе"),
                        klarn::mtError, {klarn::mbOK});
  }
  SetModalResult(klarn::mrOk);
}

int ConnParametersExecute(QString& host, QString& port, QString& service,
                          const QString& iniFileName, QString* caFile) {
  std::unique_ptr<TfrmConnParameters> dialog(
      forms::CreateForm<TfrmConnParameters>(iniFileName));
  dialog->etHost->setText(host);
  dialog->etPort->setText(port);
  dialog->dbcbService->setEditText(service);
  if (caFile) dialog->etCaFile->setText(*caFile);
  dialog->etCaFile->setEnabled(caFile != nullptr);
  if (dialog->ShowModal() != klarn::mrOk) return 1;
  host = dialog->etHost->text().trimmed();
  port = dialog->etPort->text().trimmed();
  service = dialog->dbcbService->currentText().trimmed();
  if (caFile) *caFile = dialog->etCaFile->text().trimmed();
  return 0;
}

} // namespace shell
