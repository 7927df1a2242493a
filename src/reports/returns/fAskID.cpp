#include "fAskID.h"

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "dmMain.h"
#include "libDialogs.h"
#include "uForms.h"

namespace reports {

TfrmAskID::TfrmAskID(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmAskID");
  setWindowTitle("Виберіть необхідний рядок");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  resize(460, 380);
  setMinimumSize(300, 200);
  odsMain_ = std::make_unique<ora::TOracleDataSetEx>();
  odsMain_->setObjectName("odsMain");
  odsMain_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsMain_->ReadOnly = true;
  odsMain_->AllowOperations = {};
  dbgMain()->SetDataSet(odsMain_.get());
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (odsMain_->Active() && !odsMain_->IsEmpty()) SetModalResult(klarn::mrOk);
  };
}

TfrmAskID::~TfrmAskID() { dbgMain()->SetDataSet(nullptr); }

void TfrmAskID::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  SetButtonsKind(0);
  SetBaseCaption("Виберіть необхідний рядок");
}

bool TfrmAskID::Prepare(const QStringList& lines, const QString& title, const QString& idField,
                        const QString& nameField, const QString& excluded) {
  idField_ = idField;
  QStringList sql{"select " + idField + ", " + nameField + " from ("};
  sql << lines << ") q";
  if (!excluded.isEmpty())
    sql << "where " + idField + " <> all (string_to_array(:A_EXCLUDED, ',')::integer[])";
  sql << "order by " + nameField;
  odsMain_->Close();
  odsMain_->SQL = sql;
  if (!excluded.isEmpty()) {
    odsMain_->DeclareVariable("A_EXCLUDED", ora::VarType::String);
    odsMain_->SetVariable("A_EXCLUDED", excluded);
  }
  odsMain_->Open();
  dbgMain()->SetColumns({grids::TColumn(idField.toUpper()).Hidden(),
                         grids::TColumn(nameField.toUpper()).Title(title).Width(400).ReadOnly()});
  return !odsMain_->IsEmpty();
}

int TfrmAskID::ChosenId() const { return odsMain_->FieldByName(idField_)->AsInteger(); }

bool AskIDExecute(const QStringList& lines, const QString& title, const QString& idField,
                  const QString& nameField, const QString& exclusionField,
                  ora::TOracleDataSet* exclusion, int& id) {
  std::unique_ptr<TfrmAskID> form(forms::CreateForm<TfrmAskID>());
  const QString excluded = exclusion ? JoinFieldValues(exclusion, exclusionField) : QString();
  if (!form->Prepare(lines, title, idField, nameField, excluded)) {
    klarn::MessageDlg("Немає жодного рядка для вибору", klarn::mtError, {klarn::mbOK});
    return false;
  }
  if (form->ShowModal() != klarn::mrOk) return false;
  id = form->ChosenId();
  return true;
}

QString JoinFieldValues(ora::TOracleDataSet* dataSet, const QString& fieldName) {
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return {};
  const int field = int(dataSet->Fields().indexOf(dataSet->FieldByName(fieldName)));
  QStringList values;
  for (int i = 0; i < dataSet->RecordCount(); ++i) {
    const QVariant value = dataSet->RecordValue(i, field);
    if (!value.isNull()) values << QString::number(value.toLongLong());
  }
  return values.join(',');
}

} // namespace reports
