#include "uCardScramble.h"

namespace tavn::crovan {

void ScrambleCardField(std::uint8_t fileId, const std::uint8_t* input, std::uint8_t* output,
                       std::size_t count) {
  if (input == nullptr || output == nullptr) return;
  if (count > 255) count = 255;
  std::uint16_t state = ScrambleSeed(fileId);
  for (std::size_t i = 0; i < count; ++i) {
    state = std::uint16_t(state * kScrambleMultiplier + kScrambleIncrement);
    output[i] = std::uint8_t(input[i] ^ (state >> 8));
  }
}

} // namespace tavn::crovan
