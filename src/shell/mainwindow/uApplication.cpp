#include "uApplication.h"

#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "uFileDialogs.h"

namespace shell {

namespace {

// An exception that is not a std::exception still must not end the program unseen.
class UnknownException : public std::exception {
 public:
  const char* what() const noexcept override { return "Unknown exception"; }
};

// What the shipped translation leaves in English or says otherwise than the program needs:
// the kinds of files Qt's file dialogs name (under a context the translation does not have),
// and the main window's title while a child window is maximised. The window system adds the
// program's name to a title that does not end with it, so the child's title comes first:
// "[Учні] - АС "Тарвін", user", not the program twice around it.
class OwnQtTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*,
                    int) const override {
    if (!context || !sourceText) return {};
    if (qstrcmp(context, "QMdiSubWindow") == 0 && qstrcmp(sourceText, "%1 - [%2]") == 0)
      return QStringLiteral("[%2] - %1");
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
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
  QLocale::setDefault(ukrainian);
  controls::ShowFileDatesInProgramLanguage();
  auto* translator = new QTranslator(QCoreApplication::instance());
  const bool loaded =
      translator->load(ukrainian, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator);
  if (!loaded) delete translator;
  // Installed after Qt's own, so that its texts are asked first (it answers nothing else).
  static OwnQtTexts* own = nullptr;
  if (own) QCoreApplication::removeTranslator(own);
  else own = new OwnQtTexts(QCoreApplication::instance());
  QCoreApplication::installTranslator(own);
  if (!loaded) return false;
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
