#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "Variables.h"

namespace ora {

class TOracleSession;

// A large object held in the client: the bytes of a BLOB (bytea on the server) or the text of
// a CLOB (text, UTF-8). It is a QBuffer, so streams read and write it directly; bound to a
// variable with SetComplexVariable it is sent as the variable's value, and a call's OUT value
// for that variable is written back into it. There is no server-side locator: the whole value
// travels with the statement.
class TLOBLocator : public QBuffer {
  Q_OBJECT
 public:
  TLOBLocator(TOracleSession* session, VarType lobType, QObject* parent = nullptr);
  // The Oracle components' "temporary" locator: here the same, empty and not null.
  static TLOBLocator* CreateTemporary(TOracleSession* session, VarType lobType,
                                      QObject* parent = nullptr);

  TOracleSession* Session() const { return session_; }
  VarType LobType() const { return type_; }

  // Null until something is written or set; a call that returns SQL NULL makes it null again.
  bool IsNull() const { return null_; }
  void SetNull();
  qint64 Size() const { return data().size(); }

  QString AsString() const { return QString::fromUtf8(data()); }
  void SetAsString(const QString& text) { SetAsBytes(text.toUtf8()); }
  QByteArray AsBytes() const { return data(); }
  void SetAsBytes(const QByteArray& bytes);

  // The value to bind: null, or the bytes (BLOB) or text (CLOB).
  QVariant BindValue() const;
  // Stores a value the server returned.
  void SetOutputValue(const QVariant& value);

 protected:
  qint64 writeData(const char* data, qint64 length) override;

 private:
  TOracleSession* session_;
  VarType type_;
  bool null_ = true;
};

} // namespace ora
