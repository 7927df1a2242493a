// Named texts kept with a window instead of in its code: long queries with their comments,
// cell maps, parameter lists. A container (TSLContainer) lists its items (TSLCItem), each one
// text with the name of its container; both are ordinary components owned by the window,
// which reads an item's text by the item's name or walks the container's items by index.
//
// A window keeps them in a resource of the program, the stored form of its components: a
// JSON list of components in order, each {"class": "TSLContainer" or "TSLCItem", "name": ...}
// with the stored properties "Items" (the container's item names, when it has items),
// "SLContainerName" (always) and "StringsText" (when the text is not empty) as lists of
// strings. An item stands after its container.
//
//   forms::LoadStringContainers(this, ":/slc/TfrmStudyPlanTree.json");
//   auto* texts = findChild<forms::TSLContainer*>("SLContainer");
//   QString sql = texts->FindItem("slcSQLRayonoTree")->Text();
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace forms {

class TSLCItem;

class TSLContainer : public QObject {
  Q_OBJECT

 public:
  explicit TSLContainer(QObject* owner = nullptr);
  // Deletes its items, from the last to the first.
  ~TSLContainer() override;

  // The item at index (0 .. Count() - 1; anything else is a programming error).
  TSLCItem* Get(int index) const;
  int Count() const { return int(items_.size()); }
  // The item of that component name, any letter case; null when none.
  TSLCItem* FindItem(const QString& name) const;
  // Takes the item out and deletes it (unless its owner no longer has it under its name).
  void DeleteByIndex(int index);
  // Lists an item once (each then follows the other's deletion); its index.
  int AddItem(TSLCItem* item);
  // A new name of the container reaches every item.
  void SetName(const QString& name);

  // The stored property "Items": reads the names of items that exist already in the owner,
  // belong to this container (any letter case) and are not yet listed.
  void ReadItems(const QStringList& names);
  QStringList WriteItems() const;

 private:
  void forget(QObject* item);

  QList<QPointer<TSLCItem>> items_;
};

class TSLCItem : public QObject {
  Q_OBJECT

 public:
  explicit TSLCItem(QObject* owner = nullptr);

  // The text, one line per string.
  QStringList Strings;
  QString Text() const { return Strings.join(u'\n'); }
  void SetText(const QString& text);

  QString SLContainerName() const { return containerName_; }
  // The container of that name must exist beside the item in its owner; the item is listed
  // there when it is not yet.
  void SetSLContainerName(const QString& name);

  // The stored properties "SLContainerName" and "StringsText".
  void ReadSLContainerName(const QStringList& value);
  void ReadStringsText(const QStringList& value);
  // The whole text, lines joined by CR LF; empty for an empty text (then it is not stored).
  QStringList WriteStringsText() const;

 private:
  QString containerName_;
};

// Makes the components of a stored form (JSON, as above) in the owner, in their order.
void ReadStringContainers(QObject* owner, const QByteArray& storedForm);
// The same from a file or a resource (":/...").
void LoadStringContainers(QObject* owner, const QString& fileName);
// The stored form of the owner's containers and items, as they would be read again.
QByteArray WriteStringContainers(QObject* owner);

} // namespace forms
