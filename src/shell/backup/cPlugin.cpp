#include "cPlugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QFile>
#include <QPixmap>

#include "TavnPlugin.h"

namespace shell {

namespace {

using CountFunction = int32_t (*)();
using InfoFunction = const TavnPluginFunctionInfo* (*)(int32_t);
using ExecuteFunction = void (*)(int32_t, void*, void*);
using IconFunction = const unsigned char* (*)(int32_t, uint32_t*);

QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

} // namespace

void TPluginFunctionInfo::Execute(void* item, void* session) const {
  // Looked up at each click, as the plug-in may have been rebuilt with fewer exports.
  if (!Plugin) return;
  if (auto execute = reinterpret_cast<ExecuteFunction>(Plugin->Symbol("PluginExecute")))
    execute(FunctionId, item, session);
}

TPlugin::~TPlugin() {
  functions_.clear();
  if (handle_) ::dlclose(handle_);
  if (fd_ >= 0) ::close(fd_);
}

void* TPlugin::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

bool TPlugin::LoadFromDescriptor(int fd, const QString& fileName, const QString& filter,
                                 QString& problem) {
  fd_ = fd;
  // Through the descriptor of the file that was checked: what is loaded is that file, whatever
  // has taken its name since.
  const QByteArray opened = "/proc/self/fd/" + QByteArray::number(fd);
  handle_ = ::dlopen(opened.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* error = ::dlerror();
    problem = error ? QString::fromLocal8Bit(error) : QStringLiteral("не завантажується");
    return false;
  }
  fileName_ = fileName;
  if (!loadFunctions(filter, problem)) return false;
  try {
    if (!forms::ReadFileVersionInfo(versionInfo_, QString::fromLatin1(opened))) {
      problem = QStringLiteral("немає відомостей про версію");
      return false;
    }
  } catch (const std::exception&) {
    problem = QStringLiteral("версія записана не чотирма числами");
    return false;
  }
  return true;
}

bool TPlugin::loadFunctions(const QString& filter, QString& problem) {
  auto count = reinterpret_cast<CountFunction>(Symbol("PluginFunctionsCount"));
  auto info = reinterpret_cast<InfoFunction>(Symbol("PluginFunctionInfo"));
  if (!count || !info) {
    problem = QStringLiteral("немає функцій PluginFunctionsCount і PluginFunctionInfo");
    return false;
  }
  auto icon = reinterpret_cast<IconFunction>(Symbol("PluginIcon"));
  const int32_t total = count();
  for (int32_t index = 0; index < total; ++index) {
    const TavnPluginFunctionInfo* record = nullptr;
    try {
      record = info(index);
    } catch (...) {
      record = nullptr;  // that one function is dropped
    }
    if (!record) continue;
    auto function = std::make_unique<TPluginFunctionInfo>();
    function->Plugin = this;
    function->LibraryFileName = fileName_;
    function->FunctionId = record->id;
    function->Caption = text(record->caption);
    function->Hint = text(record->hint);
    function->Target = text(record->target);
    function->Filter = text(record->filter);
    function->IconId = record->icon_id;
    if (!function->Filter.contains(filter)) continue;
    if (function->IconId != 0) {
      uint32_t size = 0;
      const unsigned char* bytes = icon ? icon(function->IconId, &size) : nullptr;
      QPixmap picture;
      if (!bytes || !size || !picture.loadFromData(bytes, size)) continue;
      function->Icon = QIcon(picture);
    }
    functions_.push_back(std::move(function));
  }
  if (functions_.empty()) {
    problem = QStringLiteral("немає функцій для цієї програми");
    return false;
  }
  return true;
}

bool IsNewerVersion(const QString& a, const QString& b) {
  const QStringList left = a.split(QLatin1Char('.'));
  const QStringList right = b.split(QLatin1Char('.'));
  for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
    const qlonglong x = left.value(i).trimmed().toLongLong();
    const qlonglong y = right.value(i).trimmed().toLongLong();
    if (x != y) return x > y;
  }
  return false;
}

TPluginList::~TPluginList() { Clear(); }

void TPluginList::Clear() {
  while (!plugins_.empty()) plugins_.pop_back();  // the last first
}

int TPluginList::AddPlugin(int fd, const QString& fileName, const QString& filter,
                           QString& problem) {
  auto plugin = std::make_unique<TPlugin>();
  if (!plugin->LoadFromDescriptor(fd, fileName, filter, problem)) return -1;
  forms::TFileVersionInfo added;
  plugin->GetVersionInfo(added);
  for (size_t i = 0; i < plugins_.size(); ++i) {
    if (plugins_[i]->GetName() != plugin->GetName()) continue;
    forms::TFileVersionInfo kept;
    plugins_[i]->GetVersionInfo(kept);
    if (!IsNewerVersion(added.FileVersion, kept.FileVersion)) return -1;
    plugins_.erase(plugins_.begin() + qsizetype(i));
    break;
  }
  plugins_.push_back(std::move(plugin));
  return int(plugins_.size()) - 1;
}

const forms::IPlugin* TPluginList::GetPluginInfo(int index) const {
  Q_ASSERT_X(index >= 0 && index < GetCount(), "TPluginList::GetPluginInfo",
             "AIndex out of bounds");
  return plugins_.at(size_t(index)).get();
}

} // namespace shell
