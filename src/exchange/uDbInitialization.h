// The database set-up stage. A structure's "BDE" database is the run's temporary tables: one
// SQLite file per table in a work folder private to the run (made with mkdtemp, mode 0700),
// known by the structure's alias until the stage goes, when the folder is removed. There is
// no engine to start: "ORACLE" is the program's own session, already connected.
#pragma once

#include <QString>

#include "uLoaderTypes.h"

namespace tavn::exchange {

enum TDbType : unsigned char { dbtNone = 0, dbtOracle = 1, dbtBde = 2 };

struct TDbInitParams {
  unsigned char DbType = dbtNone;
  QString DbName; // for BDE the alias
};

// "" 0, "ORACLE" 1, "BDE" 2 (trimmed, letter case kept); anything else raises.
unsigned char GetDbType(const QString& text);

// Makes the alias's private work folder (replacing one it had) for a BDE entry.
void DbInit(const TDbInitParams& params);
// Removes the alias's work folder with everything in it, for a BDE entry.
void DbDone(const TDbInitParams& params);
// A new private work folder; raises "Cannot create directory: " when none can be made.
QString CreateBdeWorkDir();
// The work folder of an alias (no trailing "/"), empty when the alias is not set up.
QString BdeAliasFolder(const QString& alias);
// True while a set-up holds at least one alias.
bool BdeStarted();

class TDbInitialization : public TInterfacedBase, public IDbInitialization {
 public:
  explicit TDbInitialization(std::shared_ptr<IShowInfo> showInfo);
  ~TDbInitialization() override;
  void Initialize() override;

 private:
  TDbInitParams base_, tmp_;
};

} // namespace tavn::exchange
