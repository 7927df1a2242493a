#include "uFileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "Klarn.h"
#include "uFileUtils.h"
#include "uFormComponents.h"

namespace controls {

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
