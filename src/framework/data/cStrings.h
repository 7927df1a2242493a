#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A list of texts each carrying an object, as the windows' lists and combo boxes are filled:
// an integer id (an integer-id list) or a 12-character record key (a key list, whose optional
// first empty item has the key "-1": no selection).
class TStrings {
 public:
  struct Item {
    QString text;
    QVariant object;
  };

  int Count() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.isEmpty(); }
  QString Strings(int index) const { return items_.value(index).text; }
  QVariant Objects(int index) const { return items_.value(index).object; }
  void SetObject(int index, const QVariant& object) { items_[index].object = object; }
  void Add(const QString& text, const QVariant& object = {}) { items_.append({text, object}); }
  void Insert(int index, const QString& text, const QVariant& object = {}) {
    items_.insert(index, {text, object});
  }
  void Delete(int index) { items_.removeAt(index); }
  void Clear() { items_.clear(); }
  int IndexOf(const QString& text) const {
    for (int i = 0; i < items_.size(); ++i)
      if (items_[i].text == text) return i;
    return -1;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const Item& item : items_) texts << item.text;
    return texts;
  }
  const QList<Item>& Items() const { return items_; }

 private:
  QList<Item> items_;
};
