#pragma once

#include <QObject>

#include "OracleSession.h"

// The main data module: the program's one database session. Every dataset and query of every
// window runs on dmMain->ossnMain; the logon dialog fills its logon values and the main window
// connects and disconnects it.
class TdmMain : public QObject {
  Q_OBJECT
 public:
  // The first module made becomes dmMain.
  explicit TdmMain(QObject* owner = nullptr);
  ~TdmMain() override;

  ora::TOracleSessionEx* ossnMain;

  // Clears the logon values and leaves the session disconnected: the program always starts
  // without a connection.
  void DataModuleCreate(QObject* sender);
  // The session set-up after every successful logon (the session calls it): date format,
  // random seed and trace identifier, optional SQL trace.
  void ossnMainAfterLogOn(QObject* sender);
};

extern TdmMain* dmMain;
