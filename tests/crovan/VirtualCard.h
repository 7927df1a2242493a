#pragma once

// The card of the tests: our card profile (docs/crovan.md) answering command APDUs, put into a
// slot of vsmartcard's virtual reader (vpcd) over its socket protocol.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavn::crovan::test {

using Bytes = std::vector<std::uint8_t>;

// What a card holds when it is issued.
struct CardProfile {
  std::string pin = "1234";
  std::string puk = "12345678";
  int pinTries = 3;
  int pukTries = 10;
  std::array<std::uint8_t, 8> serial = {0x54, 0x56, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03};
  std::string description = "TAVN VIRTUAL CARD 1.0";
  // The card's GOST 28147-89 key, in the byte order of src/crypto (K7 first).
  std::array<std::uint8_t, 32> key = {
      0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
      0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B, 0x5A,
      0x69, 0x78, 0x87, 0x96, 0xA5, 0xB4, 0xC3, 0xD2, 0xE1, 0xF0};
  // The card's DSTU 4145 private key on the program's curve (the card never gives it out; the
  // tests sign with it in software).
  std::array<std::uint8_t, 24> signatureKey{};
  // Record 1 of the key record file: tag 86h, length 30h, the 48 bytes of the public key of
  // signatureKey (x, then y).
  Bytes publicKeyRecord;
  // Contents of the binary files by short identifier, as stored (scrambled fields scrambled).
  std::map<std::uint8_t, Bytes> files;
  // The card's signature of a 32-byte hash (in the host's byte order), 48 bytes; without one
  // the card answers 6A81 to the signing command. The standard card signs with DSTU 4145
  // under signatureKey.
  std::function<Bytes(const Bytes& hash)> sign;

  // A profile with the standard file sizes, empty files and a patterned public key.
  static CardProfile Standard();
};

// The card itself: answers command APDUs the way docs/crovan.md describes the card.
class CardApplet {
 public:
  explicit CardApplet(CardProfile profile);

  // Answers one command APDU: data and the two status bytes.
  Bytes process(const Bytes& command);
  // Power on, power off or reset: a new card session, nothing verified.
  void reset();

  int pinTriesLeft() const { return pinTriesLeft_; }
  int pukTriesLeft() const { return pukTriesLeft_; }
  bool pinVerified() const { return pinVerified_; }
  const Bytes& file(std::uint8_t fileId) const { return profile_.files.at(fileId); }
  CardProfile& profile() { return profile_; }

 private:
  Bytes select(const Bytes& data, bool wantsAnswer);
  Bytes verify(std::uint8_t reference, const Bytes& data);
  Bytes changeReference(std::uint8_t p1, std::uint8_t p2, const Bytes& data);
  Bytes readBinary(std::uint8_t p1, std::uint8_t p2, std::size_t le);
  Bytes updateBinary(std::uint8_t p1, std::uint8_t p2, const Bytes& data);
  Bytes readRecord(std::uint8_t p1, std::uint8_t p2, std::size_t le);
  Bytes cardData(std::uint8_t p2, std::size_t le);
  Bytes sign(const Bytes& data);
  Bytes crypt(std::uint8_t p1, std::uint8_t p2, const Bytes& data);
  // Checks a reference value against its try counter: nullopt when it matched.
  std::optional<Bytes> checkReference(const std::array<std::uint8_t, 8>& stored, int& triesLeft,
                                      int maxTries, const std::uint8_t* given);

  CardProfile profile_;
  std::array<std::uint8_t, 8> pin_{};
  std::array<std::uint8_t, 8> puk_{};
  int pinTriesLeft_;
  int pukTriesLeft_;
  bool pinVerified_ = false;
};

// The applet in one slot of the virtual reader. Inserting connects to the reader's port;
// removing closes the connection, which the reader sees as the card taken out.
class VirtualCard {
 public:
  VirtualCard(std::uint16_t port, CardProfile profile = CardProfile::Standard());
  ~VirtualCard();
  VirtualCard(const VirtualCard&) = delete;
  VirtualCard& operator=(const VirtualCard&) = delete;

  bool insert();
  void remove();

  // Every command APDU the card received, in order.
  std::vector<Bytes> commands() const;
  void clearCommands();
  // The next command (after `skip` commands answered as usual) is answered with these bytes
  // instead of the card's own answer.
  void answerNextWith(Bytes raw, int skip = 0);
  // Runs `fn` on the card between two commands.
  void withApplet(const std::function<void(CardApplet&)>& fn);

 private:
  void serve(int socket);

  std::uint16_t port_;
  mutable std::mutex mutex_;
  CardApplet applet_;
  std::vector<Bytes> commands_;
  std::optional<Bytes> nextAnswer_;
  int answersToSkip_ = 0;
  int socket_ = -1;
  std::thread thread_;
};

// The card's answer to reset.
const Bytes& VirtualCardAtr();

std::string ToHex(const Bytes& bytes);
Bytes FromHex(const std::string& hex);

} // namespace tavn::crovan::test
