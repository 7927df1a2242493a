#include "cProgressControler.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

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
  }
  SetCaption(0, totalPrefix);
  SetCaption(1, detailPrefix);
}

TProgressControler::~TProgressControler() {
  for (int level = 0; level < 2; ++level) {
    setCaption(captions_[level], QString());
    if (bars_[level]) bars_[level]->setValue(bars_[level]->minimum());
  }
  if (stop_) {
    stop_->removeEventFilter(this);
    stop_->blockSignals(stopSignalsWereBlocked_);
  }
}

bool TProgressControler::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stop_ && stop_->isEnabled()) {
    const bool mouse =
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        stop_->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    const bool key = event->type() == QEvent::KeyRelease &&
                     static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
                     !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    if (mouse || key) {
      stop_->setDown(false);
      askToStop();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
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
