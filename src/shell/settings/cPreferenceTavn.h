// The product's preferences: every setting the product's windows read by key, with its store
// and default. The main window makes exactly one and loads it after each logon:
//   auto preference = prefs::TPreference::Create<shell::TPreferenceTavn>(dmMain->ossnMain,
//                                                                      "TAVN", "TAVN");
// Colours ("CL_…") are Windows colour values (blue in the high byte) as stored; windows take
// them as QColor through GetColorParamByName.
#pragma once

#include <QColor>
#include <QString>

#include "cPreference.h"

namespace shell {

class TPreferenceTavn : public prefs::TPreference {
  Q_OBJECT

 public:
  using prefs::TPreference::TPreference;

  // Clears the server's cached settings after the base's save (and commits them when asked).
  void SaveSettings(bool commit) override;
  // Reads the head of the school again (the staff positions decide it).
  void RefreshSchoolDirector();

  // A colour setting as a QColor.
  QColor GetColorParamByName(const QString& name) const;

  // The restore password of the local database, kept as a salted hash in the machine's
  // registry: set (empty: none is asked), whether one is set, whether a password matches.
  void SetRestorePassword(const QString& password);
  bool HasRestorePassword() const;
  bool CheckRestorePassword(const QString& password) const;

 protected:
  void SetDefaultSQL() override;
  void CreateFields() override;
  // An administrator holds operation 1 ("Адміністрування"), by his own right or his groups'.
  void LoadAdminAccess() override;
};

} // namespace shell
