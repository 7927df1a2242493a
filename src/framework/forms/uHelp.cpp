#include "uHelp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "Klarn.h"

namespace forms {

namespace {

QString& helpFile() {
  static QString name = QStringLiteral("help/index.html");
  return name;
}

QPointer<QTextBrowser>& helpWindowPointer() {
  static QPointer<QTextBrowser> window;
  return window;
}

QTextBrowser* helpWindow() {
  QPointer<QTextBrowser>& window = helpWindowPointer();
  if (!window) {
    window = new QTextBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName("frmHelp");
    window->setWindowTitle("Довідка");
    window->setOpenExternalLinks(true);
    window->resize(760, 560);
  }
  return window;
}

} // namespace

void SetApplicationHelpFile(const QString& fileName) { helpFile() = fileName; }

QString ApplicationHelpFile() { return helpFile(); }

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

bool ShowHelp(int context) {
  const QFileInfo file(QDir(ProgramFolder()).filePath(helpFile()));
  QFileInfo page = file;
  if (context != 0) {
    const QFileInfo contextPage(file.dir().filePath(QString("%1.html").arg(context)));
    if (contextPage.exists()) page = contextPage;
  }
  if (!page.exists()) return false;
  QTextBrowser* window = helpWindow();
  window->setSource(QUrl::fromLocalFile(page.absoluteFilePath()));
  window->show();
  window->raise();
  return true;
}

bool ShowHelpOrMessage(int context) {
  if (ShowHelp(context)) return true;
  klarn::MessageDlg(QString("Файл довідки \"%1\" за шляхом \"%2\" не знайдено ")
                        .arg(ApplicationHelpFile(), QDir::toNativeSeparators(ProgramFolder())),
                    klarn::mtError, {klarn::mbOK});
  return false;
}

namespace {
THelpContextResolver& helpContextResolver() {
  static THelpContextResolver resolver;
  return resolver;
}
} // namespace

void SetHelpContextResolver(THelpContextResolver resolver) {
  helpContextResolver() = std::move(resolver);
}

int ResolveHelpContext(const QWidget* form, int ownContext) {
  const int mapped = helpContextResolver() ? helpContextResolver()(form) : 0;
  return mapped != 0 ? mapped : ownContext;
}

void CloseHelpWindow() {
  if (QTextBrowser* window = helpWindowPointer()) window->close();
}

} // namespace forms
