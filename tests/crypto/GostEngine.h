#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "GostTestKit.h"

struct engine_st;
struct evp_cipher_ctx_st;
struct evp_md_ctx_st;
struct evp_pkey_st;

namespace tavn::crypto::test {

// OpenSSL's GOST engine (Debian's libengine-gost-openssl), an independent implementation of the
// same standards: the reference of the differential tests and the benchmarks. All of its values
// are in its own byte order (see GostTestKit.h). It applies CryptoPro key meshing after every
// 1024 bytes in its gamma, feedback and MAC modes.
class GostEngine {
 public:
  static GostEngine& instance();

  bool available() const { return engine_ != nullptr; }
  const std::string& error() const { return error_; }
  engine_st* engine() const { return engine_; }

  // Chooses the substitution table of the ciphers initialised from now on (the engine keeps it
  // as a global setting).
  void setCipherParams(std::string_view paramSet) const;

 private:
  GostEngine();
  engine_st* engine_ = nullptr;
  std::string error_;
};

// A cipher stream of the engine: "gost89" (feedback), "gost89-cnt" (gamma, CryptoPro-A),
// "gost89-cnt-12" (gamma, param-Z) or "gost89-cbc"; an empty paramSet keeps the engine's choice.
class EngineCipher {
 public:
  EngineCipher(std::string_view cipherName, std::string_view paramSet, bool encrypt,
               std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv);
  ~EngineCipher();
  EngineCipher(const EngineCipher&) = delete;
  EngineCipher& operator=(const EngineCipher&) = delete;

  void update(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
  Bytes update(std::span<const std::uint8_t> in);

 private:
  evp_cipher_ctx_st* ctx_;
};

// The engine's imitation insert "gost-mac", the whole 8 bytes.
class EngineMac {
 public:
  EngineMac(std::string_view paramSet, std::span<const std::uint8_t> key);
  ~EngineMac();
  EngineMac(const EngineMac&) = delete;
  EngineMac& operator=(const EngineMac&) = delete;

  Bytes compute(std::span<const std::uint8_t> data);

 private:
  evp_pkey_st* key_ = nullptr;
  evp_md_ctx_st* ctx_;
};

// The engine's "md_gost94": GOST R 34.11-94 with the CryptoPro table and H0 = 0.
class EngineDigest {
 public:
  EngineDigest();
  ~EngineDigest();
  EngineDigest(const EngineDigest&) = delete;
  EngineDigest& operator=(const EngineDigest&) = delete;

  Bytes compute(std::span<const std::uint8_t> data);

 private:
  evp_md_ctx_st* ctx_;
};

} // namespace tavn::crypto::test
