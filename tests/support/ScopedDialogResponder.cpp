#include "ScopedDialogResponder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QTest>

namespace tavn::test {

namespace {

using klarn::DialogReply;
using klarn::ShownDialog;

QString withoutAccelerator(QString caption) {
  return caption.remove(u'&');
}

QWidget* keyTarget(QDialog* window) {
  QWidget* focused = window->focusWidget();
  return focused ? focused : window;
}

// A key as the platform reports it: a letter of a non-Latin layout comes as its upper-case
// character with the typed character as text (QTest knows only Latin keys by themselves).
void sendKey(QWidget* target, int key, QString text, Qt::KeyboardModifiers modifiers) {
  if (key > 0x7F && key <= 0xFFFF) {
    if (text.isEmpty()) text = QChar(key).toLower();
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, modifiers);
  } else {
    QTest::keyClick(target, Qt::Key(key), modifiers);
  }
}

} // namespace

ScopedDialogResponder::ScopedDialogResponder() {
  previous_ = klarn::setDialogResponder(
      [this](const ShownDialog& shown) { return respond(shown); });
}

ScopedDialogResponder::~ScopedDialogResponder() {
  klarn::setDialogResponder(std::move(previous_));
}

DialogReply ScopedDialogResponder::respond(const ShownDialog& shown) {
  if (shown.round == 0) dialogs_.append(shown);
  if (answers_.empty()) return problem(shown, "no answer was queued");
  const Answer next = std::move(answers_.front());
  answers_.pop_front();
  return next(shown);
}

DialogReply ScopedDialogResponder::problem(const ShownDialog& shown, const QString& what) {
  problems_ << QString("%1 in the window \"%2\" (%3)").arg(what, shown.caption, shown.text);
  return DialogReply::close();
}

ScopedDialogResponder& ScopedDialogResponder::click(const QString& caption) {
  return then([this, caption](const ShownDialog& shown) {
    for (int i = 0; i < shown.buttons.size(); ++i) {
      const QString& text = shown.buttons.at(i).caption;
      if (text == caption || withoutAccelerator(text) == withoutAccelerator(caption)) {
        return DialogReply::click(i);
      }
    }
    return problem(shown, QString("no button \"%1\"").arg(caption));
  });
}

ScopedDialogResponder& ScopedDialogResponder::answer(int modalResult) {
  return then([this, modalResult](const ShownDialog& shown) {
    for (int i = 0; i < shown.buttons.size(); ++i) {
      if (shown.buttons.at(i).modalResult == modalResult) return DialogReply::click(i);
    }
    return problem(shown, QString("no button answers %1").arg(modalResult));
  });
}

ScopedDialogResponder& ScopedDialogResponder::press(int key, Qt::KeyboardModifiers modifiers) {
  return then([key, modifiers](const ShownDialog& shown) {
    if (shown.window) sendKey(keyTarget(shown.window), key, {}, modifiers);
    return DialogReply::handled();
  });
}

ScopedDialogResponder& ScopedDialogResponder::type(QChar character) {
  return then([character](const ShownDialog& shown) {
    if (shown.window) {
      sendKey(keyTarget(shown.window), character.toUpper().unicode(), character, {});
    }
    return DialogReply::handled();
  });
}

ScopedDialogResponder& ScopedDialogResponder::tick(const QString& text) {
  return then([this, text](const ShownDialog& shown) {
    const auto boxes = shown.window ? shown.window->findChildren<QCheckBox*>()
                                    : QList<QCheckBox*>();
    for (QCheckBox* box : boxes) {
      if (withoutAccelerator(box->text()) != withoutAccelerator(text)) continue;
      if (!box->isChecked()) box->click();
      return DialogReply::handled();
    }
    return problem(shown, QString("no check box \"%1\"").arg(text));
  });
}

ScopedDialogResponder& ScopedDialogResponder::close() {
  return then([](const ShownDialog&) { return DialogReply::close(); });
}

ScopedDialogResponder& ScopedDialogResponder::leaveOpen() {
  return then([](const ShownDialog&) { return DialogReply::run(); });
}

ScopedDialogResponder& ScopedDialogResponder::then(Answer answer) {
  answers_.push_back(std::move(answer));
  return *this;
}

QStringList ScopedDialogResponder::texts() const {
  QStringList all;
  for (const ShownDialog& shown : dialogs_) all << shown.text;
  return all;
}

} // namespace tavn::test
