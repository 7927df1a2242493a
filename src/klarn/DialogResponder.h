#pragma once

#include <functional>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include "KlarnGlobal.h"
#include "libDialogs.h"

class QAbstractButton;

namespace klarn {

// Tests answer the library's windows without a person through a responder: once installed it is
// consulted for every window the library shows, as soon as that window is on screen and before
// anyone could press a key in it. No responder is installed in the program.

enum class DialogKind {
  Message,   // MessageDlg, ShowMessage, ConfirmSaveDlg, ShowTimingMessage, ...
  Error,     // ShowError
  Memo,      // ShowMessageMemo
  Question,  // MessageDlgEx, ShowQuestion
};

struct ShownButton {
  QString caption;      // as on the button, with "&" before the accelerator letter
  int modalResult = 0;  // what the button answers (0 for a button that does not close)
  bool enabled = true;
  QPointer<QAbstractButton> widget;
};

struct ShownDialog {
  DialogKind kind = DialogKind::Message;
  // The type the window was asked for; the error window reports mtError, the memo mtCustom.
  TMsgDlgType type = mtCustom;
  QString caption;  // window title
  QString text;     // the message as shown (corrected and with "\n" line breaks)
  QString details;  // the error window's details; empty elsewhere
  QList<ShownButton> buttons;  // in order on screen, left to right
  // 0 the first time a window is shown to the responder; 1, 2, ... when it is asked again
  // because the window is still open after its last answer.
  int round = 0;
  // The window itself, for a responder that wants to act on it (tick a box, press a key).
  // Null once the window is gone.
  QPointer<QDialog> window;
};

struct DialogReply {
  enum class Action {
    Run,      // leave the window to run as for a user (whoever drives it must close it)
    Click,    // click buttons[button]
    Close,    // close the window through its close box
    Handled,  // the responder acted on the window itself
  };
  Action action = Action::Run;
  int button = -1;

  static DialogReply run() { return {Action::Run, -1}; }
  static DialogReply click(int index) { return {Action::Click, index}; }
  static DialogReply close() { return {Action::Close, -1}; }
  static DialogReply handled() { return {Action::Handled, -1}; }
};

// After a Click, Close or Handled reply that left the window open, the responder is asked again
// (the round grows); after Run it is not asked again for that window.
using DialogResponder = std::function<DialogReply(const ShownDialog&)>;

// Installs a responder (an empty one removes it) and returns the one installed before.
KLARN_EXPORT DialogResponder setDialogResponder(DialogResponder responder);

// Shows a window of the library modally, consulting the responder if there is one; returns the
// window's result. describe() tells what the window shows at the moment it is called.
KLARN_EXPORT int runModal(QDialog& dialog, const std::function<ShownDialog()>& describe);

} // namespace klarn
