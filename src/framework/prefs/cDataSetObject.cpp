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
  return field.Tag == tag && field.Kind == ora::FieldKind::Data &&
         field.DataType != TStoredField::Blob && !field.IsLogonPassword();
}

QString messageOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const ora::Exception*>(&e)) return own->message();
  return QString::fromUtf8(e.what());
}

// A value read from a store as text. Numbers and dates that are empty or do not read as their
// type leave a required field as it is and empty any other (a hand-edited file loses nothing
// else and never stops the load).
void assignStoredText(TStoredField& field, const QString& text) {
  if (field.DataType == TStoredField::String) {
    field.SetValue(text);
    return;
  }
  QVariant value;
  try {
    value = field.Convert(text.trimmed());
  } catch (const ora::EConvertError&) {
    const bool isNumber =
        field.DataType == TStoredField::Integer || field.DataType == TStoredField::Float;
    // A number that does not read keeps the row's value; a date that does not read is none.
    if (isNumber) return;
  }
  if (value.isNull() && field.Required) return;
  field.SetValue(value);
}

} // namespace

TDataSetObject::TDataSetObject(QObject* owner) : ora::TOracleDataSetEx(owner) {
  CachedUpdates = true;
  AutoEdit = false;
}

TDataSetObject::TDataSetObject(QObject* owner, ora::TOracleSession* session)
    : TDataSetObject(owner) {
  Session = session;
}

TDataSetObject::~TDataSetObject() = default;

// ---- fields ----------------------------------------------------------------------------------

TStoredField* TDataSetObject::addField(const QString& fieldName, TStoredField::Type type,
                                       int size, ora::FieldKind kind) {
  try {
    if (Active())
      throw ora::EDatabaseError(
          QStringLiteral("Неможливо додати поле '%1' до відкритого набору даних").arg(fieldName));
    if (fieldName.trimmed().isEmpty())
      throw ora::EDatabaseError(QStringLiteral("Поле не має назви"));
    if (FindField(fieldName))
      throw ora::EDatabaseError(QStringLiteral("Поле '%1' вже є в наборі даних").arg(fieldName));
    auto* field = new TStoredField(this, fieldName, type, size, kind);
    AdoptField(field);
    declared_ << field;
    return field;
  } catch (const std::exception& e) {
    klarn::ShowError(QStringLiteral("Помилка"), QStringLiteral("Помилка, при спробі додати поле"),
                     QStringLiteral("В функції AddField модуля %1 виникла помилка: \r\n ")
                             .arg(kUnit) +
                         messageOf(e));
    throw;
  }
}

TStoredField* TDataSetObject::AddField(const QString& fieldName, TStoredField::Type type,
                                       int size) {
  return addField(fieldName, type, size, ora::FieldKind::Data);
}

TStoredField* TDataSetObject::AddCalculatedField(const QString& fieldName,
                                                 TStoredField::Type type, int size) {
  return addField(fieldName, type, size, ora::FieldKind::Calculated);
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

TStoredField* TDataSetObject::FindField(const QString& fieldName) const {
  for (TStoredField* field : declared_)
    if (field->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return field;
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

void TDataSetObject::InitDataSet() {
  Close();
  CachedUpdates = true;
}

bool TDataSetObject::AssignDataSetSQL(ora::TOracleDataSetEx* dataSet, const QString& selectSql,
                                      const QString& insertSql, const QString& updateSql,
                                      const QString& deleteSql) {
  TAVN_DEVELOPER_CHECK(dataSet, QStringLiteral("AssignDataSetSQL без набору даних"));
  dataSet->SQL = QStringList{selectSql};
  dataSet->SQLInsert = insertSql;
  dataSet->SQLUpdate = updateSql;
  dataSet->SQLDelete = deleteSql;
  return true;
}

void TDataSetObject::DataSetAfterOpen(TDataSetObject*) {
  if (RecordCount() > 1)
    throw ora::Exception(QStringLiteral("Помилка в модулі %1 в процедурі DataSetAfterOpen!\n\r"
                                        "Запит повертає більше одного рядка!")
                             .arg(kUnit));
  // A value that does not read as its field's type is refused now, not read as nothing.
  for (const TStoredField* field : std::as_const(declared_)) {
    if (field->Kind != ora::FieldKind::Data) continue;
    const QVariant raw = ColumnValue(0, field);
    if (!raw.isNull()) field->Convert(raw);
  }
}

void TDataSetObject::CheckRequired() {
  for (const TStoredField* field : std::as_const(declared_))
    if (field->Required && field->Kind == ora::FieldKind::Data && field->IsNull())
      throw ECheckRequiredFields(*field);
}

void TDataSetObject::CommitUpdates() {
  Post();
  CommitCachedUpdates();
}

void TDataSetObject::CancelUpdates() {
  ora::TOracleDataSetEx::CancelUpdates();
  SetModified(false);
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
  for (TStoredField* field : std::as_const(declared_)) {
    if (!storedIn(*field, StoreIni)) continue;
    const QString& name = field->FieldName;
    bool written = false;
    if (field->IsNull() || field->DataType == TStoredField::String) {
      written = iniFile.WriteString(section, name, field->AsString());
    } else {
      switch (field->DataType) {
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
  for (TStoredField* field : std::as_const(declared_)) {
    if (!storedIn(*field, StoreIni) || !iniFile.ValueExists(section, field->FieldName)) continue;
    QString text = iniFile.ReadString(section, field->FieldName);
    if (field->DataType == TStoredField::String &&
        field->FieldName.compare(QLatin1String("PRINTER_NAME"), Qt::CaseInsensitive) == 0)
      text = GetPrinterByName(text);
    assignStoredText(*field, text);
  }
}

void TDataSetObject::writeRegistry(util::RegistryRoot root, int tag, const QString& key) {
  util::TRegistry registry(root);
  if (!registry.OpenKey(key, true)) return;
  for (TStoredField* field : std::as_const(declared_))
    if (storedIn(*field, tag)) registry.WriteString(field->FieldName, field->AsString());
}

void TDataSetObject::readRegistry(TDataSetObject& dataSet, util::RegistryRoot root, int tag,
                                  const QString& key) {
  util::TRegistry registry(root);
  if (!registry.OpenKeyReadOnly(key)) return;
  for (TStoredField* field : std::as_const(dataSet.declared_))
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
