#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QVariant>

// The server errors a window expects for an operation: constraint names (a foreign key with
// the side it is expected on) and names of application errors. An error on the list is shown
// as a plain message; any other goes to the generic handler.

enum TSuspectedItemKind { sitSingle = 0, sitDouble = 1 };
// The side of a foreign key: ctIU a row points to a missing parent (ORA-02291), ctDU a
// parent still has children (ORA-02292).
enum TConstraintType { ctUnknown = 0, ctIU = 1, ctDU = 2 };

class TSuspectedItem {
 public:
  TSuspectedItem(TSuspectedItemKind kind, TConstraintType constraintType, const QString& key);

  TSuspectedItemKind Kind() const { return kind_; }
  TConstraintType ConstraintType() const { return type_; }
  QString Key() const { return key_; }

  // From the stored names "sitSingle" / "sitDouble" and "ctIU = 2291" / "ctDU = 2292"; any
  // other name fails the developer check "TSuspectedItem.SetType" (a single item ignores its
  // type name).
  void SetKindName(const QString& name);
  void SetConstraintTypeName(const QString& name);
  QString KindName() const;
  QString ConstraintTypeName() const;

  // A single item is its key; a double item is [key, 2291 or 2292].
  QVariant ToVariant() const;
  // "'key'" or "'key':'type name'".
  QString Text() const;

 private:
  TSuspectedItemKind kind_;
  TConstraintType type_;
  QString key_;
};

class TCustomSuspectedList {
 public:
  TCustomSuspectedList() = default;
  TCustomSuspectedList(const TCustomSuspectedList& other) { Assign(other); }
  TCustomSuspectedList& operator=(const TCustomSuspectedList& other) {
    Assign(other);
    return *this;
  }
  virtual ~TCustomSuspectedList() = default;

  void Add(TSuspectedItemKind kind, TConstraintType constraintType, const QString& key);
  void Clear();
  int Count() const { return int(items_.size()); }
  void Delete(int index);
  TSuspectedItem* Items(int index) const { return items_.at(index).get(); }
  // The item texts, in order.
  QStringList Strings() const;

  QVariantList ToVariantArray() const;

  // As stored with a form: three strings per item (kind name, key, type name).
  QStringList SuspectedItems() const;
  void SetSuspectedItems(const QStringList& stored);

  // Clears this list, then copies every item of other.
  void Assign(const TCustomSuspectedList& other);

 private:
  std::vector<std::unique_ptr<TSuspectedItem>> items_;
};

class TSuspectedList : public TCustomSuspectedList {};
