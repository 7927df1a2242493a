// TfrmSzDetalization: the drill-down of one cell of a statistical return: the pupils, classes,
// clubs, rooms, employees, buildings, study groups or school parameters that the cell counts,
// read by the cell's parameter SQL with the user's own rights, each opening its editor.
#pragma once

#include "TPGN.h"
#include "uSzHelp.h"

class QAction;
class QLineEdit;
class QWidget;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace ora {
class TOracleQuery;
} // namespace ora

namespace reports {

class TfrmSzDetalization : public grids::TfrmTemplGNTavn, public IHelpMessagePipe {
  Q_OBJECT

 public:
  explicit TfrmSzDetalization(QWidget* parent = nullptr);
  ~TfrmSzDetalization() override;

  // Reads the entities behind the cell; false (the window is not to be shown) when the
  // parameter has no SQL or the user may not see them (he has been told why).
  bool Prepare(const QString& parameter, const QString& index, const QString& caption, int col,
               int row);
  // After Prepare: the item, the help, the school panel.
  void Open(const QString& itemId);

  ora::TOracleDataSet* odsMain() const { return odsMain_; }
  forms::TTBItem* biEdit() const { return biEdit_; }
  forms::TTBItem* biHelp() const { return biHelp_; }
  QWidget* pnlSchool() const { return pnlSchool_; }
  QLineEdit* eSchool() const { return eSchool_; }
  int EntityKind() const { return entityKind_; }
  THelp* Help() const { return help_.get(); }

  // Opens the editor of the chosen row's entity.
  void EditEntity();

  void HelpWindowClosed() override;
  QString CurrentHelpKey() override { return parameter_; }

  bool isSaveChanges() override { return true; }
  void FormActivate() override;
  void FormDeactivate() override;
  bool FormKeyDown(QKeyEvent* event) override;

 private:
  ora::TOracleDataSet* odsMain_;
  ora::TOracleQuery* quHelper_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biEdit_;
  forms::TTBItem* biHelp_;
  QWidget* pnlSchool_;
  QLineEdit* eSchool_;
  QString itemId_;
  QString parameter_;
  int entityKind_ = -1;
  std::unique_ptr<THelp> help_;
};

// Opens the drill-down of the cell (col, row) of a section window with that caption.
TfrmSzDetalization* DetalizationExecute(const QString& itemId, const QString& parameter,
                                        const QString& index, const QString& caption, int col,
                                        int row);

} // namespace reports
