// libFuzzer's entry for one target (FuzzTargets.h).
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tavn::exchange::fuzz::FuzzReceive(data, size);
}
