// The loaded plug-ins and their functions (see TavnPlugin.h for what a plug-in exports).
#pragma once

#include <memory>
#include <vector>

#include <QIcon>
#include <QString>
#include <QStringList>

#include "uPluginList.h"
#include "uVersionInfo.h"

namespace shell {

class TPlugin;

// One function of one plug-in, copied from the plug-in's record.
struct TPluginFunctionInfo {
  TPlugin* Plugin = nullptr;  // the owner
  QString LibraryFileName;
  int FunctionId = 0;
  QString Hint;
  QString Filter;
  QString Caption;
  QString Target;
  int IconId = 0;
  QIcon Icon;  // empty without an icon

  // Calls the plug-in's PluginExecute with the clicked item and the session.
  void Execute(void* item, void* session) const;
};

class TPlugin : public forms::IPlugin {
 public:
  TPlugin() = default;
  ~TPlugin() override;
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  // Loads the library through the open descriptor `fd` of the file that was checked (which
  // the plug-in takes over and keeps while it is loaded), keeps the functions whose filter
  // contains `filter` and reads its version from the same file. `fileName` is only shown.
  // False (with the reason in `problem`) when it has no function for this program, no version
  // information or could not be loaded.
  bool LoadFromDescriptor(int fd, const QString& fileName, const QString& filter,
                          QString& problem);

  void GetVersionInfo(forms::TFileVersionInfo& info) const override { info = versionInfo_; }
  QString GetName() const override { return versionInfo_.ProductName; }
  QString FileName() const { return fileName_; }
  const std::vector<std::unique_ptr<TPluginFunctionInfo>>& Functions() const {
    return functions_;
  }
  void* Symbol(const char* name) const;

 private:
  bool loadFunctions(const QString& filter, QString& problem);

  void* handle_ = nullptr;
  // Open while the library is loaded: its name in /proc/self/fd is the library's name, which
  // must stay its own.
  int fd_ = -1;
  QString fileName_;
  forms::TFileVersionInfo versionInfo_;
  std::vector<std::unique_ptr<TPluginFunctionInfo>> functions_;
};

// Whether version a is newer than b, number by number ("1.10" is newer than "1.9"); a part
// that is not a number counts as 0.
bool IsNewerVersion(const QString& a, const QString& b);

// The kept plug-ins, at most one per name.
class TPluginList : public forms::IPluginList {
 public:
  ~TPluginList() override;
  // Loads a plug-in and keeps it unless a plug-in of that name and a version as new or newer
  // is kept already; its index, or -1 (with the reason in `problem` when it failed).
  // `fd` is the open file (taken over), `fileName` its name as shown.
  int AddPlugin(int fd, const QString& fileName, const QString& filter, QString& problem);
  const forms::IPlugin* GetPluginInfo(int index) const override;
  int GetCount() const override { return int(plugins_.size()); }
  TPlugin* Plugin(int index) const { return plugins_.at(size_t(index)).get(); }
  void Clear();

 private:
  std::vector<std::unique_ptr<TPlugin>> plugins_;
};

} // namespace shell
