// The program's help: HTML pages installed with the program, shown in a help window of ours.
// The help file is an HTML page named relative to the program's folder; a window's help context
// n is the page "<n>.html" beside it (the help file itself when there is no such page).
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace forms {

// Set by the start-up; "help/index.html" until then.
void SetApplicationHelpFile(const QString& fileName);
QString ApplicationHelpFile();
// The folder of the running program.
QString ProgramFolder();

// The help file (context 0) or the page of a help context, in the help window; false, with
// nothing shown, when the page and the help file are both missing.
bool ShowHelp(int context = 0);
// The same, and when neither exists the message "Файл довідки ... не знайдено".
bool ShowHelpOrMessage(int context = 0);
// The program's map of window classes to help contexts (the main window keeps it): F1 in a
// window asks it first; 0 means the map has no context for the window.
using THelpContextResolver = std::function<int(const QWidget* form)>;
void SetHelpContextResolver(THelpContextResolver resolver);
// The context the map gives the window, else the window's own.
int ResolveHelpContext(const QWidget* form, int ownContext);
// Closes the help window, when one is open (the program is ending).
void CloseHelpWindow();

} // namespace forms
