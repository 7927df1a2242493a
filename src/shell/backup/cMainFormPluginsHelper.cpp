#include "cMainFormPluginsHelper.h"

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

bool IsTrustedPluginPath(const QString& path, bool folder) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
  if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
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
  if (!IsTrustedPluginPath(path, true)) {
    report(path, QStringLiteral("папку плагінів можуть змінювати інші користувачі"));
    return;
  }
  const QStringList names = QDir(path).entryList({QStringLiteral("*.zlv")},
                                                 QDir::Files | QDir::Hidden | QDir::System,
                                                 QDir::Name);
  for (const QString& name : names) {
    const QString file = path + QLatin1Char('/') + name;
    if (!IsTrustedPluginPath(file, false)) {
      report(file, QStringLiteral("файл можуть змінювати інші користувачі або це посилання"));
      continue;
    }
    QString problem;
    try {
      if (plugins_.AddPlugin(file, filter, problem) < 0 && !problem.isEmpty())
        report(file, problem);
    } catch (const std::exception& e) {
      report(file, QString::fromUtf8(e.what()));
    } catch (...) {
      report(file, QStringLiteral("помилка в плагіні"));
    }
  }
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
