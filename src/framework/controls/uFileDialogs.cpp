#include "uFileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

#include "Klarn.h"
#include "uFileUtils.h"
#include "uFormComponents.h"

namespace controls {

namespace {

// The column of the files' dates in the file dialog's list.
constexpr int kDateColumn = 3;

// The dialog's files as they are, but for their dates, written as the program writes dates.
class TFileDatesInProgramLanguage : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && index.column() == kDateColumn)
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    return QIdentityProxyModel::data(index, role);
  }
};

// Gives every file dialog the model above as it is first shown (before that it has no files).
class TFileDialogWatch : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish)
      if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->proxyModel())
        dialog->setProxyModel(new TFileDatesInProgramLanguage(dialog));
    return false;
  }
};

} // namespace

void ShowFileDatesInProgramLanguage() {
  static TFileDialogWatch* watch = nullptr;
  if (watch || !qApp) return;
  watch = new TFileDialogWatch(qApp);
  qApp->installEventFilter(watch);
}

bool PromptForFileName(QWidget* owner, const QString& defaultExt, const QString& filter,
                       bool openDialog, QString& fileName, const QString& title,
                       const QString& initialDir) {
  QFileDialog dialog(owner, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Whether an existing file may be replaced is asked by the caller (CheckFileForWrite).
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(openDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(openDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!filter.isEmpty()) dialog.setNameFilter(util::FileDialogFilter(filter));
  dialog.setDefaultSuffix(defaultExt);
  const QFileInfo start(fileName);
  QString folder = initialDir;
  if (folder.isEmpty() && !fileName.isEmpty() && start.isAbsolute()) folder = start.absolutePath();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
  if (!fileName.isEmpty()) dialog.selectFile(start.fileName());
  const int result = klarn::runModal(dialog, [&dialog] { return forms::DescribeForm(dialog); });
  if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
  return true;
}

} // namespace controls
