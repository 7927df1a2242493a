// The cell help of the statistical-return windows: a small help window that stays on top and
// follows the active cell of its owner (a section window, the drill-down, the protocol), showing
// the help texts linked to the cell's parameter, and on its footer the filling instruction and
// the glossary of the item's return.
//
// The owner tells the help of every change of the selection (CellChanged); the help asks the
// owner for the current key only when the selection has rested 100 ms, so moving across a
// sheet queries nothing on the way. Texts are read once per key and kept while the owner lives.
#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "fSzHelp.h"

class QTimer;
class QWidget;

namespace ora {
class TOracleQuery;
} // namespace ora

namespace reports {

class TItem;

// What a help owner offers its help.
class IHelpMessagePipe {
 public:
  virtual ~IHelpMessagePipe() = default;
  // The help window was closed: the owner's help forgets it.
  virtual void HelpWindowClosed() = 0;
  // The key of the help to show now (a parameter's name); empty when there is none.
  virtual QString CurrentHelpKey() = 0;
};

class THelp : public QObject {
  Q_OBJECT

 public:
  // The help query selects the lines of the help of the parameter :A_CELL_ID, one per row in
  // its first field. Without an item the window has no footer (cross-school selections).
  THelp(QWidget* owner, ora::TOracleQuery* query, IHelpMessagePipe* pipe);
  // A section window's help: its item, footer shown.
  THelp(QWidget* owner, ora::TOracleQuery* query, TItem* item, IHelpMessagePipe* pipe);
  // A help that makes its own item (the drill-down, the protocol): footer shown.
  THelp(QWidget* owner, ora::TOracleQuery* query, const QString& itemId, IHelpMessagePipe* pipe);
  ~THelp() override;

  // Shows the help window (made on first use) without taking the focus.
  void Show();
  // The owner's selection moved: the help follows once it rests 100 ms.
  void CellChanged();
  // The help window was closed.
  void Forget();
  // The owner became active (unless from the help window itself) or lost the activation to
  // another window (not the help window): the help window is shown again or hidden.
  void OwnerActivated(QWidget* previous);
  void OwnerDeactivated(QWidget* next);
  // Makes the item current again when another window made another one current.
  void MakeItemCurrent();

  TfrmSzHelp* Window() const { return window_; }
  TItem* Item() const { return item_; }
  QTimer* Timer() const { return timer_; }
  bool WithFooter() const { return withFooter_; }
  // The keys whose help has been read (each read once).
  QStringList CachedKeys() const { return cache_.keys(); }
  // The help lines of a key (read once; an empty key is a programming error).
  QStringList HelpLines(const QString& key);

 private:
  void refresh();

  QWidget* owner_;
  IHelpMessagePipe* pipe_;
  ora::TOracleQuery* query_;
  bool withFooter_;
  TItem* item_ = nullptr;
  std::unique_ptr<TItem> ownItem_;
  QPointer<TfrmSzHelp> window_;
  QString lastKey_;
  bool shownOnce_ = false;
  QHash<QString, QStringList> cache_;
  QTimer* timer_;
};

} // namespace reports
