// Toolbar items and their pictures. Pictures come from image lists kept in pairs in one owner
// (a data module): a list named N of 16-pixel pictures and a list named N + "24" with the same
// pictures, in the same order, at 24 pixels. An item names its picture by index; the list it
// takes it from is its own, else the one of what holds it (its container, pop-up menu or
// toolbar). Switching the icon size swaps every list for its partner.
#pragma once

#include <memory>

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

namespace forms {

// A named list of pictures of one size.
class TImageList : public QObject {
  Q_OBJECT

 public:
  TImageList(const QString& name, int width, int height, QObject* owner);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return pictures_.size(); }
  // Adds a picture, scaled to the list's size when it has another size; returns its index.
  int Add(const QPixmap& picture);
  void Clear();
  // The picture at `index`; a null pixmap outside the list.
  QPixmap Picture(int index) const;
  QIcon Icon(int index) const;

 signals:
  void Changed();

 private:
  int width_;
  int height_;
  QList<QPixmap> pictures_;
};

// An item of a toolbar, menu or item container.
class TTBItem : public QAction {
  Q_OBJECT
  Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)

 public:
  explicit TTBItem(QObject* parent = nullptr);
  TTBItem(const QString& name, const QString& caption, int imageIndex, QObject* parent);

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  // The item's own list; null when it takes the pictures of what holds it.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* list);
  // The sub-items of a submenu item (none for a plain item).
  virtual QList<QAction*> SubItems() const { return {}; }
  // Takes the picture again from the list the item uses now.
  void RefreshIcon();

 private:
  int imageIndex_ = -1;
  QPointer<TImageList> images_;
};

// An item that opens a submenu of further items.
class TTBSubmenuItem : public TTBItem {
  Q_OBJECT

 public:
  explicit TTBSubmenuItem(QObject* parent = nullptr);
  TTBSubmenuItem(const QString& name, const QString& caption, int imageIndex, QObject* parent);
  ~TTBSubmenuItem() override;

  // Adds an item (the submenu becomes its parent) and returns it.
  QAction* Add(QAction* item);
  QAction* AddSeparator();
  QList<QAction*> SubItems() const override;

 private:
  std::unique_ptr<QMenu> menu_;
};

// The set of toolbar items of a window that is shown in a toolbar of its own or, while the
// window is an active MDI child, merged into the main window's form toolbar.
class TTBItemContainer : public QObject {
  Q_OBJECT

 public:
  explicit TTBItemContainer(const QString& name, QObject* owner);

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* list);
  QAction* Add(QAction* item);  // the container becomes the item's parent
  QAction* AddSeparator();
  QList<QAction*> Items() const { return items_; }
  // The caption of the container's submenu in the main window (the window's title).
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }

 private:
  QPointer<TImageList> images_;
  QList<QAction*> items_;
  QString caption_;
};

class TTBToolbar : public QToolBar {
  Q_OBJECT

 public:
  explicit TTBToolbar(const QString& name, QWidget* parent = nullptr);

  TImageList* Images() const { return images_; }
  // Takes the list and shows its pictures at the list's size.
  void SetImages(TImageList* list);
  // Shows the items of a container (replacing what the toolbar showed); null empties it.
  void ShowItems(TTBItemContainer* container);

 private:
  QPointer<TImageList> images_;
};

class TTBPopupMenu : public QMenu {
  Q_OBJECT

 public:
  explicit TTBPopupMenu(const QString& name, QWidget* parent = nullptr);

  TImageList* Images() const { return images_; }
  void SetImages(TImageList* list);
  QAction* Add(QAction* item);  // the menu becomes the item's parent

 private:
  QPointer<TImageList> images_;
};

// The partner of `list` for a picture size: for 24 the list named as its base name + "24",
// for any other size the one named as its base name (its name without a final "24"), looked
// up among the children of the list's owner; the list itself when the owner has no such list;
// null for null.
TImageList* GetSizedImageList(TImageList* list, int size);

// Replace the object's list (and the lists of all items below it) by their partners of
// `toSize`; nothing when the two sizes are equal.
void SetItemImagesSize(TTBItem* item, int fromSize, int toSize);
void SetToolbarImagesSize(TTBToolbar* toolbar, int fromSize, int toSize);
void SetItemContainerImagesSize(TTBItemContainer* container, int fromSize, int toSize);

// Clears `dest` and gives it every picture of `source` stretched to its size. A picture
// without transparency takes the colour of its pixel (1, 1) as the transparent colour.
void StretchImageList(const TImageList* source, TImageList* dest);

// The toolbar that holds an item (walking up its parents), or null.
TTBToolbar* GetItemToolbar(const QObject* item);

// The list an item takes its picture from: its own, else that of its container, its pop-up
// menu, the container of its submenu, or the toolbar holding it; null when none has one.
TImageList* ItemImageList(const TTBItem* item);

// Gives a window opened from a menu item the item's picture as its icon. Nothing for a null
// item, an item without a picture (index -1) or an item whose holder has no list.
void LoadItemIcon(QWidget* window, const QAction* item);

} // namespace forms
