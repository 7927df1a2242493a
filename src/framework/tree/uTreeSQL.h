// The statements of the filter tree, made from its own metadata (treenode_type rows): table
// and query texts of the levels run as they are written there, column names are checked to
// be plain names, and every value is a bind variable. Hierarchies are walked with WITH
// RECURSIVE, and every sub-query in FROM has an alias.
#pragma once

#include <QString>

namespace tree {

class TisFilterNode;

// The alias of the tree's own wrapping when the window names none.
inline constexpr const char* kDefaultNodeAlias = "tree_rows";

// The base query of a node: "select * from (<sql>) <alias>" with the alias without its final
// dot (kDefaultNodeAlias when empty). A text that already is "select * from (...)" (any case)
// ending with ")" is taken as it stands.
QString WrapNodeSQL(const QString& sql, const QString& alias);

// A node_table text as it stands after FROM: a table name as it is, a query in parentheses.
QString TableSource(const QString& nodeTable);

// A column name of the metadata as it goes into a statement; anything but a plain name
// (letters, digits, "_", "$", not a digit first) is a programming error of the metadata.
QString CheckedColumn(const QString& name);

// The 1-based position of the top-level "where" of sql (the first one outside parentheses,
// quotes and comments); 0 when there is none. balanced becomes false when the parentheses do
// not pair or a quote or comment is left open.
int FindTopLevelWhere(const QString& sql, bool* balanced = nullptr);

// sql restricted by condition: sql itself for an empty condition, " where " + condition
// appended when wherePos is 0, else the condition first in the existing where clause, the
// old clause kept whole in parentheses after " and ".
QString InsertCondition(const QString& sql, int wherePos, const QString& condition);

// The node types of one tree (:TREE_ID) and its bonds.
QString NodeTypesSQL();
QString BondsSQL();

// The values under an expanded node, ordered by their second column; empty for a node whose
// optimisation method has no statement.
QString ChildrenSQL(const TisFilterNode& node, bool showEmptyChild);
// One row when a new type node has at least one value with data under it; empty for a
// method without a statement.
QString EmptinessSQL(const TisFilterNode& node);

} // namespace tree
