#include "Variables.h"

#include "LOBLocator.h"
#include "OraErrors.h"

namespace ora {

namespace {

QString plainName(const QString& name) { return name.startsWith(':') ? name.mid(1) : name; }

QString key(const QString& name) { return plainName(name).toLower(); }

bool isFragment(const QVariant& value) {
  return value.metaType() == QMetaType::fromType<SqlFragment>();
}

} // namespace

VarType VarTypeToOraType(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
      return VarType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return VarType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return VarType::Date;
    case QMetaType::QByteArray:
      return VarType::Blob;
    default:
      return isFragment(value) ? VarType::Substitution : VarType::String;
  }
}

void VariableSet::DeclareVariable(const QString& name, VarType type) {
  const QString k = key(name);
  if (const auto it = index_.constFind(k); it != index_.constEnd()) {
    Variable& v = vars_[*it];
    v.type = type;
    v.value = QVariant();
    v.lob = nullptr;
    return;
  }
  index_.insert(k, vars_.size());
  vars_.append(Variable{plainName(name), type, QVariant(), nullptr});
}

void VariableSet::DeleteVariable(const QString& name) {
  const int i = VariableIndex(name);
  if (i < 0) return;
  vars_.removeAt(i);
  reindex();
}

void VariableSet::DeleteVariables() {
  vars_.clear();
  index_.clear();
}

int VariableSet::VariableIndex(const QString& name) const { return index_.value(key(name), -1); }

const VariableSet::Variable* VariableSet::FindVariable(const QString& name) const {
  const int i = VariableIndex(name);
  return i < 0 ? nullptr : &vars_[i];
}

VariableSet::Variable& VariableSet::variable(const QString& name) {
  const int i = VariableIndex(name);
  if (i < 0)
    throw Exception(QStringLiteral("Розробнику, змінну :%1 не оголошено").arg(plainName(name)));
  return vars_[i];
}

VarType VariableSet::VariableType(const QString& name) const {
  const Variable* v = FindVariable(name);
  if (!v)
    throw Exception(QStringLiteral("Розробнику, змінну :%1 не оголошено").arg(plainName(name)));
  return v->type;
}

QStringList VariableSet::Names() const {
  QStringList names;
  names.reserve(vars_.size());
  for (const Variable& v : vars_) names << v.name;
  return names;
}

void VariableSet::SetVariable(const QString& name, const QVariant& value) {
  Variable& v = variable(name);
  const bool fragment = isFragment(value);
  if (fragment && v.type != VarType::Substitution)
    throw EStatementRefused(
        QStringLiteral("Розробнику, змінна :%1 не оголошена як підстановка, тож не приймає "
                       "текст SQL")
            .arg(v.name));
  if (v.type == VarType::Substitution && !fragment && !value.isNull())
    throw EStatementRefused(
        QStringLiteral("Розробнику, підстановка :%1 приймає лише SqlFragment").arg(v.name));
  v.value = value;
}

void VariableSet::StoreOutput(const QString& name, const QVariant& value) {
  Variable& v = variable(name);
  if (v.lob)
    v.lob->SetOutputValue(value);
  else
    v.value = value;
}

QVariant VariableSet::GetVariable(const QString& name) const {
  const Variable* v = FindVariable(name);
  if (!v)
    throw Exception(QStringLiteral("Розробнику, змінну :%1 не оголошено").arg(plainName(name)));
  return v->value;
}

void VariableSet::SetComplexVariable(const QString& name, TLOBLocator* lob) {
  Variable& v = variable(name);
  if (v.type != VarType::Blob && v.type != VarType::Clob)
    throw Exception(
        QStringLiteral("Розробнику, змінна :%1 не оголошена як BLOB чи CLOB").arg(v.name));
  v.lob = lob;
}

TLOBLocator* VariableSet::GetComplexVariable(const QString& name) const {
  const Variable* v = FindVariable(name);
  return v ? v->lob : nullptr;
}

void VariableSet::CopyFrom(const VariableSet& other) {
  for (const Variable& src : other.vars_) {
    DeclareVariable(src.name, src.type);
    Variable& dst = variable(src.name);
    dst.value = src.value;
    dst.lob = src.lob;
  }
}

void VariableSet::reindex() {
  index_.clear();
  for (int i = 0; i < vars_.size(); ++i) index_.insert(vars_[i].name.toLower(), i);
}

} // namespace ora
