#include "fSettingGrid.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScopeGuard>

#include "DBNavigator.h"
#include "Klarn.h"
#include "cGridCommander.h"
#include "cPreference.h"
#include "uRealizeMainFormInterfaces.h"

using ora::TOracleDataSetEx;

namespace grids {

TfrmSettingGrid::TfrmSettingGrid(QWidget* parent) : TfrmTemplGN(parent) {
  setObjectName("frmSettingGrid");
  setWindowTitle("Налаштування таблиці ...");
  resize(595, 266);
  setMinimumSize(595, 266);
  InstanceKey = "frmSettingGrid";
  odsGridSettings_ = std::make_unique<TOracleDataSetEx>();
  odsGridSettings_->setObjectName("odsGridSettings");
  odsGridSettings_->CachedUpdates = true;
  odsGridSettings_->SQL = {
      "select 'string_field' fvisible, 'string_field' fcaption, 'string_field' fname, "
      "'string_field' fvalue, trunc(1) fwidth, rowid from dual where 1=0"};
  const auto field = [this](const char* name, ora::FieldType type, int size, const char* label) {
    ora::TField* f = odsGridSettings_->AddField(name, type, ora::FieldKind::Data, size);
    f->DisplayLabel = QString::fromUtf8(label);
    return f;
  };
  field("FVISIBLE", ora::FieldType::String, 1, "Показати");
  // The dialog fills these; the user reads them (the columns are read-only).
  field("FCAPTION", ora::FieldType::String, 100, "Назва");
  field("FNAME", ora::FieldType::String, 37, "Поле");
  field("FVALUE", ora::FieldType::String, 255, "Значення");
  field("FWIDTH", ora::FieldType::Integer, 0, "Ширина стовпчика");
  dbgMain()->SetDataSet(odsGridSettings_.get());
  dbgMain()->SetColumns({TColumn("FVISIBLE").Width(67).CheckBox(),
                         TColumn("FCAPTION").Width(152).ReadOnly(),
                         TColumn("FNAME").Width(135).ReadOnly(),
                         TColumn("FVALUE").Width(131).ReadOnly(), TColumn("FWIDTH")});
  dbgMain()->SetMultiSelect(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->AllowAppend = false;
  dbgMain()->SetTitleLines(2);
  dbgMain()->SetAutoFitColWidths(true);
  dbnMain()->hide();
}

TfrmSettingGrid::~TfrmSettingGrid() {
  // The grid goes with the window's widgets, after this dataset: it lets go of it first.
  dbgMain()->SetDataSet(nullptr);
}

void TfrmSettingGrid::LoadColumns(TDBGridComboEh* grid, bool administrator) {
  ora::TOracleDataSet* source = grid->DataSet();
  odsGridSettings_->Session = source ? source->Session : nullptr;
  odsGridSettings_->Close();
  odsGridSettings_->AllowOperations = TOracleDataSetEx::OpInsert | TOracleDataSetEx::OpUpdate;
  odsGridSettings_->Open();
  dbgMain()->SetColumnVisible(dbgMain()->FindColumn("FNAME"), administrator);
  for (int column : grid->ColumnsInViewOrder()) {
    const ora::GridColumn& c = grid->Column(column);
    const ora::TField* field = source ? source->FindField(c.fieldName) : nullptr;
    if (!field) continue;
    if (!administrator && TGridCommander::IsFieldNameColumn(grid, column)) continue;
    odsGridSettings_->Append();
    odsGridSettings_->FieldByName("FVISIBLE")->SetValue(grid->ColumnVisible(column) ? "1" : "0");
    const QString title = grid->ColumnTitleText(column);
    odsGridSettings_->FieldByName("FCAPTION")
        ->SetValue(title.isEmpty() ? field->displayName() : title);
    odsGridSettings_->FieldByName("FNAME")->SetValue(c.fieldName);
    odsGridSettings_->FieldByName("FVALUE")->SetValue(
        source->Active() && !source->IsEmpty() ? field->AsString() : QString());
    const int width = grid->ColumnVisible(column) ? grid->columnWidth(column) : c.width;
    odsGridSettings_->FieldByName("FWIDTH")->SetValue(qMax(0, width));
    odsGridSettings_->Post();
  }
  odsGridSettings_->AllowOperations = TOracleDataSetEx::OpUpdate;
  odsGridSettings_->First();
}

void TfrmSettingGrid::ApplyColumns(TDBGridComboEh* grid) {
  if (odsGridSettings_->state() != ora::TOracleDataSet::dsBrowse) odsGridSettings_->Post();
  const bool fit = grid->AutoFitColWidths();
  grid->SetAutoFitColWidths(false);
  const auto restoreFit = qScopeGuard([&] { grid->SetAutoFitColWidths(fit); });
  const int name = odsGridSettings_->FieldByName("FNAME")->Index();
  const int visible = odsGridSettings_->FieldByName("FVISIBLE")->Index();
  const int width = odsGridSettings_->FieldByName("FWIDTH")->Index();
  for (int row = 0; row < odsGridSettings_->RecordCountRead(); ++row) {
    const int column = grid->FindColumn(odsGridSettings_->RecordValue(row, name).toString());
    if (column < 0) continue;
    grid->SetColumnVisible(column, odsGridSettings_->RecordValue(row, visible).toString() == "1");
    const int pixels = odsGridSettings_->RecordValue(row, width).toInt();
    if (pixels > 0) {
      grid->Column(column).width = pixels;
      if (grid->ColumnVisible(column)) grid->setColumnWidth(column, pixels);
    }
  }
}

bool TfrmSettingGrid::dbgMainKeyDown(TDBGridComboEh* grid, QKeyEvent* key) {
  // Tab leaves the grid for the save button here.
  if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
    bbtnSave()->setFocus(Qt::TabFocusReason);
    return true;
  }
  return TfrmTemplGN::dbgMainKeyDown(grid, key);
}

bool ShowGridSettings(TDBGridComboEh* grid) {
  std::unique_ptr<TfrmSettingGrid> dialog(forms::CreateForm<TfrmSettingGrid>());
  prefs::TPreference* preference = dialog->Preference();
  dialog->LoadColumns(grid, !preference || preference->IsAdministrator());
  if (dialog->ShowModal() != klarn::mrOk) return false;
  dialog->ApplyColumns(grid);
  if (TGridCommander* commander = GridCommanderOf(grid))
    commander->SaveGridSettings(forms::gcLayout, grid);
  return true;
}

} // namespace grids
