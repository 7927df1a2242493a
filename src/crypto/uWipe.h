#pragma once

#include <cstddef>
#include <type_traits>
#include <string.h>

namespace tavn::crypto {

// Overwrites secret bytes with zeros in a way the compiler may not leave out because the
// buffer is not read again.
inline void SecureWipe(void* data, std::size_t length) {
  if (data != nullptr && length != 0) explicit_bzero(data, length);
}

template <typename T>
inline void SecureWipe(T& object) {
  static_assert(std::is_trivially_copyable_v<T>, "wipe the contents, not the object");
  SecureWipe(&object, sizeof(T));
}

// Runs a clean-up (a wipe, mostly) at the end of a scope, also when an exception passes.
template <typename F>
struct AtExit {
  F f;
  ~AtExit() { f(); }
};
template <typename F>
AtExit(F) -> AtExit<F>;

} // namespace tavn::crypto
