#include "uToolbar.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace forms {

namespace {

void refreshIcons(const QList<QAction*>& items) {
  for (QAction* action : items) {
    if (auto* item = qobject_cast<TTBItem*>(action)) {
      item->RefreshIcon();
      refreshIcons(item->SubItems());
    }
  }
}

} // namespace

// ---- TImageList -------------------------------------------------------------------------------

TImageList::TImageList(const QString& name, int width, int height, QObject* owner)
    : QObject(owner), width_(width), height_(height) {
  setObjectName(name);
}

int TImageList::Add(const QPixmap& picture) {
  if (picture.width() == width_ && picture.height() == height_) {
    pictures_.append(picture);
  } else {
    pictures_.append(picture.scaled(width_, height_, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation));
  }
  emit Changed();
  return pictures_.size() - 1;
}

void TImageList::Clear() {
  pictures_.clear();
  emit Changed();
}

QPixmap TImageList::Picture(int index) const {
  return index >= 0 && index < pictures_.size() ? pictures_.at(index) : QPixmap();
}

QIcon TImageList::Icon(int index) const {
  const QPixmap picture = Picture(index);
  return picture.isNull() ? QIcon() : QIcon(picture);
}

// ---- items -------------------------------------------------------------------------------------

TTBItem::TTBItem(QObject* parent) : QAction(parent) {}

TTBItem::TTBItem(const QString& name, const QString& caption, int imageIndex, QObject* parent)
    : QAction(caption, parent), imageIndex_(imageIndex) {
  setObjectName(name);
  RefreshIcon();
}

void TTBItem::SetImageIndex(int index) {
  imageIndex_ = index;
  RefreshIcon();
}

void TTBItem::SetImages(TImageList* list) {
  images_ = list;
  RefreshIcon();
  refreshIcons(SubItems());
}

void TTBItem::RefreshIcon() {
  const TImageList* list = ItemImageList(this);
  setIcon(list && imageIndex_ >= 0 ? list->Icon(imageIndex_) : QIcon());
}

TTBSubmenuItem::TTBSubmenuItem(QObject* parent) : TTBItem(parent), menu_(new QMenu) {
  setMenu(menu_.get());
}

TTBSubmenuItem::TTBSubmenuItem(const QString& name, const QString& caption, int imageIndex,
                               QObject* parent)
    : TTBItem(name, caption, imageIndex, parent), menu_(new QMenu) {
  menu_->setTitle(caption);
  setMenu(menu_.get());
}

TTBSubmenuItem::~TTBSubmenuItem() { setMenu(nullptr); }

QAction* TTBSubmenuItem::Add(QAction* item) {
  item->setParent(this);
  menu_->addAction(item);
  if (auto* tbItem = qobject_cast<TTBItem*>(item)) tbItem->RefreshIcon();
  return item;
}

QAction* TTBSubmenuItem::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  return Add(separator);
}

QList<QAction*> TTBSubmenuItem::SubItems() const { return menu_->actions(); }

// ---- holders ----------------------------------------------------------------------------------

TTBItemContainer::TTBItemContainer(const QString& name, QObject* owner) : QObject(owner) {
  setObjectName(name);
}

void TTBItemContainer::SetImages(TImageList* list) {
  images_ = list;
  refreshIcons(items_);
}

QAction* TTBItemContainer::Add(QAction* item) {
  item->setParent(this);
  items_.append(item);
  connect(item, &QObject::destroyed, this, [this, item] { items_.removeOne(item); });
  if (auto* tbItem = qobject_cast<TTBItem*>(item)) tbItem->RefreshIcon();
  return item;
}

QAction* TTBItemContainer::AddSeparator() {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  return Add(separator);
}

TTBToolbar::TTBToolbar(const QString& name, QWidget* parent) : QToolBar(parent) {
  setObjectName(name);
}

void TTBToolbar::SetImages(TImageList* list) {
  images_ = list;
  if (list) setIconSize(QSize(list->Width(), list->Height()));
  refreshIcons(actions());
}

void TTBToolbar::ShowItems(TTBItemContainer* container) {
  clear();
  if (container) addActions(container->Items());
}

TTBPopupMenu::TTBPopupMenu(const QString& name, QWidget* parent) : QMenu(parent) {
  setObjectName(name);
}

void TTBPopupMenu::SetImages(TImageList* list) {
  images_ = list;
  refreshIcons(actions());
}

QAction* TTBPopupMenu::Add(QAction* item) {
  item->setParent(this);
  addAction(item);
  if (auto* tbItem = qobject_cast<TTBItem*>(item)) tbItem->RefreshIcon();
  return item;
}

// ---- sizes -------------------------------------------------------------------------------------

TImageList* GetSizedImageList(TImageList* list, int size) {
  if (!list) return nullptr;
  QString base = list->objectName();
  if (base.endsWith("24")) base.chop(2);
  const QString wanted = size == 24 ? base + "24" : base;
  if (QObject* owner = list->parent()) {
    if (auto* partner =
            owner->findChild<TImageList*>(wanted, Qt::FindDirectChildrenOnly)) {
      return partner;
    }
  }
  return list;
}

void SetItemImagesSize(TTBItem* item, int fromSize, int toSize) {
  if (!item || fromSize == toSize) return;
  if (item->Images()) item->SetImages(GetSizedImageList(item->Images(), toSize));
  for (QAction* sub : item->SubItems()) {
    SetItemImagesSize(qobject_cast<TTBItem*>(sub), fromSize, toSize);
  }
  item->RefreshIcon();
}

void SetToolbarImagesSize(TTBToolbar* toolbar, int fromSize, int toSize) {
  if (!toolbar || fromSize == toSize) return;
  toolbar->SetImages(GetSizedImageList(toolbar->Images(), toSize));
  for (QAction* action : toolbar->actions()) {
    SetItemImagesSize(qobject_cast<TTBItem*>(action), fromSize, toSize);
  }
}

void SetItemContainerImagesSize(TTBItemContainer* container, int fromSize, int toSize) {
  if (!container || fromSize == toSize) return;
  container->SetImages(GetSizedImageList(container->Images(), toSize));
  for (QAction* action : container->Items()) {
    SetItemImagesSize(qobject_cast<TTBItem*>(action), fromSize, toSize);
  }
}

void StretchImageList(const TImageList* source, TImageList* dest) {
  if (!source || !dest) return;
  dest->Clear();
  for (int i = 0; i < source->Count(); ++i) {
    QImage image = source->Picture(i).toImage();
    if (!image.hasAlphaChannel() && image.width() > 1 && image.height() > 1) {
      const QRgb maskColor = image.pixel(1, 1);
      image = image.convertToFormat(QImage::Format_ARGB32);
      for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
          if ((line[x] & RGB_MASK) == (maskColor & RGB_MASK)) line[x] = 0;
        }
      }
    }
    dest->Add(QPixmap::fromImage(image.scaled(dest->Width(), dest->Height(),
                                              Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation)));
  }
}

TTBToolbar* GetItemToolbar(const QObject* item) {
  for (QObject* o = item ? item->parent() : nullptr; o; o = o->parent()) {
    if (auto* toolbar = qobject_cast<TTBToolbar*>(o)) return toolbar;
  }
  return nullptr;
}

TImageList* ItemImageList(const TTBItem* item) {
  if (!item) return nullptr;
  if (item->Images()) return item->Images();
  QObject* parent = item->parent();
  if (auto* container = qobject_cast<TTBItemContainer*>(parent)) return container->Images();
  if (auto* popup = qobject_cast<TTBPopupMenu*>(parent)) return popup->Images();
  if (parent) {
    if (auto* container = qobject_cast<TTBItemContainer*>(parent->parent())) {
      return container->Images();
    }
  }
  const TTBToolbar* toolbar = GetItemToolbar(item);
  return toolbar ? toolbar->Images() : nullptr;
}

void LoadItemIcon(QWidget* window, const QAction* item) {
  const auto* tbItem = qobject_cast<const TTBItem*>(item);
  if (!window || !tbItem || tbItem->ImageIndex() == -1) return;
  const TImageList* list = ItemImageList(tbItem);
  if (!list) return;
  const QIcon icon = list->Icon(tbItem->ImageIndex());
  if (!icon.isNull()) window->setWindowIcon(icon);
}

} // namespace forms
