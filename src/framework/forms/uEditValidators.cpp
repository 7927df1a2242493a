#include "uEditValidators.h"

#include <QLineEdit>

#include "libDialogs.h"
#include "uCp1251.h"
#include "uForms.h"
#include "uString.h"
#include "uUtils.h"

namespace forms {

TCharSet CharSetOf(const QString& characters) {
  TCharSet set;
  for (const QChar c : characters) {
    const int b = util::Cp1251Byte(c);
    if (b >= 0) set.set(size_t(b));
  }
  return set;
}

TCharSet DigitSet() { return CharSetOf(QStringLiteral("0123456789")); }

namespace {

bool fail(QLineEdit* edit, const QString& message) {
  klarn::MessageDlg(message, klarn::mtError, {klarn::mbOK});
  FocusControlOnPage(edit);
  return false;
}

} // namespace

bool ValidateEditChars(QLineEdit* edit, const TCharSet& allowed, int length,
                       const QString& message, bool exactLength) {
  const QString text = edit->text();
  if (text.isEmpty()) return true;
  bool ok = true;
  for (const QChar c : text) {
    const int b = util::Cp1251Byte(c);
    if (b < 0 || !allowed.test(size_t(b))) {
      ok = false;
      break;
    }
  }
  if (ok && exactLength && length > 0 && text.size() != length) ok = false;
  return ok || fail(edit, message);
}

bool ValidateEditRange(QLineEdit* edit, double minimum, double maximum) {
  const QString text = edit->text();
  if (text.isEmpty()) return true;
  if (util::IsFloatInRange(text, maximum, minimum)) return true;
  return fail(edit, QString("Введене значення має бути в діапазоні від \"%1\" до \"%2\"")
                        .arg(util::FloatToStr(minimum), util::FloatToStr(maximum)));
}

} // namespace forms
