// The program's application object. No exception may cross Qt's event loop: whatever a slot,
// timer or event handler raises is caught where the event was delivered and handed to the
// application's exception handler (the main window installs its own), and the program goes
// on, or ends in order when the handler decides so.
#pragma once

#include <exception>
#include <functional>

#include <QApplication>

namespace shell {

using TExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the handler and returns the one it replaces (empty for none).
TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler);
// Hands an exception to the installed handler; without one the error window shows it.
void HandleApplicationException(QObject* sender, const std::exception& e);

} // namespace shell
