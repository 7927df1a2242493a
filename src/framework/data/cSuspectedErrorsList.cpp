#include "cSuspectedErrorsList.h"

#include "cExceptions.h"

namespace {

const char* kKindNames[] = {"sitSingle", "sitDouble"};
const char* kTypeNames[] = {"ctUnknown", "ctIU = 2291", "ctDU = 2292"};

} // namespace

TSuspectedItem::TSuspectedItem(TSuspectedItemKind kind, TConstraintType constraintType,
                               const QString& key)
    : kind_(kind), type_(kind == sitDouble ? constraintType : ctUnknown), key_(key) {}

void TSuspectedItem::SetKindName(const QString& name) {
  if (name == QLatin1StringView(kKindNames[sitSingle])) {
    kind_ = sitSingle;
    type_ = ctUnknown;
    return;
  }
  TAVN_DEVELOPER_CHECK(name == QLatin1StringView(kKindNames[sitDouble]),
                       QStringLiteral("TSuspectedItem.SetType"));
  kind_ = sitDouble;
}

void TSuspectedItem::SetConstraintTypeName(const QString& name) {
  if (kind_ == sitSingle) return;
  if (name == QLatin1StringView(kTypeNames[ctIU])) {
    type_ = ctIU;
  } else {
    TAVN_DEVELOPER_CHECK(name == QLatin1StringView(kTypeNames[ctDU]),
                         QStringLiteral("TSuspectedItem.SetType"));
    type_ = ctDU;
  }
}

QString TSuspectedItem::KindName() const { return QString::fromLatin1(kKindNames[kind_]); }

QString TSuspectedItem::ConstraintTypeName() const {
  return QString::fromLatin1(kTypeNames[type_]);
}

QVariant TSuspectedItem::ToVariant() const {
  if (kind_ == sitSingle) return key_;
  return QVariantList{key_, int(type_) + 2290};
}

QString TSuspectedItem::Text() const {
  if (kind_ == sitSingle) return QStringLiteral("'%1'").arg(key_);
  return QStringLiteral("'%1':'%2'").arg(key_, ConstraintTypeName());
}

void TCustomSuspectedList::Add(TSuspectedItemKind kind, TConstraintType constraintType,
                               const QString& key) {
  items_.push_back(std::make_unique<TSuspectedItem>(kind, constraintType, key));
}

void TCustomSuspectedList::Clear() {
  while (!items_.empty()) items_.pop_back();
}

void TCustomSuspectedList::Delete(int index) { items_.erase(items_.begin() + index); }

QStringList TCustomSuspectedList::Strings() const {
  QStringList texts;
  for (const auto& item : items_) texts << item->Text();
  return texts;
}

QVariantList TCustomSuspectedList::ToVariantArray() const {
  QVariantList list;
  for (const auto& item : items_) list << item->ToVariant();
  return list;
}

QStringList TCustomSuspectedList::SuspectedItems() const {
  QStringList stored;
  for (const auto& item : items_)
    stored << item->KindName() << item->Key() << item->ConstraintTypeName();
  return stored;
}

void TCustomSuspectedList::SetSuspectedItems(const QStringList& stored) {
  TAVN_DEVELOPER_CHECK(stored.size() % 3 == 0, QStringLiteral("TSuspectedItem.SetType"));
  Clear();
  for (int i = 0; i < stored.size(); i += 3) {
    auto item = std::make_unique<TSuspectedItem>(sitSingle, ctUnknown, stored[i + 1]);
    item->SetKindName(stored[i]);
    item->SetConstraintTypeName(stored[i + 2]);
    items_.push_back(std::move(item));
  }
}

void TCustomSuspectedList::Assign(const TCustomSuspectedList& other) {
  if (&other == this) return;
  Clear();
  for (const auto& item : other.items_) items_.push_back(std::make_unique<TSuspectedItem>(*item));
}
