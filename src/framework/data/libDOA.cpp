#include "libDOA.h"

#include "OraErrors.h"

bool IsOraErrorText(const QString& text) { return text.startsWith(QLatin1StringView("ORA-")); }

QString GetOraExceptMessage(const QString& text) {
  if (!IsOraErrorText(text))
    throw ora::Exception(
        QStringLiteral("Помилка функції GetOraExceptMessage модуля libDOA.\n\r"
                       "Даний текст повідомлення не належить помилці сервера "
                       "бази даних!"));
  QString message = text.mid(11);
  const int next = message.indexOf(QLatin1StringView("ORA-"));
  if (next > 0) message = message.left(next - 1);
  return message;
}
