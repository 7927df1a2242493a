// The card commands: ISO 7816-4 command APDUs to the card of the active reader.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "CrovanPrivate.h"
#include "uCardScramble.h"

namespace tavn::crovan {
namespace {

// Wipes a buffer that held a PIN, a PUK, key bytes or field plaintext when it goes out of
// scope, so no secret outlives the call in the library's memory.
template <std::size_t N>
struct SecretBytes {
  std::array<std::uint8_t, N> bytes{};
  ~SecretBytes() { explicit_bzero(bytes.data(), bytes.size()); }
  std::uint8_t* data() { return bytes.data(); }
  std::uint8_t& operator[](std::size_t i) { return bytes[i]; }
};

// A command that failed on the way because the card was pulled out during it: PC/SC reports a
// failed transfer, not the removal, when the reader has not noticed yet. The reader's state
// tells; where it still shows the card, its removal event is waited for (a little longer than
// the reader's poll), so that the user reads "card removed" and the reader, reset only after
// that, sees the next card put in. A card still there after the wait had a real transfer fault.
bool CardWentAway(CrovanContext* ctx, CrovanReaderEntry* entry, LONG rv) {
  if (rv != SCARD_F_COMM_ERROR && rv != SCARD_E_NOT_TRANSACTED &&
      rv != SCARD_W_UNRESPONSIVE_CARD && rv != SCARD_E_NO_SMARTCARD) {
    return false;
  }
  SCARD_READERSTATE reader{};
  reader.szReader = entry->name;
  reader.dwCurrentState = SCARD_STATE_UNAWARE;
  const SCARDCONTEXT context = ToContextHandle(ctx->context);
  if (SCardGetStatusChange(context, 0, &reader, 1) != SCARD_S_SUCCESS) return false;
  if ((reader.dwEventState & SCARD_STATE_EMPTY) != 0) return true;
  reader.dwCurrentState = reader.dwEventState & ~SCARD_STATE_CHANGED;
  constexpr DWORD kRemovalWaitMs = 1500;
  if (SCardGetStatusChange(context, kRemovalWaitMs, &reader, 1) != SCARD_S_SUCCESS) return false;
  return (reader.dwEventState & SCARD_STATE_EMPTY) != 0;
}

// Sends one command to the card of the active reader. `expected` is the count of data bytes
// the caller takes (null when none); it comes back as the count received, the data being
// copied to `output`. Succeeds only when the card answers with SW1 = 90h (SW2 is not looked
// at); SW1 is then set back to 0. The answer passes through the process-wide receive buffer,
// which is wiped before the call returns.
bool TransmitApdu(CrovanContext* ctx, const std::uint8_t* command, std::size_t commandLength,
                  std::size_t* expected, std::uint8_t* output) {
  ClearStatusWord(ctx);
  CrovanReaderEntry* entry = ActiveEntry(ctx);
  if (entry == nullptr) return false;

  ReceiveBuffer& receive = SharedReceiveBuffer();
  const std::size_t wanted = (expected != nullptr ? *expected : 0) + 2;
  if (wanted > receive.data.size()) return Refuse(ctx, kResultInvalidParameter);

  SCARD_IO_REQUEST pci{};
  pci.dwProtocol = entry->protocol;
  pci.cbPciLength = sizeof(SCARD_IO_REQUEST);
  DWORD received = DWORD(wanted);
  LONG rv = SCardTransmit(ToCardHandle(entry->card), &pci, command, DWORD(commandLength),
                          nullptr, receive.data.data(), &received);
  receive.length = std::min<std::size_t>(received, receive.data.size());
  struct Wipe {
    ReceiveBuffer& buffer;
    ~Wipe() {
      explicit_bzero(buffer.data.data(), buffer.length);
      buffer.length = 0;
    }
  } wipe{receive};

  if (rv != SCARD_S_SUCCESS && CardWentAway(ctx, entry, rv)) rv = SCARD_W_REMOVED_CARD;
  if (!StoreResult(ctx, rv) || rv != SCARD_S_SUCCESS) return false;
  // An answer without its two status bytes is no answer.
  if (receive.length < 2) return Refuse(ctx, kResultCommError);
  ctx->sw1 = receive.data[receive.length - 2];
  ctx->sw2 = receive.data[receive.length - 1];
  if (ctx->sw1 != 0x90) return false;
  if (expected != nullptr) {
    *expected = receive.length - 2;
    if (*expected > 0) std::memcpy(output, receive.data.data(), *expected);
  }
  ctx->sw1 = 0;
  return true;
}

// A command whose answer must carry exactly `count` data bytes: fewer would hand the caller
// bytes the card never sent.
bool TransmitForExactly(CrovanContext* ctx, const std::uint8_t* command, std::size_t length,
                        std::size_t count, std::uint8_t* output) {
  std::size_t got = count;
  if (!TransmitApdu(ctx, command, length, &got, output)) return false;
  if (got != count) return Refuse(ctx, kResultCommError);
  return true;
}

bool SelectFile(CrovanContext* ctx, std::uint8_t high, std::uint8_t low) {
  const std::uint8_t command[] = {0x00, 0xA4, 0x00, 0x00, 0x02, high, low, 0x00};
  std::uint8_t answer[15];
  std::size_t got = sizeof(answer);
  return TransmitApdu(ctx, command, sizeof(command), &got, answer);
}

bool SelectApplication(CrovanContext* ctx, bool fromMasterFile) {
  if (fromMasterFile && !SelectFile(ctx, 0x3F, 0x00)) return false;
  return SelectFile(ctx, 0x10, 0x00);
}

// A PIN or PUK as the card takes it: the text's bytes, cut or zero-padded to 8.
void PutReference(std::uint8_t* out, const char* text) {
  const std::size_t length = strnlen(text, 8);
  std::memcpy(out, text, length);
  std::memset(out + length, 0, 8 - length);
}

constexpr std::uint8_t kReferencePin = 0x12;
constexpr std::uint8_t kReferencePuk = 0x15;

bool VerifyReference(CrovanContext* ctx, std::uint8_t reference, const char* text) {
  SecretBytes<13> command;
  const std::uint8_t head[] = {0x00, 0x20, 0x00, reference, 0x08};
  std::memcpy(command.data(), head, sizeof(head));
  PutReference(command.data() + 5, text);
  return TransmitApdu(ctx, command.data(), 13, nullptr, nullptr);
}

bool ChangeReferenceData(CrovanContext* ctx, std::uint8_t p1, std::uint8_t p2, const char* first,
                         const char* second) {
  SecretBytes<21> command;
  const std::uint8_t head[] = {0x80, 0x24, p1, p2, 0x10};
  std::memcpy(command.data(), head, sizeof(head));
  PutReference(command.data() + 5, first);
  PutReference(command.data() + 13, second);
  return TransmitApdu(ctx, command.data(), 21, nullptr, nullptr);
}

bool UpdateBinary(CrovanContext* ctx, std::uint8_t p1, std::uint8_t p2, const std::uint8_t* data,
                  std::size_t count) {
  SecretBytes<5 + 255> command;
  const std::uint8_t head[] = {0x00, 0xD6, p1, p2, std::uint8_t(count)};
  std::memcpy(command.data(), head, sizeof(head));
  std::memcpy(command.data() + 5, data, count);
  return TransmitApdu(ctx, command.data(), 5 + count, nullptr, nullptr);
}

bool ReadBinary(CrovanContext* ctx, std::uint8_t fileId, std::size_t offset, std::size_t count,
                std::uint8_t* output) {
  const std::uint8_t command[] = {0x00, 0xB0, std::uint8_t(0x80 | fileId), std::uint8_t(offset),
                                  std::uint8_t(count)};
  return TransmitForExactly(ctx, command, sizeof(command), count, output);
}

bool ReadScrambled(CrovanContext* ctx, std::uint8_t fileId, std::size_t offset,
                   std::size_t count, std::uint8_t* output) {
  if (!ReadBinary(ctx, fileId, offset, count, output)) return false;
  ScrambleCardField(fileId, output, output, count);
  return true;
}

bool WriteScrambled(CrovanContext* ctx, std::uint8_t fileId, std::size_t offset,
                    const std::uint8_t* data, std::size_t count) {
  SecretBytes<255> scrambled;
  ScrambleCardField(fileId, data, scrambled.data(), count);
  return UpdateBinary(ctx, std::uint8_t(0x80 | fileId), std::uint8_t(offset), scrambled.data(),
                      count);
}

constexpr std::uint8_t kCryptoEncrypt = 0x10;
constexpr std::uint8_t kCryptoDecrypt = 0x11;
constexpr std::uint8_t kCryptoMac = 0x12;

// The card takes each 8-byte block least significant byte first.
void PutReversedBlocks(std::uint8_t* out, const std::uint8_t* in, std::size_t length) {
  for (std::size_t block = 0; block < length; block += 8) {
    std::reverse_copy(in + block, in + block + 8, out + block);
  }
}

// 80 F8 P1 14 Lc, the synchro and the data block by block, each reversed, then Le 00. The data
// length must be a multiple of 8 and leave room for the synchro in the one-byte Lc.
std::size_t BuildCryptoApdu(std::uint8_t p1, const std::uint8_t* data, std::size_t length,
                            const std::uint8_t* synchro, std::uint8_t* command) {
  const std::uint8_t head[] = {0x80, 0xF8, p1, 0x14, std::uint8_t(length + 8)};
  std::memcpy(command, head, sizeof(head));
  PutReversedBlocks(command + 5, synchro, 8);
  PutReversedBlocks(command + 13, data, length);
  command[13 + length] = 0x00;
  return 14 + length;
}

constexpr std::size_t kMaxCryptoData = 240; // the largest multiple of 8 with Lc = data + 8 ≤ 255

bool CryptoDataAccepted(const std::uint8_t* data, int length) {
  return data != nullptr && length > 0 && length % 8 == 0 && std::size_t(length) <= kMaxCryptoData;
}

int RunCipher(CrovanContext* ctx, std::uint8_t p1, const std::uint8_t* data, int length,
              const std::uint8_t* synchro, std::uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!CryptoDataAccepted(data, length) || synchro == nullptr || output == nullptr) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  SecretBytes<14 + kMaxCryptoData> command;
  const std::size_t size = BuildCryptoApdu(p1, data, std::size_t(length), synchro, command.data());
  SecretBytes<kMaxCryptoData + 8> answer;
  std::size_t got = std::size_t(length) + 8;
  if (!TransmitApdu(ctx, command.data(), size, &got, answer.data())) return 0;
  // The answer is as long as the data; anything else would leave the output half written or
  // run past it.
  if (got != std::size_t(length)) return Refuse(ctx, kResultCommError);
  PutReversedBlocks(output, answer.data(), got);
  return 1;
}

// Checks shared by the entry points that take a text reference.
bool TextsGiven(CrovanContext* ctx, const char* first, const char* second = "") {
  if (first != nullptr && second != nullptr) return true;
  return Refuse(ctx, kResultInvalidParameter);
}

int ReadField(CrovanContext* ctx, std::uint8_t fileId, std::uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr) return Refuse(ctx, kResultInvalidParameter);
  return ReadScrambled(ctx, fileId, 0, 20, output);
}

int WriteField(CrovanContext* ctx, std::uint8_t fileId, const std::uint8_t* data) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (data == nullptr) return Refuse(ctx, kResultInvalidParameter);
  return WriteScrambled(ctx, fileId, 0, data, 20);
}

// Personal data lives in two files of 150 bytes; offset and count are taken whole (a value
// cut to 8 bits would read or write another place than the one asked for).
constexpr int kPersonalDataSize = 150;
bool PersonalRangeAccepted(int offset, int count) {
  return offset >= 0 && count > 0 && offset <= kPersonalDataSize &&
         count <= kPersonalDataSize - offset;
}

} // namespace
} // namespace tavn::crovan

using namespace tavn::crovan;

extern "C" {

int APIX_VerifyUserPIN(CrovanContext* ctx, const char* pin) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!TextsGiven(ctx, pin)) return 0;
  return SelectApplication(ctx, true) && VerifyReference(ctx, kReferencePin, pin);
}

int APIX_VerifyUserPUK(CrovanContext* ctx, const char* puk) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!TextsGiven(ctx, puk)) return 0;
  return SelectApplication(ctx, false) && VerifyReference(ctx, kReferencePuk, puk);
}

int APIX_ChangeUserPIN(CrovanContext* ctx, const char* oldPin, const char* newPin) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!TextsGiven(ctx, oldPin, newPin)) return 0;
  return SelectApplication(ctx, true) &&
         ChangeReferenceData(ctx, 0x00, kReferencePin, oldPin, newPin);
}

int APIX_ChangeUserPUK(CrovanContext* ctx, const char* oldPuk, const char* newPuk) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!TextsGiven(ctx, oldPuk, newPuk)) return 0;
  return SelectApplication(ctx, true) &&
         ChangeReferenceData(ctx, 0x00, kReferencePuk, oldPuk, newPuk);
}

int APIX_UserVerifyPukAndChangePin(CrovanContext* ctx, const char* puk, const char* newPin) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!TextsGiven(ctx, puk, newPin)) return 0;
  return SelectApplication(ctx, true) &&
         ChangeReferenceData(ctx, 0x01, kReferencePuk, puk, newPin);
}

int APIX_GetRandom(CrovanContext* ctx, uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr) return Refuse(ctx, kResultInvalidParameter);
  const std::uint8_t command[] = {0x00, 0x84, 0x00, 0x00, 0x08};
  return TransmitForExactly(ctx, command, sizeof(command), 8, output);
}

int APIX_GetCardData(CrovanContext* ctx, uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr) return Refuse(ctx, kResultInvalidParameter);
  // Both answers are gathered first: a failure of the second leaves the output as it was,
  // not with the serial of this card in front of another's text.
  std::array<std::uint8_t, 8> serialBytes{};
  std::array<std::uint8_t, 0xFC> textBytes{};
  const std::uint8_t serial[] = {0x80, 0xF6, 0x00, 0x00, 0x08};
  if (!TransmitForExactly(ctx, serial, sizeof(serial), 8, serialBytes.data())) return 0;
  const std::uint8_t text[] = {0x80, 0xF6, 0x00, 0x01, 0xFC};
  std::size_t got = 0xFC;
  if (!TransmitApdu(ctx, text, sizeof(text), &got, textBytes.data())) return 0;
  std::memcpy(output, serialBytes.data(), serialBytes.size());
  std::memcpy(output + 11, textBytes.data(), got);
  output[11 + got] = 0;
  return 1;
}

int APIX_GetUserLoginDB(CrovanContext* ctx, uint8_t* output) {
  return ReadField(ctx, kFileLoginDB, output);
}
int APIX_GetUserPasswordDB(CrovanContext* ctx, uint8_t* output) {
  return ReadField(ctx, kFilePasswordDB, output);
}
int APIX_GetUserLoginOS(CrovanContext* ctx, uint8_t* output) {
  return ReadField(ctx, kFileLoginOS, output);
}
int APIX_GetUserPasswordOS(CrovanContext* ctx, uint8_t* output) {
  return ReadField(ctx, kFilePasswordOS, output);
}
int APIX_SetUserLoginOS(CrovanContext* ctx, const uint8_t* data) {
  return WriteField(ctx, kFileLoginOS, data);
}
int APIX_SetUserPasswordOS(CrovanContext* ctx, const uint8_t* data) {
  return WriteField(ctx, kFilePasswordOS, data);
}

int APIX_GetUserData(CrovanContext* ctx, uint8_t* output, int offset, int count, int type) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr || (type != 1 && type != 2) || !PersonalRangeAccepted(offset, count)) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  const std::uint8_t file = type == 1 ? kFilePersonalData1 : kFilePersonalData2;
  return ReadScrambled(ctx, file, std::size_t(offset), std::size_t(count), output);
}

int APIX_SetUserPersonalData(CrovanContext* ctx, const uint8_t* data, int offset, int count) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (data == nullptr || !PersonalRangeAccepted(offset, count)) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  return WriteScrambled(ctx, kFilePersonalData1, std::size_t(offset), data, std::size_t(count));
}

int APIX_GetUserPrivateKey(CrovanContext* ctx, uint8_t* output, int length) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr || length <= 0 || length > 255) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  return ReadScrambled(ctx, kFilePrivateKey, 0, std::size_t(length), output);
}

int APIX_GetPublicKeySoft(CrovanContext* ctx, uint8_t* output, int length) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr || length <= 0 || length > 255) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  return ReadBinary(ctx, kFilePublicKeySoft, 0, std::size_t(length), output);
}

int APIX_GetPublicKeyHard(CrovanContext* ctx, uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (output == nullptr) return Refuse(ctx, kResultInvalidParameter);
  const std::uint8_t command[] = {0x00, 0xB2, 0x01, 0x4C, 0x32};
  return TransmitForExactly(ctx, command, sizeof(command), 50, output);
}

int APIX_SignData(CrovanContext* ctx, const uint8_t* hash, uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (hash == nullptr || output == nullptr) return Refuse(ctx, kResultInvalidParameter);
  std::uint8_t command[5 + 32 + 1] = {0x40, 0x52, 0x00, 0x00, 0x20};
  std::reverse_copy(hash, hash + 32, command + 5);
  command[37] = 0x30;
  std::uint8_t signature[48];
  if (!TransmitForExactly(ctx, command, sizeof(command), 48, signature)) return 0;
  std::reverse_copy(signature, signature + 48, output);
  return 1;
}

int APIX_EncryptData(CrovanContext* ctx, const uint8_t* data, int length, const uint8_t* synchro,
                     uint8_t* output) {
  return RunCipher(ctx, kCryptoEncrypt, data, length, synchro, output);
}

int APIX_DecryptData(CrovanContext* ctx, const uint8_t* data, int length, const uint8_t* synchro,
                     uint8_t* output) {
  return RunCipher(ctx, kCryptoDecrypt, data, length, synchro, output);
}

int APIX_MACData(CrovanContext* ctx, const uint8_t* data, int length, uint8_t* output) {
  if (ctx == nullptr) return 0;
  std::lock_guard lock(LibraryLock());
  ClearStatusWord(ctx);
  if (!CryptoDataAccepted(data, length) || output == nullptr) {
    return Refuse(ctx, kResultInvalidParameter);
  }
  const std::uint8_t zeroSynchro[8] = {};
  SecretBytes<14 + kMaxCryptoData> command;
  const std::size_t size =
      BuildCryptoApdu(kCryptoMac, data, std::size_t(length), zeroSynchro, command.data());
  std::uint8_t answer[kMaxCryptoData + 8];
  std::size_t got = std::size_t(length) + 8;
  if (!TransmitApdu(ctx, command.data(), size, &got, answer)) return 0;
  if (got < 8) return Refuse(ctx, kResultCommError);
  std::reverse_copy(answer, answer + 8, output);
  return 1;
}

} // extern "C"
