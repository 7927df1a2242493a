// The smart-card library against a pcscd of the tests' own, two slots of the virtual reader and
// our card emulator in them: readers, connection, PIN and PUK, the card's files, its cipher and
// MAC, status words, the status-change wait and a card taken out while connected. The bytes
// the library sends are read back from the card's log.
#include <PCSC/pcsclite.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PcscSandbox.h"
#include "VirtualCard.h"
#include "crovan.h"
#include "uCardScramble.h"
#include "uGost28147.h"
#include "uGostParams.h"

namespace tavn::crovan::test {
namespace {

Bytes Text(const std::string& text, std::size_t size) {
  Bytes out(size, 0);
  std::copy_n(text.begin(), std::min(size, text.size()), out.begin());
  return out;
}

Bytes Scrambled(std::uint8_t file, const Bytes& plain) {
  Bytes out(plain.size());
  ScrambleCardField(file, plain.data(), out.data(), plain.size());
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes ReversedBlocks(const Bytes& data) {
  Bytes out(data.size());
  for (std::size_t b = 0; b + 8 <= data.size(); b += 8) {
    std::reverse_copy(data.begin() + std::ptrdiff_t(b), data.begin() + std::ptrdiff_t(b + 8),
                      out.begin() + std::ptrdiff_t(b));
  }
  return out;
}

const Bytes kSelectMaster = FromHex("00 A4 00 00 02 3F 00 00");
const Bytes kSelectApplication = FromHex("00 A4 00 00 02 10 00 00");

// Both slots hold a card for the whole run; each test issues them afresh and connects to the
// first. The cards are put in once, since the reader takes a poll to notice a card.
class CardTest : public ::testing::Test {
 protected:
  static std::unique_ptr<VirtualCard>& card(int slot) {
    static std::array<std::unique_ptr<VirtualCard>, 2> cards;
    return cards[std::size_t(slot)];
  }

  static CardProfile SecondProfile() {
    CardProfile profile = CardProfile::Standard();
    profile.serial = {0x54, 0x56, 0x00, 0x00, 0x00, 0x02, 0x02, 0x02};
    profile.description = "SECOND CARD";
    return profile;
  }

  void SetUp() override {
    TAVN_REQUIRE_PCSCD();
    auto& sandbox = PcscSandbox::instance();
    for (int slot = 0; slot < 2; ++slot) {
      if (!card(slot)) {
        card(slot) = std::make_unique<VirtualCard>(sandbox.port(slot),
                                                   slot == 0 ? CardProfile::Standard()
                                                             : SecondProfile());
      }
      card(slot)->withApplet([slot](CardApplet& applet) {
        applet = CardApplet(slot == 0 ? CardProfile::Standard() : SecondProfile());
      });
      ASSERT_TRUE(card(slot)->insert());
      ASSERT_TRUE(sandbox.waitForCard(slot, true)) << "the reader did not see card " << slot;
      card(slot)->clearCommands();
    }
    APIH_InitLibrary(&ctx);
    ASSERT_EQ(APIX_DeviceOpen(ctx), 1) << error();
    ASSERT_EQ(APIX_GetListDevices(ctx), 1) << error();
    ctx->activeReader = 0;
    ASSERT_EQ(APIX_DeviceConnect(ctx), 1) << error();
  }

  void TearDown() override {
    if (ctx != nullptr) {
      APIX_DeviceDisconnect(ctx);
      APIX_DeviceClose(ctx);
      APIH_UninitLibrary(&ctx);
    }
  }

  std::string error() const { return APIH_GetLastErrorMessage(ctx); }
  VirtualCard& first() { return *card(0); }
  std::vector<std::string> sentHex() {
    std::vector<std::string> out;
    for (const Bytes& c : first().commands()) out.push_back(ToHex(c));
    return out;
  }
  void verifyPin() { ASSERT_EQ(APIX_VerifyUserPIN(ctx, "1234"), 1) << error(); }

  CrovanContext* ctx = nullptr;
};

// --- Readers and connection ------------------------------------------------------------------

TEST_F(CardTest, listsBothReadersAndConnectsToTheChosenOne) {
  auto& sandbox = PcscSandbox::instance();
  ASSERT_EQ(std::uint32_t(ctx->readerCount), 2u);
  EXPECT_EQ(APIH_GetReaderName(ctx, 0), sandbox.readerName(0));
  EXPECT_EQ(APIH_GetReaderName(ctx, 1), sandbox.readerName(1));

  // The raw list is the same multi-string.
  char raw[300];
  std::uint32_t length = sizeof(raw);
  ASSERT_EQ(API_SCReadersList(ctx, raw, &length), 1) << error();
  const std::string expected =
      sandbox.readerName(0) + '\0' + sandbox.readerName(1) + '\0' + '\0';
  EXPECT_EQ(std::string(raw, length), expected);

  std::uint8_t data[264];
  ASSERT_EQ(APIX_GetCardData(ctx, data), 1) << error();
  EXPECT_EQ(data[5], 0x01) << "the first card answers in the first reader";

  // The second reader, chosen by index.
  ASSERT_EQ(APIX_DeviceDisconnect(ctx), 1) << error();
  APIH_SetActiveReader(ctx, 1);
  ASSERT_EQ(ctx->activeReader, 1);
  APIH_SetActiveReader(ctx, 2);
  EXPECT_EQ(ctx->activeReader, 1) << "an index past the table leaves the choice";
  ASSERT_EQ(APIX_DeviceConnect(ctx), 1) << error();
  ASSERT_EQ(APIX_GetCardData(ctx, data), 1) << error();
  EXPECT_EQ(data[5], 0x02);
  EXPECT_STREQ(reinterpret_cast<const char*>(data + 11), "SECOND CARD");
  ASSERT_EQ(APIX_DeviceDisconnect(ctx), 1) << error();

  // Listing again replaces whatever table the context held.
  const char one[] = "Some Reader\0";
  APIH_SCardGenerateName(ctx, one, sizeof(one));
  ASSERT_EQ(std::uint32_t(ctx->readerCount), 1u);
  ASSERT_EQ(APIX_GetListDevices(ctx), 1) << error();
  EXPECT_EQ(std::uint32_t(ctx->readerCount), 2u);
  EXPECT_EQ(APIH_GetReaderName(ctx, 1), sandbox.readerName(1));
  ctx->activeReader = 0;
  ASSERT_EQ(APIX_DeviceConnect(ctx), 1) << error();
}

TEST_F(CardTest, aConnectedCardIsHeldExclusivelyAndReportsItsState) {
  // A second program cannot take the card the library holds.
  CrovanContext* other = nullptr;
  APIH_InitLibrary(&other);
  ASSERT_EQ(APIX_DeviceOpen(other), 1);
  ASSERT_EQ(APIX_GetListDevices(other), 1);
  EXPECT_EQ(APIX_DeviceConnect(other), 0);
  EXPECT_EQ(APIH_GetLastErrorMessage(other),
            std::string("Смарт-карта не може бути доступна, через інші очікувані виконання "
                        "з’єднання. "));
  APIX_DeviceClose(other);
  APIH_UninitLibrary(&other);

  CrovanReaderState state{};
  state.atrLength = sizeof(state.atr);
  ASSERT_EQ(API_SCGetReaderState(ctx, &state), 1) << error();
  EXPECT_EQ(std::string(state.name), PcscSandbox::instance().readerName(0));
  EXPECT_EQ(Bytes(state.atr, state.atr + state.atrLength), VirtualCardAtr());
  EXPECT_EQ(std::uint32_t(state.protocol), std::uint32_t(SCARD_PROTOCOL_T1));
  EXPECT_NE(state.state & SCARD_PRESENT, 0u);

  std::uint32_t event = 0;
  ASSERT_EQ(API_SCGetReaderStateEvent(ctx, &event), 1) << error();
  EXPECT_NE(event & SCARD_STATE_PRESENT, 0u);
  EXPECT_EQ(event & SCARD_STATE_EMPTY, 0u);

  // Reconnecting resets the card: a new card session.
  verifyPin();
  ASSERT_EQ(APIX_DeviceReconnect(ctx), 1) << error();
  first().withApplet([](CardApplet& applet) { EXPECT_FALSE(applet.pinVerified()); });
}

TEST_F(CardTest, aStatusChangeWaitThatSeesNothingTimesOut) {
  // The pseudo-reader of reader arrivals has nothing to tell while no reader comes or goes, so
  // the wait runs out its 200 ms.
  const char notification[] = "\\\\?PnP?\\Notification\0";
  APIX_DeviceDisconnect(ctx);
  ASSERT_EQ(APIH_SCardGenerateName(ctx, notification, sizeof(notification)), 1);
  ctx->activeReader = 0;
  std::uint32_t event = 0xFFFFFFFF;
  EXPECT_EQ(API_SCGetReaderStateEvent(ctx, &event), 0);
  EXPECT_EQ(std::uint32_t(ctx->lastResult), 0x8010000Au);
  EXPECT_EQ(error(), "Вказаний час блокування величини минув..");

  // A reader that PC/SC does not know is a failure too, not a wait.
  const char unknown[] = "No Such Reader\0";
  APIH_SCardGenerateName(ctx, unknown, sizeof(unknown));
  EXPECT_EQ(API_SCGetReaderStateEvent(ctx, &event), 0);
  EXPECT_EQ(error(), "Вказане ім’я рідера не прийнято.");
}

// --- PIN and PUK -----------------------------------------------------------------------------

TEST_F(CardTest, verifyingThePinCountsDownToBlockedAndThePukUnblocks) {
  struct Step {
    const char* label;
    int result;
    std::string text;
  };
  std::vector<Step> steps;
  auto run = [&](const char* label, int result) { steps.push_back({label, result, error()}); };
  run("good PIN", APIX_VerifyUserPIN(ctx, "1234"));
  run("bad PIN, 2 left", APIX_VerifyUserPIN(ctx, "9999"));
  run("bad PIN, 1 left", APIX_VerifyUserPIN(ctx, "0000"));
  run("good PIN resets the count", APIX_VerifyUserPIN(ctx, "1234"));
  run("bad PIN, 2 left again", APIX_VerifyUserPIN(ctx, "1"));
  run("bad PIN, 1 left", APIX_VerifyUserPIN(ctx, "2"));
  run("bad PIN, none left", APIX_VerifyUserPIN(ctx, "3"));
  run("blocked even for the good PIN", APIX_VerifyUserPIN(ctx, "1234"));
  run("bad PUK", APIX_UserVerifyPukAndChangePin(ctx, "00000000", "4321"));
  run("PUK unblocks with a new PIN", APIX_UserVerifyPukAndChangePin(ctx, "12345678", "4321"));
  run("old PIN no longer", APIX_VerifyUserPIN(ctx, "1234"));
  run("new PIN", APIX_VerifyUserPIN(ctx, "4321"));
  run("PUK on its own", APIX_VerifyUserPUK(ctx, "12345678"));

  const std::vector<Step> expected = {
      {"good PIN", 1, "OK"},
      {"bad PIN, 2 left", 0, "Невдала аутентифікація. залишилось 2 спроби"},
      {"bad PIN, 1 left", 0, "Невдала аутентифікація. залишилось 1 спроба"},
      {"good PIN resets the count", 1, "OK"},
      {"bad PIN, 2 left again", 0, "Невдала аутентифікація. залишилось 2 спроби"},
      {"bad PIN, 1 left", 0, "Невдала аутентифікація. залишилось 1 спроба"},
      {"bad PIN, none left", 0, "Невдала аутентифікація. залишилось 0 спроб"},
      {"blocked even for the good PIN", 0, "Метод аутентифікації блокований"},
      {"bad PUK", 0, "Невдала аутентифікація. залишилось 9 спроб"},
      {"PUK unblocks with a new PIN", 1, "OK"},
      {"old PIN no longer", 0, "Невдала аутентифікація. залишилось 2 спроби"},
      {"new PIN", 1, "OK"},
      {"PUK on its own", 1, "OK"},
  };
  ASSERT_EQ(steps.size(), expected.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].result, expected[i].result) << expected[i].label;
    EXPECT_EQ(steps[i].text, expected[i].text) << expected[i].label;
  }
  // A refused verification leaves SW 63Cx for the host's error code.
  APIX_VerifyUserPIN(ctx, "bad");
  EXPECT_EQ(ctx->sw1, 0x63);
  EXPECT_EQ(ctx->sw2, 0xC2);
}

TEST_F(CardTest, thePinAndPukAreChanged) {
  EXPECT_EQ(APIX_ChangeUserPIN(ctx, "1111", "5555"), 0);
  EXPECT_EQ(error(), "Невдала аутентифікація. залишилось 2 спроби");
  ASSERT_EQ(APIX_ChangeUserPIN(ctx, "1234", "5555"), 1) << error();
  EXPECT_EQ(APIX_VerifyUserPIN(ctx, "1234"), 0);
  EXPECT_EQ(APIX_VerifyUserPIN(ctx, "5555"), 1) << error();

  ASSERT_EQ(APIX_ChangeUserPUK(ctx, "12345678", "87654321"), 1) << error();
  EXPECT_EQ(APIX_VerifyUserPUK(ctx, "12345678"), 0);
  EXPECT_EQ(error(), "Невдала аутентифікація. залишилось 9 спроб");
  EXPECT_EQ(APIX_VerifyUserPUK(ctx, "87654321"), 1) << error();
}

TEST_F(CardTest, pinsAndPuksGoToTheCardAsEightBytes) {
  struct Case {
    const char* label;
    std::function<int()> call;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"six characters are zero-padded", [&] { return APIX_VerifyUserPIN(ctx, "123456"); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "00 20 00 12 08 31 32 33 34 35 36 00 00"}},
      {"ten characters are cut to eight", [&] { return APIX_VerifyUserPIN(ctx, "1234567890"); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "00 20 00 12 08 31 32 33 34 35 36 37 38"}},
      {"an empty PIN is eight zero bytes", [&] { return APIX_VerifyUserPIN(ctx, ""); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "00 20 00 12 08 00 00 00 00 00 00 00 00"}},
      {"the PUK selects the application only", [&] { return APIX_VerifyUserPUK(ctx, "PUK"); },
       {ToHex(kSelectApplication), "00 20 00 15 08 50 55 4B 00 00 00 00 00"}},
      {"a PIN change sends both values", [&] { return APIX_ChangeUserPIN(ctx, "1234", "98765"); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "80 24 00 12 10 31 32 33 34 00 00 00 00 39 38 37 36 35 00 00 00"}},
      {"a PUK change", [&] { return APIX_ChangeUserPUK(ctx, "12345678", "ABCDEFGHIJ"); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "80 24 00 15 10 31 32 33 34 35 36 37 38 41 42 43 44 45 46 47 48"}},
      {"the unblocking", [&] { return APIX_UserVerifyPukAndChangePin(ctx, "ABCDEFGH", "11"); },
       {ToHex(kSelectMaster), ToHex(kSelectApplication),
        "80 24 01 15 10 41 42 43 44 45 46 47 48 31 31 00 00 00 00 00 00"}},
  };
  for (const Case& c : cases) {
    first().clearCommands();
    c.call();
    EXPECT_EQ(sentHex(), c.sent) << c.label;
  }
}

// --- Files ------------------------------------------------------------------------------------

TEST_F(CardTest, protectedFilesAreRefusedUntilThePinIsVerified) {
  std::uint8_t buffer[264];
  const Bytes login = Text("teacher", 20);
  struct Call {
    const char* label;
    std::function<int()> call;
  };
  const std::vector<Call> guarded = {
      {"database login", [&] { return APIX_GetUserLoginDB(ctx, buffer); }},
      {"database password", [&] { return APIX_GetUserPasswordDB(ctx, buffer); }},
      {"system login", [&] { return APIX_GetUserLoginOS(ctx, buffer); }},
      {"system password", [&] { return APIX_GetUserPasswordOS(ctx, buffer); }},
      {"private key", [&] { return APIX_GetUserPrivateKey(ctx, buffer, 24); }},
      {"personal data 1", [&] { return APIX_GetUserData(ctx, buffer, 0, 10, 1); }},
      {"personal data 2", [&] { return APIX_GetUserData(ctx, buffer, 0, 10, 2); }},
      {"writing the login", [&] { return APIX_SetUserLoginOS(ctx, login.data()); }},
      {"writing personal data", [&] { return APIX_SetUserPersonalData(ctx, login.data(), 0, 5); }},
      {"encrypting", [&] {
         const std::uint8_t s[8] = {};
         return APIX_EncryptData(ctx, login.data(), 8, s, buffer);
       }},
  };
  for (const Call& c : guarded) {
    EXPECT_EQ(c.call(), 0) << c.label;
    EXPECT_EQ(error(), "Нет прав доступа") << c.label;
    EXPECT_EQ(ctx->sw1, 0x69) << c.label;
    EXPECT_EQ(ctx->sw2, 0x82) << c.label;
  }
  // The card's open files need nothing.
  EXPECT_EQ(APIX_GetPublicKeySoft(ctx, buffer, 24), 1) << error();
  EXPECT_EQ(APIX_GetPublicKeyHard(ctx, buffer), 1) << error();
  EXPECT_EQ(APIX_GetCardData(ctx, buffer), 1) << error();
  EXPECT_EQ(APIX_GetRandom(ctx, buffer), 1) << error();

  verifyPin();
  for (const Call& c : guarded) EXPECT_EQ(c.call(), 1) << c.label << ": " << error();

  // A new card session forgets the PIN.
  ASSERT_EQ(APIX_DeviceReconnect(ctx), 1) << error();
  EXPECT_EQ(APIX_GetUserLoginOS(ctx, buffer), 0);
  EXPECT_EQ(error(), "Нет прав доступа");
}

TEST_F(CardTest, scrambledFieldsAreWrittenScrambledAndReadBackPlain) {
  // Fields issued with the card (no command writes them) are read through the scrambler too.
  const Bytes dbLogin = Text("school_admin", 20);
  const Bytes dbPassword = Text("Секрет-2024", 20);
  Bytes privateKey(24);
  for (std::size_t i = 0; i < privateKey.size(); ++i) privateKey[i] = std::uint8_t(0xA0 + i);
  first().withApplet([&](CardApplet& applet) {
    applet.profile().files[kFileLoginDB] = Scrambled(kFileLoginDB, dbLogin);
    applet.profile().files[kFilePasswordDB] = Scrambled(kFilePasswordDB, dbPassword);
    applet.profile().files[kFilePrivateKey] = Scrambled(kFilePrivateKey, privateKey);
  });
  verifyPin();

  Bytes out(24);
  ASSERT_EQ(APIX_GetUserLoginDB(ctx, out.data()), 1) << error();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 20), dbLogin);
  ASSERT_EQ(APIX_GetUserPasswordDB(ctx, out.data()), 1) << error();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 20), dbPassword);
  ASSERT_EQ(APIX_GetUserPrivateKey(ctx, out.data(), 24), 1) << error();
  EXPECT_EQ(out, privateKey);

  // Written by the library: the card holds scrambled bytes, reading gives the plain ones.
  const Bytes osLogin = Text("vchytel", 20);
  const Bytes osPassword = Text("Пароль!", 20);
  ASSERT_EQ(APIX_SetUserLoginOS(ctx, osLogin.data()), 1) << error();
  ASSERT_EQ(APIX_SetUserPasswordOS(ctx, osPassword.data()), 1) << error();
  first().withApplet([&](CardApplet& applet) {
    EXPECT_EQ(applet.file(kFileLoginOS), Scrambled(kFileLoginOS, osLogin));
    EXPECT_NE(applet.file(kFilePasswordOS), osPassword);
  });
  ASSERT_EQ(APIX_GetUserLoginOS(ctx, out.data()), 1) << error();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 20), osLogin);
  ASSERT_EQ(APIX_GetUserPasswordOS(ctx, out.data()), 1) << error();
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 20), osPassword);

  // Personal data at an offset, read back with the same offset and count.
  Bytes personal(50);
  for (std::size_t i = 0; i < personal.size(); ++i) personal[i] = std::uint8_t('a' + i % 26);
  first().clearCommands();
  ASSERT_EQ(APIX_SetUserPersonalData(ctx, personal.data(), 100, 50), 1) << error();
  Bytes back(50);
  ASSERT_EQ(APIX_GetUserData(ctx, back.data(), 100, 50, 1), 1) << error();
  EXPECT_EQ(back, personal);
  const auto sent = first().commands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(ToHex(Bytes(sent[0].begin(), sent[0].begin() + 5)), "00 D6 97 64 32");
  EXPECT_EQ(Bytes(sent[0].begin() + 5, sent[0].end()), Scrambled(kFilePersonalData1, personal));
  EXPECT_EQ(ToHex(sent[1]), "00 B0 97 64 32");

  // The second personal file is read with its own identifier.
  first().clearCommands();
  ASSERT_EQ(APIX_GetUserData(ctx, back.data(), 0, 10, 2), 1) << error();
  EXPECT_EQ(sentHex(), std::vector<std::string>{"00 B0 98 00 0A"});
}

TEST_F(CardTest, readsOutsideThePersonalFilesAreRefusedWithoutACommand) {
  verifyPin();
  Bytes out(160);
  first().clearCommands();
  EXPECT_EQ(APIX_GetUserData(ctx, out.data(), 140, 11, 1), 0);
  EXPECT_EQ(APIX_GetUserData(ctx, out.data(), 0, 151, 2), 0);
  EXPECT_EQ(APIX_GetUserData(ctx, out.data(), 0, 10, 3), 0);
  EXPECT_EQ(APIX_SetUserPersonalData(ctx, out.data(), 150, 1), 0);
  EXPECT_TRUE(first().commands().empty()) << "nothing reached the card";

  EXPECT_EQ(APIX_GetUserData(ctx, out.data(), 100, 50, 1), 1) << error();
  EXPECT_EQ(APIX_GetUserData(ctx, out.data(), 140, 10, 2), 1) << error();
  EXPECT_EQ(sentHex(), (std::vector<std::string>{"00 B0 97 64 32", "00 B0 98 8C 0A"}));
}

TEST_F(CardTest, cardDataAndKeysAreReadAsTheCardHoldsThem) {
  std::uint8_t data[264];
  std::memset(data, 0xEE, sizeof(data));
  ASSERT_EQ(APIX_GetCardData(ctx, data), 1) << error();
  const CardProfile profile = CardProfile::Standard();
  EXPECT_EQ(Bytes(data, data + 8), Bytes(profile.serial.begin(), profile.serial.end()));
  EXPECT_EQ(ToHex(Bytes(data + 8, data + 11)), "EE EE EE") << "bytes 8-10 are left alone";
  const std::size_t n = profile.description.size();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 11), n), profile.description);
  EXPECT_EQ(data[11 + n], 0);
  EXPECT_EQ(sentHex(), (std::vector<std::string>{"80 F6 00 00 08", "80 F6 00 01 FC"}));

  // The text refused after the serial was read: nothing of the output changes.
  std::uint8_t untouched[264];
  std::memset(untouched, 0xEE, sizeof(untouched));
  first().answerNextWith(FromHex("6A 86"), 1);
  EXPECT_EQ(APIX_GetCardData(ctx, untouched), 0);
  EXPECT_EQ(std::count(untouched, untouched + 264, 0xEE), 264);

  Bytes hard(50);
  first().clearCommands();
  ASSERT_EQ(APIX_GetPublicKeyHard(ctx, hard.data()), 1) << error();
  EXPECT_EQ(hard, profile.publicKeyRecord);
  EXPECT_EQ(sentHex(), std::vector<std::string>{"00 B2 01 4C 32"});

  Bytes soft(24);
  const Bytes stored = FromHex("0102030405060708090A0B0C0D0E0F101112131415161718");
  first().withApplet(
      [&](CardApplet& applet) { applet.profile().files[kFilePublicKeySoft] = stored; });
  first().clearCommands();
  ASSERT_EQ(APIX_GetPublicKeySoft(ctx, soft.data(), 24), 1) << error();
  EXPECT_EQ(soft, stored) << "the public key is not scrambled";
  EXPECT_EQ(sentHex(), std::vector<std::string>{"00 B0 95 00 18"});

  // Asking for more than the file holds: the card warns (6282) and the call fails.
  Bytes more(30);
  EXPECT_EQ(APIX_GetPublicKeySoft(ctx, more.data(), 30), 0);
  EXPECT_EQ(error(), "Кінець файлу//запису досягнений перед читанням Le байт.");
}

// --- The card's cryptography -----------------------------------------------------------------

TEST_F(CardTest, encryptionAndDecryptionRoundTripAndMatchTheSoftwareCipher) {
  verifyPin();
  Bytes plain(32);
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = std::uint8_t(i * 11 + 3);
  const Bytes synchro = FromHex("0123456789ABCDEF");
  Bytes cipher(32), back(32);

  first().clearCommands();
  ASSERT_EQ(APIX_EncryptData(ctx, plain.data(), 32, synchro.data(), cipher.data()), 1) << error();
  EXPECT_NE(cipher, plain);
  ASSERT_EQ(APIX_DecryptData(ctx, cipher.data(), 32, synchro.data(), back.data()), 1) << error();
  EXPECT_EQ(back, plain);

  const auto sent = first().commands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], Concat({FromHex("80 F8 10 14 28"), ReversedBlocks(synchro),
                             ReversedBlocks(plain), FromHex("00")}));
  EXPECT_EQ(sent[1], Concat({FromHex("80 F8 11 14 28"), ReversedBlocks(synchro),
                             ReversedBlocks(cipher), FromHex("00")}));

  // What the card encrypted, software reads with the card's key: gamma with feedback of
  // src/crypto, the package cipher's table.
  const CardProfile profile = CardProfile::Standard();
  Bytes software = cipher;
  std::array<std::uint8_t, 8> feedback;
  std::copy(synchro.begin(), synchro.end(), feedback.begin());
  int position = 0;
  crypto::GostCfbDecrypt(software.data(), software.size(), feedback, position,
                         crypto::kGost28147CryptoProASBox, profile.key);
  EXPECT_EQ(software, plain);

  // Another synchro gives another cipher text.
  Bytes other(32);
  const Bytes synchro2 = FromHex("0123456789ABCDEE");
  ASSERT_EQ(APIX_EncryptData(ctx, plain.data(), 32, synchro2.data(), other.data()), 1);
  EXPECT_NE(other, cipher);
}

TEST_F(CardTest, theMacIsTheImitationInsertOfTheCardKey) {
  verifyPin();
  Bytes data(32);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(255 - i);
  std::array<std::uint8_t, 8> mac{};

  first().clearCommands();
  ASSERT_EQ(APIX_MACData(ctx, data.data(), 32, mac.data()), 1) << error();
  // 32 bytes: Lc 28h, eight zero bytes of synchro, four reversed blocks, Le 00.
  const auto sent = first().commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Concat({FromHex("80 F8 12 14 28 00 00 00 00 00 00 00 00"),
                             ReversedBlocks(data), FromHex("00")}));

  std::array<std::uint8_t, 8> software{};
  const CardProfile profile = CardProfile::Standard();
  ASSERT_EQ(crypto::GostMac(data.data(), data.size(), profile.key, software,
                            crypto::kGost28147CryptoProASBox),
            0);
  EXPECT_EQ(mac, software);

  // The imitation insert needs two blocks; the card says so for one.
  EXPECT_EQ(APIX_MACData(ctx, data.data(), 8, mac.data()), 0);
  EXPECT_EQ(error(), "Помилкова довжина’.");
}

TEST_F(CardTest, signingSendsTheHashReversedAndReturnsTheSignatureReversed) {
  Bytes hash(32);
  for (std::size_t i = 0; i < hash.size(); ++i) hash[i] = std::uint8_t(i + 1);
  Bytes signature(48);
  for (std::size_t i = 0; i < signature.size(); ++i) signature[i] = std::uint8_t(0x80 + i);
  Bytes seenHash;
  first().withApplet([&](CardApplet& applet) {
    applet.profile().sign = [&](const Bytes& h) {
      seenHash = h;
      return signature;
    };
  });
  verifyPin();
  Bytes out(48);
  first().clearCommands();
  ASSERT_EQ(APIX_SignData(ctx, hash.data(), out.data()), 1) << error();
  EXPECT_EQ(out, signature);
  EXPECT_EQ(seenHash, hash);
  const auto sent = first().commands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Concat({FromHex("40 52 00 00 20"), Bytes(hash.rbegin(), hash.rend()),
                             FromHex("30")}));

  // A card that cannot sign says so.
  first().withApplet([](CardApplet& applet) { applet.profile().sign = nullptr; });
  EXPECT_EQ(APIX_SignData(ctx, hash.data(), out.data()), 0);
  EXPECT_EQ(error(), "Функція не підтримується");
}

// --- Status words, challenge, removal, threads -----------------------------------------------

TEST_F(CardTest, onlySw1Of90hCountsAsSuccess) {
  struct Case {
    const char* answer;
    int result;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"01 02 03 04 05 06 07 08 90 00", 1, "OK"},
      {"01 02 03 04 05 06 07 08 90 01", 1, "OK"},
      {"61 00", 0, "Успешно с ограничениями"},
      {"6A 87", 0, "OK"},
      {"63 C2", 0, "Невдала аутентифікація. залишилось 2 спроби"},
      {"69 83", 0, "Метод аутентифікації блокований"},
      {"6F 81", 0, "Системна помилка."},
      {"90", 0, "Була визначена внутрішня помилка зв’язку."},
      {"01 02 03 90 00", 0, "Була визначена внутрішня помилка зв’язку."},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 8> random{};
    first().answerNextWith(FromHex(c.answer));
    EXPECT_EQ(APIX_GetRandom(ctx, random.data()), c.result) << c.answer;
    EXPECT_EQ(error(), c.text) << c.answer;
    if (c.result == 1) {
      EXPECT_EQ(ToHex(Bytes(random.begin(), random.end())), "01 02 03 04 05 06 07 08");
      EXPECT_EQ(ctx->sw1, 0) << "SW1 is cleared after a success";
    }
  }
}

TEST_F(CardTest, theChallengeIsEightFreshBytes) {
  std::array<std::uint8_t, 8> a{}, b{};
  ASSERT_EQ(APIX_GetRandom(ctx, a.data()), 1) << error();
  ASSERT_EQ(APIX_GetRandom(ctx, b.data()), 1) << error();
  EXPECT_NE(a, b);
  EXPECT_EQ(sentHex(), (std::vector<std::string>{"00 84 00 00 08", "00 84 00 00 08"}));
}

TEST_F(CardTest, aCardTakenOutWhileConnectedGivesTheRemovalError) {
  verifyPin();
  std::array<std::uint8_t, 8> random{};
  auto& sandbox = PcscSandbox::instance();

  first().remove();
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  EXPECT_EQ(APIX_GetRandom(ctx, random.data()), 0);
  EXPECT_EQ(std::uint32_t(ctx->lastResult), 0x80100069u);
  EXPECT_EQ(error(), "Смарт-карта була вилучена, тому наступний зв’язок  не можливий");
  std::uint32_t event = 0;
  ASSERT_EQ(API_SCGetReaderStateEvent(ctx, &event), 1) << error();
  EXPECT_NE(event & SCARD_STATE_EMPTY, 0u);
  APIX_DeviceDisconnect(ctx); // whatever it answers, it must not crash
  EXPECT_EQ(APIX_DeviceConnect(ctx), 0);
  EXPECT_EQ(error(),
            "The operation requires a smart card, but no smart card is currently in the device.");

  // Put back, the card is a new session.
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  ASSERT_EQ(APIX_DeviceConnect(ctx), 1) << error();
  EXPECT_EQ(APIX_GetUserLoginOS(ctx, random.data()), 0);
  EXPECT_EQ(error(), "Нет прав доступа");

  // Taken out again in the middle of work, before the reader has looked: the command fails
  // with the removal, not with a transfer fault, and once the reader is reset the next card
  // put in is seen and works.
  verifyPin();
  first().remove();
  EXPECT_EQ(APIX_GetRandom(ctx, random.data()), 0);
  EXPECT_EQ(std::uint32_t(ctx->lastResult), 0x80100069u);
  EXPECT_EQ(error(), "Смарт-карта була вилучена, тому наступний зв’язок  не можливий");
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  APIX_DeviceDisconnect(ctx);
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  ASSERT_EQ(APIX_DeviceConnect(ctx), 1) << error();
  EXPECT_EQ(APIX_GetRandom(ctx, random.data()), 1) << error();
}

TEST_F(CardTest, aSecondThreadWaitsItsTurnForTheSharedBuffer) {
  // One thread verifies the PIN (three commands) over and over, another reads a field over the
  // same context, a third watches the reader: every answer must be the one its own command
  // asked for, and no command of another thread may come between the three of a verification.
  Bytes personal(150);
  for (std::size_t i = 0; i < 150; ++i) personal[i] = std::uint8_t(255 - i);
  first().withApplet([&](CardApplet& applet) {
    applet.profile().files[kFilePersonalData2] = Scrambled(kFilePersonalData2, personal);
  });
  verifyPin();
  first().clearCommands();

  std::atomic<int> wrong{0}, failedReads{0}, failedVerifications{0};
  std::atomic<bool> done{false};
  std::thread watch([&] {
    std::uint32_t event;
    while (!done) API_SCGetReaderStateEvent(ctx, &event);
  });
  std::thread verifier([&] {
    for (int i = 0; i < 60; ++i) {
      if (APIX_VerifyUserPIN(ctx, "1234") != 1) ++failedVerifications;
    }
  });
  std::thread reader([&] {
    Bytes out(150);
    for (int i = 0; i < 60; ++i) {
      if (APIX_GetUserData(ctx, out.data(), 0, 150, 2) != 1) {
        ++failedReads;
      } else if (out != personal) {
        ++wrong;
      }
    }
  });
  verifier.join();
  reader.join();
  done = true;
  watch.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failedReads, 0);
  EXPECT_EQ(failedVerifications, 0);

  const std::vector<std::string> sent = sentHex();
  const std::string verify = "00 20 00 12 08 31 32 33 34 00 00 00 00";
  int verifications = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i] != verify) continue;
    ++verifications;
    ASSERT_GE(i, 2u);
    EXPECT_EQ(sent[i - 2], ToHex(kSelectMaster)) << "command " << i;
    EXPECT_EQ(sent[i - 1], ToHex(kSelectApplication)) << "command " << i;
  }
  EXPECT_EQ(verifications, 60);
}

} // namespace
} // namespace tavn::crovan::test
