#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "uBigNum.h"

namespace tavn::crypto {

// GOST R 34.10-94 signatures with the texts of the second GOST family (uGost94.h): p and a of
// 256 digits (1024 bits), q, the private key x and the hash of 64 digits, the public key y of
// 256 digits, the signature of 128 digits (r, then s). No operation raises.

// The parameters used when their texts are empty: id-GostR3410-94-CryptoPro-A-ParamSet
// (RFC 4357), a published set with 1024-bit p and 256-bit q. Every installation that checks
// these signatures must use the same.
inline constexpr std::string_view kGost94DefaultP =
    "B4E25EFB018E3C8B87505E2A67553C5EDC56C2914B7E4F89D23F03F03377E70A"
    "2903489DD60E78418D3D851EDB5317C4871E40B04228C3B7902963C4B7D85D52"
    "B9AA88F2AFDBEB28DA8869D6DF846A1D98924E925561BD69300B9DDD05D247B5"
    "922D967CBB02671881C57D10E5EF72D3E6DAD4223DC82AA1F7D0294651A480DF";
inline constexpr std::string_view kGost94DefaultQ =
    "972432A437178B30BD96195B773789AB2FFF15594B176DD175B63256EE5AF2CF";
inline constexpr std::string_view kGost94DefaultA =
    "8FD36731237654BBE41F5F1F8453E71CA414FFC22C25D915309E5D2E62A2A26C"
    "7111F3FC79568DAFA028042FE1A52A0489805C0DE9A1A469C844C7CABBEE625C"
    "3078888C1D85EEA883F1AD5BC4E6776E8E1A0750912DF64F79956499F1E18247"
    "5B0B60E2632ADCD8CF94E9C54FD1F3B109D81F00BF2AB8CB862ADF7D40B9369A";

using Gost94Big = bignum::Num<16>; // p, a, y
using Gost94Small = bignum::Num<4>; // q, x, k, r, s, hash

struct Gost94SignParams {
  Gost94Big p{};
  Gost94Small q{};
  Gost94Big a{};
};

// Reads p, q and a (each of its full length, or empty for the default) and checks that they can
// serve: p and q odd, 2 < q < p, q divides p - 1, 1 < a < p and a^q = 1 mod p. False otherwise.
bool SetSignParams(std::string_view pText, std::string_view qText, std::string_view aText,
                   Gost94SignParams& params);

// Where the signer takes its secret number k: fills k with a number in 1..q - 1, or returns
// false. The default draws it uniformly from the operating system's random generator.
using Gost94Nonce = std::function<bool(const Gost94Small& q, Gost94Small& k)>;
bool Gost94SystemNonce(const Gost94Small& q, Gost94Small& k);

// r = (a^k mod p) mod q, s = (x·r + k·m) mod q with m = hash mod q (0 taken as 1); a fresh k is
// drawn while r or s is 0. False for a bad text, a private key of 0 mod q, a nonce source that
// fails or gives a k outside 1..q - 1, or (with a given k) r or s of 0. The signature is left
// untouched on failure.
bool Gost94Sign(std::string_view hashText, std::string_view privateKeyText, std::string_view pText,
                std::string_view qText, std::string_view aText, std::string& signature,
                const Gost94Nonce& nonce = Gost94SystemNonce);

// True when the texts are well-formed (y then lies in 2..p - 1); `valid` then tells whether the
// signature holds. r and s outside 1..q - 1 make it invalid.
bool Gost94Verify(std::string_view hashText, std::string_view publicKeyText,
                  std::string_view signatureText, std::string_view pText, std::string_view qText,
                  std::string_view aText, bool& valid);

} // namespace tavn::crypto
