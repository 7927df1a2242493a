// The wait window of long server calls: a small top-most window "Зачекайте, задача
// виконується..." with an animation, shown while the main thread waits for the server, with
// every other window of the program disabled. Widgets are never touched from another thread:
// the window stays painted because the data-access layer turns an event loop (user input
// excluded) while a call runs, and the animation is driven by a timer of that loop.
//
// Callers wrap a long call as show, the call, close; TWaitFormScope does it for them:
//   { forms::TWaitFormScope wait; session.ExecSQL("call pck_x.long_job()"); }
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace ora {
class TOracleSession;
} // namespace ora

namespace forms {

class TWaitAnimation;

class TfrmThread : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmThread(QWidget* parent = nullptr);

  QLabel* lbMessage() const { return lbMessage_; }
  TWaitAnimation* aniWait() const { return aniWait_; }
  // Lets the next close through; every other close (Alt+F4, the window manager) is refused.
  void AllowClose() { canClose_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* lbMessage_;
  TWaitAnimation* aniWait_;
  bool canClose_ = false;
  QPoint dragOffset_;
};

// Shows the wait window (Text, when not empty, is its caption and message). Only one exists:
// showing it again while it is shown changes its message.
void ShowWaitForm(const QString& text = {});
// Changes the message of the shown window and repaints it at once; nothing without one.
void SetWaitFormMessage(const QString& text);
// Closes the wait window and enables the windows it disabled; harmless without one.
void CloseWaitForm();
// The wait window while it is shown, else null.
TfrmThread* WaitForm();

// Shows the wait window through every call of the session that outlasts its LongCallThreshold
// (unless one is shown already) and closes it when that call ends. The main window connects the
// program's session when it is made; a second call for a session does nothing.
void ShowWaitFormDuringLongCalls(ora::TOracleSession* session);

// Shows the wait window for the lifetime of the scope, also when the call inside fails.
class TWaitFormScope {
 public:
  explicit TWaitFormScope(const QString& text = {}) { ShowWaitForm(text); }
  ~TWaitFormScope() { CloseWaitForm(); }
  TWaitFormScope(const TWaitFormScope&) = delete;
  TWaitFormScope& operator=(const TWaitFormScope&) = delete;
};

} // namespace forms
