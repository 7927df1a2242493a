#include "GostEngine.h"

#include <stdexcept>

#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>

namespace tavn::crypto::test {

namespace {

[[noreturn]] void fail(const std::string& what) {
  char detail[256] = {};
  ERR_error_string_n(ERR_get_error(), detail, sizeof detail);
  throw std::runtime_error("GOST engine: " + what + ": " + detail);
}

void check(int result, const char* what) {
  if (result <= 0) fail(what);
}

ENGINE* requireEngine() {
  GostEngine& e = GostEngine::instance();
  if (!e.available()) throw std::runtime_error(e.error());
  return e.engine();
}

} // namespace

GostEngine& GostEngine::instance() {
  static GostEngine engine;
  return engine;
}

GostEngine::GostEngine() {
  ENGINE_load_builtin_engines();
  ENGINE* e = ENGINE_by_id("gost");
  if (e == nullptr || ENGINE_init(e) <= 0) {
    error_ = "the OpenSSL GOST engine (package libengine-gost-openssl) cannot be loaded";
    if (e != nullptr) ENGINE_free(e);
    return;
  }
  // The MAC keys are engine keys, which OpenSSL 3 signs with only when the engine's methods
  // are the defaults.
  ENGINE_set_default(e, ENGINE_METHOD_ALL);
  engine_ = e;
}

void GostEngine::setCipherParams(std::string_view paramSet) const {
  check(ENGINE_ctrl_cmd_string(engine_, "CRYPT_PARAMS", std::string(paramSet).c_str(), 0),
        "CRYPT_PARAMS");
}

EngineCipher::EngineCipher(std::string_view cipherName, std::string_view paramSet, bool encrypt,
                           std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv)
    : ctx_(EVP_CIPHER_CTX_new()) {
  ENGINE* e = requireEngine();
  if (!paramSet.empty()) GostEngine::instance().setCipherParams(paramSet);
  const EVP_CIPHER* cipher = ENGINE_get_cipher(e, OBJ_txt2nid(std::string(cipherName).c_str()));
  if (cipher == nullptr) fail("no cipher " + std::string(cipherName));
  check(EVP_CipherInit_ex(ctx_, cipher, e, key.data(), iv.data(), encrypt ? 1 : 0), "init");
  EVP_CIPHER_CTX_set_padding(ctx_, 0);
}

EngineCipher::~EngineCipher() { EVP_CIPHER_CTX_free(ctx_); }

void EngineCipher::update(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
  int written = 0;
  check(EVP_CipherUpdate(ctx_, out, &written, in, int(length)), "update");
  if (std::size_t(written) != length) fail("short output");
}

Bytes EngineCipher::update(std::span<const std::uint8_t> in) {
  Bytes out(in.size());
  if (!in.empty()) update(in.data(), out.data(), in.size());
  return out;
}

EngineMac::EngineMac(std::string_view paramSet, std::span<const std::uint8_t> key)
    : ctx_(EVP_MD_CTX_new()) {
  ENGINE* e = requireEngine();
  EVP_PKEY_CTX* keyCtx = EVP_PKEY_CTX_new_id(OBJ_txt2nid("gost-mac"), e);
  if (keyCtx == nullptr) fail("no gost-mac");
  const bool made = EVP_PKEY_keygen_init(keyCtx) > 0 &&
                    EVP_PKEY_CTX_ctrl_str(keyCtx, "paramset", std::string(paramSet).c_str()) > 0 &&
                    EVP_PKEY_CTX_ctrl_str(keyCtx, "hexkey", ToHex(key).c_str()) > 0 &&
                    EVP_PKEY_keygen(keyCtx, &key_) > 0;
  EVP_PKEY_CTX_free(keyCtx);
  if (!made) fail("MAC key");
}

EngineMac::~EngineMac() {
  EVP_MD_CTX_free(ctx_);
  EVP_PKEY_free(key_);
}

Bytes EngineMac::compute(std::span<const std::uint8_t> data) {
  ENGINE* e = requireEngine();
  const EVP_MD* md = ENGINE_get_digest(e, OBJ_txt2nid("gost-mac"));
  if (md == nullptr) fail("no gost-mac digest");
  EVP_PKEY_CTX* signCtx = nullptr;
  check(EVP_DigestSignInit(ctx_, &signCtx, md, e, key_), "MAC init");
  check(EVP_PKEY_CTX_ctrl_str(signCtx, "size", "8"), "MAC size");
  check(EVP_DigestSignUpdate(ctx_, data.data(), data.size()), "MAC update");
  Bytes mac(8);
  std::size_t length = mac.size();
  check(EVP_DigestSignFinal(ctx_, mac.data(), &length), "MAC final");
  mac.resize(length);
  return mac;
}

EngineDigest::EngineDigest() : ctx_(EVP_MD_CTX_new()) { requireEngine(); }

EngineDigest::~EngineDigest() { EVP_MD_CTX_free(ctx_); }

Bytes EngineDigest::compute(std::span<const std::uint8_t> data) {
  ENGINE* e = requireEngine();
  const EVP_MD* md = ENGINE_get_digest(e, OBJ_txt2nid("md_gost94"));
  if (md == nullptr) fail("no md_gost94");
  check(EVP_DigestInit_ex(ctx_, md, e), "digest init");
  check(EVP_DigestUpdate(ctx_, data.data(), data.size()), "digest update");
  Bytes digest(32);
  unsigned int length = 0;
  check(EVP_DigestFinal_ex(ctx_, digest.data(), &length), "digest final");
  digest.resize(length);
  return digest;
}

} // namespace tavn::crypto::test
