// The loaded plug-ins as the main window offers them (its plug-in host fills the list): the
// settings' system information shows each plug-in's name and version. A main window without a
// plug-in host offers no list.
#pragma once

#include <QObject>
#include <QString>

#include "uVersionInfo.h"

namespace forms {

class IPlugin {
 public:
  virtual ~IPlugin() = default;
  // The version information of the plug-in's file.
  virtual void GetVersionInfo(TFileVersionInfo& info) const = 0;
  // The plug-in's name (the "ProductName" of its file).
  virtual QString GetName() const = 0;
};

class IPluginList {
 public:
  virtual ~IPluginList() = default;
  // The plug-in at an index from 0 to GetCount() - 1; the list keeps it.
  virtual const IPlugin* GetPluginInfo(int index) const = 0;
  virtual int GetCount() const = 0;
};

} // namespace forms

Q_DECLARE_INTERFACE(forms::IPluginList, "{78B70EEA-BE22-4C70-B146-7EB85B911E0E}")
