#include "cPreference.h"

#include <QMap>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "libDialogs.h"
#include "uIniFile.h"
#include "uRegistry.h"

namespace prefs {

namespace {

[[noreturn]] void paramNotFound(const QString& name) {
  throw ParamNotFoundException(QStringLiteral("Параметр: %1 не знайдено").arg(name));
}

// The letters "i" of "зовнiшнього", "збереженi" and "директорiї" are Latin, as the program
// has always shown this text.
const QString kIniNotWritten = QStringLiteral(
    "Налаштування зовнiшнього вигляду не збереженi.\r\n"
    "Ви не маєте права на запис до директорiї програми.");

const QString kConnectionLost = QStringLiteral("Підключення скасовано. Програму буде закрито");

} // namespace

TPreference::TPreference(ora::TOracleSession* session, const QString& iniName,
                         const QString& registryName)
    : TDataSetObject(nullptr, session),
      iniName_(iniName),
      registryName_(registryName),
      registryBase_(util::ProgramRegistryKey(iniName)),
      iniFileName_(util::IniFileName(iniName)) {}

TPreference::~TPreference() = default;

void TPreference::Initialize() {
  InitDataSet();
  CreateFields();
  SetDefaultSQL();
  BeforeDelete = [](ora::TOracleDataSet*) {
    TAVN_DEVELOPER_CHECK(false, QStringLiteral("Спроба видалення з датасета налаштувань"));
  };
}

QString TPreference::PreferenceKey() const {
  return util::ProgramRegistryKey(registryName_) + QStringLiteral("Preference");
}

void TPreference::SetDefaultSQL() {
  SQL = QStringList{QStringLiteral(
      "select trunc(16) as icon_size, 1 as show_tip_at_startup, 1 as last_tip_number, "
      "15780518 as cl_grid_streak, 33023 as cl_footer, 16711680 as cl_splitter, "
      "user as user_name, 'D:\\' as excel_directory, rowid from dual ")};
}

void TPreference::CreateFields() {
  AddFloatField(QStringLiteral("ICON_SIZE"))->Tag = StoreIni;
  AddFloatField(QStringLiteral("CL_GRID_STREAK"))->Tag = StoreIni;
  AddFloatField(QStringLiteral("CL_FOOTER"))->Tag = StoreIni;
  AddFloatField(QStringLiteral("CL_SPLITTER"))->Tag = StoreIni;
  // As long as the server's role names, so that the name is never cut.
  AddStringField(QStringLiteral("USER_NAME"), 63)->Tag = StoreNone;
  AddFloatField(QStringLiteral("SHOW_TIP_AT_STARTUP"))->Tag = StoreIni;
  AddFloatField(QStringLiteral("LAST_TIP_NUMBER"))->Tag = StoreIni;
  AddStringField(QStringLiteral("EXCEL_DIRECTORY"), 256)->Tag = StoreIni;
}

// ---- load and save ---------------------------------------------------------------------------

void TPreference::overlayLocalStores() {
  Edit();
  ReadFromMachineRegistry(*this, PreferenceKey());
  ReadFromUserRegistry(*this, PreferenceKey());
  ReadFromIni(IniSection, util::TIniFile(iniFileName_));
  Post();
  SetModified(false);
}

void TPreference::LoadSettings() {
  Close();
  Open();
  overlayLocalStores();
  LoadUserRoles();
  LoadAdminAccess();
}

void TPreference::ReloadLocalSettings() { overlayLocalStores(); }

void TPreference::ReloadServerSettings() {
  if (!Session || !Session->Connected() || IsModified()) return;
  Close();
  Open();
  overlayLocalStores();
}

void TPreference::SaveSettings(bool commit) {
  if (!Session || !Session->CheckConnection(false)) return;
  Post();
  const bool transactionWasOpen = Session->InTransaction();
  try {
    SaveGlobalSettings();
    if (commit && Session->Connected()) {
      Session->Commit();
      CommitUpdates();
    }
  } catch (const ora::EOracleError& e) {
    if (!ora::IsConnectionLostCode(e.ErrorCode())) {
      undoServerSave(transactionWasOpen);
      throw;
    }
    klarn::MessageDlg(kConnectionLost, klarn::mtError, {klarn::mbOK}, 0);
    writeLocalStores();
    return;
  } catch (...) {
    undoServerSave(transactionWasOpen);
    throw;
  }
  // Without the commit the server may still refuse the caller's transaction: the caller
  // writes the local values once it has committed.
  if (commit) writeLocalStores();
}

void TPreference::WriteLocalSettings() {
  // As SaveSettings: without a connection nothing of the save is kept.
  if (!Session || !Session->Connected()) return;
  writeLocalStores();
}

// A save that fails passes its error on, but the settings it had already sent must not wait in
// the transaction for some later commit to keep half of the save. A transaction that was open
// before the save belongs to its opener.
void TPreference::undoServerSave(bool transactionWasOpen) {
  if (transactionWasOpen || !Session->InTransaction()) return;
  try {
    Session->Rollback();
  } catch (const ora::Exception&) {
    // The error that stopped the save is the one the caller must see.
  }
}

void TPreference::writeLocalStores() {
  // A record that was never read holds no values worth keeping.
  if (!Active()) return;
  WriteToMachineRegistry(PreferenceKey());
  WriteToUserRegistry(PreferenceKey());
  try {
    util::TIniFile iniFile(iniFileName_);
    WriteToIni(IniSection, iniFile);
  } catch (const ora::Exception&) {
    if (iniWarningShown_) return;
    iniWarningShown_ = true;
    klarn::MessageDlg(kIniNotWritten, klarn::mtError, {klarn::mbOK}, 0);
  }
}

void TPreference::SaveGlobalSettings() {
  if (!isAdministrator_) return;
  // The versions as read or last accepted ("ID=version;..."), never those of a save that failed.
  TStoredField* versionsField = FindField(QStringLiteral("SETTING_VERSIONS"));
  QMap<QString, QString> versions;
  if (versionsField) {
    for (const QString& pair :
         versionsField->OldValue().toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const qsizetype equals = pair.indexOf(QLatin1Char('='));
      if (equals > 0) versions.insert(pair.left(equals), pair.mid(equals + 1));
    }
  }
  ora::TOracleQuery query(Session);
  query.SQL = QStringList{QStringLiteral(
      "begin pck_admin.change_global_preferences(i_setting_id => :setting_id, "
      "i_setting_value => :setting_value, i_row_version => :row_version, "
      "o_row_version => :new_version); end; ")};
  query.DeclareVariable(QStringLiteral("setting_value"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("SETTING_ID"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("row_version"), ora::VarType::String);
  query.DeclareVariable(QStringLiteral("new_version"), ora::VarType::String);
  bool written = false;
  for (TStoredField* field : Fields()) {
    if (field->Tag != StoreServer || field->IsLogonPassword()) continue;
    if (field->Value() == field->OldValue()) continue;
    const QString id = field->FieldName.toUpper();
    query.SetVariable(QStringLiteral("setting_value"), field->AsString());
    query.SetVariable(QStringLiteral("SETTING_ID"), id);
    query.SetVariable(QStringLiteral("row_version"), versions.value(id));
    query.Execute();
    versions.insert(id, query.GetVariable(QStringLiteral("new_version")).toString());
    written = true;
  }
  if (!versionsField || !written) return;
  QStringList pairs;
  for (auto it = versions.cbegin(); it != versions.cend(); ++it) pairs << it.key() + '=' + it.value();
  Edit();
  versionsField->SetValue(pairs.join(QLatin1Char(';')));
  Post();
}

// ---- roles -----------------------------------------------------------------------------------

void TPreference::LoadUserRoles() {
  roles_.clear();
  ora::TOracleQuery query(Session);
  query.SQL = QStringList{QStringLiteral("select role from session_roles")};
  for (query.Execute(); !query.Eof(); query.Next())
    roles_ << query.Field(QStringLiteral("ROLE")).toString();
}

void TPreference::LoadAdminAccess() {
  SetIsAdministrator(HasRoleLike({QStringLiteral("um_%1_admin").arg(registryName_)}));
}

bool TPreference::HasAnyRole(const QStringList& names) const {
  for (const QString& name : names)
    if (roles_.contains(name.toUpper())) return true;
  return false;
}

bool TPreference::HasRoleLike(const QStringList& beginnings) const {
  for (const QString& beginning : beginnings)
    for (const QString& role : roles_)
      if (role.startsWith(beginning.toUpper())) return true;
  return false;
}

// ---- values ----------------------------------------------------------------------------------

void TPreference::SetIconSize(int size) {
  if (size != 24) size = 16;
  const int oldSize = GetIconSize();
  if (oldSize == size) return;
  Edit();
  FieldByName(QStringLiteral("ICON_SIZE"))->SetValue(size);
  Post();
  emit ImagesSizeChange(oldSize, size);
}

QString TPreference::GetUserName() const { return GetStrParamByName(QStringLiteral("USER_NAME")); }

int TPreference::GetIconSize() const {
  return GetParamField(QStringLiteral("ICON_SIZE"))->AsInteger();
}

TStoredField* TPreference::GetParamField(const TDataSetObject& dataSet, const QString& name) {
  TStoredField* field = dataSet.FindField(name);
  if (!field) paramNotFound(name);
  return field;
}

int TPreference::GetIntParamByNam(const TDataSetObject& dataSet, const QString& name) {
  const TStoredField* field = GetParamField(dataSet, name);
  if (field->IsNull())
    throw EIncompatibeType(
        QStringLiteral("В функції GetIntParamByNam модуля cPreference виникла помилка: \r\n ") +
        QStringLiteral("Значення параметру '%1', не відповідає типу Integer").arg(name));
  return field->AsInteger();
}

void TPreference::SetIntParamByName(TDataSetObject& dataSet, const QString& name, int value) {
  TStoredField* field = GetParamField(dataSet, name);
  dataSet.Edit();
  field->SetValue(value);
}

double TPreference::GetFloatParamByName(const TDataSetObject& dataSet, const QString& name) {
  return GetParamField(dataSet, name)->AsFloat();
}

QString TPreference::GetStrParamByName(const TDataSetObject& dataSet, const QString& name) {
  return GetParamField(dataSet, name)->AsString();
}

void TPreference::SetStrParamByName(TDataSetObject& dataSet, const QString& name,
                                    const QString& value) {
  TStoredField* field = GetParamField(dataSet, name);
  dataSet.Edit();
  field->SetValue(value);
}

bool TPreference::GetBoolParamByName(const TDataSetObject& dataSet, const QString& name) {
  const TStoredField* field = dataSet.FindField(name);
  if (!field) return false;
  switch (field->DataType) {
    case ora::FieldType::Integer:
    case ora::FieldType::Float:
      return !field->IsNull() && field->AsFloat() == 1;
    case ora::FieldType::String: {
      bool ok = false;
      const int number = field->AsString().trimmed().toInt(&ok);
      if (!ok) throw ParamNotFoundException(QStringLiteral("Порожній параметр %1").arg(name));
      return number == 1;
    }
    default:
      paramNotFound(name);
  }
}

} // namespace prefs
