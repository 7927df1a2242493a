// TfrmSettingGrid "Налаштування таблиці ...": the columns of one grid as rows the user ticks
// (shown or not) and gives widths; OK applies them to the grid and saves its layout. Columns
// whose title is just their field name, and the column of field names, are for administrators.
#pragma once

#include <memory>

#include "TPGN.h"

namespace grids {

class TfrmSettingGrid : public TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmSettingGrid(QWidget* parent = nullptr);
  ~TfrmSettingGrid() override;

  ora::TOracleDataSetEx* odsGridSettings() const { return odsGridSettings_.get(); }
  // Fills the rows from the grid (its dataset's session reads the empty row set).
  void LoadColumns(TDBGridComboEh* grid, bool administrator);
  // Gives the grid the visibility and widths of the rows.
  void ApplyColumns(TDBGridComboEh* grid);

  // Nothing to save and nothing to ask: the rows are the grid's.
  bool isSaveChanges() override { return true; }
  bool IsShowConfirmSaveDlg() override { return false; }
  bool dbgMainKeyDown(TDBGridComboEh* grid, QKeyEvent* key) override;

 private:
  std::unique_ptr<ora::TOracleDataSetEx> odsGridSettings_;
};

// Shows the dialog for a grid; on OK the grid takes the rows' settings and its window's grid
// commander saves its layout. True when saved.
bool ShowGridSettings(TDBGridComboEh* grid);

} // namespace grids
