// The program's help: HTML pages installed with the program, shown in a help window of ours.
// The help file is an HTML page named relative to the program's folder; a window's help context
// n is the page "<n>.html" beside it (the help file itself when there is no such page).
#pragma once

#include <QString>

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
// Closes the help window, when one is open (the program is ending).
void CloseHelpWindow();

} // namespace forms
