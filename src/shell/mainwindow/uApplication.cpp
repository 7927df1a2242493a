#include "uApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace shell {

namespace {

// An exception that is not a std::exception still must not end the program unseen.
class UnknownException : public std::exception {
 public:
  const char* what() const noexcept override { return "Unknown exception"; }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallQtTranslations();
}

bool InstallQtTranslations() {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  // The program is Ukrainian whatever the desktop's language.
  if (!translator->load(QLocale(QLocale::Ukrainian, QLocale::Ukraine), QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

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
