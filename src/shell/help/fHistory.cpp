#include "fHistory.h"

#include <memory>

#include <QVBoxLayout>

#include "Klarn.h"
#include "OracleDataSet.h"
#include "dmMain.h"

namespace shell {

TfrmHistory::TfrmHistory(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QStringLiteral("Зміни..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  dbmHistory = new QPlainTextEdit(ClientArea());
  dbmHistory->setObjectName(QStringLiteral("dbmHistory"));
  dbmHistory->setReadOnly(true);
  dbmHistory->setLineWrapMode(QPlainTextEdit::NoWrap);
  dbmHistory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dbmHistory->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(8, 8, 8, 0);
  layout->addWidget(dbmHistory);
  resize(560, 420);

  odsHistory = new ora::TOracleDataSet(this);
  odsHistory->setObjectName(QStringLiteral("odsHistory"));
  odsHistory->ReadOnly = true;
  odsHistory->SQL = QStringList{QStringLiteral(
      "select application_body from dict_application "
      "where (application_prefix = 'HISTORY_' || :application_prefix)")};
  odsHistory->DeclareVariable(QStringLiteral("APPLICATION_PREFIX"), ora::VarType::String);
}

void TfrmHistory::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(4);
  bbtnCancel()->setText(QStringLiteral("Закрити"));
  bbtnCancel()->setDefault(true);
}

void TfrmHistory::OpenHistory(const QString& prefix) {
  odsHistory->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsHistory->SetVariable(QStringLiteral("APPLICATION_PREFIX"), prefix);
  odsHistory->Open();
  dbmHistory->setPlainText(
      odsHistory->IsEmpty()
          ? QString()
          : QString::fromUtf8(
                odsHistory->FieldByName(QStringLiteral("APPLICATION_BODY"))->Value().toByteArray()));
}

void HistoryExecute(const QString& prefix) {
  std::unique_ptr<TfrmHistory> form(forms::CreateForm<TfrmHistory>());
  form->OpenHistory(prefix);
  form->ShowModal();
}

} // namespace shell
