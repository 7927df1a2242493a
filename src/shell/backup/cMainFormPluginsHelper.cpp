#include "cMainFormPluginsHelper.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QToolBar>

#include "Klarn.h"
#include "uToolbar.h"

namespace shell {

namespace {

// The toolbar that shows a submenu (its own images are the toolbar's).
forms::TTBToolbar* toolbarOf(QAction* submenu) {
  for (QObject* holder : submenu->associatedObjects()) {
    if (auto* toolbar = qobject_cast<forms::TTBToolbar*>(holder)) return toolbar;
    if (auto* menu = qobject_cast<QMenu*>(holder)) {
      if (QAction* parent = menu->menuAction(); parent && parent != submenu) {
        for (QObject* up : parent->associatedObjects())
          if (auto* toolbar = qobject_cast<forms::TTBToolbar*>(up)) return toolbar;
      }
    }
  }
  return nullptr;
}

// The 24-pixel partner of a list: the list of the same owner named as it plus "24".
forms::TImageList* partnerOf(forms::TImageList* list) {
  if (!list || !list->parent()) return nullptr;
  return list->parent()->findChild<forms::TImageList*>(list->objectName() + QStringLiteral("24"),
                                                       Qt::FindDirectChildrenOnly);
}

} // namespace

namespace {

bool trustedOwner(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

} // namespace

int OpenTrustedPluginFolder(const QString& path, QString& problem) {
  // The path with its links resolved: then every part is walked without following any.
  char* real = ::realpath(QFile::encodeName(path).constData(), nullptr);
  if (!real) {
    problem = QStringLiteral("папки плагінів немає");
    return -1;
  }
  const QByteArray resolved(real);
  ::free(real);
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const QList<QByteArray> parts = resolved.split('/');
  for (qsizetype i = 0;; ++i) {
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
      problem = QStringLiteral("папку плагінів не вдалося відкрити");
      break;
    }
    const bool sticky = (st.st_mode & S_ISVTX) && st.st_uid == 0;
    if (!trustedOwner(st) || ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky)) {
      problem = QStringLiteral("папку плагінів або папку над нею можуть змінювати інші "
                               "користувачі");
      break;
    }
    // The plug-ins' own folder may not be one where others put files, sticky or not.
    if (i == parts.size() - 1) {
      if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        problem = QStringLiteral("папку плагінів можуть змінювати інші користувачі");
        break;
      }
      return fd;
    }
    if (parts.at(i + 1).isEmpty()) {
      if (i + 1 == parts.size() - 1) return fd;  // the root itself
      continue;
    }
    const int next = ::openat(fd, parts.at(i + 1).constData(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  if (fd >= 0) ::close(fd);
  return -1;
}

int OpenTrustedPluginFile(int folder, const QString& name, QString& problem) {
  const int fd = ::openat(folder, QFile::encodeName(name).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !trustedOwner(st) ||
      (st.st_mode & (S_IWGRP | S_IWOTH))) {
    if (fd >= 0) ::close(fd);
    problem = QStringLiteral("файл можуть змінювати інші користувачі або це посилання");
    return -1;
  }
  return fd;
}

TMainFormPluginsHelper::TMainFormPluginsHelper(QWidget* mainWindow,
                                               forms::TTBSubmenuItem* defaultSubmenu,
                                               std::function<void*()> session)
    : mainWindow_(mainWindow), defaultSubmenu_(defaultSubmenu), session_(std::move(session)) {}

TMainFormPluginsHelper::~TMainFormPluginsHelper() {
  // The items first (a click must never reach an unloaded library), then the libraries.
  for (const auto& pair : std::as_const(buttons_))
    if (pair.first) delete pair.first.data();
  buttons_.clear();
  plugins_.Clear();
}

void TMainFormPluginsHelper::report(const QString& fileName, const QString& problem) {
  const QString text = QStringLiteral("Плагін %1 не завантажено: %2").arg(fileName, problem);
  problems_ << text;
  klarn::DebugLog(text);
}

void TMainFormPluginsHelper::LoadPlugins(const QString& folder, const QString& filter) {
  ScanPlugins(folder, filter);
  BuildPluginMenus();
}

void TMainFormPluginsHelper::ScanPlugins(const QString& folder, const QString& filter) {
  if (folder.isEmpty() || !QFileInfo(folder).isAbsolute()) {
    if (!folder.isEmpty()) report(folder, QStringLiteral("шлях до папки плагінів не повний"));
    return;
  }
  const QString path = QDir::cleanPath(folder);
  if (!QFileInfo::exists(path)) return;
  QString problem;
  const int directory = OpenTrustedPluginFolder(path, problem);
  if (directory < 0) {
    report(path, problem);
    return;
  }
  if (OnFolderChecked) OnFolderChecked(path);
  // The names are read from the folder that was checked, and each file is opened in it.
  QStringList names;
  if (DIR* listing = ::fdopendir(::dup(directory))) {
    while (const dirent* entry = ::readdir(listing)) {
      const QString name = QFile::decodeName(entry->d_name);
      if (name.endsWith(QLatin1StringView(".zlv"))) names << name;
    }
    ::closedir(listing);
  }
  std::sort(names.begin(), names.end());
  for (const QString& name : std::as_const(names)) {
    const QString file = path + QLatin1Char('/') + name;
    problem.clear();
    const int fd = OpenTrustedPluginFile(directory, name, problem);
    if (fd < 0) {
      report(file, problem);
      continue;
    }
    try {
      // The plug-in keeps the descriptor: the library is loaded through it.
      if (plugins_.AddPlugin(fd, file, filter, problem) < 0 && !problem.isEmpty())
        report(file, problem);
    } catch (const std::exception& e) {
      report(file, QString::fromUtf8(e.what()));
    } catch (...) {
      report(file, QStringLiteral("помилка в плагіні"));
    }
  }
  ::close(directory);
}

void TMainFormPluginsHelper::BuildPluginMenus() {
  for (int i = 0; i < plugins_.GetCount(); ++i) {
    for (const auto& function : plugins_.Plugin(i)->Functions()) {
      QObject* target = nullptr;
      if (mainWindow_ && !function->Target.isEmpty())
        target = mainWindow_->findChild<QObject*>(function->Target);
      if (!qobject_cast<forms::TTBToolbar*>(target) && !qobject_cast<forms::TTBSubmenuItem*>(target))
        target = defaultSubmenu_;
      if (target) addItem(target, function.get());
    }
  }
}

void TMainFormPluginsHelper::addItem(QObject* target, const TPluginFunctionInfo* function) {
  auto* item = new forms::TTBItem(QString(), function->Caption, -1, target);
  forms::TImageList* images = nullptr;
  if (auto* toolbar = qobject_cast<forms::TTBToolbar*>(target))
    images = toolbar->Images();
  else if (auto* submenu = qobject_cast<forms::TTBSubmenuItem*>(target))
    images = submenu->Images() ? submenu->Images()
                               : (toolbarOf(submenu) ? toolbarOf(submenu)->Images() : nullptr);
  if (!function->Icon.isNull()) {
    if (images) {
      // One index in both sizes: the main window swaps the lists by the icon size.
      const int index = images->Add(function->Icon.pixmap(images->Width(), images->Height()));
      if (forms::TImageList* large = partnerOf(images)) {
        QPixmap picture(24, 24);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.drawPixmap(4, 4, function->Icon.pixmap(16, 16));
        painter.end();
        while (large->Count() < index) large->Add(QPixmap());
        large->Add(picture);
      }
      item->SetImages(images);
      item->SetImageIndex(index);
    } else {
      item->setIcon(function->Icon);
    }
  }
  connect(item, &QAction::triggered, this, [this, item] { OnPluginMenuItemClick(item); });
  buttons_ << qMakePair(QPointer<QAction>(item), function);
  if (auto* toolbar = qobject_cast<forms::TTBToolbar*>(target))
    toolbar->addAction(item);
  else if (auto* submenu = qobject_cast<forms::TTBSubmenuItem*>(target))
    submenu->Add(item);
}

QList<QAction*> TMainFormPluginsHelper::Items() const {
  QList<QAction*> items;
  for (const auto& pair : buttons_)
    if (pair.first) items << pair.first.data();
  return items;
}

void TMainFormPluginsHelper::OnPluginMenuItemClick(QAction* sender) {
  Q_ASSERT(sender);
  for (const auto& pair : std::as_const(buttons_)) {
    if (pair.first != sender) continue;
    pair.second->Execute(sender, session_ ? session_() : nullptr);
    return;
  }
}

} // namespace shell
