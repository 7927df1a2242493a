#pragma once

#include <deque>
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

#include "DialogResponder.h"

namespace tavn::test {

// Answers the windows of the message library for the lifetime of the object, as a user would,
// and records every window shown. Queue one answer per window (a window that stays open after
// an answer takes the next one too); a window that finds the queue empty is closed through its
// close box and reported in problems(), so a forgotten answer never hangs a test.
//
//   ScopedDialogResponder dialogs;
//   dialogs.click("Так");                 // the first window shown will be answered "Т&ак"
//   form.deleteRecord();                  // code that asks ConfirmDeleteDlg
//   QCOMPARE(dialogs.count(), 1);
//   QCOMPARE(dialogs.last().text, "Видалити Іваненко?");
//   QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
class ScopedDialogResponder {
 public:
  using Answer = std::function<klarn::DialogReply(const klarn::ShownDialog&)>;

  ScopedDialogResponder();
  ~ScopedDialogResponder();
  ScopedDialogResponder(const ScopedDialogResponder&) = delete;
  ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;

  // Clicks the button with this caption; the "&" of the accelerator may be left out.
  ScopedDialogResponder& click(const QString& caption);
  // Clicks the first button that answers this modal result (klarn::mrYes, ...).
  ScopedDialogResponder& answer(int modalResult);
  // Presses a key in the window, as a user would (to its focused control).
  ScopedDialogResponder& press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Types one character, e.g. the Cyrillic "а" of a Ukrainian keyboard.
  ScopedDialogResponder& type(QChar character);
  // Ticks the check box with this text; the window stays open for the next answer.
  ScopedDialogResponder& tick(const QString& text);
  // Closes the window through its close box.
  ScopedDialogResponder& close();
  // Leaves the window to run; whatever the test does next must close it.
  ScopedDialogResponder& leaveOpen();
  // Any other answer.
  ScopedDialogResponder& then(Answer answer);

  // Every window shown, once each, in order.
  const QList<klarn::ShownDialog>& dialogs() const { return dialogs_; }
  int count() const { return static_cast<int>(dialogs_.size()); }
  const klarn::ShownDialog& last() const { return dialogs_.last(); }
  // The texts of all windows shown, in order.
  QStringList texts() const;
  int pendingAnswers() const { return static_cast<int>(answers_.size()); }
  // Windows that found no answer, buttons or boxes that were not there.
  QStringList problems() const { return problems_; }

 private:
  klarn::DialogReply respond(const klarn::ShownDialog& shown);
  klarn::DialogReply problem(const klarn::ShownDialog& shown, const QString& what);

  klarn::DialogResponder previous_;
  std::deque<Answer> answers_;
  QList<klarn::ShownDialog> dialogs_;
  QStringList problems_;
};

} // namespace tavn::test
