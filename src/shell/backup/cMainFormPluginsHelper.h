// The main window's plug-ins: the "*.zlv" files of the plug-in folder loaded once, before the
// first logon, and each of their functions placed as an item on the toolbar or submenu it
// names (else in the default submenu). A click calls the plug-in with the function's id, the
// item and the program's database session.
//
// Only the configured folder is read, each file by its absolute path. A folder or file that
// someone other than its owner may change, a link, or a file of another user is skipped: the
// program would otherwise run code that anyone could have put there. A plug-in that fails to
// load or throws is reported (debug log, LoadProblems) and skipped; the logon goes on.
#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include "cPlugin.h"

class QAction;
class QWidget;

namespace forms {
class TImageList;
class TTBSubmenuItem;
} // namespace forms

namespace shell {

class TMainFormPluginsHelper : public QObject {
  Q_OBJECT

 public:
  // `mainWindow` holds the toolbars and submenus that functions name; `defaultSubmenu`
  // receives the rest. `session` gives the program's session at the time of a click.
  TMainFormPluginsHelper(QWidget* mainWindow, forms::TTBSubmenuItem* defaultSubmenu,
                         std::function<void*()> session);
  ~TMainFormPluginsHelper() override;

  // Scans `folder` (absolute) for "*.zlv" and builds the items; `filter` is the program's key
  // in double quotes.
  void LoadPlugins(const QString& folder, const QString& filter);
  void ScanPlugins(const QString& folder, const QString& filter);
  void BuildPluginMenus();

  TPluginList& Plugins() { return plugins_; }
  // What went wrong with the plug-ins that were skipped, one sentence each.
  const QStringList& LoadProblems() const { return problems_; }
  // The items made, in order.
  QList<QAction*> Items() const;

  void OnPluginMenuItemClick(QAction* sender);

  // Called once the folder is open and checked, before its files are: where a test swaps the
  // folder under the program.
  std::function<void(const QString& folder)> OnFolderChecked;

 private:
  void addItem(QObject* target, const TPluginFunctionInfo* function);
  void report(const QString& fileName, const QString& problem);

  QPointer<QWidget> mainWindow_;
  QPointer<forms::TTBSubmenuItem> defaultSubmenu_;
  std::function<void*()> session_;
  QList<QPair<QPointer<QAction>, const TPluginFunctionInfo*>> buttons_;
  TPluginList plugins_;
  QStringList problems_;
};

// The folder of the plug-ins opened from the root down, each folder through the one before and
// never through a link, each checked as it is open: owned by the user who runs the program (or
// by the superuser) and writable by no one else, so that nobody else can put another folder or
// file in the place of what is checked. A folder of the superuser with the sticky bit (/tmp)
// passes: there nobody moves or removes what another user owns. The descriptor of the folder,
// or -1 with the reason in `problem`.
int OpenTrustedPluginFolder(const QString& path, QString& problem);
// A file of that folder opened once (never through a link) and checked as it is open: a
// regular file of the same owners, writable by no one else. Its descriptor, or -1.
int OpenTrustedPluginFile(int folder, const QString& name, QString& problem);

} // namespace shell
