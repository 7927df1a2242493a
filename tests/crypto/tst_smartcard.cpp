// The smart-card cryptographer against a pcscd of the tests' own, the virtual reader's two
// slots and our card emulator: "S CARD " packages made and read on the card and read without it,
// the MAC, PIN entry and unblocking, card signatures against the software ones, the removal
// watch, the reader choice, and what happens without a reader or a library.
#include <PCSC/pcsclite.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Errors.h"
#include "PackageTestKit.h"
#include "PcscSandbox.h"
#include "SmrtCard.h"
#include "VirtualCard.h"
#include "uDstu4145.h"

namespace tavn::crypto {
namespace {

using crovan::test::Bytes;
using crovan::test::CardApplet;
using crovan::test::CardProfile;
using crovan::test::PcscSandbox;
using crovan::test::VirtualCard;
using crovan::test::ToHex;
using test::MakeZip;
using test::messageOf;
using test::TempFolder;
using test::WriteFile;

// The questions the card asks, answered by the test, and the main thread's queue.
struct Answers {
  std::vector<std::string> pins;        // given to the PIN page one by one; none left: cancel
  std::vector<std::string> shownPinFor; // the PIN each page was opened with
  std::vector<std::vector<std::string>> readerLists;
  int readerChoice = -1;
  bool unlock = false;
  std::string puk, newPin;
  int insertCardAsked = 0;

  std::mutex mutex;
  std::condition_variable posted;
  std::deque<std::function<void()>> queue;

  void install() {
    TSmartCardHooks h;
    h.SelectReader = [this](TSmartCard&, const std::string&, const std::vector<std::string>& r) {
      readerLists.push_back(r);
      return readerChoice;
    };
    h.AskPIN = [this](TSmartCard&, std::string& pin, std::string&) {
      shownPinFor.push_back(pin);
      if (pins.empty()) return false;
      pin = pins.front();
      pins.erase(pins.begin());
      return true;
    };
    h.AskUnlock = [this](TSmartCard&, std::string& p, std::string& n) {
      p = puk;
      n = newPin;
      return unlock;
    };
    h.AskOkCancel = [this](const std::string&) {
      ++insertCardAsked;
      return false;
    };
    h.PostToMainThread = [this](std::function<void()> fn) {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(fn));
      posted.notify_all();
    };
    SetSmartCardHooks(std::move(h));
  }
  // Runs what was posted to the main thread, waiting for the first item at most 10 s.
  int runPosted() {
    std::deque<std::function<void()>> items;
    {
      std::unique_lock lock(mutex);
      posted.wait_for(lock, std::chrono::seconds(10), [this] { return !queue.empty(); });
      items.swap(queue);
    }
    for (auto& fn : items) fn();
    return int(items.size());
  }
};

class SmartCardTest : public ::testing::Test {
 protected:
  static std::unique_ptr<VirtualCard>& card(int slot) {
    static std::array<std::unique_ptr<VirtualCard>, 2> cards;
    return cards[std::size_t(slot)];
  }

  void SetUp() override {
    TAVN_REQUIRE_PCSCD();
    if (!TSecurity::IsGeneratorInitialized()) TCryptographerDSTU().InitGenerator();
    TSmartCard::LibraryName = TAVN_CROVAN_LIBRARY;
    auto& sandbox = PcscSandbox::instance();
    for (int slot = 0; slot < 2; ++slot) {
      if (!card(slot)) card(slot) = std::make_unique<VirtualCard>(sandbox.port(slot));
      card(slot)->withApplet([](CardApplet& applet) { applet = CardApplet(CardProfile::Standard()); });
      ASSERT_TRUE(card(slot)->insert());
      ASSERT_TRUE(sandbox.waitForCard(slot, true));
      card(slot)->clearCommands();
    }
    answers.install();
    answers.readerChoice = 0;
  }
  void TearDown() override { SetSmartCardHooks({}); }

  VirtualCard& first() { return *card(0); }
  std::vector<std::string> sentHex() {
    std::vector<std::string> out;
    for (const Bytes& c : first().commands()) out.push_back(ToHex(c));
    return out;
  }
  static const CardProfile& standard() {
    static const CardProfile profile = CardProfile::Standard();
    return profile;
  }
  static std::string cardKeyHex() {
    return ToHex(Bytes(standard().key.begin(), standard().key.end()));
  }

  Answers answers;
};

// Text that deflate cannot shrink much, so that the archive keeps about its size.
std::string noisyText(std::size_t size) {
  std::string text(size, ' ');
  std::uint32_t x = 12345;
  for (char& ch : text) {
    x = x * 1103515245u + 12345u;
    ch = char(' ' + (x >> 16) % 90);
  }
  return text;
}

std::string withoutSpaces(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// --- Packages ---------------------------------------------------------------------------------

struct PackageCase {
  const char* name;
  std::size_t size; // of the one entry's text
  bool loaderHeader;
};

class CardPackages : public SmartCardTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(CardPackages, encodedOnTheCardDecodeOnItAndWithTheCardKey) {
  const PackageCase& c = GetParam();
  TempFolder folder, out1, out2, out3;
  const std::string text = noisyText(c.size);
  const ByteVector plain = MakeZip({{"table.db", text}});
  WriteFile(folder.file("P.SDPA"), plain);

  TSmartCard sc;
  ASSERT_TRUE(sc.IsLibraryLoaded());
  sc.AddPackExtention("SDPA");
  LoaderHeader loader{};
  for (std::size_t i = 0; i < loader.size(); ++i) loader[i] = std::uint8_t(i + 100);
  if (c.loaderHeader) {
    sc.OnHeaderCreated = [&](TCryptographer& s, TCryptHeader& h) {
      h.loaderHeaderLink = 1;
      h.loaderHeaderLength = 48;
      s.SetLoaderHeader(loader);
    };
  }
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ASSERT_TRUE(sc.EncodeFile(folder.file("P.SDPA"), "", "SCARD 34"));
  const ByteVector packed = ReadWholeFile(folder.file("P.SDPA"));
  const TCryptHeader h = TCryptHeader::FromBytes(packed);
  const std::size_t lh = c.loaderHeader ? 48 : 0;
  EXPECT_EQ(h.magicText(), "S CARD ");
  EXPECT_EQ(h.version, 0x0403);
  EXPECT_EQ(h.versionNameText(), "SCARD 34");
  EXPECT_EQ(Bytes(packed.begin() + 71, packed.begin() + 79),
            Bytes(standard().serial.begin(), standard().serial.end()));
  EXPECT_EQ(h.volumeLength, plain.size() + lh + 97);
  EXPECT_EQ(packed.size(), plain.size() + lh + 97);
  if (c.loaderHeader) {
    EXPECT_TRUE(std::equal(loader.begin(), loader.end(), packed.begin() + 89));
  }

  // On the card.
  sc.DecodePath = out1.path().string();
  ASSERT_TRUE(sc.DecodeFile(folder.file("P.SDPA"), ""));
  EXPECT_EQ(ReadWholeFile(out1.file("P.SDPA")), plain);

  // Without it: the card key as text, then from the event, which is told the card's serial.
  TDecryptSmartCard reader;
  reader.AddPackExtention("SDPA");
  reader.DecodePath = out2.path().string();
  ASSERT_TRUE(reader.DecodeFile(folder.file("P.SDPA"), withoutSpaces(cardKeyHex())));
  EXPECT_EQ(ReadWholeFile(out2.file("P.SDPA")), plain);

  TSCardSerialID askedFor{};
  reader.OnCardKeyRequery = [&](TDecryptSmartCard&, const TSCardSerialID& serial, TCardKey& key) {
    askedFor = serial;
    key = CardProfile::Standard().key;
  };
  reader.DecodePath = out3.path().string();
  ASSERT_TRUE(reader.DecodeFile(folder.file("P.SDPA"), ""));
  EXPECT_EQ(ReadWholeFile(out3.file("P.SDPA")), plain);
  EXPECT_EQ(askedFor, CardProfile::Standard().serial);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CardPackages,
    ::testing::Values(PackageCase{"large", 300000, false}, PackageCase{"withLoaderHeader", 5000, true},
                      // The whole header-volume plaintext shorter than the MAC's 256 bytes.
                      PackageCase{"shorterThanTheMacWindow", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmartCardTest, aByteChangedInTheMacWindowIsRefusedAndNothingIsWritten) {
  TempFolder folder, out;
  const ByteVector plain = MakeZip({{"a.db", noisyText(2000)}});
  ASSERT_GT(plain.size(), 1000u);
  WriteFile(folder.file("M.SDPA"), plain);
  TSmartCard sc;
  sc.AddPackExtention("SDPA");
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ASSERT_TRUE(sc.EncodeFile(folder.file("M.SDPA"), "", "SCARD 34"));
  ByteVector packed = ReadWholeFile(folder.file("M.SDPA"));
  // The MAC covers 32 bytes starting 256 bytes before the end of the data (the 8 bytes of the
  // MAC itself come after it).
  packed[packed.size() - 8 - 256 + 5] ^= 0x40;
  WriteFile(folder.file("M.SDPA"), packed);

  sc.DecodePath = out.path().string();
  EXPECT_EQ(messageOf<ESecurityException>([&] { sc.DecodeFile(folder.file("M.SDPA"), ""); }),
            "Вміст пакету пошкоджено.");
  TDecryptSmartCard reader;
  reader.AddPackExtention("SDPA");
  reader.DecodePath = out.path().string();
  EXPECT_EQ(messageOf<ESecurityException>(
                [&] { reader.DecodeFile(folder.file("M.SDPA"), withoutSpaces(cardKeyHex())); }),
            "Вміст пакету пошкоджено.");
  EXPECT_TRUE(out.names().empty());
}

TEST_F(SmartCardTest, theMacIsTheCardsImitationInsertOfItsWindow) {
  TSmartCard sc;
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ByteVector data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i);
  first().clearCommands();
  sc.ComputeMAC(data);
  // Bytes 44..75: 256 bytes before the end of 300.
  ASSERT_EQ(first().commands().size(), 1u);
  const Bytes sent = first().commands()[0];
  // A zero synchro, then the block; the card takes blocks least significant byte first.
  ASSERT_EQ(sent.size(), 5u + 8 + 32 + 1);
  EXPECT_EQ(sent[4], 0x28);
  EXPECT_EQ(sent[13], 51);
  EXPECT_EQ(sent[20], 44);

  // Short data: the block starts at 0 and is padded with zeros.
  first().clearCommands();
  sc.ComputeMAC(ByteVector{1, 2, 3});
  const Bytes shortSent = first().commands().at(0);
  EXPECT_EQ(Bytes(shortSent.begin() + 13, shortSent.begin() + 21), (Bytes{0, 0, 0, 0, 0, 3, 2, 1}));
  EXPECT_EQ(Bytes(shortSent.begin() + 21, shortSent.begin() + 45), Bytes(24, 0));
}

// --- PIN --------------------------------------------------------------------------------------

TEST_F(SmartCardTest, aPinOfTenCharactersIsVerifiedWithItsFirstEight) {
  first().withApplet([](CardApplet& applet) {
    CardProfile p = CardProfile::Standard();
    p.pin = "12345678";
    applet = CardApplet(p);
  });
  TSmartCard sc;
  ASSERT_TRUE(sc.ConnectAndLogin("1234567890"));
  EXPECT_TRUE(sc.IsPinVerified());
  const auto sent = sentHex();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "00 20 00 12 08 31 32 33 34 35 36 37 38");
  EXPECT_TRUE(answers.shownPinFor.empty());
}

TEST_F(SmartCardTest, aWrongPinShowsTheCardsTextAndAsksAgain) {
  test::Messages messages;
  answers.pins = {"1234"};
  TSmartCard sc;
  ASSERT_TRUE(sc.ConnectAndLogin("9999"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0], "Невдала аутентифікація. залишилось 2 спроби");
  // Asked again with nothing filled in.
  EXPECT_EQ(answers.shownPinFor, (std::vector<std::string>{""}));
  EXPECT_TRUE(sc.IsPinVerified());
}

TEST_F(SmartCardTest, cancellingThePinGivesFalseWithoutACardCommand) {
  TSmartCard sc;
  EXPECT_FALSE(sc.ConnectAndLogin());
  EXPECT_EQ(answers.shownPinFor.size(), 1u);
  EXPECT_TRUE(first().commands().empty());
  EXPECT_FALSE(sc.IsConnected());
}

TEST_F(SmartCardTest, aBlockedPinIsUnlockedWithThePuk) {
  test::Messages messages;
  TSmartCard sc;
  ASSERT_TRUE(sc.Connect());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(sc.VerifyPIN("0000"));
  EXPECT_FALSE(sc.VerifyPIN("1234"));
  EXPECT_EQ(sc.GetLastErrorText(), "Метод аутентифікації блокований");
  EXPECT_EQ(sc.GetLastErrorCode(), 0x6983);

  // A wrong PUK is refused with the card's text.
  answers.unlock = true;
  answers.puk = "00000000";
  answers.newPin = "4321";
  EXPECT_EQ(messageOf<ESmartCardException>([&] { sc.UnlockCardDialog(); }),
            "Невдала аутентифікація. залишилось 9 спроб");
  answers.puk = "12345678";
  EXPECT_TRUE(sc.UnlockCardDialog());
  EXPECT_FALSE(sc.IsPinVerified());
  EXPECT_TRUE(sc.VerifyPIN("4321"));

  // A cancelled unlock sends nothing.
  first().clearCommands();
  answers.unlock = false;
  EXPECT_FALSE(sc.UnlockCardDialog());
  EXPECT_TRUE(first().commands().empty());
}

TEST_F(SmartCardTest, changingThePinWithVerifyAfterChangeReconnectsAndVerifiesTheNewOne) {
  TSmartCard sc;
  sc.VerifyAfterChangePin = true;
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ASSERT_TRUE(sc.ChangePIN("1234", "5678"));
  EXPECT_TRUE(sc.IsConnected());
  EXPECT_TRUE(sc.IsPinVerified());
  first().withApplet([](CardApplet& applet) { EXPECT_TRUE(applet.pinVerified()); });

  sc.VerifyAfterChangePin = false;
  EXPECT_FALSE(sc.ChangePIN("1111", "2222"));
  EXPECT_TRUE(sc.ChangePIN("5678", "1234"));
  EXPECT_FALSE(sc.IsConnected());
  EXPECT_TRUE(sc.ChangePUK("12345678", "87654321"));
  EXPECT_FALSE(sc.IsConnected());
  EXPECT_TRUE(sc.UnlockWithPUK("87654321", "2468"));
  EXPECT_TRUE(sc.VerifyPIN("2468"));
}

// --- Signatures and keys ----------------------------------------------------------------------

TEST_F(SmartCardTest, cardSignaturesAndSoftwareSignaturesCheckEachOther) {
  TSmartCard sc;
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  std::string publicHex;
  ASSERT_TRUE(sc.GetPublicKey(publicHex));
  ASSERT_EQ(publicHex.size(), 96u);
  const Bytes& record = standard().publicKeyRecord;
  EXPECT_EQ(publicHex, withoutSpaces(ToHex(Bytes(record.begin() + 2, record.end()))));

  const std::string text = "Наказ № 17 від 01.09.2026";
  const std::string cardSignature = sc.Sign(text, "", "");
  ASSERT_EQ(cardSignature.size(), 96u);
  TCryptographerDSTU software;
  EXPECT_TRUE(software.Verify(text, publicHex, cardSignature, 0x0403));
  EXPECT_FALSE(software.Verify(text + ".", publicHex, cardSignature, 0x0403));
  EXPECT_TRUE(sc.Verify(text, publicHex, cardSignature, 0x0403));

  const auto& d = standard().signatureKey;
  const std::string softwareSignature = software.Sign(text, BytesToHex(d), publicHex);
  EXPECT_TRUE(sc.Verify(text, publicHex, softwareSignature, 0x0403));
  EXPECT_FALSE(sc.Verify("інший текст", publicHex, softwareSignature, 0x0403));
  std::string damaged = softwareSignature;
  damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(sc.Verify(text, publicHex, damaged, 0x0403));
  EXPECT_FALSE(sc.Verify(text, publicHex, "nothex", 0x0403));

  // In software, the card's soft key form.
  sc.SetHardwareCrypt(false);
  std::string softHex;
  ASSERT_TRUE(sc.GetPublicKey(softHex));
  EXPECT_EQ(softHex.size(), 48u);
}

TEST_F(SmartCardTest, aCardWithASeparateSigningPinIsRefusedInUkrainian) {
  TSmartCard sc;
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  sc.SCardType = TSCardType::sctCSK;
  std::string key;
  const char* refusal = "Картки з окремим PIN підпису (ЦСК) не підтримуються цією програмою.";
  EXPECT_EQ(messageOf<ESmartCardException>([&] { sc.GetPrivateKey(key); }), refusal);
  EXPECT_TRUE(key.empty());
  EXPECT_EQ(messageOf<ESmartCardException>([&] { sc.Sign("text", "", ""); }), refusal);
  EXPECT_EQ(messageOf<ESmartCardException>([&] { sc.GetPublicKeyHard(key); }), refusal);

  sc.SCardType = TSCardType::sctKovrel;
  ASSERT_TRUE(sc.GetPrivateKey(key));
  EXPECT_EQ(key.size(), 24u);
}

TEST_F(SmartCardTest, hardwareCryptTellsItsListenerOnChange) {
  TSmartCard sc(true);
  std::vector<bool> told;
  sc.OnHardwareCryptChanged = [&](TSmartCard&, bool v) { told.push_back(v); };
  sc.SetHardwareCrypt(true);
  sc.SetHardwareCrypt(false);
  sc.SetHardwareCrypt(false);
  sc.SetHardwareCrypt(true);
  EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

// --- Readers ------------------------------------------------------------------------------------

TEST_F(SmartCardTest, twoReadersAreOfferedAndACancelledChoiceConnectsNothing) {
  auto& sandbox = PcscSandbox::instance();
  TSmartCard sc;
  answers.readerChoice = -1;
  EXPECT_FALSE(sc.Connect());
  ASSERT_EQ(answers.readerLists.size(), 1u);
  EXPECT_EQ(answers.readerLists[0],
            (std::vector<std::string>{sandbox.readerName(0), sandbox.readerName(1)}));
  EXPECT_EQ(sc.ActiveReader(), 0);
  EXPECT_FALSE(sc.IsConnected());

  answers.readerChoice = 1;
  EXPECT_EQ(sc.SelectReader("Оберіть картку"), 1);
  EXPECT_EQ(sc.ActiveReader(), 1);
  answers.readerChoice = -1;
  EXPECT_EQ(sc.SelectReader(), -1);
  EXPECT_EQ(sc.ActiveReader(), 1);
  ASSERT_TRUE(sc.Connect());
  EXPECT_EQ(sc.GetCardSerial(), CardProfile::Standard().serial);
  EXPECT_EQ(card(1)->commands().size(), 2u); // the card data: serial and text
  EXPECT_EQ(sc.GetReaderState(), 0x41);
}

// Without readers the library is never loaded: the same state as a library that is missing.
TEST_F(SmartCardTest, withoutReadersOrLibraryEverythingFailsQuietly) {
  auto check = [](TSmartCard& sc) {
    EXPECT_FALSE(sc.IsLibraryLoaded());
    EXPECT_FALSE(sc.Connect());
    EXPECT_FALSE(sc.ConnectAndLogin("1234"));
    EXPECT_EQ(sc.SelectReader(), -1);
    EXPECT_TRUE(sc.ListReaders().empty());
    EXPECT_EQ(sc.GetReaderState(), 0);
    EXPECT_EQ(sc.GetCardSerial(), TSCardSerialID{});
    EXPECT_EQ(sc.ComputeMAC(ByteVector(40, 1)), (std::array<std::uint8_t, 8>{}));
    std::string text;
    EXPECT_FALSE(sc.GetPublicKey(text));
    EXPECT_FALSE(sc.GetPrivateKey(text));
    EXPECT_FALSE(sc.VerifyPIN("1234"));
    EXPECT_FALSE(sc.ChangePIN("1234", "5678"));
    EXPECT_EQ(sc.Sign("text", "", ""), "");
    EXPECT_FALSE(sc.EncodeFile("/nonexistent/X.SDPA", "", "SCARD 34"));
    EXPECT_FALSE(sc.DecodeFile("/nonexistent/X.SDPA", ""));
    EXPECT_EQ(sc.GetLastErrorText(), "");
    EXPECT_EQ(sc.GetLastErrorCode(), 0xFFFFFF);
  };
  {
    TSmartCard::LibraryName = "/nonexistent/libcrovan.so";
    TSmartCard sc;
    check(sc);
    TSmartCard::LibraryName = TAVN_CROVAN_LIBRARY;
  }
  EXPECT_TRUE(TSmartCard::HasReaders());
}

// --- The watch ----------------------------------------------------------------------------------

TEST_F(SmartCardTest, aCardTakenOutWhileWatchedIsReportedOnceOnTheMainThread) {
  auto& sandbox = PcscSandbox::instance();
  TSmartCard sc;
  sc.WatchStateTimeOut = 10;
  int ejected = 0;
  sc.OnSmartCartEject = [&](TSmartCard&) { ++ejected; };
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ASSERT_TRUE(sc.IsWatching());
  EXPECT_TRUE(sc.HasRememberedPin());

  first().remove();
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  ASSERT_EQ(answers.runPosted(), 1);
  EXPECT_EQ(ejected, 1);
  EXPECT_FALSE(sc.IsWatching());
  EXPECT_FALSE(sc.HasRememberedPin());
  EXPECT_FALSE(sc.IsPinVerified());
  EXPECT_FALSE(sc.IsConnected());

  // Put back, the card logs on afresh.
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  first().clearCommands();
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  EXPECT_EQ(sentHex().size(), 3u); // SELECT, SELECT, VERIFY: no failed command before them
  EXPECT_EQ(ejected, 1);
}

// With the watch off (as the package layer works), nothing sees the card go: the next logon
// finds it out, and a card error that means "card gone" ends the session at once. Either way
// the PINs are forgotten and the card is asked again.
TEST_F(SmartCardTest, aCardPulledWhileNothingWatchesIsAskedAgainAtTheNextLogon) {
  auto& sandbox = PcscSandbox::instance();
  TSmartCard sc;
  sc.SetEnableWatchState(false);
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  ASSERT_FALSE(sc.IsWatching());
  ASSERT_TRUE(sc.HasRememberedPin());

  // Pulled and left out: the logon sees an empty reader, forgets the PIN, asks for the card.
  first().remove();
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  EXPECT_FALSE(sc.ConnectAndLogin("1234"));
  EXPECT_EQ(answers.insertCardAsked, 1);
  EXPECT_FALSE(sc.IsConnected());
  EXPECT_FALSE(sc.IsPinVerified());
  EXPECT_FALSE(sc.HasRememberedPin());
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  first().clearCommands();
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  EXPECT_EQ(sentHex().size(), 3u); // SELECT, SELECT, VERIFY

  // Pulled and put back before the logon: the old session is gone, the card is asked again.
  first().remove();
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  first().clearCommands();
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  EXPECT_EQ(sentHex().size(), 3u);
  std::string key;
  EXPECT_TRUE(sc.GetPublicKey(key)); // and the new session works
  EXPECT_EQ(key.size(), 96u);

  // Pulled, then a card operation: its error ends the session and forgets the PINs; the
  // next logon asks the card.
  first().remove();
  ASSERT_TRUE(sandbox.waitForCard(0, false));
  std::array<std::uint8_t, 8> random{};
  try {
    sc.GetRandom(random.data(), random.size());
    FAIL() << "a card that is gone gave random numbers";
  } catch (const ESmartCardException& e) {
    EXPECT_EQ(std::uint32_t(e.ErrorCode), std::uint32_t(SCARD_W_REMOVED_CARD)) << e.what();
  }
  EXPECT_FALSE(sc.IsConnected());
  EXPECT_FALSE(sc.IsPinVerified());
  EXPECT_FALSE(sc.HasRememberedPin());
  ASSERT_TRUE(first().insert());
  ASSERT_TRUE(sandbox.waitForCard(0, true));
  first().clearCommands();
  answers.pins = {"1234"};
  ASSERT_TRUE(sc.ConnectAndLogin());
  EXPECT_EQ(answers.shownPinFor, std::vector<std::string>{""}); // no PIN was kept to prefill
  EXPECT_EQ(sentHex().size(), 3u);
  EXPECT_TRUE(sc.IsPinVerified());
}

// A card error that does not mean the card went leaves the session as it was.
TEST_F(SmartCardTest, aRefusedCommandKeepsTheSession) {
  TSmartCard sc;
  sc.SetEnableWatchState(false);
  ASSERT_TRUE(sc.ConnectAndLogin("1234"));
  first().answerNextWith(crovan::test::FromHex("6A 82"));
  std::string key;
  EXPECT_FALSE(sc.GetPrivateKey(key));
  EXPECT_TRUE(sc.IsConnected());
  EXPECT_TRUE(sc.IsPinVerified());
  EXPECT_TRUE(sc.HasRememberedPin());
}

// The watch's poll leaves the main thread's error as it was.
TEST_F(SmartCardTest, theWatchDoesNotTouchTheMainThreadsError) {
  TSmartCard sc;
  sc.WatchStateTimeOut = 1;
  ASSERT_TRUE(sc.Connect());
  EXPECT_FALSE(sc.VerifyPIN("9999"));
  ASSERT_TRUE(sc.VerifyPIN("1234"));
  std::string key;
  ASSERT_TRUE(sc.IsWatching());
  // A refused read: its status word must survive many polls of the watch.
  first().answerNextWith(crovan::test::FromHex("6A 82"));
  EXPECT_FALSE(sc.GetPrivateKey(key));
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(sc.GetLastErrorCode(), 0x6A82);
  }
}

TEST_F(SmartCardTest, aWatchIsStoppedByDisconnectAndByTheCardsEnd) {
  {
    TSmartCard sc;
    sc.WatchStateTimeOut = 5;
    ASSERT_TRUE(sc.ConnectAndLogin("1234"));
    ASSERT_TRUE(sc.IsWatching());
    sc.SetEnableWatchState(false);
    EXPECT_FALSE(sc.IsWatching());
    sc.SetEnableWatchState(true);
    EXPECT_TRUE(sc.IsWatching());
    sc.SetWatchStatePriority(1);
    sc.Disconnect();
    EXPECT_FALSE(sc.IsWatching());
    ASSERT_TRUE(sc.ConnectAndLogin("1234"));
    ASSERT_TRUE(sc.IsWatching());
    // Destroyed while it watches: joined before the library goes.
  }
  // What the ended watches posted finds no card and does nothing.
  int ran = 0;
  {
    std::lock_guard lock(answers.mutex);
    ran = int(answers.queue.size());
  }
  answers.runPosted();
  EXPECT_GE(ran, 1);
}

} // namespace
} // namespace tavn::crypto
