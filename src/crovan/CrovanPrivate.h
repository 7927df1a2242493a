#pragma once

// What the two halves of the library (readers and connection; card commands) share.

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "crovan.h"

namespace tavn::crovan {

// The one lock of the library: every entry point that touches a context, a reader or the card
// holds it for its whole run.
std::mutex& LibraryLock();

// The process-wide receive buffer of card answers, guarded by the library lock.
struct ReceiveBuffer {
  std::array<std::uint8_t, 300> data{};
  std::size_t length = 0;
};
ReceiveBuffer& SharedReceiveBuffer();

// PC/SC results as the context keeps them: signed 32-bit, negative for failures (pcsc-lite's
// LONG is 64 bits wide here, so its error codes would otherwise read as positive numbers).
constexpr std::int32_t ToResult(LONG rv) { return std::int32_t(std::uint32_t(rv)); }
inline constexpr std::int32_t kResultTimeout = std::int32_t(0x8010000AU);
inline constexpr std::int32_t kResultInvalidParameter = std::int32_t(0x80100004U);
inline constexpr std::int32_t kResultUnknownReader = std::int32_t(0x80100009U);
inline constexpr std::int32_t kResultCommError = std::int32_t(0x80100013U);
inline constexpr std::int32_t kResultInvalidHandle = std::int32_t(0x80100003U);

// Stores a PC/SC result; true when it is not negative.
bool StoreResult(CrovanContext* ctx, LONG rv);
// Stores a failure the library itself found (a bad argument, a bad answer) and returns false.
bool Refuse(CrovanContext* ctx, std::int32_t result);
void ClearStatusWord(CrovanContext* ctx);

// The entry of the active reader; null (with the unknown-reader result stored) when the
// active index names no entry of the table.
CrovanReaderEntry* ActiveEntry(CrovanContext* ctx);

constexpr SCARDCONTEXT ToContextHandle(std::uint32_t value) { return SCARDCONTEXT(value); }
constexpr SCARDHANDLE ToCardHandle(std::uint32_t value) { return SCARDHANDLE(value); }

} // namespace tavn::crovan
