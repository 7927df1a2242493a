#include "DialogResponder.h"

#include <utility>

#include <QAbstractButton>
#include <QMetaObject>

namespace klarn {

namespace {

DialogResponder& installedResponder() {
  static DialogResponder responder;
  return responder;
}

void consult(QPointer<QDialog> dialog, std::function<ShownDialog()> describe, int round);

void consultLater(QDialog* dialog, std::function<ShownDialog()> describe, int round) {
  // Queued, so that the window is consulted from inside its own modal loop, once it is shown.
  QMetaObject::invokeMethod(
      dialog,
      [guard = QPointer<QDialog>(dialog), describe = std::move(describe), round]() {
        consult(guard, describe, round);
      },
      Qt::QueuedConnection);
}

void consult(QPointer<QDialog> dialog, std::function<ShownDialog()> describe, int round) {
  // A responder removed while the window waited leaves the window to whoever drives it.
  const DialogResponder respond = installedResponder();
  if (!dialog || !dialog->isVisible() || !respond) return;
  ShownDialog shown = describe();
  shown.round = round;
  shown.window = dialog;
  const DialogReply reply = respond(shown);
  switch (reply.action) {
    case DialogReply::Action::Run:
      return;
    case DialogReply::Action::Click:
      if (reply.button >= 0 && reply.button < shown.buttons.size()) {
        if (QAbstractButton* button = shown.buttons.at(reply.button).widget) button->click();
      }
      break;
    case DialogReply::Action::Close:
      if (dialog) dialog->close();
      break;
    case DialogReply::Action::Handled:
      break;
  }
  if (dialog && dialog->isVisible()) consultLater(dialog, std::move(describe), round + 1);
}

} // namespace

DialogResponder setDialogResponder(DialogResponder responder) {
  return std::exchange(installedResponder(), std::move(responder));
}

int runModal(QDialog& dialog, const std::function<ShownDialog()>& describe) {
  if (installedResponder()) consultLater(&dialog, describe, 0);
  return dialog.exec();
}

} // namespace klarn
