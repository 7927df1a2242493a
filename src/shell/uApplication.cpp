#include "uApplication.h"

#include "Klarn.h"
#include "OraErrors.h"

namespace shell {

namespace {

TExceptionHandler& installedHandler() {
  static TExceptionHandler handler;
  return handler;
}

// An exception that is not a std::exception still must not end the program unseen.
class UnknownException : public std::exception {
 public:
  const char* what() const noexcept override { return "Unknown exception"; }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleApplicationException(receiver, e);
  } catch (...) {
    HandleApplicationException(receiver, UnknownException());
  }
  return false;
}

TExceptionHandler SetApplicationExceptionHandler(TExceptionHandler handler) {
  TExceptionHandler previous = std::move(installedHandler());
  installedHandler() = std::move(handler);
  return previous;
}

void HandleApplicationException(QObject* sender, const std::exception& e) {
  if (dynamic_cast<const ora::EAbort*>(&e)) return;  // a silent abort is shown by nobody
  // A handler may itself fail (a dialog of a dying session); that must not recurse forever.
  static int depth = 0;
  struct Depth {
    Depth() { ++depth; }
    ~Depth() { --depth; }
  } guard;
  const TExceptionHandler handler = installedHandler();
  try {
    if (handler && depth == 1) {
      handler(sender, e);
      return;
    }
  } catch (const std::exception& inner) {
    klarn::ShowError(QGuiApplication::applicationDisplayName(), QString::fromUtf8(inner.what()));
    return;
  }
  const auto* own = dynamic_cast<const ora::Exception*>(&e);
  klarn::ShowError(QGuiApplication::applicationDisplayName(),
                   own ? own->message() : QString::fromUtf8(e.what()));
}

} // namespace shell
