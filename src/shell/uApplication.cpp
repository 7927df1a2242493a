#include "uApplication.h"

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

} // namespace shell
