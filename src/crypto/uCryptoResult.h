#pragma once

#include <cstdint>
#include <string_view>

namespace tavn::crypto {

// Result codes shared by the cipher, hash, random-generator and signature operations. The low
// layers never raise: they return one of these, and the cryptographer classes turn a code into
// an exception that carries its text.
enum CryptoResult : std::uint8_t {
  crOk = 0,
  crRngFrequency = 1,
  crRngLongRunZeros = 2,
  crRngLongRunOnes = 3,
  crRngRunsZeros = 4,
  crRngRunsOnes = 5,
  crRngPoker = 6,
  crPrngSeed = 7,
  crPrngD = 8,
  crPrngKey = 9,
  crPrngSBox = 10,
  crNilData = 11,
  crHashId = 12,
  crMessageLength = 13,
  crExtraBits = 14,
  crFieldDegree = 15,
  crSignatureLength = 16,
  crCurveB = 17,
  crCurveA = 18,
  crCurveBZero = 19,
  crOrderEven = 20,
  crOrderNotPrime = 21,
  crOrderTooSmall = 22,
  crOrderMov = 23,
  crBasePointInfinity = 24,
  crBasePointNotOnCurve = 25,
  crBasePointOrder = 26,
  crPrivateKey = 27,
  crPublicKeyInfinity = 28,
  crPublicKeyNotOnCurve = 29,
  crPublicKeyOrder = 30,
  crBasePointGeneration = 31,
  crPrivateKeyGeneration = 32,
  crPublicKeyGeneration = 33,
  crPresignature = 34,
  crPresignatureRZero = 35,
  crPresignatureSZero = 36,
  crSignatureR = 37,
  crSignatureS = 38,
  crPointCompression = 39,
  crPointDecompression = 40,
  crUnknown = 41,
};

// The Ukrainian text of a result code (UTF-8); a code outside the table reads as crUnknown.
std::string_view GetDstuErrorText(int code);

} // namespace tavn::crypto
