#include "cEMailLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace controls {

bool IsValidEMail(const QString& address, QString& reason) {
  static const QString allowed = QStringLiteral("qwertyuiopasdfghjklzxcvbnm_-.@1234567890");
  const QString mail = address.toLower();
  reason.clear();
  if (mail.size() < 1 || mail.size() > 255) reason = "Довжина перевищує 255 символів в адресі; ";

  QString wrong;
  for (qsizetype i = 0; i < mail.size(); ++i) {
    const QChar c = mail.at(i);
    if (allowed.contains(c)) continue;
    if (c == ' ' && i > 0) {
      wrong += "|_|, ";
      break;
    }
    wrong += QString(c) + ", ";
  }
  if (!wrong.isEmpty()) reason += "Некоректні символи: [" + wrong + "] в адресі; ";

  const qsizetype at = mail.indexOf('@');
  const QString left = at < 0 ? QString() : mail.left(at);
  const QString right = at < 0 ? mail : mail.mid(at + 1);
  if (left.isEmpty() || right.isEmpty()) {
    reason = "Права чи ліва частини пусті в адресі ; ";
    return false;
  }
  if (right.contains("..")) reason += "Знайдено дві крапки підряд після @ в адресі; ";
  if (right.contains('@')) reason += "Більше однієї @ в адресі ; ";
  const qsizetype leftDot = left.indexOf('.');
  if (leftDot == 0 || (leftDot > 0 && leftDot == left.size() - 1))
    reason += "Крапка на початку або кінці левої частини в адресі; ";
  if (right.contains('_')) reason += " \"_\" в правій частині в адресі; ";
  const qsizetype rightDot = right.indexOf('.');
  if (rightDot <= 0 || rightDot == right.size() - 1)
    reason += "Крапка на початку або в кінці правої частини, або відсутня в адресі; ";
  return reason.isEmpty();
}

TEMailLabel::TEMailLabel(QWidget* parent) : QLabel(parent) {
  setMouseTracking(true);
  OnIsValidEMail = [this](QObject*, QString& reason) { return IsValidEMail(email_, reason); };
  showCaption();
}

void TEMailLabel::SetDefCaption(const QString& caption) {
  defCaption_ = caption;
  showCaption();
}

void TEMailLabel::SetEMail(const QString& address) {
  email_ = address;
  showCaption();
}

bool TEMailLabel::Validate(QString& reason) {
  reason.clear();
  return !OnIsValidEMail || OnIsValidEMail(this, reason);
}

void TEMailLabel::showCaption() { setText(defCaption_ + email_); }

void TEMailLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !email_.isEmpty() && rect().contains(event->pos()))
    QDesktopServices::openUrl(QUrl("mailto:" + email_));
}

void TEMailLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  setHover(true);
}

void TEMailLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  setHover(false);
}

void TEMailLabel::setHover(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  QFont underlined = font();
  underlined.setUnderline(hover);
  setFont(underlined);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, hover ? QColor(Qt::blue)
                                               : QApplication::palette().color(
                                                     QPalette::WindowText));
  setPalette(colours);
  if (hover) {
    savedCursor_ = cursor();
    setCursor(Qt::PointingHandCursor);
  } else {
    setCursor(savedCursor_);
  }
}

} // namespace controls
