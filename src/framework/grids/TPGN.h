// TfrmTemplGN: the template of the windows whose heart is one grid, dbgMain, over the window's
// main dataset. It gives them
//  - the grid with the navigator dbnMain in the footer, the printer prndbgMain and the Excel
//    export settings smeXLS;
//  - the grid keyboard (for dbgMain and every grid bound with BindGridKeyboard): Tab and
//    Shift+Tab across the visible columns and rows (Tab past the last cell adds a row where
//    rows may be added), Enter posts, Ctrl+Enter opens (the grid's double-click), Ctrl+A
//    chooses all rows, Ctrl+numeric * fits the columns to the window, Ctrl+P prints, Ctrl+E
//    exports to Excel, Ctrl+Shift+C to a text file (the same keys on the Ukrainian layout);
//  - the question before re-sorting a grid with unsaved changes, and the save question on
//    closing tied to the main dataset's modified flag;
//  - a picker mode: SetSelectMode makes the window return its current (or chosen) rows with
//    "Вибрати" or a double click.
//
// A window puts its dataset under the grid in its constructor:
//   dbgMain()->SetDataSet(odsMain);  dbgMain()->SetColumns({...});
// and panels around the grid into GridAreaLayout(). TfrmTemplGNTavn hides the footer.
#pragma once

#include <functional>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "cExportToXLS.h"
#include "fTemplateEditor.h"

class QVBoxLayout;

namespace grids {

class TDBNavigator;
class TPrintDBGridEh;

class TfrmTemplGN : public TfrmTemplateEditor {
  Q_OBJECT

 public:
  explicit TfrmTemplGN(QWidget* parent = nullptr);
  ~TfrmTemplGN() override;

  QWidget* pnlGrid() const { return pnlGrid_; }
  TDBGridComboEh* dbgMain() const { return dbgMain_; }
  TDBNavigator* dbnMain() const { return dbnMain_; }
  TPrintDBGridEh* prndbgMain() const { return prndbgMain_; }
  TExportToXLSOptions& smeXLS() { return smeXLS_; }
  // The client area's column: pnlGrid fills it; windows add panels above or below it.
  QVBoxLayout* GridAreaLayout() const { return gridArea_; }
  // The grid's dataset, and the same as the program's dataset when it is one.
  ora::TOracleDataSet* MainDataSet() const { return dbgMain_->DataSet(); }
  ora::TOracleDataSetEx* MainDataSetEx() const;
  // True when the grid shows a dataset that is open.
  bool IsMainDataSetActive() const { return MainDataSet() && MainDataSet()->Active(); }

  // ---- operations ------------------------------------------------------------------------------
  // A picker with a current row closes with OK.
  virtual void SelectRecord();
  // "Вибрати" is enabled exactly when there is a row to take.
  virtual void RefreshSelectButton();
  // Makes the window a picker (before it is shown modally).
  virtual void SetSelectMode(bool multiSelect);
  // Reopens the main dataset on the same row, then AfterRefresh.
  virtual void RefreshData();
  // The main grid's rows to a text file of separated values (the dialog "Експорт до
  // текстового файлу"); nothing while the grid shows no open dataset.
  void ExportToCsv();
  bool SelectMode() const { return selectMode_; }

  // ---- unsaved changes ---------------------------------------------------------------------
  // Whether the grid's own dataset holds changes that reading its rows again would lose: a
  // changed record being edited, cached updates, or the program dataset's modified flag.
  bool GridHoldsChanges(TDBGridComboEh* grid) const;
  // Before the grid's rows are read again (a sort, a refresh): when its dataset holds
  // changes, ask() puts the save question (klarn::mrYes, mrNo, mrCancel). "Так" saves them
  // (the window's isSaveChanges, then what the window's save left of that dataset's own), "Ні"
  // throws them away. True when the rows may be read again.
  bool ResolveGridChanges(TDBGridComboEh* grid, const std::function<int()>& ask);

  // ---- the grid keyboard and sorting --------------------------------------------------------
  // Gives another grid of the window the same keyboard and sort question.
  void BindGridKeyboard(TDBGridComboEh* grid);
  // True when the key was used.
  virtual bool dbgMainKeyDown(TDBGridComboEh* grid, QKeyEvent* key);
  virtual void dbgMainSortMarkingChanged(TDBGridComboEh* grid);
  virtual void dbgMainClearSelection() { RefreshItemsState(); }
  virtual void dbgMainRowSelect() { RefreshItemsState(); }

  // ---- TfrmAnyForm
  // ------------------------------------------------------------------------------
  bool IsShowConfirmSaveDlg() override;
  bool CloseQueryNo() override;
  bool CloseQueryYes() override;
  void FormCreate() override;
  void FormActivate() override;
  void FormDeactivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveByTab(TDBGridComboEh* grid, bool forward);
  QList<int> visibleColumnsOf(TDBGridComboEh* grid) const;

  QVBoxLayout* gridArea_;
  QWidget* pnlGrid_;
  TDBGridComboEh* dbgMain_;
  TDBNavigator* dbnMain_;
  TPrintDBGridEh* prndbgMain_;
  TExportToXLSOptions smeXLS_;
  QList<QPointer<TDBGridComboEh>> keyboardGrids_;
  bool selectMode_ = false;
  // The main dataset's own AfterOpen while the picker puts its own in front.
  QPointer<ora::TOracleDataSet> pickerDataSet_;
  ora::TOracleDataSet::Handler savedAfterOpen_;
};

class TfrmTemplGNTavn : public TfrmTemplGN {
  Q_OBJECT

 public:
  using TfrmTemplGN::TfrmTemplGN;
  void FormCreate() override;
};

} // namespace grids
