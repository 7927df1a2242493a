#include "uSzHelp.h"

#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include "OracleQuery.h"
#include "cExceptions.h"
#include "fSzHelp.h"
#include "uSzItem.h"

namespace reports {

namespace {

const char kNoQuery[] = "Розробнику, допомозі не передано її запит (fSzHelp)";

} // namespace

THelp::THelp(QWidget* owner, ora::TOracleQuery* query, IHelpMessagePipe* pipe)
    : QObject(owner), owner_(owner), pipe_(pipe), query_(query), withFooter_(false) {
  TAVN_DEVELOPER_CHECK(query, kNoQuery);
  TAVN_DEVELOPER_CHECK(pipe, "Розробнику, допомозі не передано її власника (fSzHelp)");
  timer_ = new QTimer(this);
  timer_->setObjectName("tmrHelp");
  timer_->setInterval(100);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, [this] { refresh(); });
}

THelp::THelp(QWidget* owner, ora::TOracleQuery* query, TItem* item, IHelpMessagePipe* pipe)
    : THelp(owner, query, pipe) {
  withFooter_ = true;
  item_ = item;
}

THelp::THelp(QWidget* owner, ora::TOracleQuery* query, const QString& itemId,
             IHelpMessagePipe* pipe)
    : THelp(owner, query, pipe) {
  withFooter_ = true;
  ownItem_ = std::make_unique<TItem>(itemId, query->Session);
  item_ = ownItem_.get();
}

THelp::~THelp() {
  if (window_) {
    // The window goes with its owner; it must not tell an owner that is being freed.
    TfrmSzHelp* window = window_;
    window_.clear();
    window->DetachPipe();
    delete window;
  }
}

QStringList THelp::HelpLines(const QString& key) {
  TAVN_DEVELOPER_CHECK(!key.isEmpty(), "Розробнику, ключ допомоги порожній (fSzHelp)");
  if (auto found = cache_.constFind(key); found != cache_.constEnd()) return *found;
  query_->SetVariable("A_CELL_ID", key);
  query_->Execute();
  QStringList lines;
  for (; !query_->Eof(); query_->Next())
    lines << query_->Field(0).toString().split(QRegularExpression("\r\n|\n"));
  cache_.insert(key, lines);
  return lines;
}

void THelp::refresh() {
  if (!window_) return;
  const QString key = pipe_->CurrentHelpKey();
  if (shownOnce_ && key == lastKey_ && !key.isEmpty()) return;
  if (key.isEmpty()) {
    window_->SetCellLines(QString(), nullptr);
  } else {
    const QStringList lines = HelpLines(key);
    window_->SetCellLines(key, &lines);
  }
  lastKey_ = key;
  shownOnce_ = true;
}

void THelp::Show() {
  if (!window_) {
    auto* window = forms::CreateForm<TfrmSzHelp>(owner_);
    window->SetFooterVisible(withFooter_);
    window->SetPipe(pipe_);
    window_ = window;
    shownOnce_ = false;
    window->show();
  } else {
    window_->show();
  }
  window_->raise();
  CellChanged();
}

void THelp::CellChanged() { timer_->start(); }

void THelp::Forget() {
  window_.clear();
  shownOnce_ = false;
}

void THelp::OwnerActivated(QWidget* previous) {
  if (window_ && previous != window_.data()) window_->show();
}

void THelp::OwnerDeactivated(QWidget* next) {
  if (window_ && next != window_.data()) window_->hide();
}

void THelp::MakeItemCurrent() {
  if (item_ && withFooter_) item_->MakeCurrent(true);
}

} // namespace reports
