#include "SmrtCard.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Errors.h"
#include "crovan.h"
#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGost28147.h"
#include "uWipe.h"

namespace tavn::crypto {

namespace {

TSmartCardHooks& hooks() {
  static TSmartCardHooks h;
  return h;
}

constexpr const char* kLineBreak = "\n\r";
constexpr const char* kCskRefused =
    "Картки з окремим PIN підпису (ЦСК) не підтримуються цією програмою.";
// Reader event-state bits of PC/SC.
constexpr std::uint32_t kStateEmpty = 0x10;
constexpr std::uint32_t kStatePresent = 0x20;

// A PIN as the card takes it: its first 8 bytes, zero-padded, and a terminating zero.
struct PinBytes {
  std::array<char, 9> bytes{};
  explicit PinBytes(std::string_view text) {
    std::copy_n(text.begin(), std::min<std::size_t>(8, text.size()), bytes.begin());
  }
  ~PinBytes() { SecureWipe(bytes); }
  const char* c_str() const { return bytes.data(); }
};

void wipeString(std::string& s) {
  SecureWipe(s.data(), s.size());
  s.clear();
}

// PC/SC results that say the card, or the session it had with us, is gone: pulled out (also
// while nothing watched it), reset, unpowered, its handle no longer valid, or the reader or
// the service gone with it.
bool MeansCardGone(std::int32_t result) {
  switch (std::uint32_t(result)) {
    case std::uint32_t(SCARD_W_REMOVED_CARD):
    case std::uint32_t(SCARD_W_RESET_CARD):
    case std::uint32_t(SCARD_W_UNPOWERED_CARD):
    case std::uint32_t(SCARD_E_NO_SMARTCARD):
    case std::uint32_t(SCARD_E_INVALID_HANDLE):
    case std::uint32_t(SCARD_E_READER_UNAVAILABLE):
    case std::uint32_t(SCARD_E_NO_READERS_AVAILABLE):
    case std::uint32_t(SCARD_E_NO_SERVICE):
    case std::uint32_t(SCARD_E_SERVICE_STOPPED): return true;
    default: return false;
  }
}

std::string bytesAsText(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

GostHashValue hashOf(std::string_view text, std::uint16_t version) {
  GostHashValue h{};
  static const char kEmpty = 0;
  if (CalcHash(kHashGost34311, text.empty() ? &kEmpty : text.data(), text.size(), h,
               &TCryptographerDSTU::GetHashParams(version), 0) != crOk) {
    throw ESecurityException("ESecurityError Hash");
  }
  return h;
}

} // namespace

void SetSmartCardHooks(TSmartCardHooks h) { hooks() = std::move(h); }
const TSmartCardHooks& SmartCardHooks() { return hooks(); }

// --- The MAC block ----------------------------------------------------------------------------

TMacWindow::~TMacWindow() { Reset(); }

void TMacWindow::Reset() {
  SecureWipe(tail_.data(), tail_.size());
  tail_.clear();
  count_ = 0;
}

void TMacWindow::Take(std::span<const std::uint8_t> bytes) {
  count_ += bytes.size();
  if (bytes.size() >= kKeep) {
    SecureWipe(tail_.data(), tail_.size());
    tail_.assign(bytes.end() - kKeep, bytes.end());
    return;
  }
  tail_.insert(tail_.end(), bytes.begin(), bytes.end());
  if (tail_.size() > kKeep) {
    const std::size_t drop = tail_.size() - kKeep;
    SecureWipe(tail_.data(), drop);
    tail_.erase(tail_.begin(), tail_.begin() + std::ptrdiff_t(drop));
  }
}

std::array<std::uint8_t, 32> TMacWindow::Block(std::size_t skip,
                                               std::span<std::uint8_t> skipped) const {
  std::array<std::uint8_t, 32> block{};
  const std::uint64_t end = count_ >= skip ? count_ - skip : 0;
  const std::uint64_t tailStart = count_ - tail_.size();
  if (skip != 0 && !skipped.empty()) {
    const std::size_t n = std::size_t(std::min<std::uint64_t>(skip, count_));
    std::copy(tail_.end() - std::ptrdiff_t(n), tail_.end(), skipped.end() - std::ptrdiff_t(n));
  }
  // Data shorter than 256 bytes: the block starts at the data's start, as on both sides.
  const std::uint64_t start = end >= 256 ? end - 256 : 0;
  for (std::size_t i = 0; i < block.size() && start + i < end; ++i) {
    block[i] = tail_[std::size_t(start + i - tailStart)];
  }
  return block;
}

// --- The library --------------------------------------------------------------------------

struct TSmartCard::Library {
  void* handle = nullptr;
  // The 40 entry points of the card cryptographer; the five our library does not export stay
  // null (APIX_GetPublicKeyHardCSK, APIX_UpdateCryptKey, APIX_VerifyUserPassword,
  // APIX_SelectCSKUser, APIX_SelectKOVRELUser).
  int (*ChangeUserPIN)(CrovanContext*, const char*, const char*) = nullptr;
  int (*ChangeUserPUK)(CrovanContext*, const char*, const char*) = nullptr;
  int (*DecryptData)(CrovanContext*, const uint8_t*, int, const uint8_t*, uint8_t*) = nullptr;
  int (*DeviceClose)(CrovanContext*) = nullptr;
  int (*DeviceConnect)(CrovanContext*) = nullptr;
  int (*DeviceDisconnect)(CrovanContext*) = nullptr;
  int (*DeviceOpen)(CrovanContext*) = nullptr;
  int (*DeviceReconnect)(CrovanContext*) = nullptr;
  int (*EncryptData)(CrovanContext*, const uint8_t*, int, const uint8_t*, uint8_t*) = nullptr;
  int (*GetCardData)(CrovanContext*, uint8_t*) = nullptr;
  const char* (*GetLastErrorMessage)(CrovanContext*) = nullptr;
  const char* (*GetLibraryVersion)() = nullptr;
  int (*GetListDevices)(CrovanContext*) = nullptr;
  int (*GetRandom)(CrovanContext*, uint8_t*) = nullptr;
  const char* (*GetReaderName)(CrovanContext*, uint16_t) = nullptr;
  int (*GetPublicKeyHard)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetPublicKeyHardCSK)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetPublicKeySoft)(CrovanContext*, uint8_t*, int) = nullptr;
  int (*GetUserData)(CrovanContext*, uint8_t*, int, int, int) = nullptr;
  int (*GetUserLoginDB)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetUserLoginOS)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetUserPasswordDB)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetUserPasswordOS)(CrovanContext*, uint8_t*) = nullptr;
  int (*GetUserPrivateKey)(CrovanContext*, uint8_t*, int) = nullptr;
  void (*InitLibrary)(CrovanContext**) = nullptr;
  int (*MACData)(CrovanContext*, const uint8_t*, int, uint8_t*) = nullptr;
  int (*GetReaderState)(CrovanContext*, CrovanReaderState*) = nullptr;
  int (*GetReaderStateEvent)(CrovanContext*, uint32_t*) = nullptr;
  void (*SetActiveReader)(CrovanContext*, uint8_t) = nullptr;
  int (*SetUserLoginOS)(CrovanContext*, const uint8_t*) = nullptr;
  int (*SetUserPasswordOS)(CrovanContext*, const uint8_t*) = nullptr;
  int (*SetUserPersonalData)(CrovanContext*, const uint8_t*, int, int) = nullptr;
  int (*SignData)(CrovanContext*, const uint8_t*, uint8_t*) = nullptr;
  void (*UninitLibrary)(CrovanContext**) = nullptr;
  int (*UpdateCryptKey)(CrovanContext*, const uint8_t*) = nullptr;
  int (*UserVerifyPukAndChangePin)(CrovanContext*, const char*, const char*) = nullptr;
  int (*VerifyUserPassword)(CrovanContext*, const char*) = nullptr;
  int (*VerifyUserPIN)(CrovanContext*, const char*) = nullptr;
  int (*SelectCSKUser)(CrovanContext*, const char*) = nullptr;
  int (*SelectKOVRELUser)(CrovanContext*, const char*) = nullptr;
};

std::string TSmartCard::LibraryName = "libcrovan.so";

bool TSmartCard::HasReaders() {
  SCARDCONTEXT context = 0;
  if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
    return false;
  }
  DWORD length = 0;
  const LONG rv = SCardListReaders(context, nullptr, nullptr, &length);
  SCardReleaseContext(context);
  // An empty multi-string is its one closing zero.
  return rv == SCARD_S_SUCCESS && length > 1;
}

bool TSmartCard::LoadCardLibrary() {
  if (lib_) return true;
  if (!HasReaders()) return false;
  void* handle = dlopen(LibraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && LibraryName.find('/') == std::string::npos) {
    // Beside the program, where the build and the installation put it.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      handle = dlopen((self.parent_path() / LibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  if (handle == nullptr) return false;
  if (!BindCardLibrary(handle)) {
    dlclose(handle);
    lib_.reset();
    return false;
  }
  return true;
}

bool TSmartCard::BindCardLibrary(void* handle) {
  lib_ = std::make_unique<Library>();
  Library& l = *lib_;
  l.handle = handle;
  bool complete = true;
  auto bind = [&](auto& fn, const char* name, bool required = true) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    if (fn == nullptr && required) complete = false;
  };
  bind(l.ChangeUserPIN, "APIX_ChangeUserPIN");
  bind(l.ChangeUserPUK, "APIX_ChangeUserPUK");
  bind(l.DecryptData, "APIX_DecryptData");
  bind(l.DeviceClose, "APIX_DeviceClose");
  bind(l.DeviceConnect, "APIX_DeviceConnect");
  bind(l.DeviceDisconnect, "APIX_DeviceDisconnect");
  bind(l.DeviceOpen, "APIX_DeviceOpen");
  bind(l.DeviceReconnect, "APIX_DeviceReconnect");
  bind(l.EncryptData, "APIX_EncryptData");
  bind(l.GetCardData, "APIX_GetCardData");
  bind(l.GetLastErrorMessage, "APIH_GetLastErrorMessage");
  bind(l.GetLibraryVersion, "APIH_GetLibraryVersion");
  bind(l.GetListDevices, "APIX_GetListDevices");
  bind(l.GetRandom, "APIX_GetRandom");
  bind(l.GetReaderName, "APIH_GetReaderName");
  bind(l.GetPublicKeyHard, "APIX_GetPublicKeyHard");
  bind(l.GetPublicKeyHardCSK, "APIX_GetPublicKeyHardCSK", false);
  bind(l.GetPublicKeySoft, "APIX_GetPublicKeySoft");
  bind(l.GetUserData, "APIX_GetUserData");
  bind(l.GetUserLoginDB, "APIX_GetUserLoginDB");
  bind(l.GetUserLoginOS, "APIX_GetUserLoginOS");
  bind(l.GetUserPasswordDB, "APIX_GetUserPasswordDB");
  bind(l.GetUserPasswordOS, "APIX_GetUserPasswordOS");
  bind(l.GetUserPrivateKey, "APIX_GetUserPrivateKey");
  bind(l.InitLibrary, "APIH_InitLibrary");
  bind(l.MACData, "APIX_MACData");
  bind(l.GetReaderState, "API_SCGetReaderState");
  bind(l.GetReaderStateEvent, "API_SCGetReaderStateEvent");
  bind(l.SetActiveReader, "APIH_SetActiveReader");
  bind(l.SetUserLoginOS, "APIX_SetUserLoginOS");
  bind(l.SetUserPasswordOS, "APIX_SetUserPasswordOS");
  bind(l.SetUserPersonalData, "APIX_SetUserPersonalData");
  bind(l.SignData, "APIX_SignData");
  bind(l.UninitLibrary, "APIH_UninitLibrary");
  bind(l.UpdateCryptKey, "APIX_UpdateCryptKey", false);
  bind(l.UserVerifyPukAndChangePin, "APIX_UserVerifyPukAndChangePin");
  bind(l.VerifyUserPassword, "APIX_VerifyUserPassword", false);
  bind(l.VerifyUserPIN, "APIX_VerifyUserPIN");
  bind(l.SelectCSKUser, "APIX_SelectCSKUser", false);
  bind(l.SelectKOVRELUser, "APIX_SelectKOVRELUser", false);
  return complete;
}

void TSmartCard::UnloadCardLibrary() {
  if (!lib_) return;
  if (ctx_ != nullptr) {
    std::lock_guard lock(ctxMutex_);
    lib_->UninitLibrary(&ctx_);
    ctx_ = nullptr;
  }
  dlclose(lib_->handle);
  lib_.reset();
}

// --- Life --------------------------------------------------------------------------------

TSmartCard::TSmartCard(bool designTime) : self_(std::make_shared<TSmartCard*>(this)) {
  if (designTime || !LoadCardLibrary()) return;
  lib_->InitLibrary(&ctx_);
  if (ctx_ == nullptr) {
    UnloadCardLibrary();
    return;
  }
  try {
    OpenDevice();
  } catch (...) {
    UnloadCardLibrary();
    throw;
  }
}

TSmartCard::~TSmartCard() {
  ClearPins();
  // The watch uses the library: it ends before the library goes.
  StopWatch();
  self_.reset();
  if (lib_) {
    try {
      Disconnect();
    } catch (const ESmartCardException&) {
    }
    if (ctx_ != nullptr) {
      std::lock_guard lock(ctxMutex_);
      lib_->DeviceClose(ctx_);
    }
    UnloadCardLibrary();
  }
}

void TSmartCard::ClearPins() {
  wipeString(pin_);
  wipeString(signPin_);
}

// --- Errors ---------------------------------------------------------------------------------

std::string TSmartCard::GetLastErrorText() {
  if (!lib_ || ctx_ == nullptr) return {};
  std::lock_guard lock(ctxMutex_);
  const char* text = lib_->GetLastErrorMessage(ctx_);
  return text != nullptr ? text : "";
}

std::int32_t TSmartCard::GetLastErrorCode() {
  if (!lib_ || ctx_ == nullptr) return kNoLibraryCode;
  std::lock_guard lock(ctxMutex_);
  if (ctx_->lastResult != 0) return ctx_->lastResult;
  return std::int32_t(ctx_->sw1) * 256 + ctx_->sw2;
}

void TSmartCard::Fail(const std::string& prefix) {
  const std::string text = GetLastErrorText();
  const std::int32_t code = GetLastErrorCode();
  AfterCardError();
  throw ESmartCardException(prefix.empty() ? text : prefix + kLineBreak + text, code);
}

void TSmartCard::Check(int result, const std::string& prefix) {
  if (result == 0) Fail(prefix);
}

bool TSmartCard::Succeeded(int result) {
  if (result == 0) AfterCardError();
  return result != 0;
}

void TSmartCard::AfterCardError() {
  if (!lib_ || ctx_ == nullptr) return;
  std::int32_t result;
  {
    std::lock_guard lock(ctxMutex_);
    result = ctx_->lastResult;
  }
  if (MeansCardGone(result)) ForgetCardSession();
}

void TSmartCard::ForgetCardSession() {
  const bool hadSession = connected_;
  connected_ = false;
  pinVerified_ = false;
  cskUserSelected_ = false;
  ClearPins();
  StopWatch();
  if (!hadSession || !lib_) return;
  // The handle of the card that went is given back, so that the next connection is a new
  // one; the caller's error stays the one the context holds.
  std::lock_guard lock(ctxMutex_);
  const std::int32_t result = ctx_->lastResult;
  const std::uint8_t sw1 = ctx_->sw1, sw2 = ctx_->sw2;
  lib_->DeviceDisconnect(ctx_);
  ctx_->lastResult = result;
  ctx_->sw1 = sw1;
  ctx_->sw2 = sw2;
}

void TSmartCard::CheckCardSession() {
  if (!connected_ || !lib_) return;
  CrovanReaderState state{};
  state.atrLength = sizeof(state.atr);
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetReaderState(ctx_, &state);
  }
  Succeeded(ok);
}

void TSmartCard::RequireKovrel() {
  if (SCardType == TSCardType::sctCSK) throw ESmartCardException(kCskRefused, kNoLibraryCode);
}

// --- Properties ---------------------------------------------------------------------------

void TSmartCard::SetHardwareCrypt(bool value) {
  if (hardwareCrypt_ == value) return;
  hardwareCrypt_ = value;
  if (OnHardwareCryptChanged) OnHardwareCryptChanged(*this, value);
}

std::string TSmartCard::GetVersionName() { return "SCARD 34"; }
std::uint16_t TSmartCard::GetVersion() { return 0x0403; }

// --- Devices and readers ----------------------------------------------------------------------

void TSmartCard::OpenDevice() {
  if (!lib_) return;
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->DeviceOpen(ctx_);
  }
  Check(ok);
}

void TSmartCard::CloseDevice() {
  if (!lib_) return;
  Disconnect();
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->DeviceClose(ctx_);
  }
  Check(ok);
}

int TSmartCard::ActiveReader() const {
  if (ctx_ == nullptr) return -1;
  return ctx_->activeReader;
}

std::vector<std::string> TSmartCard::ListReaders() {
  std::vector<std::string> names;
  if (!lib_) return names;
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetListDevices(ctx_);
  }
  Check(ok);
  std::lock_guard lock(ctxMutex_);
  for (std::uint32_t i = 0; i < ctx_->readerCount; ++i) {
    const char* name = lib_->GetReaderName(ctx_, std::uint16_t(i));
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

std::string TSmartCard::GetReaderName(int index) {
  if (!lib_ || index < 0) return {};
  std::lock_guard lock(ctxMutex_);
  const char* name = lib_->GetReaderName(ctx_, std::uint16_t(index));
  return name != nullptr ? name : "";
}

int TSmartCard::SelectReader(const std::string& caption) {
  if (!lib_) return -1;
  {
    std::lock_guard lock(ctxMutex_);
    if (ctx_->readerCount == 1) return 0;
  }
  const std::vector<std::string> readers = ListReaders();
  int chosen = -1;
  if (readers.empty()) {
    Fail("Підключеніх пристроїв не знайдено.");
  } else if (readers.size() == 1) {
    chosen = 0;
  } else if (hooks().SelectReader) {
    chosen = hooks().SelectReader(*this, caption, readers);
    if (chosen >= int(readers.size())) chosen = -1;
  }
  // A cancelled choice leaves the active reader as it was: -1 names no reader.
  if (chosen >= 0) {
    std::lock_guard lock(ctxMutex_);
    lib_->SetActiveReader(ctx_, std::uint8_t(chosen));
  }
  return chosen;
}

bool TSmartCard::Connect(int readerIndex) {
  if (connected_) return true;
  if (!lib_) return false;
  if (readerIndex >= 0) {
    std::lock_guard lock(ctxMutex_);
    ctx_->activeReader = std::uint8_t(readerIndex);
  }
  bool emptyTable;
  {
    std::lock_guard lock(ctxMutex_);
    emptyTable = ctx_->readerCount == 0;
  }
  if (emptyTable && SelectReader() < 0) return false;
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->DeviceConnect(ctx_);
  }
  Check(ok, "Неможливо підключити пристрій.");
  connected_ = true;
  return true;
}

void TSmartCard::Disconnect() {
  int ok = 1;
  if (connected_ && lib_) {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->DeviceDisconnect(ctx_);
  }
  connected_ = false;
  pinVerified_ = false;
  cskUserSelected_ = false;
  StopWatch();
  Check(ok);
}

int TSmartCard::GetReaderState() {
  if (!lib_) return 0;
  std::uint32_t event = 0;
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetReaderStateEvent(ctx_, &event);
  }
  if (!Succeeded(ok)) return 0;
  int state = 1;
  if (event & kStateEmpty) state |= 0x20;
  if (event & kStatePresent) state |= 0x40;
  return state;
}

int TSmartCard::PollReaderState() {
  std::uint32_t event = 0;
  std::lock_guard lock(ctxMutex_);
  const std::int32_t result = ctx_->lastResult;
  const std::uint8_t sw1 = ctx_->sw1, sw2 = ctx_->sw2;
  const int ok = lib_->GetReaderStateEvent(ctx_, &event);
  ctx_->lastResult = result;
  ctx_->sw1 = sw1;
  ctx_->sw2 = sw2;
  if (ok == 0) return 0;
  return 1 | ((event & kStateEmpty) ? 0x20 : 0) | ((event & kStatePresent) ? 0x40 : 0);
}

// --- PIN and PUK --------------------------------------------------------------------------

bool TSmartCard::ConnectAndLogin(std::string pin) {
  AtExit wipe{[&] { wipeString(pin); }};
  if (!lib_) return false;
  // Nothing chosen yet: the reader first (one chooses itself), so that its state can be read.
  bool emptyTable;
  {
    std::lock_guard lock(ctxMutex_);
    emptyTable = ctx_->readerCount == 0;
  }
  if (emptyTable && SelectReader() < 0) return false;
  int state = GetReaderState();
  if (state == 0 || state == 1) Fail("Неможливо отримати статус пристрою.");
  // A card that went while nothing watched it (or came back meanwhile, reset) took its
  // session and its verified PIN along: it is connected and asked afresh.
  if ((state & 0x40) == 0) {
    ForgetCardSession();
  } else {
    CheckCardSession();
  }
  while ((state & 0x40) == 0) {
    if (!hooks().AskOkCancel || !hooks().AskOkCancel("Вставте картку в пристрій!")) return false;
    state = GetReaderState();
  }
  for (;;) {
    if (pin.empty() || (SCardType == TSCardType::sctCSK && signPin_.empty())) {
      std::string signPin = signPin_;
      const bool ok = hooks().AskPIN && hooks().AskPIN(*this, pin, signPin);
      if (!ok) wipeString(pin);
      if (ok && SCardType == TSCardType::sctCSK) signPin_ = signPin;
      wipeString(signPin);
    }
    if (pin.empty()) return false;
    if (!Connect(-1)) return false;
    if (VerifyPIN(pin)) return true;
    ShowSecurityError(GetLastErrorText());
    Disconnect();
    wipeString(pin);
  }
}

bool TSmartCard::VerifyPIN(std::string_view pin) {
  if (!lib_) return false;
  if (pinVerified_) return true;
  int ok;
  {
    const PinBytes bytes(pin);
    std::lock_guard lock(ctxMutex_);
    ok = lib_->VerifyUserPIN(ctx_, bytes.c_str());
  }
  if (ok != 0) {
    wipeString(pin_);
    pin_.assign(pin);
    pinVerified_ = true;
    StartWatch();
  } else {
    wipeString(pin_);
    AfterCardError();
  }
  return ok != 0;
}

bool TSmartCard::ChangePIN(std::string_view oldPin, std::string_view newPin) {
  if (!lib_) return false;
  const bool wasVerified = pinVerified_;
  int ok;
  if (connected_) {
    std::lock_guard lock(ctxMutex_);
    lib_->DeviceReconnect(ctx_);
  } else if (!Connect(-1)) {
    return false;
  }
  pinVerified_ = false;
  {
    const PinBytes oldBytes(oldPin), newBytes(newPin);
    std::lock_guard lock(ctxMutex_);
    ok = lib_->ChangeUserPIN(ctx_, oldBytes.c_str(), newBytes.c_str());
  }
  if (Succeeded(ok)) wipeString(pin_);
  if (connected_) Disconnect();
  // The card was just disconnected: the new PIN needs a connection of its own.
  if (ok != 0 && VerifyAfterChangePin && wasVerified && Connect(-1)) VerifyPIN(newPin);
  return ok != 0;
}

bool TSmartCard::ChangePUK(std::string_view oldPuk, std::string_view newPuk) {
  if (!lib_) return false;
  const bool wasConnected = connected_;
  if (connected_) {
    std::lock_guard lock(ctxMutex_);
    lib_->DeviceReconnect(ctx_);
    pinVerified_ = false;
  } else if (!Connect(-1)) {
    return false;
  }
  int ok;
  {
    const PinBytes oldBytes(oldPuk), newBytes(newPuk);
    std::lock_guard lock(ctxMutex_);
    ok = lib_->ChangeUserPUK(ctx_, oldBytes.c_str(), newBytes.c_str());
  }
  Succeeded(ok);
  if (!wasConnected) Disconnect();
  return ok != 0;
}

bool TSmartCard::UnlockWithPUK(std::string_view puk, std::string_view newPin) {
  if (!lib_) return false;
  if (!connected_ && !Connect(-1)) return false;
  int ok;
  {
    const PinBytes pukBytes(puk), pinBytes(newPin);
    std::lock_guard lock(ctxMutex_);
    ok = lib_->UserVerifyPukAndChangePin(ctx_, pukBytes.c_str(), pinBytes.c_str());
  }
  Succeeded(ok);
  // The card leaves its session unverified.
  pinVerified_ = false;
  wipeString(pin_);
  return ok != 0;
}

bool TSmartCard::UnlockCardDialog() {
  if (!lib_) return false;
  std::string puk, newPin;
  AtExit wipe{[&] {
    wipeString(puk);
    wipeString(newPin);
  }};
  if (!hooks().AskUnlock || !hooks().AskUnlock(*this, puk, newPin)) return false;
  if (!UnlockWithPUK(puk, newPin)) Fail({});
  return true;
}

bool TSmartCard::SelectCSKUser() {
  if (!pinVerified_) return false;
  RequireKovrel();
  return false;
}

bool TSmartCard::SelectKovrelUser() {
  if (!pinVerified_) return true;
  RequireKovrel();
  return true;
}

// --- Card data -------------------------------------------------------------------------------

TSCardSerialID TSmartCard::GetCardSerial() {
  TSCardSerialID serial{};
  if (!lib_) return serial;
  std::array<std::uint8_t, 264> data{};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetCardData(ctx_, data.data());
  }
  if (Succeeded(ok)) std::copy_n(data.begin(), 8, serial.begin());
  return serial;
}

void TSmartCard::GetRandom(std::uint8_t* buffer, std::size_t count) {
  if (!lib_) return;
  for (std::size_t done = 0; done + 8 <= count; done += 8) {
    int ok;
    {
      std::lock_guard lock(ctxMutex_);
      ok = lib_->GetRandom(ctx_, buffer + done);
    }
    Check(ok);
  }
}

std::array<std::uint8_t, 8> TSmartCard::MacOfBlock(const std::array<std::uint8_t, 32>& block) {
  std::array<std::uint8_t, 8> mac{};
  if (!lib_) return mac;
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->MACData(ctx_, block.data(), int(block.size()), mac.data());
  }
  Check(ok);
  return mac;
}

std::array<std::uint8_t, 8> TSmartCard::ComputeMAC(std::span<const std::uint8_t> data) {
  TMacWindow window;
  window.Take(data);
  std::array<std::uint8_t, 32> block = window.Block();
  AtExit wipe{[&] { SecureWipe(block); }};
  return MacOfBlock(block);
}

ByteVector TSmartCard::HeaderVolumeTrailer() {
  std::array<std::uint8_t, 32> block = macWindow_.Block();
  AtExit wipe{[&] { SecureWipe(block); }};
  const auto mac = MacOfBlock(block);
  return ByteVector(mac.begin(), mac.end());
}

bool TSmartCard::CheckMAC() {
  std::array<std::uint8_t, 8> stored{};
  std::array<std::uint8_t, 32> block = macWindow_.Block(8, stored);
  AtExit wipe{[&] { SecureWipe(block); }};
  if (macWindow_.Count() < 8) return false;
  return MacOfBlock(block) == stored;
}

// --- Keys ------------------------------------------------------------------------------------

bool TSmartCard::GetPublicKeyHard(std::string& key) {
  key.clear();
  if (!lib_) return false;
  RequireKovrel();
  std::array<std::uint8_t, 50> record{};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetPublicKeyHard(ctx_, record.data());
  }
  Check(ok);
  // Record 1 of the key file: tag 86h, length 30h, the key.
  if (record[0] != 0x86 || record[1] != 0x30) {
    throw ESmartCardException("Неможливо отримати ключи." + std::string(kLineBreak) +
                                  "Запис ключа на картці має невідомий вигляд.",
                              kNoLibraryCode);
  }
  key = bytesAsText(record.data() + 2, 48);
  return true;
}

bool TSmartCard::GetPublicKeySoft(std::string& key) {
  key.clear();
  if (!lib_) return false;
  std::array<std::uint8_t, 24> bytes{};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetPublicKeySoft(ctx_, bytes.data(), int(bytes.size()));
  }
  if (!Succeeded(ok)) return false;
  key = bytesAsText(bytes.data(), bytes.size());
  return true;
}

bool TSmartCard::GetPublicKey(std::string& hex) {
  hex.clear();
  if (!lib_) return false;
  std::string key;
  if (HardwareCrypt()) {
    GetPublicKeyHard(key);
  } else if (!GetPublicKeySoft(key)) {
    Fail("Неможливо отримати ключи.");
  }
  hex = BytesToHex(std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()));
  return true;
}

bool TSmartCard::GetPrivateKey(std::string& key) {
  wipeString(key);
  if (!lib_) return false;
  // A card of that kind keeps its private key to itself: no text stands in for it.
  RequireKovrel();
  std::array<std::uint8_t, 24> bytes{};
  AtExit wipe{[&] { SecureWipe(bytes); }};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->GetUserPrivateKey(ctx_, bytes.data(), int(bytes.size()));
  }
  if (!Succeeded(ok)) return false;
  key = bytesAsText(bytes.data(), bytes.size());
  return true;
}

// --- Signatures -----------------------------------------------------------------------------

std::string TSmartCard::Sign(std::string_view text, std::string_view privateKey,
                             std::string_view publicKey) {
  // No signature can be made for a card of that kind: refused rather than an empty one.
  RequireKovrel();
  if (!HardwareCrypt()) return TCryptographerDSTU::Sign(text, privateKey, publicKey);
  if (!lib_) return {};
  GostHashValue h = hashOf(text, GetVersion());
  Bytes48 signature{};
  AtExit wipe{[&] {
    SecureWipe(h);
    SecureWipe(signature);
  }};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->SignData(ctx_, h.data(), signature.data());
  }
  Check(ok);
  return BytesToHex(signature);
}

bool TSmartCard::Verify(std::string_view text, std::string_view publicKey,
                        std::string_view signature, std::uint16_t version) {
  if (!HardwareCrypt()) return TCryptographerDSTU::Verify(text, publicKey, signature, version);
  GostHashValue h = hashOf(text, version);
  AtExit wipe{[&] { SecureWipe(h); }};
  if (!IsCanonicalDstuHex(publicKey, 2) || !IsCanonicalDstuHex(signature, 2)) return false;
  try {
    const Bytes48 sig = HexToBytes48(signature);
    DstuPoint q;
    q.x = HexToBytes24(publicKey.substr(0, 48));
    q.y = HexToBytes24(publicKey.substr(48, 48));
    bool valid = false;
    const std::uint8_t code = DstuVerify(kHashGost34311, h, sig, ProgramDstuCurve(), q,
                                         dvCheckParams | dvCheckPublicKey, valid);
    return code == crOk && valid;
  } catch (const EHexConvertError&) {
    return false;
  }
}

// --- Packages ---------------------------------------------------------------------------------

void TSmartCard::CreateCryptHeader(std::string_view versionName, TCryptHeader& header) {
  header = TCryptHeader{};
  header.setMagic(kMagicSoftware);
  header.headerSize = std::uint8_t(kCryptHeaderSize);
  header.version = GetVersion();
  header.setVersionName(versionName);
  DoHeaderCreated(header);
  header.setMagic(kMagicSmartCard);
  header.cardSerial = GetCardSerial();
  GetRandom(header.synchro.data(), header.synchro.size());
}

bool TSmartCard::EncodeFile(const std::string& fileName, std::string_view /*key*/,
                            std::string_view versionName) {
  if (!lib_) return false;
  SessionKey sessionKey{};
  AtExit wipe{[&] {
    SecureWipe(sessionKey);
    ResetGamma();
    macWindow_.Reset();
  }};
  const std::string name = ResolvePackageName(fileName);
  TCryptHeader header;
  CreateCryptHeader(versionName, header);
  CryptHeader = header;
  GetRandom(sessionKey.data(), sessionKey.size());
  SessionKey encrypted{};
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->EncryptData(ctx_, sessionKey.data(), int(sessionKey.size()),
                           CryptHeader.synchro.data(), encrypted.data());
  }
  Check(ok);
  CryptHeader.sessionKey = encrypted;
  StartGamma(sessionKey, CryptHeader.synchro, CryptHeader.version);
  EncodeVolumes(name);
  return true;
}

bool TSmartCard::DecodeFile(const std::string& fileName, std::string_view key) {
  if (!lib_) return false;
  AtExit wipe{[&] { macWindow_.Reset(); }};
  return TCryptographerDSTU::DecodeFile(fileName, key);
}

void TSmartCard::DecryptSessionKey(std::string_view /*key*/, SessionKey& sessionKey) {
  if (!lib_) throw ESmartCardException(GetLastErrorText(), GetLastErrorCode());
  int ok;
  {
    std::lock_guard lock(ctxMutex_);
    ok = lib_->DecryptData(ctx_, CryptHeader.sessionKey.data(), int(CryptHeader.sessionKey.size()),
                           CryptHeader.synchro.data(), sessionKey.data());
  }
  Check(ok);
}

// --- The watch ------------------------------------------------------------------------------

class TStateThread {
 public:
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  // It ended because the reader no longer showed the card.
  bool removed = false;
  std::atomic<pid_t> tid{0};

  static void SetPriority(pid_t tid, int priority) {
    // 3 is the normal priority; each step below it is a step of niceness. Raising above the
    // process's own needs a privilege the program does not ask for.
    if (tid != 0 && priority < 3) setpriority(PRIO_PROCESS, id_t(tid), (3 - priority) * 5);
  }
};

void TSmartCard::SetEnableWatchState(bool value) {
  if (enableWatchState_ == value) return;
  enableWatchState_ = value;
  if (value) {
    if (pinVerified_) StartWatch();
  } else {
    StopWatch();
  }
}

void TSmartCard::SetWatchStatePriority(int value) {
  watchPriority_ = std::clamp(value, 0, 6);
  if (watch_) TStateThread::SetPriority(watch_->tid, watchPriority_);
}

void TSmartCard::StartWatch() {
  if (!enableWatchState_) {
    StopWatch();
    return;
  }
  if (!lib_ || watch_) return;
  auto state = std::make_shared<TStateThread>();
  watch_ = state;
  std::weak_ptr<TSmartCard*> owner = self_;
  TStateThread* raw = state.get();
  const int priority = watchPriority_;
  raw->thread = std::thread([this, raw, owner, priority, weak = std::weak_ptr(state)] {
    raw->tid = pid_t(syscall(SYS_gettid));
    TStateThread::SetPriority(raw->tid, priority);
    {
      std::unique_lock lock(raw->mutex);
      for (;;) {
        if (raw->wake.wait_for(lock, std::chrono::milliseconds(WatchStateTimeOut.load()),
                               [raw] { return raw->stop; })) {
          break;
        }
        lock.unlock();
        const int state = PollReaderState();
        lock.lock();
        if (state == 0 || (state & 0x20) != 0) {
          raw->removed = true;
          break;
        }
      }
    }
    // Handled on the main thread; the card may be gone by then.
    if (hooks().PostToMainThread) {
      hooks().PostToMainThread([owner, weak] {
        auto card = owner.lock();
        auto thread = weak.lock();
        if (card && thread) (*card)->WatchTerminated(thread);
      });
    }
  });
}

void TSmartCard::StopWatch() {
  std::shared_ptr<TStateThread> state = std::move(watch_);
  watch_.reset();
  if (!state) return;
  {
    std::lock_guard lock(state->mutex);
    state->stop = true;
  }
  state->wake.notify_all();
  if (state->thread.joinable()) state->thread.join();
}

void TSmartCard::WatchTerminated(const std::shared_ptr<TStateThread>& thread) {
  if (watch_ == thread) {
    watch_.reset();
    if (thread->thread.joinable()) thread->thread.join();
  }
  ClearPins();
  if (thread->removed) {
    // The card's session went with it: its handle is given back, so that the next card put in
    // is connected afresh instead of being taken for the one that left.
    try {
      Disconnect();
    } catch (const ESmartCardException&) {
    }
    if (OnSmartCartEject) OnSmartCartEject(*this);
  }
}

// --- TDecryptSmartCard ----------------------------------------------------------------------

TDecryptSmartCard::~TDecryptSmartCard() { SecureWipe(cardKey_); }

bool TDecryptSmartCard::DecodeFile(const std::string& fileName, std::string_view key) {
  SecureWipe(cardKey_);
  AtExit wipe{[&] {
    SecureWipe(cardKey_);
    macWindow_.Reset();
  }};
  return TCryptographerDSTU::DecodeFile(fileName, key);
}

void TDecryptSmartCard::DecryptSessionKey(std::string_view key, SessionKey& sessionKey) {
  SecureWipe(cardKey_);
  if (!key.empty()) {
    // Two hex digits a byte from the left; bytes without a pair stay zero.
    for (std::size_t i = 0; i < cardKey_.size() && 2 * i + 1 < key.size(); ++i) {
      unsigned value = 0;
      for (char ch : key.substr(2 * i, 2)) {
        const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                          : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                          : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                                                   : -1;
        if (digit < 0) {
          SecureWipe(cardKey_);
          throw ESecurityException("Ключ картки не є шістнадцятковим числом.");
        }
        value = value * 16 + unsigned(digit);
      }
      cardKey_[i] = std::uint8_t(value);
    }
  } else if (OnCardKeyRequery) {
    OnCardKeyRequery(*this, CryptHeader.cardSerial, cardKey_);
  }
  sessionKey = CryptHeader.sessionKey;
  DecryptCFB(sessionKey, cardKey_, CryptHeader.synchro, CryptHeader.version);
}

bool TDecryptSmartCard::CheckMAC() {
  std::array<std::uint8_t, 8> stored{}, mac{};
  std::array<std::uint8_t, 32> block = macWindow_.Block(8, stored);
  AtExit wipe{[&] {
    SecureWipe(block);
    SecureWipe(mac);
  }};
  if (macWindow_.Count() < 8) return false;
  GostSBoxRows sbox{};
  if (!GetSBox(CryptHeader.version, sbox) ||
      GostMac(block.data(), block.size(), cardKey_, mac, sbox) != crOk) {
    throw ESecurityException("ESecurityError");
  }
  return mac == stored;
}

} // namespace tavn::crypto
