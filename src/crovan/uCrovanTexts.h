#pragma once

#include <cstdint>

namespace tavn::crovan {

// The text of a failure: the text of the PC/SC result when it is non-zero, else the text of
// the status word SW1 * 256 + SW2. Texts are UTF-8 and live as long as the program.
const char* ErrorText(std::int32_t pcscResult, std::uint16_t statusWord);
const char* PcscResultText(std::int32_t pcscResult);
const char* StatusWordText(std::uint16_t statusWord);

// The build number of the version text: year * 2^20 + month * 2^16 + day * 2^11 + hour * 2^6
// + minute (month 1-12, hour 0-23; seconds are not used).
std::uint32_t BuildNumber(int year, int month, int day, int hour, int minute);

} // namespace tavn::crovan
