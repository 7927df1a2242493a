#include "cPackParamsStorage.h"

#include <memory>
#include <mutex>

namespace tavn::crypto {

namespace {

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<TPackParamsStorage>& instance() {
  static std::unique_ptr<TPackParamsStorage> p;
  return p;
}

} // namespace

TPackParamsStorage& TPackParamsStorage::CreateInstance() {
  std::lock_guard lock(mutex());
  if (!instance()) instance().reset(new TPackParamsStorage());
  return *instance();
}

void TPackParamsStorage::FreeInstance() {
  std::lock_guard lock(mutex());
  instance().reset();
}

TPackParamsStorage* TPackParamsStorage::Instance() {
  std::lock_guard lock(mutex());
  return instance().get();
}

} // namespace tavn::crypto
