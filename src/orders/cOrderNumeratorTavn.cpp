#include "cOrderNumeratorTavn.h"

#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "libDOA.h"
#include "libErrorDlg.h"
#include "uOraExceptions.h"
#include "uRecordKey.h"
#include "uUtils.h"

namespace orders {

qint64 CharPositionsToBits(qint64 /*previous*/, const QString& text, QChar character) {
  qint64 bits = 0;
  // A mask holds at most 50 characters; places past the 63rd cannot be told in the field.
  for (int position = PosFromIndex(QString(character), text, 1); position > 0 && position <= 63;
       position = PosFromIndex(QString(character), text, position + 1))
    bits |= qint64(1) << (position - 1);
  return bits;
}

int PosFromIndex(const QString& pattern, const QString& text, int index) {
  if (pattern.isEmpty() || index < 1 || index > text.size()) return 0;
  return int(text.indexOf(pattern, index - 1)) + 1;
}

QString RemoveAllChars(const QString& text, QChar character) {
  QString result = text;
  result.remove(character);
  return result;
}

QString InsertCharAt(int index, const QString& text, QChar character) {
  QString result = text;
  result.insert(qBound(0, index - 1, int(text.size())), character);
  return result;
}

TOrderNumeratorTavn::TOrderNumeratorTavn(const QString& numeratorId,
                                         ora::TOracleDataSetEx* numerator,
                                         ora::TOracleDataSetEx* reservedNumbers)
    : numeratorId_(numeratorId.left(12)), numerator_(numerator), reserved_(reservedNumbers) {}

void TOrderNumeratorTavn::Load() {
  for (ora::TOracleDataSetEx* ds : {numerator_, reserved_}) {
    if (ds->Active()) ds->Close();
    ds->DeclareVariable("order_numerator_id", ora::VarType::String);
    ds->SetVariable("order_numerator_id", numeratorId_.isEmpty() ? QVariant() : numeratorId_);
  }
  numerator_->Open();
  if (numerator_->Active()) reserved_->Open();
  if (numeratorId_.isEmpty()) {
    numerator_->Insert();
    numeratorId_ = tavn::GenerateRecordKey(12);
    numerator_->FieldByName("ORDER_NUMERATOR_ID")->SetValue(numeratorId_);
    numerator_->FieldByName("IS_USED")->SetValue(1);
  }
}

void TOrderNumeratorTavn::InitReservedNumber() {
  if (!reserved_->Active() || reserved_->state() != ora::TOracleDataSet::dsInsert) return;
  reserved_->FieldByName("RESERVED_NUMBER_ID")->SetValue(tavn::GenerateRecordKey(12));
  reserved_->FieldByName("ORDER_NUMERATOR_ID")->SetValue(numeratorId_);
}

bool TOrderNumeratorTavn::Save() {
  for (ora::TOracleDataSetEx* ds : {numerator_, reserved_})
    if (ds->state() == ora::TOracleDataSet::dsEdit || ds->state() == ora::TOracleDataSet::dsInsert)
      ds->Post();
  try {
    ApplyDataSetUpdates({numerator_, reserved_}, true, true);
  } catch (const ora::EOracleError& e) {
    // Another user's save meanwhile, a lock held too long: told in the program's words.
    if (HandleCommonExceptions(nullptr, e)) return false;
    klarn::ShowError("Помилка",
                     QString("При збереженні нумератора \"%1\" відбувся збій.\r\nДані не були "
                             "збережені.")
                         .arg(numerator_->FieldByName("ORDER_NUMERATOR_NAME")->AsString()),
                     util::GetOraErrorText(e.message()));
    return false;
  }
  return true;
}

} // namespace orders
