#include "uPreferenceAccess.h"

#include "uColors.h"
#include "uRegistry.h"

// The preferences object answers these once it is linked to the windows; until then a window
// that has one takes the product's own key and defaults.
namespace forms {

QString PreferenceRegistryBase(prefs::TPreference&) { return util::ProgramRegistryKey("TAVN"); }

int PreferenceIconSize(prefs::TPreference&) { return 16; }

QColor PreferenceColor(prefs::TPreference&, const QString& key) {
  return key == "CL_READ_ONLY" ? util::ColorToQColor(12632256) : QColor();
}

} // namespace forms
