#include "cFooterRefresh.h"

#include "DBGridEh.h"

namespace grids {

TcFooterRefresher::TcFooterRefresher(TDBGridComboEh* grid) : grid_(grid) {
  if (!grid) return;
  canWork_ = true;
  for (int i = 0; i < grid->ColumnCount(); ++i)
    if (grid->Column(i).footer != ora::FooterKind::None) canWork_ = false;
  if (!canWork_) return;
  oldFooterRowCount_ = grid->FooterRowCount();
  if (oldFooterRowCount_ == 0) grid->SetFooterRowCount(1);
}

TcFooterRefresher::~TcFooterRefresher() {
  if (!canWork_ || !grid_) return;
  clearFooter(fieldName_.isEmpty() ? -1 : grid_->FindColumn(fieldName_));
  grid_->SetFooterRowCount(oldFooterRowCount_);
}

void TcFooterRefresher::clearFooter(int column) {
  if (column < 0) return;
  ora::GridColumn& c = grid_->Model()->Column(column);
  c.footer = ora::FooterKind::None;
  c.footerText.clear();
  grid_->Model()->ColumnsChanged();
}

int TcFooterRefresher::CountRecords() {
  ora::TOracleDataSet* ds = grid_->DataSet();
  if (grid_->IsFiltered()) {
    // The filter row hides rows in the client: count what it leaves of the whole list.
    ds->FetchAll();
    int shown = 0;
    for (int row = 0; row < grid_->Model()->rowCount(); ++row)
      if (!grid_->RowFilteredOut(row)) ++shown;
    return shown;
  }
  const bool countAll = ds->CountAllRecords;
  ds->CountAllRecords = true;
  const int count = ds->RecordCount();
  ds->CountAllRecords = countAll;
  return count;
}

void TcFooterRefresher::Refresh() {
  if (!canWork_ || !grid_ || !grid_->DataLinkActive()) return;
  const QList<int> visible = grid_->VisibleColumns();
  const int first = visible.isEmpty() ? -1 : visible.first();
  const int carrier = fieldName_.isEmpty() ? -1 : grid_->FindColumn(fieldName_);
  if (carrier >= 0 && carrier != first) clearFooter(carrier);
  if (first < 0) return;
  fieldName_ = grid_->Column(first).fieldName;
  if (!valid_) {
    count_ = CountRecords();
    valid_ = true;
  }
  ora::GridColumn& c = grid_->Model()->Column(first);
  c.footer = ora::FooterKind::StaticText;
  c.footerText = QStringLiteral("Усього: %1").arg(count_);
  grid_->Model()->ColumnsChanged();
}

} // namespace grids
