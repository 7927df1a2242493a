#include "cCryptParamsStorage.h"

#include <memory>
#include <mutex>

#include "cPackParamsStorage.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace {

std::mutex& mutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<TCryptParamsStorage>& instance() {
  static std::unique_ptr<TCryptParamsStorage> p;
  return p;
}

void wipe(std::string& key) {
  SecureWipe(key.data(), key.size());
  key.clear();
}

} // namespace

TCryptParamsStorage& TCryptParamsStorage::CreateInstance() {
  TPackParamsStorage::CreateInstance();
  std::lock_guard lock(mutex());
  if (!instance()) instance().reset(new TCryptParamsStorage());
  return *instance();
}

void TCryptParamsStorage::FreeInstance() {
  std::lock_guard lock(mutex());
  instance().reset();
}

TCryptParamsStorage* TCryptParamsStorage::Instance() {
  std::lock_guard lock(mutex());
  return instance().get();
}

TCryptParamsStorage::~TCryptParamsStorage() {
  wipe(agentSecretKey_);
  wipe(agentPublicKey_);
  wipe(packCryptKey_);
}

void TCryptParamsStorage::replace(std::string& key, const std::string& value) {
  wipe(key);
  key = value;
}

void TCryptParamsStorage::ClearAgentKeys() {
  wipe(agentSecretKey_);
  wipe(agentPublicKey_);
}

} // namespace tavn::crypto
