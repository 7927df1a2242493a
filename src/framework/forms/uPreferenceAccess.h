// What the windows read of the preferences object.
#pragma once

#include <QColor>
#include <QString>

namespace prefs {
class TPreference;
} // namespace prefs

namespace forms {

// "\SOFTWARE\Kovrel\TAVN\": where the windows keep their own values.
QString PreferenceRegistryBase(prefs::TPreference& preference);
// The preferred toolbar picture size (16 or 24).
int PreferenceIconSize(prefs::TPreference& preference);
// A colour setting ("CL_…") as a QColor.
QColor PreferenceColor(prefs::TPreference& preference, const QString& key);

} // namespace forms
