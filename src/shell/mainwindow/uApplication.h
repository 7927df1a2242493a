// The program's application object. No exception may cross Qt's event loop: whatever a slot,
// timer or event handler raises is caught where the event was delivered and handed to the
// application's exception handler (the main window installs its own), and the program goes
// on, or ends in order when the handler decides so.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>

#include "uRealizeMainFormInterfaces.h"

namespace shell {

using forms::TExceptionHandler;

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own windows and buttons (file dialogs, "Скасувати" of a standard button box) speak
// Ukrainian: the translations Qt ships (Debian's qt6-translations-l10n) are installed into the
// application. False when none is found; the texts then stay Qt's English.
bool InstallQtTranslations();

// The handler lives with the windows (uRealizeMainFormInterfaces.h), so that code below the
// shell hands it what it must not show itself.
using forms::HandleApplicationException;
using forms::SetApplicationExceptionHandler;

// Asks the program to end once its event loop runs (at once when it runs already); what is
// being done now goes on. A program that has not shown its main window yet does not show it.
void RequestTermination();
bool TerminationRequested();

} // namespace shell
