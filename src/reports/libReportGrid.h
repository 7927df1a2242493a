// TfrmReportGrid: the window in which a report of the grid kind shows the rows of its first
// pipeline, read-only, with printing, the export to Excel and the export to a CSV file. It
// never asks anything when it closes: nothing in it can be changed.
#pragma once

#include "TPGN.h"

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace reports {

class TfrmReportGrid : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmReportGrid(QWidget* parent = nullptr);
  ~TfrmReportGrid() override;

  forms::TTBItemContainer* bicContainer() const { return bicContainer_; }
  forms::TTBItem* biPrint() const { return biPrint_; }
  forms::TTBItem* biExport() const { return biExport_; }
  forms::TTBItem* TBItem1() const { return TBItem1_; }

  // Shows the data set: every column, two-line titles, the column layouts kept under the
  // settings name (the report id), the caption and hint.
  void ShowDataSet(ora::TOracleDataSet* dataSet, const QString& settingsName, const QString& caption);

  bool IsShowConfirmSaveDlg() override { return false; }
  void FormCreate() override;
  void ActivateNotify() override;

 private:
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* toolbar_;
  forms::TTBItem *biPrint_, *biExport_, *TBItem1_;
};

} // namespace reports
