// TOrderNumeratorTavn: one numerator of the school's orders with its reserved numbers, over the
// two datasets of its editor (which it does not own): Load reads them (a new numerator is
// inserted with a new key), Save writes both in one transaction, InitReservedNumber fills the
// keys of a new reserved number. And the routines of a numerator's mask, in which every "@"
// is a place of the counter.
#pragma once

#include <QString>

#include "cOrderNumerator.h"

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace orders {

// The bits of the counter's places in the mask: bit p - 1 for an "@" at position p (from 1),
// for every "@" of the mask; 0 without one. The bits of an earlier mask are not kept, so
// `previous` only stands for the field's value before.
qint64 CharPositionsToBits(qint64 previous, const QString& text, QChar character);
// The position (from 1) of the first occurrence of the pattern at or after the index (from
// 1); 0 when there is none.
int PosFromIndex(const QString& pattern, const QString& text, int index);
QString RemoveAllChars(const QString& text, QChar character);
// The text with the character inserted so that it stands at the index (from 1; past the end
// it is appended).
QString InsertCharAt(int index, const QString& text, QChar character);

class TOrderNumeratorTavn : public TOrderNumerator {
 public:
  TOrderNumeratorTavn(const QString& numeratorId, ora::TOracleDataSetEx* numerator,
                      ora::TOracleDataSetEx* reservedNumbers);

  QString NumeratorId() const { return numeratorId_; }
  void Load() override;
  bool Save() override;
  void InitReservedNumber();

 private:
  QString numeratorId_;
  ora::TOracleDataSetEx* numerator_;
  ora::TOracleDataSetEx* reserved_;
};

} // namespace orders
