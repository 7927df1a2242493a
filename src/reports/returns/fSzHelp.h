// TfrmSzHelp: the help window of the statistical returns ("Допомога"): a narrow tool window
// that stays on top at the right of the screen, showing the help of the owner's active cell,
// or with the footer's buttons the filling instruction or the glossary of the item's return.
#pragma once

#include <QStringList>

#include "fTempl.h"

class QToolButton;
class QWidget;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace reports {

class IHelpMessagePipe;
class TDBRichEdit30;

class TfrmSzHelp : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmSzHelp(QWidget* owner = nullptr);
  ~TfrmSzHelp() override;

  // The owner's pipe: told when this window goes.
  void SetPipe(IHelpMessagePipe* pipe);
  // The owner goes first: nothing is told.
  void DetachPipe() { pipe_ = nullptr; }
  void SetFooterVisible(bool visible);
  // The help of a cell; no lines (or none given) show the two default lines.
  void SetCellLines(const QString& key, const QStringList* lines);

  TDBRichEdit30* dbreMain() const { return dbreMain_; }
  QWidget* pnlFooter() const { return pnlFooter_; }
  QToolButton* spdHelp() const { return spdHelp_; }
  QToolButton* spdInstruction() const { return spdInstruction_; }
  QToolButton* spdGlossary() const { return spdGlossary_; }
  ora::TOracleDataSet* odsHelper() const { return odsHelper_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buttonClicked(QToolButton* button);
  void showText();
  QStringList readLines(int instructionType);

  TDBRichEdit30* dbreMain_;
  QWidget* pnlFooter_;
  QToolButton* spdHelp_;
  QToolButton* spdInstruction_;
  QToolButton* spdGlossary_;
  ora::TOracleDataSet* odsHelper_;
  IHelpMessagePipe* pipe_ = nullptr;
  QStringList cellLines_, instructionLines_, glossaryLines_;
  bool instructionRead_ = false, glossaryRead_ = false;
};

} // namespace reports
