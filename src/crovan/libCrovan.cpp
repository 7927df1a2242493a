// The library context, the reader table, the PC/SC context and the connection to the card.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "CrovanPrivate.h"
#include "uCrovanTexts.h"

namespace tavn::crovan {

std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

ReceiveBuffer& SharedReceiveBuffer() {
  static ReceiveBuffer buffer;
  return buffer;
}

void ClearStatusWord(CrovanContext* ctx) {
  ctx->sw1 = 0;
  ctx->sw2 = 0;
}

bool StoreResult(CrovanContext* ctx, LONG rv) {
  ctx->lastResult = ToResult(rv);
  return ctx->lastResult >= 0;
}

bool Refuse(CrovanContext* ctx, std::int32_t result) {
  ctx->lastResult = result;
  return false;
}

CrovanReaderEntry* ActiveEntry(CrovanContext* ctx) {
  if (ctx->readers == nullptr || ctx->activeReader >= ctx->readerCount) {
    Refuse(ctx, kResultUnknownReader);
    return nullptr;
  }
  return &ctx->readers[ctx->activeReader];
}

namespace {

void FreeReaderTable(CrovanContext* ctx) {
  std::free(ctx->readers);
  ctx->readers = nullptr;
  ctx->readerCount = 0;
}

// Rebuilds the table from a PC/SC multi-string: names one after another, each ending with a
// zero byte, the list ending with an empty name. Only names whose zero byte lies inside the
// given length count, so a buffer without any zero byte holds no readers and a list whose
// closing empty name is missing still never reads past the buffer.
bool BuildReaderTable(CrovanContext* ctx, const char* list, std::uint32_t length) {
  FreeReaderTable(ctx);
  if (list == nullptr) return true;

  std::uint32_t count = 0;
  for (std::uint32_t pos = 0; pos < length;) {
    const void* end = std::memchr(list + pos, 0, length - pos);
    if (end == nullptr || end == list + pos) break;
    ++count;
    pos = std::uint32_t(static_cast<const char*>(end) - list) + 1;
  }
  if (count == 0) return true;

  auto* table = static_cast<CrovanReaderEntry*>(std::calloc(count, sizeof(CrovanReaderEntry)));
  if (table == nullptr) return false;
  std::uint32_t pos = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t nameLength = std::strlen(list + pos);
    const std::size_t kept = nameLength < sizeof(table[i].name) ? nameLength
                                                                  : sizeof(table[i].name) - 1;
    std::memcpy(table[i].name, list + pos, kept);
    pos += std::uint32_t(nameLength) + 1;
  }
  ctx->readers = table;
  ctx->readerCount = count;
  return true;
}

bool Connect(CrovanContext* ctx) {
  CrovanReaderEntry* entry = ActiveEntry(ctx);
  if (entry == nullptr) return false;
  SCARDHANDLE card = 0;
  DWORD protocol = 0;
  const LONG rv =
      SCardConnect(ToContextHandle(ctx->context), entry->name, SCARD_SHARE_EXCLUSIVE,
                   SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
  if (!StoreResult(ctx, rv)) return false;
  entry->card = std::uint32_t(card);
  entry->protocol = std::uint32_t(protocol);
  return true;
}

bool Disconnect(CrovanContext* ctx) {
  CrovanReaderEntry* entry = ActiveEntry(ctx);
  if (entry == nullptr) return false;
  if (!StoreResult(ctx, SCardDisconnect(ToCardHandle(entry->card), SCARD_RESET_CARD))) {
    return false;
  }
  entry->card = 0;
  entry->protocol = 0;
  return true;
}

int DeviceOpen(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  SCARDCONTEXT context = 0;
  const LONG rv = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
  if (rv == SCARD_S_SUCCESS) ctx->context = std::uint32_t(context);
  return StoreResult(ctx, rv);
}

int DeviceClose(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!StoreResult(ctx, SCardReleaseContext(ToContextHandle(ctx->context)))) return 0;
  ctx->context = 0;
  return 1;
}

int DeviceConnect(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  return Connect(ctx);
}

int DeviceDisconnect(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  return Disconnect(ctx);
}

// The build date and time as the library's build number.
std::uint32_t LibraryBuildNumber() {
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__; // "Mmm dd yyyy"
  const char* time = __TIME__; // "hh:mm:ss"
  int month = 1;
  for (int m = 0; m < 12; ++m) {
    if (std::strncmp(kMonths + 3 * m, date, 3) == 0) month = m + 1;
  }
  const int day = std::atoi(date + 4);
  const int year = std::atoi(date + 7);
  const int hour = std::atoi(time);
  const int minute = std::atoi(time + 3);
  return BuildNumber(year, month, day, hour, minute);
}

} // namespace
} // namespace tavn::crovan

using namespace tavn::crovan;

extern "C" {

const char* APIH_GetLastErrorMessage(CrovanContext* ctx) {
  if (ctx == nullptr) return PcscResultText(kResultInvalidHandle);
  std::lock_guard lock(LibraryLock());
  return ErrorText(ctx->lastResult, std::uint16_t(ctx->sw1 << 8 | ctx->sw2));
}

const char* APIH_GetLibraryVersion(void) {
  static const std::array<char, 24> text = [] {
    std::array<char, 24> t{};
    std::snprintf(t.data(), t.size(), "2.0.%u", LibraryBuildNumber());
    return t;
  }();
  return text.data();
}

const char* APIH_GetReaderName(CrovanContext* ctx, uint16_t index) {
  if (ctx == nullptr) return nullptr;
  std::lock_guard lock(LibraryLock());
  if (ctx->readers == nullptr || index >= ctx->readerCount) return nullptr;
  return ctx->readers[index].name;
}

void APIH_InitLibrary(CrovanContext** ctx) {
  if (ctx == nullptr) return;
  *ctx = static_cast<CrovanContext*>(std::calloc(1, sizeof(CrovanContext)));
}

void APIH_SCardDeleteName(CrovanContext** ctx) {
  if (ctx == nullptr || *ctx == nullptr) return;
  std::lock_guard lock(LibraryLock());
  FreeReaderTable(*ctx);
}

int APIH_SCardGenerateName(CrovanContext* ctx, const char* readers, uint32_t length) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  return BuildReaderTable(ctx, readers, length);
}

void APIH_SetActiveReader(CrovanContext* ctx, uint8_t index) {
  if (ctx == nullptr) return;
  std::lock_guard lock(LibraryLock());
  if (index < ctx->readerCount) ctx->activeReader = index;
}

void APIH_UninitLibrary(CrovanContext** ctx) {
  if (ctx == nullptr || *ctx == nullptr) return;
  {
    std::lock_guard lock(LibraryLock());
    FreeReaderTable(*ctx);
  }
  std::free(*ctx);
  *ctx = nullptr;
}

int APIX_DeviceOpen(CrovanContext* ctx) { return DeviceOpen(ctx); }
int APIX_DeviceClose(CrovanContext* ctx) { return DeviceClose(ctx); }
int APIX_DeviceConnect(CrovanContext* ctx) { return DeviceConnect(ctx); }
int APIX_DeviceDisconnect(CrovanContext* ctx) { return DeviceDisconnect(ctx); }

// The second names are the same routines.
int API_SCOpen(CrovanContext* ctx) __attribute__((alias("APIX_DeviceOpen")));
int API_SCClose(CrovanContext* ctx) __attribute__((alias("APIX_DeviceClose")));
int API_SCConnect(CrovanContext* ctx) __attribute__((alias("APIX_DeviceConnect")));
int API_SCDisconnect(CrovanContext* ctx) __attribute__((alias("APIX_DeviceDisconnect")));

int APIX_DeviceReconnect(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!Disconnect(ctx)) return 0;
  ClearStatusWord(ctx);
  return Connect(ctx);
}

int APIX_GetListDevices(CrovanContext* ctx) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  char list[300];
  DWORD length = sizeof(list);
  if (!StoreResult(ctx, SCardListReaders(ToContextHandle(ctx->context), nullptr, list, &length))) {
    return 0;
  }
  if (length > sizeof(list)) length = sizeof(list);
  if (!BuildReaderTable(ctx, list, std::uint32_t(length))) return 0;
  return 1;
}

int API_SCReadersList(CrovanContext* ctx, char* buffer, uint32_t* length) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (length == nullptr) return Refuse(ctx, kResultInvalidParameter);
  DWORD size = *length;
  const LONG rv = SCardListReaders(ToContextHandle(ctx->context), nullptr, buffer, &size);
  *length = std::uint32_t(size);
  return StoreResult(ctx, rv);
}

int API_SCGetReaderState(CrovanContext* ctx, CrovanReaderState* state) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (state == nullptr) return Refuse(ctx, kResultInvalidParameter);
  CrovanReaderEntry* entry = ActiveEntry(ctx);
  if (entry == nullptr) return 0;
  state->nameLength = sizeof(state->name);
  DWORD nameLength = sizeof(state->name);
  DWORD cardState = 0;
  DWORD protocol = 0;
  // The record has room for 33 bytes of ATR whatever the caller says.
  DWORD atrLength = state->atrLength < sizeof(state->atr) ? state->atrLength : sizeof(state->atr);
  const LONG rv = SCardStatus(ToCardHandle(entry->card), state->name, &nameLength, &cardState,
                              &protocol, state->atr, &atrLength);
  state->nameLength = std::uint32_t(nameLength);
  state->state = std::uint32_t(cardState);
  state->protocol = std::uint32_t(protocol);
  state->atrLength = std::uint32_t(atrLength);
  return StoreResult(ctx, rv);
}

int API_SCGetReaderStateEvent(CrovanContext* ctx, uint32_t* eventState) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (eventState == nullptr) return Refuse(ctx, kResultInvalidParameter);
  CrovanReaderEntry* entry = ActiveEntry(ctx);
  if (entry == nullptr) return 0;
  // Unaware of the current state, so the call answers at once with the reader's state; only a
  // reader that has nothing to tell (the pseudo-reader of reader arrivals) waits out the 200 ms.
  SCARD_READERSTATE reader{};
  reader.szReader = entry->name;
  reader.dwCurrentState = SCARD_STATE_UNAWARE;
  const LONG rv = SCardGetStatusChange(ToContextHandle(ctx->context), 200, &reader, 1);
  *eventState = std::uint32_t(reader.dwEventState);
  StoreResult(ctx, rv);
  return ctx->lastResult == 0;
}

} // extern "C"
