#include "Errors.h"

#include <cstdio>
#include <mutex>

namespace tavn::crypto {

namespace {

struct Handler {
  std::mutex mutex;
  SecurityMessageHandler handler;
};

Handler& current() {
  static Handler h;
  return h;
}

} // namespace

void SetSecurityMessageHandler(SecurityMessageHandler handler) {
  std::lock_guard lock(current().mutex);
  current().handler = std::move(handler);
}

void ShowSecurityError(std::string_view text) {
  SecurityMessageHandler handler;
  {
    std::lock_guard lock(current().mutex);
    handler = current().handler;
  }
  if (handler) {
    handler(text);
  } else {
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
  }
}

} // namespace tavn::crypto
