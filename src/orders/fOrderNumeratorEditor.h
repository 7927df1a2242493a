// TfrmOrderNumeratorEditor: "Нумератор", the editor of one order numerator: its name, its mask
// (each "@" a place of the counter, added and removed by the two small buttons), the counter's
// width, leading zeros, yearly restart and current value, and the grid of reserved numbers
// (digits only). The numerator and its reserved numbers are saved in one transaction; a
// numerator another user deleted meanwhile may be written anew.
#pragma once

#include <memory>

#include <QSpinBox>
#include <QString>

#include "fTemplatePBOkTavn.h"
#include "uRealizeMainFormInterfaces.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace orders {

class TOrderNumeratorTavn;

class TfrmOrderNumeratorEditor : public forms::TfrmTemplatePBOkTavn,
                                 public forms::IShortCutHandler {
  Q_OBJECT
  Q_INTERFACES(forms::IShortCutHandler)

 public:
  explicit TfrmOrderNumeratorEditor(QWidget* parent = nullptr);
  ~TfrmOrderNumeratorEditor() override;

  QLineEdit* edName() const { return edName_; }
  QLineEdit* edMask() const { return edMask_; }
  QToolButton* btnAddCounter() const { return btnAddCounter_; }
  QToolButton* btnDelCounter() const { return btnDelCounter_; }
  QCheckBox* cbLeadingNulls() const { return cbLeadingNulls_; }
  QCheckBox* cbYearReset() const { return cbYearReset_; }
  QSpinBox* seSimbolsCount() const { return seSimbolsCount_; }
  QSpinBox* seCurValue() const { return seCurValue_; }
  QLineEdit* edMaskCounterPosition() const { return edMaskCounterPosition_; }
  grids::TDBGridComboEh* dbgReservedNum() const { return dbgReservedNum_; }
  forms::TTBItem* biSaveNumerator() const { return biSaveNumerator_; }
  forms::TTBItem* biReservedNumAdd() const { return biReservedNumAdd_; }
  forms::TTBItem* biReservedNumDelete() const { return biReservedNumDelete_; }
  ora::TOracleDataSetEx* odsNumerator() const { return odsNumerator_.get(); }
  ora::TOracleDataSetEx* odsReservedNum() const { return odsReservedNum_.get(); }
  TOrderNumeratorTavn* Numerator() const { return numerator_.get(); }

  // Reads the numerator (a new one for an empty id).
  void Open(const QString& numeratorId);

  void biSaveNumeratorClick();
  void biReservedNumAddClick();
  void biReservedNumDeleteClick();
  void btnAddCounterClick();
  void btnDelCounterClick();
  void RefreshItemsState();

  bool HandleShortCut(const QKeyEvent& key) override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  void FormActivate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class SaveResult { Saved, Failed, Dropped };
  SaveResult saveNumerator();
  void buildControls();
  void bindSpin(QSpinBox* spin, const QString& field);
  void showMask();
  void takeMask(const QString& text);
  void setCounterButtons(bool enabled);
  bool unsaved() const;
  bool stored() const;

  QLineEdit* edName_;
  QLineEdit* edMask_;
  QToolButton* btnAddCounter_;
  QToolButton* btnDelCounter_;
  QCheckBox* cbLeadingNulls_;
  QCheckBox* cbYearReset_;
  QSpinBox* seSimbolsCount_;
  QSpinBox* seCurValue_;
  QLineEdit* edMaskCounterPosition_;
  grids::TDBGridComboEh* dbgReservedNum_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biSaveNumerator_ = nullptr;
  forms::TTBItem* biReservedNumAdd_;
  forms::TTBItem* biReservedNumDelete_;
  std::unique_ptr<ora::TOracleDataSetEx> odsNumerator_;
  std::unique_ptr<ora::TOracleDataSetEx> odsReservedNum_;
  std::unique_ptr<TOrderNumeratorTavn> numerator_;
  // The numerator's update statement as made; a save after a deletion meanwhile writes with
  // the insert statement once.
  QString keptUpdateSQL_;
  bool isNew_ = false;
  bool saving_ = false;
  bool reservedReported_ = false;
};

// Opens the numerator (brings forward its open editor instead).
TfrmOrderNumeratorEditor* OrderNumeratorEditorExecute(const QString& numeratorId, QAction* item);
// A new numerator; several may be open at once.
TfrmOrderNumeratorEditor* OrderNumeratorEditorNewExecute(QAction* item);

} // namespace orders
