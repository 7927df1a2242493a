// The data of one node of the filter tree. A type node stands for a grouping level (a row of
// treenode_type), a value node for one key value of that level. Each node knows the bind
// variables it inherits from the values chosen above it plus its own, and from them makes the
// SQL condition that restricts the tree's base query to the rows under the node.
//
// Variables are named "VT_" + the key column; values always travel as binds, never as text.
#pragma once

#include <QMap>
#include <QString>

#include "Variables.h"

namespace tree {

struct TTreeVariableItem {
  QString Value;
  QString FieldName; // the key column the variable restricts
  bool IsString = false;
};

// A node's condition in the form that may be run: the text with its ":VT_..." variables and
// the values they take. A window that runs the condition declares them on its statement with
// DeclareOn; DisplayText (values as escaped literals) is for showing the condition only.
struct TTreeCondition {
  QString Text;
  // Variable name -> item, in the order of the names.
  QMap<QString, TTreeVariableItem> Variables;

  bool IsEmpty() const { return Text.isEmpty(); }
  // Declares every variable (a string, or an integer read from the value text) and sets it.
  void DeclareOn(ora::VariableSet& variables) const;
  QString DisplayText() const;
};

class TisFilterNode {
 public:
  // The variable a node of this key column binds: "VT_" + the column, cut to 29 characters.
  static QString VariableNameFor(const QString& fieldName);

  // Value node: its key value; type node: its type id as text.
  QString NodeValue;
  // The tree's base query wrapped for this node's alias (see WrapNodeSQL).
  QString NodeSQL;
  // The alias of this node's key column with "." appended; empty for none.
  QString Alias;
  QString FilterValue;
  // "VT_..." name (upper case, the sort key) -> the variable. Inherited plus the node's own.
  QMap<QString, TTreeVariableItem> Variables;
  // Equal keys mean the same rows: "VT_A=1;VT_B=2;" ("@" until the node has variables).
  QString Key = QStringLiteral("@");
  // The rows under the parent, kept by the values of a hierarchical level.
  QString ScopeSQL;
  int NodeTypeID = 0;
  QString NodeText;
  QString NodeFieldID;
  QString NodeField;
  bool IsTypeNode = false;
  bool IsStringKey = false;
  QString NodeTable;
  int OptimizeMethod = 0;
  int ImageIndex = -1;
  // 1-based position of the top-level "where" of NodeSQL, 0 when it has none.
  int WherePos = 0;
  bool IsHierarchic = false;
  // Only the direct children of a hierarchical value count (the tree's option).
  bool OneLevel = false;
  QString ParentField;

  // The condition of the node's rows; empty for "every row".
  QString GetCondition() const;
  // NodeSQL restricted by GetCondition.
  QString GetSQL() const;
  // The rows under the node, which decide which values below have data.
  QString GetScopeSQL() const;
  // The condition with its variables, to be run with binds (see TTreeCondition).
  TTreeCondition GetConditionWithValues() const;
  // Sets the value the node filters by; a value node (or any hierarchical one) binds it.
  void SetFilterValue(const QString& value);
  // Copies the descriptive fields, the variables, the picture, the statements and the scope
  // of source (the node's own variables must still be empty).
  void CopyFrom(const TisFilterNode& source) { CopyFrom(source, source.GetScopeSQL()); }
  // The same with the scope of source worked out already (a level copies it to each value).
  void CopyFrom(const TisFilterNode& source, const QString& sourceScope);
  QString GetVariableName() const { return VariableNameFor(NodeFieldID); }
  // Copies the variables of parent into this node (which must have none yet).
  void InheritVariables(const TisFilterNode& parent);

 private:
  QString variablesCondition(bool withOwn) const;
  QString hierarchyCondition() const;
  void rebuildKey();
};

} // namespace tree
