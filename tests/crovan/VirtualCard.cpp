#include "VirtualCard.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>

#include "uCryptoResult.h"
#include "uCryptoSettings.h"
#include "uDstu4145.h"
#include "uGost28147.h"
#include "uGost34311.h"
#include "uGostParams.h"

namespace tavn::crovan::test {
namespace {

using tavn::crypto::kGost28147CryptoProASBox;

constexpr std::uint16_t kOk = 0x9000;

Bytes Status(std::uint16_t sw) { return {std::uint8_t(sw >> 8), std::uint8_t(sw)}; }

Bytes WithStatus(Bytes data, std::uint16_t sw) {
  data.push_back(std::uint8_t(sw >> 8));
  data.push_back(std::uint8_t(sw));
  return data;
}

std::array<std::uint8_t, 8> Reference(const std::string& text) {
  std::array<std::uint8_t, 8> out{};
  std::memcpy(out.data(), text.data(), std::min<std::size_t>(text.size(), 8));
  return out;
}

// Files the card keeps behind the PIN, and those it lets the holder write.
const std::set<std::uint8_t> kReadProtected = {0x12, 0x13, 0x14, 0x17, 0x18, 0x1A, 0x1B};
const std::set<std::uint8_t> kWritable = {0x17, 0x18, 0x1A, 0x1B};

// The card works on blocks taken least significant byte first; the host's byte order (that of
// src/crypto) is the reverse within each block.
Bytes ReverseBlocks(const std::uint8_t* data, std::size_t length) {
  Bytes out(length);
  for (std::size_t block = 0; block + 8 <= length; block += 8) {
    std::reverse_copy(data + block, data + block + 8, out.begin() + std::ptrdiff_t(block));
  }
  return out;
}

// GOST 28147-89 gamma with feedback, encryption: the register starts as the synchro and is
// encrypted before each block; each cipher byte replaces its place in the register.
void CfbEncrypt(Bytes& data, std::array<std::uint8_t, 8> feedback,
                const std::array<std::uint8_t, 32>& key) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 8 == 0) {
      crypto::GostEncryptBlock(feedback, key, kGost28147CryptoProASBox);
    }
    data[i] ^= feedback[i % 8];
    feedback[i % 8] = data[i];
  }
}

} // namespace

CardProfile CardProfile::Standard() {
  CardProfile profile;
  profile.files = {{0x12, Bytes(20)},  {0x13, Bytes(20)},  {0x14, Bytes(24)}, {0x15, Bytes(24)},
                   {0x17, Bytes(150)}, {0x18, Bytes(150)}, {0x1A, Bytes(20)}, {0x1B, Bytes(20)}};
  // The card's signature key on the program's curve: Q = -(d·P), as the key generation of
  // src/crypto makes it; the record holds x then y.
  for (std::size_t i = 1; i + 1 < profile.signatureKey.size(); ++i) {
    profile.signatureKey[i] = std::uint8_t(0x35 + 7 * i);
  }
  const crypto::DstuCurve curve = crypto::ProgramDstuCurve();
  crypto::DstuPoint dp;
  crypto::DstuMultiply(curve, profile.signatureKey, curve.p, dp);
  const crypto::DstuPoint q = crypto::DstuNegate(dp);
  profile.publicKeyRecord = {0x86, 0x30};
  profile.publicKeyRecord.insert(profile.publicKeyRecord.end(), q.x.begin(), q.x.end());
  profile.publicKeyRecord.insert(profile.publicKeyRecord.end(), q.y.begin(), q.y.end());
  profile.sign = [d = profile.signatureKey, q, curve](const Bytes& hash) {
    if (hash.size() != 32) return Bytes{};
    crypto::Bytes48 signature{};
    std::array<std::uint8_t, 32> h{};
    std::copy(hash.begin(), hash.end(), h.begin());
    if (crypto::DstuSign(crypto::kHashGost34311, h, curve, d, q, nullptr, 0, signature) !=
        crypto::crOk) {
      return Bytes{};
    }
    return Bytes(signature.begin(), signature.end());
  };
  return profile;
}

CardApplet::CardApplet(CardProfile profile)
    : profile_(std::move(profile)),
      pin_(Reference(profile_.pin)),
      puk_(Reference(profile_.puk)),
      pinTriesLeft_(profile_.pinTries),
      pukTriesLeft_(profile_.pukTries) {}

void CardApplet::reset() { pinVerified_ = false; }

Bytes CardApplet::process(const Bytes& command) {
  if (command.size() < 4) return Status(0x6700);
  const std::uint8_t cla = command[0], ins = command[1], p1 = command[2], p2 = command[3];
  // Cases of ISO 7816-3: header only; header and Le; header, Lc and data; and Le after data.
  Bytes data;
  std::size_t le = 0;
  bool hasLe = false;
  if (command.size() == 5) {
    le = command[4] == 0 ? 256 : command[4];
    hasLe = true;
  } else if (command.size() > 5) {
    const std::size_t lc = command[4];
    if (lc == 0 || (command.size() != 5 + lc && command.size() != 6 + lc)) return Status(0x6700);
    data.assign(command.begin() + 5, command.begin() + 5 + std::ptrdiff_t(lc));
    if (command.size() == 6 + lc) {
      le = command[5 + lc] == 0 ? 256 : command[5 + lc];
      hasLe = true;
    }
  }

  struct Instruction {
    std::uint8_t ins, cla;
  };
  static constexpr Instruction kInstructions[] = {{0xA4, 0x00}, {0x20, 0x00}, {0x84, 0x00},
                                                  {0xB0, 0x00}, {0xD6, 0x00}, {0xB2, 0x00},
                                                  {0x24, 0x80}, {0xF6, 0x80}, {0xF8, 0x80},
                                                  {0x52, 0x40}};
  const auto known = std::find_if(std::begin(kInstructions), std::end(kInstructions),
                                  [&](const Instruction& i) { return i.ins == ins; });
  if (known == std::end(kInstructions)) return Status(0x6D00);
  if (known->cla != cla) return Status(0x6E00);

  switch (ins) {
    case 0xA4:
      if (p1 != 0 || p2 != 0) return Status(0x6A86);
      return select(data, hasLe);
    case 0x20:
      if (p1 != 0) return Status(0x6A86);
      return verify(p2, data);
    case 0x24:
      return changeReference(p1, p2, data);
    case 0x84: {
      if (p1 != 0 || p2 != 0) return Status(0x6A86);
      if (!hasLe || le > 255) return Status(0x6700);
      static std::random_device device;
      Bytes random(le);
      for (std::uint8_t& b : random) b = std::uint8_t(device());
      return WithStatus(random, kOk);
    }
    case 0xB0:
      if (!hasLe) return Status(0x6700);
      return readBinary(p1, p2, le);
    case 0xD6:
      return updateBinary(p1, p2, data);
    case 0xB2:
      return readRecord(p1, p2, hasLe ? le : 256);
    case 0xF6:
      if (p1 != 0) return Status(0x6A86);
      return cardData(p2, hasLe ? le : 256);
    case 0x52:
      if (p1 != 0 || p2 != 0) return Status(0x6A86);
      return sign(data);
    case 0xF8:
      return crypt(p1, p2, data);
  }
  return Status(0x6D00);
}

Bytes CardApplet::select(const Bytes& data, bool wantsAnswer) {
  if (data.size() != 2) return Status(0x6700);
  const std::uint16_t fid = std::uint16_t(data[0] << 8 | data[1]);
  if (fid != 0x3F00 && fid != 0x1000) return Status(0x6A82);
  // A short control-parameter template naming the file.
  Bytes answer = wantsAnswer ? Bytes{0x62, 0x04, 0x83, 0x02, data[0], data[1]} : Bytes{};
  return WithStatus(answer, kOk);
}

std::optional<Bytes> CardApplet::checkReference(const std::array<std::uint8_t, 8>& stored,
                                                int& triesLeft, int maxTries,
                                                const std::uint8_t* given) {
  if (triesLeft <= 0) return Status(0x6983);
  if (std::equal(stored.begin(), stored.end(), given)) {
    triesLeft = maxTries;
    return std::nullopt;
  }
  --triesLeft;
  return Status(std::uint16_t(0x63C0 | triesLeft));
}

Bytes CardApplet::verify(std::uint8_t reference, const Bytes& data) {
  if (reference != 0x12 && reference != 0x15) return Status(0x6A88);
  if (data.size() != 8) return Status(0x6700);
  if (reference == 0x12) {
    pinVerified_ = false;
    if (auto refused = checkReference(pin_, pinTriesLeft_, profile_.pinTries, data.data())) {
      return *refused;
    }
    pinVerified_ = true;
    return Status(kOk);
  }
  if (auto refused = checkReference(puk_, pukTriesLeft_, profile_.pukTries, data.data())) {
    return *refused;
  }
  return Status(kOk);
}

Bytes CardApplet::changeReference(std::uint8_t p1, std::uint8_t p2, const Bytes& data) {
  const bool changePin = p1 == 0x00 && p2 == 0x12;
  const bool changePuk = p1 == 0x00 && p2 == 0x15;
  const bool unblockPin = p1 == 0x01 && p2 == 0x15;
  if (!changePin && !changePuk && !unblockPin) return Status(0x6A86);
  if (data.size() != 16) return Status(0x6700);
  std::array<std::uint8_t, 8> second;
  std::copy(data.begin() + 8, data.end(), second.begin());
  if (changePin) {
    if (auto refused = checkReference(pin_, pinTriesLeft_, profile_.pinTries, data.data())) {
      pinVerified_ = false;
      return *refused;
    }
    pin_ = second;
    return Status(kOk);
  }
  if (auto refused = checkReference(puk_, pukTriesLeft_, profile_.pukTries, data.data())) {
    return *refused;
  }
  if (changePuk) {
    puk_ = second;
  } else {
    pin_ = second;
    pinTriesLeft_ = profile_.pinTries;
    pinVerified_ = false;
  }
  return Status(kOk);
}

Bytes CardApplet::readBinary(std::uint8_t p1, std::uint8_t p2, std::size_t le) {
  if ((p1 & 0x80) == 0) return Status(0x6A81); // only short-identifier addressing
  const std::uint8_t fileId = p1 & 0x1F;
  const auto file = profile_.files.find(fileId);
  if (file == profile_.files.end()) return Status(0x6A82);
  if (kReadProtected.contains(fileId) && !pinVerified_) return Status(0x6982);
  const std::size_t offset = p2;
  if (offset > file->second.size()) return Status(0x6B00);
  const std::size_t available = file->second.size() - offset;
  const std::size_t count = std::min(le, available);
  Bytes out(file->second.begin() + std::ptrdiff_t(offset),
            file->second.begin() + std::ptrdiff_t(offset + count));
  return WithStatus(out, count < le ? 0x6282 : kOk);
}

Bytes CardApplet::updateBinary(std::uint8_t p1, std::uint8_t p2, const Bytes& data) {
  if ((p1 & 0x80) == 0) return Status(0x6A81);
  const std::uint8_t fileId = p1 & 0x1F;
  const auto file = profile_.files.find(fileId);
  if (file == profile_.files.end()) return Status(0x6A82);
  if (!pinVerified_) return Status(0x6982);
  if (!kWritable.contains(fileId)) return Status(0x6985);
  const std::size_t offset = p2;
  if (data.empty()) return Status(0x6700);
  if (offset + data.size() > file->second.size()) return Status(0x6A84);
  std::copy(data.begin(), data.end(), file->second.begin() + std::ptrdiff_t(offset));
  return Status(kOk);
}

Bytes CardApplet::readRecord(std::uint8_t p1, std::uint8_t p2, std::size_t le) {
  if (p2 != 0x4C) return Status(0x6A86); // record file 09h, record number in P1
  if (p1 != 1) return Status(0x6A83);
  const Bytes& record = profile_.publicKeyRecord;
  const std::size_t count = std::min(le, record.size());
  return WithStatus(Bytes(record.begin(), record.begin() + std::ptrdiff_t(count)), kOk);
}

Bytes CardApplet::cardData(std::uint8_t p2, std::size_t le) {
  if (p2 == 0) {
    if (le < 8) return Status(std::uint16_t(0x6C08));
    return WithStatus(Bytes(profile_.serial.begin(), profile_.serial.end()), kOk);
  }
  if (p2 == 1) {
    const std::string& text = profile_.description;
    const std::size_t count = std::min(le, text.size());
    return WithStatus(Bytes(text.begin(), text.begin() + std::ptrdiff_t(count)), kOk);
  }
  return Status(0x6A86);
}

Bytes CardApplet::sign(const Bytes& data) {
  if (!pinVerified_) return Status(0x6982);
  if (data.size() != 32) return Status(0x6700);
  if (!profile_.sign) return Status(0x6A81);
  const Bytes hash(data.rbegin(), data.rend());
  const Bytes signature = profile_.sign(hash);
  if (signature.size() != 48) return Status(0x6F00);
  return WithStatus(Bytes(signature.rbegin(), signature.rend()), kOk);
}

Bytes CardApplet::crypt(std::uint8_t p1, std::uint8_t p2, const Bytes& data) {
  if (p2 != 0x14) return Status(0x6A88); // the card's one key
  if (p1 != 0x10 && p1 != 0x11 && p1 != 0x12) return Status(0x6A86);
  if (!pinVerified_) return Status(0x6982);
  if (data.size() < 8 || data.size() % 8 != 0) return Status(0x6700);
  const Bytes host = ReverseBlocks(data.data(), data.size());
  std::array<std::uint8_t, 8> synchro;
  std::copy(host.begin(), host.begin() + 8, synchro.begin());
  Bytes payload(host.begin() + 8, host.end());

  if (p1 == 0x12) {
    // The imitation insert of the standard: no synchro, at least two blocks.
    if (synchro != std::array<std::uint8_t, 8>{}) return Status(0x6A80);
    std::array<std::uint8_t, 8> mac{};
    if (crypto::GostMac(payload.data(), payload.size(), profile_.key, mac,
                        kGost28147CryptoProASBox) != 0) {
      return Status(0x6700);
    }
    return WithStatus(ReverseBlocks(mac.data(), 8), kOk);
  }
  if (payload.empty()) return Status(0x6700);
  if (p1 == 0x10) {
    CfbEncrypt(payload, synchro, profile_.key);
  } else {
    int position = 0;
    crypto::GostCfbDecrypt(payload.data(), payload.size(), synchro, position,
                           kGost28147CryptoProASBox, profile_.key);
  }
  return WithStatus(ReverseBlocks(payload.data(), payload.size()), kOk);
}

// --- The slot of the virtual reader ------------------------------------------------------------

namespace {

bool ReadExactly(int socket, std::uint8_t* out, std::size_t length) {
  while (length > 0) {
    // The reader writes a message's length and its body apart; acknowledging at once keeps
    // the body from waiting out a delayed acknowledgement.
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof(one));
    const ssize_t got = ::recv(socket, out, length, 0);
    if (got <= 0) return false;
    out += got;
    length -= std::size_t(got);
  }
  return true;
}

bool SendMessage(int socket, const Bytes& payload) {
  Bytes message = {std::uint8_t(payload.size() >> 8), std::uint8_t(payload.size())};
  message.insert(message.end(), payload.begin(), payload.end());
  std::size_t sent = 0;
  while (sent < message.size()) {
    const ssize_t n = ::send(socket, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// The reader's control messages (one byte).
constexpr std::uint8_t kPowerOff = 0, kPowerOn = 1, kReset = 2, kAskAtr = 4;

} // namespace

const Bytes& VirtualCardAtr() {
  static const Bytes atr = [] {
    // T=1, ten historical bytes, and the check byte over T0..the last historical byte.
    Bytes a = {0x3B, 0x8A, 0x80, 0x01, 'T', 'A', 'V', 'N', ' ', 'V', 'C', 'A', 'R', 'D'};
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < a.size(); ++i) check ^= a[i];
    a.push_back(check);
    return a;
  }();
  return atr;
}

VirtualCard::VirtualCard(std::uint16_t port, CardProfile profile)
    : port_(port), applet_(std::move(profile)) {}

VirtualCard::~VirtualCard() { remove(); }

bool VirtualCard::insert() {
  if (thread_.joinable()) return true;
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(s);
    return false;
  }
  const int one = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  {
    std::lock_guard lock(mutex_);
    applet_.reset();
    socket_ = s;
  }
  thread_ = std::thread([this, s] { serve(s); });
  return true;
}

void VirtualCard::remove() {
  if (!thread_.joinable()) return;
  ::shutdown(socket_, SHUT_RDWR);
  thread_.join();
  ::close(socket_);
  socket_ = -1;
}

void VirtualCard::serve(int socket) {
  std::uint8_t header[2];
  while (ReadExactly(socket, header, 2)) {
    Bytes message(std::size_t(header[0] << 8 | header[1]));
    if (!ReadExactly(socket, message.data(), message.size())) break;
    Bytes answer;
    {
      std::lock_guard lock(mutex_);
      if (message.size() == 1) {
        if (message[0] == kAskAtr) {
          answer = VirtualCardAtr();
        } else if (message[0] == kPowerOff || message[0] == kPowerOn || message[0] == kReset) {
          applet_.reset();
          continue;
        } else {
          continue;
        }
      } else {
        commands_.push_back(message);
        if (nextAnswer_ && answersToSkip_ > 0) {
          --answersToSkip_;
          answer = applet_.process(message);
        } else if (nextAnswer_) {
          answer = std::move(*nextAnswer_);
          nextAnswer_.reset();
        } else {
          answer = applet_.process(message);
        }
      }
    }
    if (!SendMessage(socket, answer)) break;
  }
}

std::vector<Bytes> VirtualCard::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

void VirtualCard::clearCommands() {
  std::lock_guard lock(mutex_);
  commands_.clear();
}

void VirtualCard::answerNextWith(Bytes raw, int skip) {
  std::lock_guard lock(mutex_);
  nextAnswer_ = std::move(raw);
  answersToSkip_ = skip;
}

void VirtualCard::withApplet(const std::function<void(CardApplet&)>& fn) {
  std::lock_guard lock(mutex_);
  fn(applet_);
}

std::string ToHex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

Bytes FromHex(const std::string& hex) {
  Bytes out;
  int high = -1;
  for (char c : hex) {
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(std::uint8_t(high << 4 | v));
      high = -1;
    }
  }
  return out;
}

} // namespace tavn::crovan::test
