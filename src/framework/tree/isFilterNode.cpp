#include "isFilterNode.h"

#include <iterator>

#include <QStringList>

#include "SqlText.h"
#include "cExceptions.h"
#include "uTreeSQL.h"

namespace tree {

namespace {

QVariant bindValue(const TTreeVariableItem& item) {
  if (item.Value.isEmpty()) return {};
  if (item.IsString) return item.Value;
  bool ok = false;
  const qlonglong number = item.Value.trimmed().toLongLong(&ok);
  return ok ? QVariant(number) : QVariant(item.Value);
}

QString literal(const TTreeVariableItem& item) {
  if (item.Value.isEmpty()) return QStringLiteral("null");
  bool ok = false;
  item.Value.trimmed().toLongLong(&ok);
  if (!item.IsString && ok) return item.Value.trimmed();
  QString text = item.Value;
  text.replace(u'\'', QStringLiteral("''"));
  return u'\'' + text + u'\'';
}

} // namespace

void TTreeCondition::DeclareOn(ora::VariableSet& variables) const {
  for (const TTreeVariableItem& item : Variables) {
    const QString variable = TisFilterNode::VariableNameFor(item.FieldName);
    variables.DeclareVariable(variable, item.IsString ? ora::VarType::String
                                                      : ora::VarType::Integer);
    variables.SetVariable(variable, bindValue(item));
  }
}

QString TTreeCondition::DisplayText() const {
  QString out;
  try {
    ora::SqlLexer lexer(Text);
    for (ora::SqlToken t = lexer.next(); t.kind != ora::SqlToken::End; t = lexer.next()) {
      const auto found = t.kind == ora::SqlToken::Bind
                             ? Variables.constFind(t.name(Text).toString().toUpper())
                             : Variables.constEnd();
      out += found != Variables.constEnd() ? literal(*found) : t.text(Text).toString();
    }
  } catch (const ora::Exception&) {
    return Text;
  }
  return out;
}

QString TisFilterNode::VariableNameFor(const QString& fieldName) {
  QString name = QStringLiteral("VT_") + fieldName;
  // Names of 30 characters or more are cut, as the server's names once had to be.
  if (name.size() >= 30) name.truncate(29);
  return name;
}

QString TisFilterNode::variablesCondition(bool withOwn) const {
  const QString own = GetVariableName().toUpper();
  QStringList terms;
  for (const auto& [upperName, item] : Variables.asKeyValueRange()) {
    if (!withOwn && upperName == own) continue;
    terms << Alias + item.FieldName + QStringLiteral(" = :") + VariableNameFor(item.FieldName);
  }
  return terms.join(QStringLiteral(" and "));
}

QString TisFilterNode::hierarchyCondition() const {
  const QString table = TableSource(NodeTable);
  const QString key = CheckedColumn(NodeFieldID);
  const QString parent = CheckedColumn(ParentField);
  const QString op = IsTypeNode || NodeValue.isEmpty()
                         ? QStringLiteral("is null")
                         : QStringLiteral("= :") + GetVariableName();
  if (OneLevel) {
    return QStringLiteral(
               " %1%2 in\n"
               "    (select t.%2\n"
               "       from %3 t\n"
               "      where t.%4 %5)")
        .arg(Alias, key, table, parent, op);
  }
  // The node and its whole subtree.
  return QStringLiteral(
             " %1%2 in\n"
             "    (with recursive tree_down(node_key) as (\n"
             "       select t.%2 from %3 t where t.%2 %5\n"
             "       union\n"
             "       select c.%2 from %3 c join tree_down d on c.%4 = d.node_key)\n"
             "     select node_key from tree_down)")
      .arg(Alias, key, table, parent, op);
}

QString TisFilterNode::GetCondition() const {
  if (!IsHierarchic || (IsTypeNode && !OneLevel)) {
    QString condition = variablesCondition(true);
    if (OneLevel) {
      // A plain level of a tree that filters by one level of a hierarchy matches nothing.
      if (condition.size() >= 2) condition += QStringLiteral(" and ");
      condition += QStringLiteral(" 1=0");
    }
    return condition;
  }
  const QString others = variablesCondition(false);
  return others.isEmpty() ? hierarchyCondition()
                          : others + QStringLiteral(" and ") + hierarchyCondition();
}

QString TisFilterNode::GetSQL() const { return InsertCondition(NodeSQL, WherePos, GetCondition()); }

QString TisFilterNode::GetScopeSQL() const {
  if (IsHierarchic && IsTypeNode) return InsertCondition(NodeSQL, WherePos, variablesCondition(true));
  if (IsHierarchic) return ScopeSQL;
  if (OneLevel) return InsertCondition(NodeSQL, WherePos, variablesCondition(true));
  return GetSQL();
}

TTreeCondition TisFilterNode::GetConditionWithValues() const {
  return TTreeCondition{GetCondition(), Variables};
}

void TisFilterNode::SetFilterValue(const QString& value) {
  FilterValue = value;
  if (!IsTypeNode || IsHierarchic) {
    const QString name = GetVariableName();
    const auto found = Variables.find(name.toUpper());
    if (found != Variables.end()) {
      TAVN_DEVELOPER_CHECK(IsHierarchic,
                           QStringLiteral("Пресечена попытка второй раз добавить переменную на "
                                          "позиции #%1: %2 = %3")
                               .arg(std::distance(Variables.begin(), found))
                               .arg(NodeFieldID, value));
      found->Value = value;
    } else {
      Variables.insert(name.toUpper(), TTreeVariableItem{value, NodeFieldID, IsStringKey});
    }
  }
  if (!IsTypeNode) rebuildKey();
}

void TisFilterNode::rebuildKey() {
  if (Variables.isEmpty()) {
    Key = QStringLiteral("@");
    return;
  }
  QString key;
  for (const TTreeVariableItem& item : std::as_const(Variables))
    key += VariableNameFor(item.FieldName) + u'=' + item.Value + u';';
  Key = key;
}

void TisFilterNode::InheritVariables(const TisFilterNode& parent) {
  TAVN_DEVELOPER_CHECK(Variables.isEmpty(),
                       QStringLiteral("Попытка установить значения уже не  пустому списку "
                                      "переменных фильтр-ноды"));
  Variables = parent.Variables;
}

void TisFilterNode::CopyFrom(const TisFilterNode& source, const QString& sourceScope) {
  NodeTypeID = source.NodeTypeID;
  NodeText = source.NodeText;
  NodeFieldID = source.NodeFieldID;
  NodeField = source.NodeField;
  IsTypeNode = source.IsTypeNode;
  IsStringKey = source.IsStringKey;
  NodeTable = source.NodeTable;
  OptimizeMethod = source.OptimizeMethod;
  IsHierarchic = source.IsHierarchic;
  OneLevel = source.OneLevel;
  ParentField = source.ParentField;
  ImageIndex = source.ImageIndex;
  InheritVariables(source);
  Key = source.Key;
  NodeSQL = source.NodeSQL;
  WherePos = source.WherePos;
  ScopeSQL = sourceScope;
}

} // namespace tree
