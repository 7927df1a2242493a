#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "uGost28147.h"
#include "uGostParams.h"

namespace tavn::crypto {

// The GOST family whose keys, tables, hash values and signatures travel as hexadecimal texts
// (the "VKT RLM" packages and the signatures of the "KX7" and "RC" kinds). It runs on the same
// cipher and hash as the rest of this folder; only the forms differ:
//  - a number's text is a multiple of 8 hex digits (either case), each group one 32-bit word,
//    the most significant first; texts made here are upper case;
//  - words are kept least significant first (word 0 = the last 8 digits of the text);
//  - a cipher block in a byte buffer is 8 bytes: N1 (the half that enters the first round)
//    little-endian in bytes 0..3, N2 in bytes 4..7 — the order OpenSSL's GOST engine uses;
//  - a key text is the 256-bit number K7..K0 (K0 = the last 8 digits), so its bytes read
//    big-endian are the key of GostEncryptBlock;
//  - a table text is 128 digits, eight rows of 16, row 1 (replacing the lowest 4 bits) first.
// Nothing here keeps state between calls: every operation takes its parameters, and an empty
// parameter text means the family's default. No operation raises; each returns false on a text
// of the wrong length or with a character that is not a hex digit.

using Gost94Words = std::vector<std::uint32_t>;

// One number of 1 to 8 hex digits.
bool HexToInt(std::string_view text, std::uint32_t& value);
// The words of a text, least significant first; false (words cleared) for a length that is not
// a multiple of 8 or a character that is not a hex digit.
bool HexToWords(Gost94Words& words, std::string_view text);
// Upper-case text of count words, the last word first.
std::string WordsToHex(const std::uint32_t* words, std::size_t count);
inline std::string WordsToHex(const Gost94Words& words) {
  return WordsToHex(words.data(), words.size());
}

// The synchro used when its text is empty.
inline constexpr std::string_view kGost94DefaultSynchro = "3C1FA7B20E9D64A5";

struct Gost94CipherParams {
  GostKeyWords key{};                 // K0..K7
  GostSBoxRows table{};               // the layout of uGostParams
  std::array<std::uint32_t, 2> synchro{}; // N1, N2
};

// Key text of exactly 64 digits; table text of 128 digits, or empty for the test table of
// GOST R 34.11-94. A table whose entries do not make a permutation in every row is accepted as
// the standard allows any table.
bool SetKeyAndSBox(std::string_view keyText, std::string_view tableText, GostKeyWords& key,
                   GostSBoxRows& table);
// The same and a synchro of 16 digits (empty: kGost94DefaultSynchro).
bool SetCipherParams(std::string_view keyText, std::string_view tableText,
                     std::string_view synchroText, Gost94CipherParams& params);

// Simple replacement of count blocks (8 bytes each, see above). In and out may be the same
// buffer. False for a count of 0, a missing buffer or a bad text.
bool Gost94EncryptECB(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                      std::string_view tableText, std::string_view keyText);
bool Gost94DecryptECB(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                      std::string_view tableText, std::string_view keyText);

// Gamma with feedback run from the last block to the first: the last block takes E(synchro),
// every earlier block i takes E(cipher block i + 1). Block-reversed, this is the standard
// feedback mode with the synchro as its start. In and out may be the same buffer.
bool Gost94GammaFeedbackEncrypt(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                                std::string_view synchroText, std::string_view tableText,
                                std::string_view keyText);
bool Gost94GammaFeedbackDecrypt(std::size_t count, const std::uint8_t* in, std::uint8_t* out,
                                std::string_view synchroText, std::string_view tableText,
                                std::string_view keyText);

// The family's hash parameters when none are given: starting value 0 and the test table of
// GOST R 34.11-94.
const GostHashParams& Gost94DefaultHashParams();
// The hash parameters of a table text (128 digits or empty) and a starting-value text (64
// digits, the 256-bit number H0; empty for zero).
bool Gost94HashParamsOf(std::string_view tableText, std::string_view startText,
                        GostHashParams& params);

// GOST R 34.11-94 in its little-endian form over bitLength bits of the message (⌈bits/8⌉ bytes;
// a last partial byte holds its bits in its low bits). The result H is 8 words, least
// significant first. False for a missing message or a length of 0.
bool Gost94Hash(std::uint64_t bitLength, const std::uint8_t* message,
                std::array<std::uint32_t, 8>& hash,
                const GostHashParams& params = Gost94DefaultHashParams());
// The same with the parameters as texts; the result is the 64-digit text of H.
bool Gost94HashHex(std::uint64_t bitLength, const std::uint8_t* message, std::string& hash,
                   std::string_view tableText, std::string_view startText);

// 64 hex digits of the operating system's random generator; false when it gives none.
bool RandomHex64(std::string& text);

} // namespace tavn::crypto
