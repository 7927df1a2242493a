#include "uTreeSQL.h"

#include <QRegularExpression>

#include "OraErrors.h"
#include "SqlText.h"
#include "cExceptions.h"
#include "isFilterNode.h"

using ora::SqlLexer;
using ora::SqlToken;

namespace tree {

namespace {

const QRegularExpression& plainName() {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  return re;
}

const QRegularExpression& tableName() {
  static const QRegularExpression re(
      QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)?$"));
  return re;
}

// Words that end a where clause at its own level.
bool endsWhereClause(const QString& sql, const SqlToken& t) {
  static const char* const words[] = {"group",  "order", "having",    "limit",  "offset",
                                      "fetch",  "for",   "window",    "union",  "intersect",
                                      "except", "returning"};
  if (t.kind != SqlToken::Word) return false;
  for (const char* word : words)
    if (t.isWord(sql, QLatin1StringView(word))) return true;
  return false;
}

// The operator of a hierarchy step: the roots for a type node or a node without value, else
// the node's own value.
QString hierarchyOperator(const TisFilterNode& node) {
  if (node.IsTypeNode || node.NodeValue.isEmpty()) return QStringLiteral("is null");
  return QStringLiteral("= :") + node.GetVariableName();
}

} // namespace

QString WrapNodeSQL(const QString& sql, const QString& alias) {
  const QString text = sql.trimmed();
  if (text.size() > 15 && text.startsWith(QLatin1StringView("select * from ("), Qt::CaseInsensitive) &&
      text.endsWith(u')'))
    return text;
  QString name = alias.trimmed();
  if (name.endsWith(u'.')) name.chop(1);
  if (name.isEmpty()) name = QString::fromLatin1(kDefaultNodeAlias);
  return QStringLiteral("select * from (\n%1\n) %2").arg(text, name);
}

QString TableSource(const QString& nodeTable) {
  const QString text = nodeTable.trimmed();
  if (tableName().match(text).hasMatch()) return text;
  return QStringLiteral("(\n%1\n)").arg(text);
}

QString CheckedColumn(const QString& name) {
  const QString text = name.trimmed();
  TAVN_DEVELOPER_CHECK(plainName().match(text).hasMatch(),
                       QStringLiteral("Розробнику, у метаданих дерева назва стовпця \"%1\" "
                                      "не є простою назвою")
                           .arg(name));
  return text;
}

int FindTopLevelWhere(const QString& sql, bool* balanced) {
  int depth = 0;
  int opened = 0;
  int closed = 0;
  int found = 0;
  bool complete = true;
  try {
    SqlLexer lexer(sql);
    for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
      if (t.isOperator(sql, QLatin1StringView("("))) {
        ++opened;
        ++depth;
      } else if (t.isOperator(sql, QLatin1StringView(")"))) {
        ++closed;
        --depth;
      } else if (found == 0 && depth == 0 && t.isWord(sql, QLatin1StringView("where"))) {
        found = t.pos + 1;
      }
    }
  } catch (const ora::EOracleError&) {
    complete = false; // a quote or comment left open
  }
  if (balanced) *balanced = complete && opened == closed;
  return found;
}

QString InsertCondition(const QString& sql, int wherePos, const QString& condition) {
  if (condition.isEmpty()) return sql;
  if (wherePos <= 0) return sql + QStringLiteral(" where ") + condition;
  const int clauseStart = wherePos - 1 + 5;
  int clauseEnd = int(sql.size());
  try {
    int depth = 0;
    const QString rest = sql.mid(clauseStart);
    SqlLexer lexer(rest);
    for (SqlToken t = lexer.next(); t.kind != SqlToken::End; t = lexer.next()) {
      if (t.isOperator(rest, QLatin1StringView("("))) {
        ++depth;
      } else if (t.isOperator(rest, QLatin1StringView(")"))) {
        if (--depth < 0) {
          clauseEnd = clauseStart + t.pos;
          break;
        }
      } else if (depth == 0 && (endsWhereClause(rest, t) ||
                                t.isOperator(rest, QLatin1StringView(";")))) {
        clauseEnd = clauseStart + t.pos;
        break;
      }
    }
  } catch (const ora::EOracleError&) {
    // A text the lexer cannot read keeps its whole rest as the old clause.
  }
  // The old clause stays whole in parentheses, so an "or" in it cannot reach past the node's
  // condition; a line break closes a line comment it may end with.
  QString result = sql.left(clauseStart) + u' ' + condition + QStringLiteral(" and (") +
                   sql.mid(clauseStart, clauseEnd - clauseStart).trimmed() +
                   QStringLiteral("\n)");
  if (clauseEnd < sql.size()) result += u' ' + sql.mid(clauseEnd);
  return result;
}

QString NodeTypesSQL() {
  return QStringLiteral(
      "select *\n"
      "  from treenode_type\n"
      " where node_type_id <> 0\n"
      "   and node_type_id in (select node_from from treenode_bond where tree_type_id = :TREE_ID\n"
      "                        union all\n"
      "                        select node_to from treenode_bond where tree_type_id = :TREE_ID)\n"
      " order by node_type_id");
}

QString BondsSQL() {
  return QStringLiteral(
      "select *\n"
      "  from treenode_bond\n"
      " where tree_type_id = :TREE_ID\n"
      " order by node_from, node_to");
}

QString ChildrenSQL(const TisFilterNode& node, bool showEmptyChild) {
  const QString table = TableSource(node.NodeTable);
  const QString key = CheckedColumn(node.NodeFieldID);
  if (node.IsHierarchic) {
    const QString parent = CheckedColumn(node.ParentField);
    const QString op = hierarchyOperator(node);
    if (showEmptyChild) {
      return QStringLiteral(
                 "select q.*\n"
                 "  from %1 q\n"
                 " where q.%2 %3\n"
                 " order by 2")
          .arg(table, parent, op);
    }
    // The children that are, or stand above, a leaf of the hierarchy with rows in the scope:
    // the leaves with rows are found once and their ancestors climbed from them.
    return QStringLiteral(
               "with recursive tree_up(node_key, parent_key) as (\n"
               "  select l.%2, l.%3\n"
               "    from %1 l\n"
               "   where not exists (select null from %1 k where k.%3 = l.%2)\n"
               "     and exists (select null from (\n%4\n) s where s.%2 = l.%2)\n"
               "  union\n"
               "  select p.%2, p.%3\n"
               "    from %1 p\n"
               "    join tree_up u on p.%2 = u.parent_key)\n"
               "select c1.*\n"
               "  from %1 c1\n"
               " where c1.%3 %5\n"
               "   and exists (select null from tree_up u where u.node_key = c1.%2)\n"
               " order by 2")
        .arg(table, key, parent, node.GetScopeSQL(), op);
  }
  if (showEmptyChild) {
    return QStringLiteral(
               "select q.*\n"
               "  from %1 q\n"
               " order by 2")
        .arg(table);
  }
  if (node.OptimizeMethod == 0) {
    return QStringLiteral(
               "select q.*\n"
               "  from %1 q\n"
               " where exists (select null from (\n%2\n) t where t.%3 = q.%3)\n"
               " order by 2")
        .arg(table, node.GetScopeSQL(), key);
  }
  if (node.OptimizeMethod == 1) {
    return QStringLiteral(
               "select distinct q.*\n"
               "  from %1 q, (\n%2\n) s\n"
               " where s.%3 = q.%3\n"
               " order by 2")
        .arg(table, node.GetScopeSQL(), key);
  }
  return {};
}

QString EmptinessSQL(const TisFilterNode& node) {
  const QString table = TableSource(node.NodeTable);
  const QString key = CheckedColumn(node.NodeFieldID);
  if (node.OptimizeMethod == 0) {
    return QStringLiteral(
               "select 1 as found\n"
               " where exists (select null\n"
               "                 from %1 q\n"
               "                where exists (select null from (\n%2\n) t where t.%3 = q.%3))")
        .arg(table, node.GetScopeSQL(), key);
  }
  if (node.OptimizeMethod == 1) {
    return QStringLiteral(
               "select 1 as found\n"
               "  from %1 q, (\n%2\n) s\n"
               " where s.%3 = q.%3 and q.%4 is not null\n"
               " limit 1")
        .arg(table, node.GetScopeSQL(), key, CheckedColumn(node.NodeField));
  }
  return {};
}

} // namespace tree
