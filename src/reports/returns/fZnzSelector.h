// TfrmZnzSelector: "Вибірки по ЗНЗ-1", the values of the return of every school the
// installation serves, one row per school and one column per parameter of the chosen section,
// summed in the footer. The server builds both the query of the rows and the query that names
// the columns; F1 explains which cells of the form the current column sums.
#pragma once

#include <memory>

#include <QMetaObject>

#include "TPGN.h"
#include "uSzHelp.h"

class QAction;
class QComboBox;

namespace ora {
class TOracleQuery;
} // namespace ora

namespace forms {
class TTBItem;
class TTBToolbar;
} // namespace forms

namespace reports {

class TfrmZnzSelector : public grids::TfrmTemplGNTavn, public IHelpMessagePipe {
  Q_OBJECT

 public:
  explicit TfrmZnzSelector(QWidget* parent = nullptr);
  ~TfrmZnzSelector() override;

  QComboBox* dbcLoadYear() const { return dbcLoadYear_; }
  QComboBox* dbcZNZ1Part() const { return dbcZNZ1Part_; }
  ora::TOracleDataSetEx* odsLoad() const { return odsLoad_.get(); }
  forms::TTBItem* biHelp() const { return biHelp_; }
  THelp* Help() const { return help_.get(); }

  // Fills the two lists for the template and loads the chosen section.
  void Open(int reportId, QAction* item);
  void LoadSelection();

  void HelpWindowClosed() override;
  QString CurrentHelpKey() override;
  void FormActivate() override;
  void FormDeactivate() override;
  void FormClose() override;

 private:
  void selectionChanged();
  void labelColumns(ora::TOracleQuery& header);

  int reportId_ = 0;
  QComboBox* dbcLoadYear_;
  QComboBox* dbcZNZ1Part_;
  forms::TTBToolbar* toolbar_;
  forms::TTBItem* biHelp_;
  std::unique_ptr<ora::TOracleDataSetEx> odsLoad_;
  ora::TOracleQuery* quHelp_;
  std::unique_ptr<THelp> help_;
  QMetaObject::Connection columnWatch_;
};

// The main menu's "Вибірки по ЗНЗ-1" (template 0): a new window each time.
TfrmZnzSelector* ZnzSelectorExecute(int reportId, QAction* item);

} // namespace reports
