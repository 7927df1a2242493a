#include "uApplication.h"

#include <QHash>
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

// The texts of Qt's file dialogs that the shipped translation leaves in English (Qt names a
// folder's kind under a context the translation does not have).
class MissingQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*,
                    int) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0 || !sourceText) return {};
    static const QHash<QByteArray, QString> texts{
        {"Folder", QStringLiteral("Тека")},      {"File Folder", QStringLiteral("Тека")},
        {"Drive", QStringLiteral("Диск")},       {"File", QStringLiteral("Файл")},
        {"%1 File", QStringLiteral("Файл %1")},  {"Unknown", QStringLiteral("Невідомий")},
    };
    return texts.value(QByteArray(sourceText));
  }
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  InstallQtTranslations();
}

bool InstallQtTranslations() {
  static QTranslator* installed = nullptr;
  if (installed) return true;
  // The program is Ukrainian whatever the desktop's language: dates, month and day names (the
  // calendars), numbers, and the kinds of files the file dialogs name.
  const QLocale ukrainian(QLocale::Ukrainian, QLocale::Ukraine);
  static bool ownTexts = false;
  if (!ownTexts) {
    QLocale::setDefault(ukrainian);
    ownTexts = QCoreApplication::installTranslator(
        new MissingQtTexts(QCoreApplication::instance()));
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(ukrainian, QStringLiteral("qtbase"),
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
