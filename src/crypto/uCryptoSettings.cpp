#include "uCryptoSettings.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

namespace tavn::crypto {

namespace {

// The curve of DSTU 4145-2002 recommended for the field of x^191 + x^9 + 1, and the starting
// value of the hash that derives the key-encryption key of packages (the program's own value:
// the 32 bytes of the text "Tarvin: package key derivation 1").
constexpr std::array<CryptoSettingDefault, 7> kDefaults = {{
    {"DSTU_CURVE_FIELD", "800000000000000000000000000000000000000000000201"},
    {"DSTU_CURVE_A", "1"},
    {"DSTU_CURVE_B", "7BC86E2102902EC4D5890E8B6B4981FF27E0482750FEFC03"},
    {"DSTU_CURVE_N", "40000000000000000000000069A779CAC1DABC6788F7474F"},
    {"DSTU_CURVE_PX", "714114B762F2FF4A7912A6D2AC58B9B5C2FCFE76DAEB7129"},
    {"DSTU_CURVE_PY", "29C41E568B77C617EFE5902F11DB96FA9613CD8D03DB08DA"},
    {"PACK_KEK_H0", "54617276696E3A207061636B616765206B65792064657269766174696F6E2031"},
}};

struct Store {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> values;
};

Store& store() {
  static Store s;
  return s;
}

const CryptoSettingDefault* find(std::string_view name) {
  for (const CryptoSettingDefault& d : kDefaults) {
    if (d.name == name) return &d;
  }
  return nullptr;
}

bool isHex(std::string_view text, std::size_t digits) {
  return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
         });
}

bool validValue(std::string_view name, std::string_view value) {
  if (name == "DSTU_CURVE_A") return value == "0" || value == "1";
  if (name == "PACK_KEK_H0") return isHex(value, 64);
  return isHex(value, 48);
}

} // namespace

std::span<const CryptoSettingDefault> CryptoSettingDefaults() { return kDefaults; }

std::string GetCryptoSetting(std::string_view name) {
  const CryptoSettingDefault* d = find(name);
  if (d == nullptr) return {};
  std::lock_guard lock(store().mutex);
  const auto it = store().values.find(name);
  return it != store().values.end() ? it->second : std::string(d->value);
}

bool SetCryptoSetting(std::string_view name, std::string_view value) {
  if (find(name) == nullptr || !validValue(name, value)) return false;
  std::lock_guard lock(store().mutex);
  store().values[std::string(name)] = std::string(value);
  return true;
}

void ResetCryptoSettings() {
  std::lock_guard lock(store().mutex);
  store().values.clear();
}

DstuCurve ProgramDstuCurve() {
  DstuCurve c;
  c.field = HexToBytes24(GetCryptoSetting("DSTU_CURVE_FIELD"));
  c.a = GetCryptoSetting("DSTU_CURVE_A") == "1" ? 1 : 0;
  c.b = HexToBytes24(GetCryptoSetting("DSTU_CURVE_B"));
  c.n = HexToBytes24(GetCryptoSetting("DSTU_CURVE_N"));
  c.p.x = HexToBytes24(GetCryptoSetting("DSTU_CURVE_PX"));
  c.p.y = HexToBytes24(GetCryptoSetting("DSTU_CURVE_PY"));
  return c;
}

} // namespace tavn::crypto
