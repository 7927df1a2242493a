#include "cDataSetObject.h"

#include <QFileInfo>
#include <QPrinterInfo>

#include "OraErrors.h"
#include "OracleQuery.h"
#include "cExceptions.h"
#include "libErrorDlg.h"
#include "uIniFile.h"
#include "uRegistry.h"

namespace prefs {

namespace {

const QString kUnit = QStringLiteral("cDataSetObject");

bool storedIn(const TStoredField& field, int tag) {
  return field.Tag == tag && field.DataType() != TStoredField::Blob && !field.IsLogonPassword();
}

QString messageOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

// A value read from a store as text. Numbers and dates that are empty or do not read as their
// type leave a required field as it is and empty any other (a hand-edited file loses nothing
// else and never stops the load).
void assignStoredText(TStoredField& field, const QString& text) {
  if (field.DataType() == TStoredField::String) {
    field.SetValue(text);
    return;
  }
  QVariant value;
  try {
    value = field.Converted(text.trimmed());
  } catch (const ora::EConvertError&) {
    const bool isNumber = field.DataType() == TStoredField::Integer ||
                          field.DataType() == TStoredField::Float;
    // A number that does not read keeps the row's value; a date that does not read is none.
    if (isNumber) return;
  }
  if (value.isNull() && field.Required) return;
  field.SetValue(value);
}

[[noreturn]] void closedDataSet() {
  throw ora::EDatabaseError(
      QStringLiteral("Неможливо виконати цю операцію із закритим набором даних"));
}

} // namespace

TDataSetObject::TDataSetObject(QObject* owner) : QObject(owner) {}

TDataSetObject::TDataSetObject(QObject* owner, ora::TOracleSession* session)
    : TDataSetObject(owner) {
  Session = session;
}

TDataSetObject::~TDataSetObject() = default;

// ---- fields ----------------------------------------------------------------------------------

TStoredField* TDataSetObject::AddField(const QString& fieldName, TStoredField::Type type,
                                       int size) {
  try {
    if (Active())
      throw ora::EDatabaseError(
          QStringLiteral("Неможливо додати поле '%1' до відкритого набору даних").arg(fieldName));
    if (fieldName.trimmed().isEmpty())
      throw ora::EDatabaseError(QStringLiteral("Поле не має назви"));
    if (FindField(fieldName))
      throw ora::EDatabaseError(QStringLiteral("Поле '%1' вже є в наборі даних").arg(fieldName));
    fields_.push_back(std::make_unique<TStoredField>(this, fieldName, type, size));
    return fields_.back().get();
  } catch (const std::exception& e) {
    klarn::ShowError(QStringLiteral("Помилка"), QStringLiteral("Помилка, при спробі додати поле"),
                     QStringLiteral("В функції AddField модуля %1 виникла помилка: \r\n ")
                             .arg(kUnit) +
                         messageOf(e));
    throw;
  }
}

TStoredField* TDataSetObject::AddStringField(const QString& fieldName, int size) {
  return AddField(fieldName, TStoredField::String, size);
}

TStoredField* TDataSetObject::AddIntegerField(const QString& fieldName) {
  return AddField(fieldName, TStoredField::Integer, 0);
}

TStoredField* TDataSetObject::AddFloatField(const QString& fieldName) {
  return AddField(fieldName, TStoredField::Float, 0);
}

TStoredField* TDataSetObject::AddDateTimeField(const QString& fieldName) {
  return AddField(fieldName, TStoredField::DateTime, 0);
}

TStoredField* TDataSetObject::AddBlobField(const QString& fieldName) {
  return AddField(fieldName, TStoredField::Blob, 0);
}

QList<TStoredField*> TDataSetObject::Fields() const {
  QList<TStoredField*> list;
  for (const auto& field : fields_) list << field.get();
  return list;
}

TStoredField* TDataSetObject::FindField(const QString& fieldName) const {
  for (const auto& field : fields_)
    if (field->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TStoredField* TDataSetObject::FieldByName(const QString& fieldName) const {
  if (TStoredField* field = FindField(fieldName)) return field;
  throw ora::EDatabaseError(QStringLiteral("Поле '%1' не знайдено").arg(fieldName));
}

void TDataSetObject::SetRequiredFields(const QList<TStoredField*>& fields,
                                       const QStringList& captions) {
  if (fields.size() != captions.size()) {
    klarn::ShowError(QStringLiteral("Помилка"),
                     QStringLiteral("Кількість полів не співпадає з кількістю строк!"),
                     QStringLiteral("В функції SetRequiredFields модуля %1 виникла помилка: \r\n ")
                         .arg(kUnit));
    return;
  }
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (!fields[i]) continue;
    fields[i]->Required = true;
    fields[i]->DisplayLabel = captions[i];
  }
}

// ---- the row ---------------------------------------------------------------------------------

void TDataSetObject::InitDataSet() { Close(); }

void TDataSetObject::Open() {
  if (Active()) return;
  TAVN_DEVELOPER_CHECK(Session, QStringLiteral("набір даних %1 не має сесії").arg(objectName()));
  ora::TOracleQuery query(Session);
  query.SQL = SQL;
  query.CopyFrom(*this);
  query.Execute();
  const ora::ResultSet& result = query.Result();
  try {
    rowCount_ = result.rowCount();
    hasRow_ = hadRow_ = rowCount_ > 0;
    for (const auto& field : fields_) {
      const int column = result.columnIndex(field->FieldName);
      if (column < 0)
        throw ora::EDatabaseError(
            QStringLiteral("Поле '%1' не знайдено в запиті").arg(field->FieldName));
      field->value_ = hasRow_ ? field->Converted(result.value(0, column)) : QVariant();
      field->old_ = field->value_;
    }
    state_ = dsBrowse;
    SetModified(false);
    DataSetAfterOpen(this);
  } catch (...) {
    Close();
    throw;
  }
}

void TDataSetObject::DataSetAfterOpen(TDataSetObject* dataSet) {
  if (RecordCount() > 1)
    throw ora::Exception(QStringLiteral("Помилка в модулі %1 в процедурі DataSetAfterOpen!\n\r"
                                        "Запит повертає більше одного рядка!")
                             .arg(kUnit));
  if (AfterOpen) AfterOpen(dataSet);
}

void TDataSetObject::Close() {
  state_ = dsInactive;
  hasRow_ = hadRow_ = rowBeforeEdit_ = false;
  rowCount_ = 0;
  for (const auto& field : fields_) field->value_ = field->old_ = field->backup_ = QVariant();
  SetModified(false);
}

void TDataSetObject::Edit() {
  if (!Active()) closedDataSet();
  if (state_ != dsBrowse) return;
  rowBeforeEdit_ = hasRow_;
  for (const auto& field : fields_) field->backup_ = field->value_;
  state_ = hasRow_ ? dsEdit : dsInsert;
}

void TDataSetObject::Post() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  for (const auto& field : fields_)
    if (field->Required && field->IsNull()) throw ECheckRequiredFields(*field);
  hasRow_ = true;
  state_ = dsBrowse;
}

void TDataSetObject::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  for (const auto& field : fields_) field->value_ = field->backup_;
  hasRow_ = rowBeforeEdit_;
  state_ = dsBrowse;
}

void TDataSetObject::Delete() {
  if (!Active()) closedDataSet();
  if (BeforeDelete) BeforeDelete(this);
  Cancel();
  if (!hasRow_) return;
  hasRow_ = false;
  for (const auto& field : fields_) field->value_ = QVariant();
  SetModified(true);
}

void TDataSetObject::CommitUpdates() {
  Post();
  for (const auto& field : fields_) field->old_ = field->value_;
  hadRow_ = hasRow_;
}

void TDataSetObject::CancelUpdates() {
  Cancel();
  for (const auto& field : fields_) field->value_ = field->old_;
  hasRow_ = hadRow_;
  SetModified(false);
}

void TDataSetObject::SetModified(bool modified) {
  if (modified_ == modified) return;
  modified_ = modified;
  emit IsModifiedChange(this);
}

void TDataSetObject::storeValue(TStoredField* field, const QVariant& value) {
  if (state_ != dsEdit && state_ != dsInsert)
    throw ora::EDatabaseError(QStringLiteral("Набір даних не в режимі редагування чи вставки"));
  if (field->value_ == value) return;
  field->value_ = value;
  SetModified(true);
}

// ---- stores ----------------------------------------------------------------------------------

bool TDataSetObject::IsReadOnlyFile(const QString& fileName) {
  const QFileInfo info(fileName);
  constexpr auto anyWrite =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
  return info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite));
}

void TDataSetObject::WriteToIni(const QString& section, util::TIniFile& iniFile) {
  if (IsReadOnlyFile(iniFile.FileName())) return;
  for (const auto& field : fields_) {
    if (!storedIn(*field, StoreIni)) continue;
    const QString& name = field->FieldName;
    bool written = false;
    if (field->IsNull() || field->DataType() == TStoredField::String) {
      written = iniFile.WriteString(section, name, field->AsString());
    } else {
      switch (field->DataType()) {
        case TStoredField::Integer:
          written = iniFile.WriteInteger(section, name, field->AsInteger());
          break;
        case TStoredField::Float:
          written = iniFile.WriteFloat(section, name, field->AsFloat());
          break;
        case TStoredField::Date:
          written = iniFile.WriteDate(section, name, field->Value().toDate());
          break;
        default:
          written = iniFile.WriteDateTime(section, name, field->AsDateTime());
          break;
      }
    }
    if (!written)
      throw ora::Exception(
          QStringLiteral("Не вдалося записати налаштування до файлу %1").arg(iniFile.FileName()));
  }
}

void TDataSetObject::ReadFromIni(const QString& section, const util::TIniFile& iniFile) {
  for (const auto& field : fields_) {
    if (!storedIn(*field, StoreIni) || !iniFile.ValueExists(section, field->FieldName)) continue;
    QString text = iniFile.ReadString(section, field->FieldName);
    if (field->DataType() == TStoredField::String &&
        field->FieldName.compare(QLatin1String("PRINTER_NAME"), Qt::CaseInsensitive) == 0)
      text = GetPrinterByName(text);
    assignStoredText(*field, text);
  }
}

void TDataSetObject::writeRegistry(util::RegistryRoot root, int tag, const QString& key) {
  util::TRegistry registry(root);
  if (!registry.OpenKey(key, true)) return;
  for (const auto& field : fields_)
    if (storedIn(*field, tag)) registry.WriteString(field->FieldName, field->AsString());
}

void TDataSetObject::readRegistry(TDataSetObject& dataSet, util::RegistryRoot root, int tag,
                                  const QString& key) {
  util::TRegistry registry(root);
  if (!registry.OpenKeyReadOnly(key)) return;
  for (const auto& field : dataSet.fields_)
    if (storedIn(*field, tag) && registry.ValueExists(field->FieldName))
      assignStoredText(*field, registry.ReadString(field->FieldName));
}

void TDataSetObject::WriteToUserRegistry(const QString& key) {
  writeRegistry(util::HKEY_CURRENT_USER, StoreUserRegistry, key);
}

void TDataSetObject::WriteToMachineRegistry(const QString& key) {
  writeRegistry(util::HKEY_LOCAL_MACHINE, StoreMachineRegistry, key);
}

void TDataSetObject::ReadFromUserRegistry(TDataSetObject& dataSet, const QString& key) {
  readRegistry(dataSet, util::HKEY_CURRENT_USER, StoreUserRegistry, key);
}

void TDataSetObject::ReadFromMachineRegistry(TDataSetObject& dataSet, const QString& key) {
  readRegistry(dataSet, util::HKEY_LOCAL_MACHINE, StoreMachineRegistry, key);
}

QString TDataSetObject::GetPrinterByName(const QString& name) const {
  const QStringList printers = InstalledPrinterNames();
  if (printers.contains(name)) return name;
  return printers.value(0);
}

QStringList TDataSetObject::InstalledPrinterNames() const {
  return QPrinterInfo::availablePrinterNames();
}

} // namespace prefs
