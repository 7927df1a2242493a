#pragma once

// The smart-card cryptographer: "S CARD " packages whose session key the card encrypts and
// whose header volume the card seals with its MAC, signatures made on the card, and the card's
// keys. The card is reached through the smart-card library libcrovan.so, loaded by name at run
// time only where PC/SC lists a reader. The cryptography has no windows: the reader, the PIN
// and the card are asked for through the hooks the program sets (SetSmartCardHooks), as its
// errors go through ShowSecurityError.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "GrdDSTU.h"

struct CrovanContext;

namespace tavn::crypto {

enum class TSCardType { sctKovrel, sctCSK };

using TSCardSerialID = std::array<std::uint8_t, 8>;
using TCardKey = std::array<std::uint8_t, 32>;

class TSmartCard;

// What the card asks of the user. The program's reader dialog answers them; without a hook
// the question counts as cancelled.
struct TSmartCardHooks {
  // The reader list: the chosen index, or -1 when cancelled. The caption replaces the
  // dialog's own when not empty.
  std::function<int(TSmartCard& card, const std::string& caption,
                    const std::vector<std::string>& readers)>
      SelectReader;
  // The PIN page, prefilled with `pin`: false when cancelled. `signPin` is asked for cards
  // with a separate signing PIN only.
  std::function<bool(TSmartCard& card, std::string& pin, std::string& signPin)> AskPIN;
  // The unlock page: the PUK and the new PIN (typed twice); false when cancelled.
  std::function<bool(TSmartCard& card, std::string& puk, std::string& newPin)> AskUnlock;
  // A warning with the buttons OK and Cancel: true for OK.
  std::function<bool(const std::string& text)> AskOkCancel;
  // Runs `fn` later on the main thread (the end of the watch thread is handled there).
  std::function<void(std::function<void()> fn)> PostToMainThread;
};
void SetSmartCardHooks(TSmartCardHooks hooks);
const TSmartCardHooks& SmartCardHooks();

// The watch of the reader: polls the reader state until the card goes (or it is stopped).
class TStateThread;

// The 32-byte block a card package's MAC is made of: the 32 bytes of the header volume's
// data that start 256 bytes before its end; of shorter data those from its start, zero-padded
// to 32. Fed in pieces, as the data streams.
class TMacWindow {
 public:
  void Reset();
  void Take(std::span<const std::uint8_t> bytes);
  std::uint64_t Count() const { return count_; }
  // The block of the data taken so far less its last `skip` bytes (the MAC itself when
  // decoding); `skipped` receives those bytes.
  std::array<std::uint8_t, 32> Block(std::size_t skip = 0,
                                     std::span<std::uint8_t> skipped = {}) const;
  ~TMacWindow();

 private:
  static constexpr std::size_t kKeep = 256 + 8;
  std::vector<std::uint8_t> tail_; // the last kKeep bytes at most
  std::uint64_t count_ = 0;
};

class TSmartCard : public TCryptographerDSTU {
 public:
  // The library's file name, looked up as the dynamic loader does, then beside the program.
  static std::string LibraryName;
  // The code of every failure when no library or no context exists.
  static constexpr std::int32_t kNoLibraryCode = 0xFFFFFF;

  // `designTime`: nothing is loaded (the card only holds its settings).
  explicit TSmartCard(bool designTime = false);
  ~TSmartCard() override;
  TSmartCard(const TSmartCard&) = delete;
  TSmartCard& operator=(const TSmartCard&) = delete;

  // ---- properties ----------------------------------------------------------------------
  TSCardType SCardType = TSCardType::sctKovrel;
  bool HardwareCrypt() const { return hardwareCrypt_; }
  // Tells OnHardwareCryptChanged when the value changes.
  void SetHardwareCrypt(bool value);
  // A changed PIN is verified at once (the card reconnected for it).
  bool VerifyAfterChangePin = false;
  bool EnableWatchState() const { return enableWatchState_; }
  // Starts or stops the watch when the value changes.
  void SetEnableWatchState(bool value);
  // 0 (idle) .. 6 (time critical), 3 normal; 2 by default. Applied to a running watch.
  int WatchStatePriority() const { return watchPriority_; }
  void SetWatchStatePriority(int value);
  // Pause between two reader polls, ms.
  std::atomic<std::uint16_t> WatchStateTimeOut{50};
  // The PIN page offers the unlock button.
  bool EnableUnlock = true;
  // The card went while watched (on the main thread).
  std::function<void(TSmartCard& sender)> OnSmartCartEject;
  std::function<void(TSmartCard& sender, bool hardwareCrypt)> OnHardwareCryptChanged;

  // ---- the cryptographer ----------------------------------------------------------------
  std::string GetVersionName() override; // "SCARD 34"
  std::uint16_t GetVersion() override;   // 0x0403
  std::string_view PackageMagic() const override { return kMagicSmartCard; }
  std::string Sign(std::string_view text, std::string_view privateKey,
                   std::string_view publicKey) override;
  bool Verify(std::string_view text, std::string_view publicKey, std::string_view signature,
              std::uint16_t version) override;
  bool EncodeFile(const std::string& fileName, std::string_view key,
                  std::string_view versionName) override;
  bool DecodeFile(const std::string& fileName, std::string_view key) override;
  void CreateCryptHeader(std::string_view versionName, TCryptHeader& header) override;
  void DecryptSessionKey(std::string_view key, SessionKey& sessionKey) override;
  void StartHeaderVolume() override { macWindow_.Reset(); }
  void TakeHeaderVolumeData(std::span<const std::uint8_t> plain) override {
    macWindow_.Take(plain);
  }
  bool CheckMAC() override;
  std::size_t HeaderVolumeTrailerSize() const override { return 8; }

  // ---- the card ---------------------------------------------------------------------------
  bool IsLibraryLoaded() const { return lib_ != nullptr; }
  static bool HasReaders();
  bool Connect(int readerIndex = -1);
  void Disconnect();
  void OpenDevice();
  void CloseDevice();
  bool IsConnected() const { return connected_; }
  bool IsPinVerified() const { return pinVerified_; }
  bool HasRememberedPin() const { return !pin_.empty() || !signPin_.empty(); }
  int ActiveReader() const;

  int SelectReader(const std::string& caption = {});
  std::vector<std::string> ListReaders();
  std::string GetReaderName(int index);

  bool ConnectAndLogin(std::string pin = {});
  bool VerifyPIN(std::string_view pin);
  bool ChangePIN(std::string_view oldPin, std::string_view newPin);
  bool ChangePUK(std::string_view oldPuk, std::string_view newPuk);
  bool UnlockCardDialog();
  bool UnlockWithPUK(std::string_view puk, std::string_view newPin);
  bool SelectCSKUser();
  bool SelectKovrelUser();

  // 0: no answer; else 1, + 20h the reader is empty, + 40h a card is present.
  int GetReaderState();
  TSCardSerialID GetCardSerial();
  // `count` (a multiple of 8) random bytes of the card.
  void GetRandom(std::uint8_t* buffer, std::size_t count);
  std::array<std::uint8_t, 8> ComputeMAC(std::span<const std::uint8_t> data);
  bool GetPublicKey(std::string& hex);
  bool GetPublicKeyHard(std::string& key);
  bool GetPublicKeySoft(std::string& key);
  bool GetPrivateKey(std::string& key);

  std::string GetLastErrorText();
  std::int32_t GetLastErrorCode();

  // The watch: started by a verified PIN.
  void StartWatch();
  bool IsWatching() const { return watch_ != nullptr; }

 protected:
  ByteVector HeaderVolumeTrailer() override;

 private:
  struct Library;
  friend class TStateThread;

  bool LoadCardLibrary();
  bool BindCardLibrary(void* handle);
  void UnloadCardLibrary();
  // Every failed card call goes through one of these three: the error is raised with the
  // context's text and code, or told by the result; a result that says the card is gone
  // ends its session first (ForgetCardSession).
  [[noreturn]] void Fail(const std::string& prefix);
  void Check(int result, const std::string& prefix = {});
  bool Succeeded(int result);
  void AfterCardError();
  // Not connected, no PIN verified or remembered, no watch; the gone card's handle given back.
  void ForgetCardSession();
  // Asks the connected card's status: a card pulled out and put back meanwhile has lost its
  // session, which ends it here.
  void CheckCardSession();
  std::array<std::uint8_t, 8> MacOfBlock(const std::array<std::uint8_t, 32>& block);
  void RequireKovrel();
  void StopWatch();
  void WatchTerminated(const std::shared_ptr<TStateThread>& thread);
  void ClearPins();
  // The reader state as the watch reads it: the context's error fields stay those of the
  // main thread's last call.
  int PollReaderState();

  std::unique_ptr<Library> lib_;
  CrovanContext* ctx_ = nullptr;
  // The context is shared by the main thread and the watch: every use holds this.
  std::mutex ctxMutex_;
  bool connected_ = false;
  bool pinVerified_ = false;
  bool cskUserSelected_ = false;
  std::string pin_;
  std::string signPin_;
  bool hardwareCrypt_ = true;
  bool enableWatchState_ = true;
  int watchPriority_ = 2;
  std::shared_ptr<TStateThread> watch_;
  // Posted watch ends find out through this whether the card still exists.
  std::shared_ptr<TSmartCard*> self_;
  TMacWindow macWindow_;
};

// Decodes "S CARD " packages without a card, with the card's 32-byte key: from the key text
// (64 hex digits) or, for an empty text, from OnCardKeyRequery.
class TDecryptSmartCard : public TCryptographerDSTU {
 public:
  using TCardKeyRequeryEvent = std::function<void(TDecryptSmartCard& sender,
                                                  const TSCardSerialID& serial, TCardKey& key)>;
  TCardKeyRequeryEvent OnCardKeyRequery;

  ~TDecryptSmartCard() override;
  std::string_view PackageMagic() const override { return kMagicSmartCard; }
  std::uint16_t GetVersion() override { return 0x0403; }
  bool DecodeFile(const std::string& fileName, std::string_view key) override;
  void DecryptSessionKey(std::string_view key, SessionKey& sessionKey) override;
  void StartHeaderVolume() override { macWindow_.Reset(); }
  void TakeHeaderVolumeData(std::span<const std::uint8_t> plain) override {
    macWindow_.Take(plain);
  }
  bool CheckMAC() override;
  std::size_t HeaderVolumeTrailerSize() const override { return 8; }

 private:
  TCardKey cardKey_{};
  TMacWindow macWindow_;
};

} // namespace tavn::crypto
