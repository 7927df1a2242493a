#pragma once

#include <QHash>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ora {

class TLOBLocator;

// Variable types, numbered as the Oracle components numbered them (plus the LOB types).
enum class VarType {
  Substitution = 1, // text pasted into the statement: only SqlFragment values
  Integer = 3,
  Float = 4,
  String = 5,
  Date = 12,
  Blob = 102,
  Clob = 112,
  Cursor = 116,
};

// The only kind of value a substitution variable takes: a piece of SQL made by the program
// (a sort clause, a filter built from the filter tree's own metadata), never text that came
// from a user or a file. Plain strings are always bound as values.
struct SqlFragment {
  QString text;
  bool operator==(const SqlFragment& other) const { return text == other.text; }
};

// Name/value pairs: the name of a variable without the colon, then its value.
using Pairs = QVector<QPair<QString, QVariant>>;

// The variable type a value asks for: integers 3, floating point 4, dates 12, SqlFragment 1
// (substitution), byte arrays Blob, anything else 5 (string).
VarType VarTypeToOraType(const QVariant& value);

// The bind variables of a statement: declared with a type, set, read back after a call.
// Names are given without the colon and compare without regard to case.
class VariableSet {
 public:
  virtual ~VariableSet() = default;

  // Declaring an existing name changes its type and clears its value.
  void DeclareVariable(const QString& name, VarType type);
  void DeleteVariable(const QString& name);
  void DeleteVariables();

  int VariableCount() const { return vars_.size(); }
  int VariableIndex(const QString& name) const; // -1 when not declared
  QString VariableName(int index) const { return vars_.at(index).name; }
  VarType VariableType(const QString& name) const;
  QStringList Names() const;

  // Values are converted when the statement is sent. A substitution variable takes only an
  // SqlFragment (or null), and an SqlFragment goes only to a substitution variable: anything
  // else raises EStatementRefused. An undeclared name raises ora::Exception.
  void SetVariable(const QString& name, const QVariant& value);
  QVariant GetVariable(const QString& name) const;

  // Binds a LOB locator (the variable must be declared Blob or Clob); an OUT value of a call
  // is written into it. The locator stays the caller's.
  void SetComplexVariable(const QString& name, TLOBLocator* lob);
  TLOBLocator* GetComplexVariable(const QString& name) const;

  // Declares and sets every variable of other here.
  void CopyFrom(const VariableSet& other);

  // Column names that an order_by substitution may name (the dataset's fields); empty means
  // only the grammar of the clause is checked.
  void SetKnownColumns(const QStringList& columns) { knownColumns_ = columns; }
  const QStringList& KnownColumns() const { return knownColumns_; }

  struct Variable {
    QString name;
    VarType type = VarType::String;
    QVariant value;
    TLOBLocator* lob = nullptr;
  };
  const Variable* FindVariable(const QString& name) const;
  // Stores a value read back from a call (no type checks: it comes from the server).
  void StoreOutput(const QString& name, const QVariant& value);

 private:
  Variable& variable(const QString& name);
  void reindex();

  QVector<Variable> vars_;
  QHash<QString, int> index_; // lower-case name -> position
  QStringList knownColumns_;
};

} // namespace ora

Q_DECLARE_METATYPE(ora::SqlFragment)
