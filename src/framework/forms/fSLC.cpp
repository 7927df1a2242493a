#include "fSLC.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cExceptions.h"

namespace forms {

namespace {

// The owner's direct component of that name, any letter case, as forms find their
// components.
QObject* findComponent(QObject* owner, const QString& name) {
  if (!owner || name.isEmpty()) return nullptr;
  for (QObject* child : owner->children())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

QStringList toStrings(const QJsonValue& value) {
  QStringList strings;
  for (const QJsonValue& item : value.toArray()) strings << item.toString();
  return strings;
}

} // namespace

// ---- the container -----------------------------------------------------------------------------

TSLContainer::TSLContainer(QObject* owner) : QObject(owner) {}

TSLContainer::~TSLContainer() {
  while (!items_.isEmpty()) {
    QPointer<TSLCItem> item = items_.takeLast();
    delete item.data();
  }
}

TSLCItem* TSLContainer::Get(int index) const {
  TAVN_DEVELOPER_CHECK(index >= 0 && index < Count(),
                       QStringLiteral("TSLContainer.Get: неправильний індекс.\n"));
  return items_.at(index);
}

TSLCItem* TSLContainer::FindItem(const QString& name) const {
  for (const QPointer<TSLCItem>& item : items_)
    if (item && item->objectName().compare(name, Qt::CaseInsensitive) == 0) return item;
  return nullptr;
}

int TSLContainer::AddItem(TSLCItem* item) {
  for (int i = 0; i < Count(); ++i)
    if (items_.at(i) == item) return i;
  items_ << item;
  connect(item, &QObject::destroyed, this, &TSLContainer::forget);
  return Count() - 1;
}

void TSLContainer::forget(QObject* item) {
  items_.removeIf([item](const QPointer<TSLCItem>& listed) {
    return !listed || static_cast<QObject*>(listed.data()) == item;
  });
}

void TSLContainer::DeleteByIndex(int index) {
  TAVN_DEVELOPER_CHECK(index >= 0 && index < Count(),
                       QStringLiteral("TSLContainer.DeleteByIndex: неправильний індекс елемента"));
  TSLCItem* item = items_.at(index);
  TAVN_DEVELOPER_CHECK(item,
                       QStringLiteral("TSLContainer.DeleteByIndex: за індексом немає елемента"));
  items_.removeAt(index);
  disconnect(item, &QObject::destroyed, this, &TSLContainer::forget);
  if (findComponent(item->parent(), item->objectName()) == item) delete item;
}

void TSLContainer::SetName(const QString& name) {
  setObjectName(name);
  for (const QPointer<TSLCItem>& item : std::as_const(items_))
    if (item) item->SetSLContainerName(name);
}

void TSLContainer::ReadItems(const QStringList& names) {
  for (const QString& name : names) {
    auto* item = qobject_cast<TSLCItem*>(findComponent(parent(), name));
    if (item && !FindItem(item->objectName()) &&
        item->SLContainerName().compare(objectName(), Qt::CaseInsensitive) == 0)
      AddItem(item);
  }
}

QStringList TSLContainer::WriteItems() const {
  QStringList names;
  for (const QPointer<TSLCItem>& item : items_)
    if (item) names << item->objectName();
  return names;
}

// ---- the item ----------------------------------------------------------------------------------

TSLCItem::TSLCItem(QObject* owner) : QObject(owner) {}

void TSLCItem::SetText(const QString& text) {
  Strings = text.isEmpty() ? QStringList() : QString(text).replace("\r\n", "\n").split(u'\n');
}

void TSLCItem::SetSLContainerName(const QString& name) {
  auto* container = qobject_cast<TSLContainer*>(findComponent(parent(), name));
  TAVN_DEVELOPER_CHECK(container,
                       QStringLiteral("TSLCItem.SetSLContainerName: контейнера немає."));
  containerName_ = name;
  container->AddItem(this);
}

void TSLCItem::ReadSLContainerName(const QStringList& value) {
  const QString name = value.value(0);
  containerName_ = name;
  if (auto* container = qobject_cast<TSLContainer*>(findComponent(parent(), name)))
    container->AddItem(this);
  SetSLContainerName(name);
}

void TSLCItem::ReadStringsText(const QStringList& value) {
  QString text = Text();
  for (const QString& part : value) text += part;
  SetText(text);
}

QStringList TSLCItem::WriteStringsText() const {
  return Strings.isEmpty() ? QStringList() : QStringList{Strings.join(QStringLiteral("\r\n"))};
}

// ---- the stored form ---------------------------------------------------------------------------

void ReadStringContainers(QObject* owner, const QByteArray& storedForm) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(storedForm, &error);
  TAVN_DEVELOPER_CHECK(document.isArray(),
                       QStringLiteral("Розробнику, збережені тексти вікна не прочитано: %1")
                           .arg(error.errorString()));
  for (const QJsonValue& entry : document.array()) {
    const QJsonObject component = entry.toObject();
    const QString kind = component.value(QStringLiteral("class")).toString();
    const QString name = component.value(QStringLiteral("name")).toString();
    if (kind == QLatin1StringView("TSLContainer")) {
      auto* container = new TSLContainer(owner);
      container->setObjectName(name);
      container->ReadItems(toStrings(component.value(QStringLiteral("Items"))));
    } else if (kind == QLatin1StringView("TSLCItem")) {
      auto* item = new TSLCItem(owner);
      item->setObjectName(name);
      item->ReadSLContainerName(toStrings(component.value(QStringLiteral("SLContainerName"))));
      item->ReadStringsText(toStrings(component.value(QStringLiteral("StringsText"))));
    } else {
      TAVN_DEVELOPER_CHECK(false, QStringLiteral("Розробнику, невідомий компонент \"%1\" серед "
                                                 "збережених текстів вікна")
                                      .arg(kind));
    }
  }
}

void LoadStringContainers(QObject* owner, const QString& fileName) {
  QFile file(fileName);
  TAVN_DEVELOPER_CHECK(file.open(QIODevice::ReadOnly),
                       QStringLiteral("Розробнику, немає збережених текстів вікна %1").arg(fileName));
  ReadStringContainers(owner, file.readAll());
}

QByteArray WriteStringContainers(QObject* owner) {
  QJsonArray components;
  for (QObject* child : owner->children()) {
    QJsonObject component;
    component.insert(QStringLiteral("name"), child->objectName());
    if (auto* container = qobject_cast<TSLContainer*>(child)) {
      component.insert(QStringLiteral("class"), QStringLiteral("TSLContainer"));
      if (container->Count() > 0)
        component.insert(QStringLiteral("Items"), QJsonArray::fromStringList(container->WriteItems()));
    } else if (auto* item = qobject_cast<TSLCItem*>(child)) {
      component.insert(QStringLiteral("class"), QStringLiteral("TSLCItem"));
      component.insert(QStringLiteral("SLContainerName"),
                       QJsonArray::fromStringList({item->SLContainerName()}));
      if (!item->Strings.isEmpty())
        component.insert(QStringLiteral("StringsText"),
                         QJsonArray::fromStringList(item->WriteStringsText()));
    } else {
      continue;
    }
    components << component;
  }
  return QJsonDocument(components).toJson();
}

} // namespace forms
