#pragma once

#include <span>
#include <string>
#include <string_view>

#include "uDstu4145.h"

namespace tavn::crypto {

// The values of the cryptography that an installation could change: the curve of signatures
// and the other built-in parameters. Each is a setting whose default is kept here, in one
// place; the program may put other values in (every installation that exchanges packages must
// then use the same). Values are texts: upper- or lower-case hex for numbers and elements.
struct CryptoSettingDefault {
  std::string_view name;
  std::string_view value;
};
std::span<const CryptoSettingDefault> CryptoSettingDefaults();

// The current value; empty for a name that is not a setting.
std::string GetCryptoSetting(std::string_view name);
// False (and nothing changed) for a name that is not a setting or a value of the wrong form.
bool SetCryptoSetting(std::string_view name, std::string_view value);
// Every setting back to its default.
void ResetCryptoSettings();

// The curve the program signs on, from the DSTU_CURVE_… settings (by default the curve of
// DSTU 4145-2002 recommended for m = 191).
DstuCurve ProgramDstuCurve();

} // namespace tavn::crypto
