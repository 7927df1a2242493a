// TdmOrder: the data of one order editor: the order's record, its paragraphs and the positions
// that approve it. Changes are held in the client until the editor saves; each write goes
// through pck_order and takes the version of the row read.
#pragma once

#include <memory>

#include <QObject>

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
} // namespace ora

namespace orders {

class TdmOrder : public QObject {
  Q_OBJECT

 public:
  explicit TdmOrder(QObject* owner = nullptr);
  ~TdmOrder() override;

  ora::TOracleDataSetEx* odsOrder() const { return odsOrder_.get(); }
  ora::TOracleDataSetEx* odsParagraph() const { return odsParagraph_.get(); }
  ora::TOracleDataSet* odsOrderApprove() const { return odsOrderApprove_.get(); }

  // The priority a new paragraph takes: the highest of the order's + 1.
  int NextPriority() const;

 private:
  std::unique_ptr<ora::TOracleDataSetEx> odsOrder_;
  std::unique_ptr<ora::TOracleDataSetEx> odsParagraph_;
  std::unique_ptr<ora::TOracleDataSet> odsOrderApprove_;
};

} // namespace orders
