#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tavn::crypto {

// A substitution table in the layout of this layer: eight rows of 16 bytes, each byte 0..15;
// row j replaces bits 4j..4j+3 of the 32-bit round value (row 0 the least significant bits).
using GostSBoxRows = std::array<std::uint8_t, 128>;

// The parameter block of the hash: the 32-byte starting value H0 (a big-endian number)
// followed by a substitution table.
using GostHashParams = std::array<std::uint8_t, 160>;

// A named, published substitution table.
struct GostParamSet {
  std::string_view name; // the name of its object identifier, "id-Gost28147-89-…"
  std::string_view oid;
  const GostSBoxRows& rows;
};

// The published tables, in a fixed order: the two of the hash, then the six of the cipher.
std::span<const GostParamSet> GostParamSets();
// The table of a name or object identifier; nullptr when it is not one of them.
const GostSBoxRows* FindGostSBox(std::string_view nameOrOid);

// id-GostR3411-94-TestParamSet: the table of the hash's test parameters. Our own hash of
// signatures and of record keys uses it.
extern const GostSBoxRows kGostR3411TestSBox;
// id-GostR3411-94-CryptoProParamSet.
extern const GostSBoxRows kGostR3411CryptoProSBox;
// id-Gost28147-89-CryptoPro-A-ParamSet … -D-, id-Gost28147-89-TestParamSet and
// id-tc26-gost-28147-param-Z.
extern const GostSBoxRows kGost28147CryptoProASBox;
extern const GostSBoxRows kGost28147CryptoProBSBox;
extern const GostSBoxRows kGost28147CryptoProCSBox;
extern const GostSBoxRows kGost28147CryptoProDSBox;
extern const GostSBoxRows kGost28147TestSBox;
extern const GostSBoxRows kGost28147ParamZSBox;

// The default parameter block of hash id 1: H0 = 0 and the hash's test table. Every
// installation must use the same block, or signatures made at one place do not check at
// another; zero is the starting value under which the published test values of the
// standard are given.
extern const GostHashParams kGost34311DefaultParams;

// A parameter block made of a starting value and a table.
constexpr GostHashParams MakeGostHashParams(std::span<const std::uint8_t, 32> h0,
                                            const GostSBoxRows& rows) {
  GostHashParams params{};
  for (std::size_t i = 0; i < h0.size(); ++i) params[i] = h0[i];
  for (std::size_t i = 0; i < rows.size(); ++i) params[h0.size() + i] = rows[i];
  return params;
}

} // namespace tavn::crypto
