#include "LOBLocator.h"

#include "OraErrors.h"

namespace ora {

TLOBLocator::TLOBLocator(TOracleSession* session, VarType lobType, QObject* parent)
    : QBuffer(parent), session_(session), type_(lobType) {
  if (lobType != VarType::Blob && lobType != VarType::Clob)
    throw Exception(QStringLiteral("Розробнику, TLOBLocator буває лише BLOB чи CLOB"));
}

TLOBLocator* TLOBLocator::CreateTemporary(TOracleSession* session, VarType lobType,
                                          QObject* parent) {
  auto* lob = new TLOBLocator(session, lobType, parent);
  lob->null_ = false;
  return lob;
}

void TLOBLocator::SetNull() {
  SetAsBytes({});
  null_ = true;
}

void TLOBLocator::SetAsBytes(const QByteArray& bytes) {
  // QBuffer::setData() is ignored while the buffer is open; the buffer itself is not.
  buffer() = bytes;
  if (isOpen()) seek(0);
  null_ = false;
}

QVariant TLOBLocator::BindValue() const {
  if (null_) return QVariant();
  if (type_ == VarType::Blob) return data();
  return AsString();
}

void TLOBLocator::SetOutputValue(const QVariant& value) {
  if (value.isNull()) {
    SetNull();
    return;
  }
  SetAsBytes(type_ == VarType::Blob && value.metaType().id() == QMetaType::QByteArray
                 ? value.toByteArray()
                 : value.toString().toUtf8());
}

qint64 TLOBLocator::writeData(const char* data, qint64 length) {
  null_ = false;
  return QBuffer::writeData(data, length);
}

} // namespace ora
