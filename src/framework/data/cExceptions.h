#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "OraErrors.h"

// The program's exception classes.

// A database error with the Oracle text and number (the layer's class).
using ora::TOracleErrorEx;

// An error whose text is already a sentence for the user: shown as it stands.
class EUkrException : public ora::Exception {
 public:
  using ora::Exception::Exception;
};

// A required field left empty. Making it shows "Поле "<name>" не заповнене" at once; it is a
// silent abort, so no handler shows it again.
class ECheckRequiredFields : public ora::EAbort {
 public:
  explicit ECheckRequiredFields(const QString& fieldName);
  // From a field: its display label, or its name when it has none.
  template <typename Field>
  requires requires(const Field& f) { f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel; }
  explicit ECheckRequiredFields(const Field& field)
      : ECheckRequiredFields(field.DisplayLabel.isEmpty() ? field.FieldName : field.DisplayLabel) {
  }
};

// An invalid date typed into a calendar control. When the editor is given and has a "date"
// property, the error handler puts today's date into it.
class ECalendarError : public ora::Exception {
 public:
  explicit ECalendarError(QObject* editor = nullptr);
  QObject* editor() const { return editor_; }

 private:
  QPointer<QObject> editor_;
};

// A consistency check for programmers failed: a wrong list in a form, not a user's error. The
// text begins "Розробнику, " and names the source file and line.
class EAssertionFailed : public ora::Exception {
 public:
  EAssertionFailed(const QString& text, const char* file, int line);
};

#define TAVN_DEVELOPER_CHECK(condition, text)                             \
  do {                                                                    \
    if (!(condition)) throw EAssertionFailed((text), __FILE__, __LINE__); \
  } while (0)
