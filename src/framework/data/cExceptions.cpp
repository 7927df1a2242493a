#include "cExceptions.h"

#include <QFileInfo>

#include "libDialogs.h"

ECheckRequiredFields::ECheckRequiredFields(const QString& fieldName)
    : ora::EAbort(QStringLiteral("Поле \"%1\" не заповнене").arg(fieldName)) {
  klarn::MessageDlg(message(), klarn::mtError, {klarn::mbOK});
}

ECalendarError::ECalendarError(QObject* editor)
    : ora::Exception(QStringLiteral("Введено невірне значення дати")), editor_(editor) {}

EAssertionFailed::EAssertionFailed(const QString& text, const char* file, int line)
    : ora::Exception(QStringLiteral("%1 (%2, рядок %3)")
                         .arg(text, QFileInfo(QString::fromUtf8(file)).fileName())
                         .arg(line)) {}
