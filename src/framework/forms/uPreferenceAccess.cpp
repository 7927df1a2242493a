#include "uPreferenceAccess.h"

// PENDING: replaced by the preferences object's own accessors when it is available.
namespace forms {
QString PreferenceRegistryBase(prefs::TPreference&) { return "\\SOFTWARE\\Kovrel\\TAVN\\"; }
int PreferenceIconSize(prefs::TPreference&) { return 16; }
QColor PreferenceColor(prefs::TPreference&, const QString&) { return QColor(192, 192, 192); }
} // namespace forms
