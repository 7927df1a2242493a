// What the main-window tests share: the data modules the program makes at start, the product's
// main window made as the program makes it (with the test's own ini file), and the logon
// through the logon dialog as a user types it.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ScopedDialogResponder.h"

namespace grids {
class TfrmTemplateTreeGridDataset;
} // namespace grids

namespace shell {
class TfrmMainTavn;
} // namespace shell

namespace tavn::test {

// The modules of the start (images, synonyms, the main data module, shared statements), once
// per test binary.
void makeDataModules();

// "127.0.0.1:<port>/<database>" of this binary's database.
QString testServer();

// The product's main window, made in both steps; its preferences keep their ini file in a
// folder of the test. Its start message (the first logon) stays queued only when asked for.
struct MainWindow {
  explicit MainWindow(bool keepStartMessage = false);
  ~MainWindow();
  shell::TfrmMainTavn* operator->() const { return form.get(); }
  shell::TfrmMainTavn& operator*() const { return *form; }
  QTemporaryDir folder;
  std::unique_ptr<shell::TfrmMainTavn> form;
};

// Answers the logon dialog: types the user and the password (the connection string is the
// remembered one), ticks "Запам'ятати користувача" when asked, confirms with Enter.
ScopedDialogResponder& answerLogon(ScopedDialogResponder& dialogs, const QString& user,
                                   const QString& password, bool remember = false);

// Logs on through the main window's logon dialog; false when it failed (the dialogs' problems
// are printed).
bool logOnAs(shell::TfrmMainTavn& main, const QString& user, const QString& password);

// Remembers a user and a connection string as an earlier logon would have.
void rememberLogon(const QString& user, const QString& server);

// Before each test: nothing remembered but the test server's connection string, the fixture
// run (as the superuser), and a new main window.
std::unique_ptr<MainWindow> newMainWindow(const QString& fixture);

// The values of a field in the rows a list window shows, once it has read its tree node's rows
// (all of them fetched); the first row stays current.
QStringList listedRows(grids::TfrmTemplateTreeGridDataset& form, const QString& field);

} // namespace tavn::test
