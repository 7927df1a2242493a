#include "fTip.h"

#include <algorithm>
#include <memory>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uRealizeMainFormInterfaces.h"

namespace shell {

TfrmTip::TfrmTip(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName(QStringLiteral("frmTip"));
  setWindowTitle(QStringLiteral("Порада дня..."));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QWidget* client = ClientArea();
  dbmTip = new QPlainTextEdit(client);
  dbmTip->setObjectName(QStringLiteral("dbmTip"));
  dbmTip->setReadOnly(true);
  dbmTip->setGeometry(10, 10, 400, 150);
  cbShowAtStartup = new QCheckBox(QStringLiteral("Відображати при старті"), pnlFooter());
  cbShowAtStartup->setObjectName(QStringLiteral("cbShowAtStartup"));
  cbShowAtStartup->setGeometry(10, 10, 160, 21);
  setFixedSize(420, 170 + 41);

  odsDictTip = new ora::TOracleDataSet(this);
  odsDictTip->setObjectName(QStringLiteral("odsDictTip"));
  odsDictTip->ReadOnly = true;
  odsDictTip->SQL = QStringList{QStringLiteral(
      "select tip_id, tip_text, program_name from dict_tip "
      "where (program_name = :program_name) or (program_name is null) order by tip_id")};
  odsDictTip->DeclareVariable(QStringLiteral("PROGRAM_NAME"), ora::VarType::String);

  connect(bbtnSave(), &QPushButton::clicked, this, [this] { NextTip(); });
  connect(bbtnSelectZero(), &QPushButton::clicked, this, [this] { PreviousTip(); });
}

void TfrmTip::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  SetButtonsKind(2);
  bbtnSelectZero()->setText(QStringLiteral("Попередня"));
  bbtnSelectZero()->SetModalResult(klarn::mrNone);
  bbtnSelectZero()->setVisible(true);
  bbtnSelectZero()->setEnabled(true);
  bbtnSave()->setText(QStringLiteral("Наступна"));
  bbtnSave()->SetModalResult(klarn::mrNone);
  bbtnCancel()->setText(QStringLiteral("Закрити"));
  bbtnCancel()->setDefault(true);
  // The check box stands left of the three buttons, never under them: the window is as wide
  // as all of them need.
  int buttons = 0;
  for (QPushButton* button : {static_cast<QPushButton*>(bbtnSelectZero()),
                              static_cast<QPushButton*>(bbtnSave()),
                              static_cast<QPushButton*>(bbtnCancel())})
    buttons += std::max(75, button->sizeHint().width()) + 8;
  const int box = cbShowAtStartup->sizeHint().width();
  const int wide = std::max(420, 10 + box + 12 + buttons + 10);
  cbShowAtStartup->setGeometry(10, 10, box, 21);
  dbmTip->setGeometry(10, 10, wide - 20, 150);
  setFixedSize(wide, 170 + 41);
}

bool TfrmTip::OpenTips(const QString& programName) {
  odsDictTip->Session = dmMain ? dmMain->ossnMain : nullptr;
  if (!odsDictTip->Session) return false;
  odsDictTip->SetVariable(QStringLiteral("PROGRAM_NAME"), programName);
  try {
    odsDictTip->Open();
    odsDictTip->FetchAll();
  } catch (const ora::Exception&) {
    return false;  // an installation without tips shows none
  }
  // An empty tip of the day is no tip: the window is not shown at all.
  return !odsDictTip->IsEmpty();
}

void TfrmTip::showCurrent() {
  dbmTip->setPlainText(odsDictTip->FieldByName(QStringLiteral("TIP_TEXT"))->AsString());
}

void TfrmTip::ShowTip(int position) {
  if (odsDictTip->IsEmpty()) return;
  odsDictTip->SetRecNo(std::clamp(position, 1, odsDictTip->RecordCount()));
  showCurrent();
}

int TfrmTip::Position() const { return odsDictTip->IsEmpty() ? 1 : odsDictTip->RecNo(); }

void TfrmTip::NextTip() {
  if (odsDictTip->IsEmpty()) return;
  odsDictTip->Next();
  if (odsDictTip->Eof()) odsDictTip->First();
  showCurrent();
}

void TfrmTip::PreviousTip() {
  if (odsDictTip->IsEmpty()) return;
  odsDictTip->Prior();
  if (odsDictTip->Bof()) odsDictTip->Last();
  showCurrent();
}

void TipExecute(const QString& programName) {
  std::unique_ptr<TfrmTip> form(forms::CreateForm<TfrmTip>());
  if (!form->OpenTips(programName)) return;
  prefs::TPreference* preference = forms::GetPreference();
  if (preference) {
    form->cbShowAtStartup->setChecked(
        preference->GetBoolParamByName(QStringLiteral("SHOW_TIP_AT_STARTUP")));
    form->ShowTip(preference->GetIntParamByNam(QStringLiteral("LAST_TIP_NUMBER")));
  } else {
    form->ShowTip(1);
  }
  form->ShowModal();
  if (!preference) return;
  preference->SetIntParamByName(QStringLiteral("SHOW_TIP_AT_STARTUP"),
                                form->cbShowAtStartup->isChecked() ? 1 : 0);
  preference->SetIntParamByName(QStringLiteral("LAST_TIP_NUMBER"), form->Position());
  preference->SaveSettings(true);
}

} // namespace shell
