#include "uApplication.h"

#include <QTimer>

namespace shell {

namespace {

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

namespace {
bool terminationRequested = false;
} // namespace

void RequestTermination() {
  if (terminationRequested) return;
  terminationRequested = true;
  if (QCoreApplication* app = QCoreApplication::instance())
    QTimer::singleShot(0, app, &QCoreApplication::quit);
}

bool TerminationRequested() { return terminationRequested; }

} // namespace shell
