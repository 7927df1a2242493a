// What the school structure's window tests share: program users of the test database, the
// logon through the main window's dialog, and the main menu's items clicked as a user does.
#pragma once

#include <QString>

class QAction;
class QWidget;

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace tavn::test {

extern const QString kSchoolPassword;

// An administrator ("Адміністрування") and a user without rights, made once per binary.
struct SchoolUsers {
  QString admin;
  QString teacher;
};
const SchoolUsers& schoolUsers();

// Logs on through the main window's logon dialog; false when it failed.
bool logOnAs(shell::TfrmMainTavn& main, const QString& user);

// Shows the main window and clicks its item of that name; the item must be shown and enabled.
bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName);

// The open child window of the main window of that class, or null.
template <typename Form>
Form* openChild(shell::TfrmMainTavn& main);

} // namespace tavn::test

#include "fMainTavn.h"

template <typename Form>
Form* tavn::test::openChild(shell::TfrmMainTavn& main) {
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) return form;
  return nullptr;
}
