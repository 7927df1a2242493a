// Contracts between parts of the program that are not windows asking the main window.
#pragma once

#include <QObject>

namespace forms {

// Connection control handed to the backup and restore engine: the product's main window
// implements it, and so does the console backup command for itself.
class IManageBaseConnect {
 public:
  virtual ~IManageBaseConnect() = default;
  virtual bool IsConnected() = 0;
  virtual void Disconnect() = 0;  // logs the user off when connected
  virtual void Connect() = 0;     // runs the logon
};

// A check-protocol window kept open beside another window. It has no identifier: the holder
// keeps a plain pointer to the protocol window it created and drops it when that window goes.
class IDebugScheduleLoad {
 public:
  virtual ~IDebugScheduleLoad() = default;
  virtual void RunCheck() = 0;       // runs the check statement and commits
  virtual void ShowProtocol() = 0;   // loads the protocol and shows the window
  virtual void HideProtocol() = 0;
  virtual bool IsProtocolVisible() = 0;
  virtual void SetUserFlag(bool value) = 0;  // a flag the holder keeps on the window
  virtual bool GetUserFlag() = 0;
};

} // namespace forms

Q_DECLARE_INTERFACE(forms::IManageBaseConnect, "{F737C738-44B7-49D0-9A9B-8BFC66CD5268}")
