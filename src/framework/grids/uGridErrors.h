// Errors raised while the user works a grid or a grid window (a key, a click, a menu item)
// have no caller to take them: they are shown here, as the program's handler would.
#pragma once

#include <exception>
#include <functional>

class QObject;

namespace grids {

// A silent abort shows nothing; a lost connection goes to the application's handler (the
// main window's lost-connection path); errors the common recognisers know show their
// sentence; a database error shows in the error window; anything else its own text.
void ShowException(QObject* sender, const std::exception& e);

// Runs action; an error is shown (ShowException) and gives false.
bool RunShowingErrors(QObject* sender, const std::function<void()>& action);

} // namespace grids
