#include "cProgressControler.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "Klarn.h"

namespace grids {

namespace {

std::unique_ptr<TProgressControler>& globalControler() {
  static std::unique_ptr<TProgressControler> controler;
  return controler;
}

void setCaption(QWidget* caption, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(caption))
    label->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(caption))
    group->setTitle(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(caption))
    button->setText(text);
  else if (caption)
    caption->setProperty("text", text);
}

} // namespace

TProgressControler::TProgressControler(QProgressBar* totalBar, QProgressBar* detailBar,
                                       QWidget* totalCaption, QWidget* detailCaption,
                                       QAbstractButton* stopControl, const QString& totalPrefix,
                                       const QString& detailPrefix)
    : bars_{totalBar, detailBar}, captions_{totalCaption, detailCaption}, stop_(stopControl) {
  if (stop_) {
    // Its own click handlers stay connected but silent; the clicks come here.
    stopSignalsWereBlocked_ = stop_->blockSignals(true);
    stop_->installEventFilter(this);
    // Enter in a dialog presses its default button without the button seeing the key.
    window_ = stop_->window();
    if (window_ != stop_) window_->installEventFilter(this);
  }
  SetCaption(0, totalPrefix);
  SetCaption(1, detailPrefix);
}

TProgressControler::~TProgressControler() {
  for (int level = 0; level < 2; ++level) {
    setCaption(captions_[level], QString());
    if (bars_[level]) bars_[level]->setValue(bars_[level]->minimum());
  }
  if (window_ && window_ != stop_) window_->removeEventFilter(this);
  if (stop_) {
    stop_->removeEventFilter(this);
    stop_->blockSignals(stopSignalsWereBlocked_);
  }
}

namespace {

bool isEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier);
}

} // namespace

bool TProgressControler::eventFilter(QObject* watched, QEvent* event) {
  if (!stop_ || !stop_->isEnabled()) return QObject::eventFilter(watched, event);
  // Every way the control is pressed asks: a click, Space, Enter on it, its mnemonic, and
  // Enter anywhere in a dialog whose default button it is. Its own click is never emitted.
  bool pressed = false;
  if (watched == stop_) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    const auto* push = qobject_cast<const QPushButton*>(stop_.data());
    pressed = (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
               stop_->rect().contains(mouse->position().toPoint())) ||
              (event->type() == QEvent::KeyRelease && key->key() == Qt::Key_Space &&
               !key->isAutoRepeat()) ||
              (isEnter(event) && push && (push->autoDefault() || push->isDefault())) ||
              event->type() == QEvent::Shortcut;
  } else if (watched == stop_->window() && isEnter(event)) {
    const auto* push = qobject_cast<const QPushButton*>(stop_.data());
    pressed = push && push->isDefault() && push->isVisible() &&
              qobject_cast<const QDialog*>(stop_->window());
  }
  if (!pressed) return QObject::eventFilter(watched, event);
  stop_->setDown(false);
  askToStop();
  return true;
}

void TProgressControler::askToStop() {
  if (klarn::MessageDlg("Ви справді бажаєте зупинити процес?", klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    stopped_ = true;
}

QString TProgressControler::CaptionText(int level, const QString& text) const {
  if (level < 0 || level > 1) return QString();
  const QString full = prefixes_[level].isEmpty() ? text : prefixes_[level] + ": " + text;
  const QWidget* caption = captions_[level];
  const QProgressBar* bar = bars_[level];
  if (!caption || !bar) return full;
  const QFontMetrics metrics(caption->font());
  const int room = bar->width();
  // A caption that fits is shown whole; only one that does not is cut to leave room for "...".
  if (metrics.horizontalAdvance(full) <= room) return full;
  QString shown = full;
  while (!shown.isEmpty() && metrics.horizontalAdvance(shown + "...") > room) shown.chop(1);
  shown = shown.trimmed();
  return shown.size() < full.size() ? shown + "..." : shown;
}

void TProgressControler::showCaption(int level, const QString& text) {
  setCaption(captions_[level], CaptionText(level, text));
}

void TProgressControler::SetProgress(int level, int minimum, int maximum, int position) {
  if (level < 0 || level > 1) return;
  if (QProgressBar* bar = bars_[level]) {
    bar->setRange(minimum, maximum);
    bar->setValue(position);
  }
  showCaption(level, QString::number(position) + "%");
  QApplication::processEvents();
}

void TProgressControler::SetText(int level, const QString& text, int position) {
  if (level < 0 || level > 1) return;
  if (QProgressBar* bar = bars_[level]) bar->setValue(position);
  showCaption(level, text);
  QApplication::processEvents();
}

void TProgressControler::SetCaption(int level, const QString& prefix) {
  if (level < 0 || level > 1) return;
  prefixes_[level] = prefix;
  setCaption(captions_[level], prefix);
  QApplication::processEvents();
}

void CreateProgressControler(QProgressBar* totalBar, QProgressBar* detailBar,
                             QWidget* totalCaption, QWidget* detailCaption,
                             QAbstractButton* stopControl, const QString& totalPrefix,
                             const QString& detailPrefix) {
  globalControler().reset();
  globalControler() = std::make_unique<TProgressControler>(
      totalBar, detailBar, totalCaption, detailCaption, stopControl, totalPrefix, detailPrefix);
}

void FreeProgressControler() { globalControler().reset(); }

TProgressControler* ProgressControler() { return globalControler().get(); }

void SetTotalProgress(int minimum, int maximum, int position) {
  if (auto* c = ProgressControler()) c->SetProgress(0, minimum, maximum, position);
}

void SetDetailProgress(int minimum, int maximum, int position) {
  if (auto* c = ProgressControler()) c->SetProgress(1, minimum, maximum, position);
}

void SetTotalText(const QString& text, int position) {
  if (auto* c = ProgressControler()) c->SetText(0, text, position);
}

void SetDetailText(const QString& text, int position) {
  if (auto* c = ProgressControler()) c->SetText(1, text, position);
}

void SetTotalCaption(const QString& prefix) {
  if (auto* c = ProgressControler()) c->SetCaption(0, prefix);
}

void SetDetailCaption(const QString& prefix) {
  if (auto* c = ProgressControler()) c->SetCaption(1, prefix);
}

bool IsProgressCancelled() { return ProgressControler() && ProgressControler()->Stopped(); }

} // namespace grids
