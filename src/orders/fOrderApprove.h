// TfrmOrderApprove: "Оберіть посаду": the logged-on user signs an order under approval for one
// of the positions he holds that sign its paragraphs, or withdraws a signature of his. The
// server checks both: the position is the user's, the order under approval.
#pragma once

#include <memory>

#include "TPGN.h"

namespace orders {

class TfrmOrderApprove : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmOrderApprove(QWidget* parent = nullptr);
  ~TfrmOrderApprove() override;

  ora::TOracleDataSet* odsPosition() const { return odsPosition_.get(); }
  ora::TOracleDataSet* odsUnapprovePosition() const { return odsUnapprovePosition_.get(); }
  bool SignMode() const { return sign_; }

  void SetMode(bool sign);
  // The order as the register read it: its key and version.
  void SetOrder(const QString& orderId, const QString& rowVersion);
  // Signs or withdraws for the current row's position; true when written.
  bool Apply();

  bool isSaveChanges() override { return Apply(); }
  void FormCreate() override;

 private:
  std::unique_ptr<ora::TOracleDataSet> odsPosition_;
  std::unique_ptr<ora::TOracleDataSet> odsUnapprovePosition_;
  QString orderId_;
  QString rowVersion_;
  bool sign_ = true;
};

// The approval window of the order: sign (true) or withdraw (false). True when written.
bool OrderApproveModalExecute(const QString& orderId, const QString& rowVersion, bool sign);

} // namespace orders
