// The smart-card library without a card: its exports, the context the host reads, the reader
// table, the error texts, the version text, the field scrambler, and the calls it refuses before
// anything reaches PC/SC.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crovan.h"
#include "uCardScramble.h"
#include "uCrovanTexts.h"

namespace tavn::crovan {
namespace {

const std::vector<std::string> kExports = {
    "APIH_GetLastErrorMessage", "APIH_GetLibraryVersion", "APIH_GetReaderName",
    "APIH_InitLibrary", "APIH_SCardDeleteName", "APIH_SCardGenerateName",
    "APIH_SetActiveReader", "APIH_UninitLibrary", "APIX_ChangeUserPIN", "APIX_ChangeUserPUK",
    "APIX_DecryptData", "APIX_DeviceClose", "APIX_DeviceConnect", "APIX_DeviceDisconnect",
    "APIX_DeviceOpen", "APIX_DeviceReconnect", "APIX_EncryptData", "APIX_GetCardData",
    "APIX_GetListDevices", "APIX_GetPublicKeyHard", "APIX_GetPublicKeySoft", "APIX_GetRandom",
    "APIX_GetUserData", "APIX_GetUserLoginDB", "APIX_GetUserLoginOS", "APIX_GetUserPasswordDB",
    "APIX_GetUserPasswordOS", "APIX_GetUserPrivateKey", "APIX_MACData", "APIX_SetUserLoginOS",
    "APIX_SetUserPasswordOS", "APIX_SetUserPersonalData", "APIX_SignData",
    "APIX_UserVerifyPukAndChangePin", "APIX_VerifyUserPIN", "APIX_VerifyUserPUK", "API_SCClose",
    "API_SCConnect", "API_SCDisconnect", "API_SCGetReaderState", "API_SCGetReaderStateEvent",
    "API_SCOpen", "API_SCReadersList"};

std::string LibraryPath() {
  const char* binary = std::getenv("TAVN_BINARY_DIR");
  return std::string(binary != nullptr ? binary : ".") + "/bin/libcrovan.so";
}

// A context made and freed like the host does it.
struct Context {
  CrovanContext* ctx = nullptr;
  Context() { APIH_InitLibrary(&ctx); }
  ~Context() { APIH_UninitLibrary(&ctx); }
  std::string error() const { return APIH_GetLastErrorMessage(ctx); }
};

std::vector<std::string> Names(CrovanContext* ctx) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < ctx->readerCount; ++i) {
    names.emplace_back(APIH_GetReaderName(ctx, std::uint16_t(i)));
  }
  return names;
}

// --- Exports and layout ----------------------------------------------------------------------

TEST(CrovanExports, everyRoutineIsFoundByItsNameAndNothingElseIsExported) {
  void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string& name : kExports) {
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  }
  // The second names are the very same routines.
  EXPECT_EQ(dlsym(library, "API_SCOpen"), dlsym(library, "APIX_DeviceOpen"));
  EXPECT_EQ(dlsym(library, "API_SCClose"), dlsym(library, "APIX_DeviceClose"));
  EXPECT_EQ(dlsym(library, "API_SCConnect"), dlsym(library, "APIX_DeviceConnect"));
  EXPECT_EQ(dlsym(library, "API_SCDisconnect"), dlsym(library, "APIX_DeviceDisconnect"));
  dlclose(library);

  std::set<std::string> exported;
  const std::string command = "nm -D --defined-only '" + LibraryPath() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[512];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    char address[64], kind[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) exported.insert(name);
  }
  pclose(pipe);
  EXPECT_EQ(exported, std::set<std::string>(kExports.begin(), kExports.end()));
}

TEST(CrovanLayout, theHostReadsTheFieldsAtTheirPlaces) {
  EXPECT_EQ(offsetof(CrovanContext, context), 0u);
  EXPECT_EQ(offsetof(CrovanContext, lastResult), 4u);
  EXPECT_EQ(offsetof(CrovanContext, sw2), 8u);
  EXPECT_EQ(offsetof(CrovanContext, sw1), 9u);
  EXPECT_EQ(offsetof(CrovanContext, activeReader), 10u);
  EXPECT_EQ(offsetof(CrovanContext, readerCount), 11u);
  EXPECT_EQ(offsetof(CrovanContext, readers), 15u);
  EXPECT_EQ(sizeof(CrovanContext), 15u + sizeof(void*));

  EXPECT_EQ(sizeof(CrovanReaderEntry), 264u);
  EXPECT_EQ(offsetof(CrovanReaderEntry, protocol), 256u);
  EXPECT_EQ(offsetof(CrovanReaderEntry, card), 260u);

  EXPECT_EQ(sizeof(CrovanReaderState), 305u);
  EXPECT_EQ(offsetof(CrovanReaderState, state), 256u);
  EXPECT_EQ(offsetof(CrovanReaderState, atr), 260u);
  EXPECT_EQ(offsetof(CrovanReaderState, nameLength), 293u);
  EXPECT_EQ(offsetof(CrovanReaderState, atrLength), 297u);
  EXPECT_EQ(offsetof(CrovanReaderState, protocol), 301u);

  // SW1 and SW2 read together as a little-endian number give SW1 * 256 + SW2.
  CrovanContext c{};
  c.sw1 = 0x63;
  c.sw2 = 0xC2;
  std::uint16_t word;
  std::memcpy(&word, reinterpret_cast<const char*>(&c) + 8, 2);
  EXPECT_EQ(word, 0x63C2);
}

TEST(CrovanContext, isMadeZeroAndFreedWithItsTable) {
  CrovanContext* ctx = nullptr;
  APIH_InitLibrary(&ctx);
  ASSERT_NE(ctx, nullptr);
  const std::vector<char> zero(sizeof(CrovanContext), 0);
  EXPECT_EQ(std::memcmp(ctx, zero.data(), zero.size()), 0);

  const char list[] = "One\0Two\0";
  ASSERT_EQ(APIH_SCardGenerateName(ctx, list, sizeof(list)), 1);
  ASSERT_EQ(ctx->readerCount, 2u);
  APIH_SCardDeleteName(&ctx);
  EXPECT_EQ(ctx->readers, nullptr);
  EXPECT_EQ(ctx->readerCount, 0u);

  ASSERT_EQ(APIH_SCardGenerateName(ctx, list, sizeof(list)), 1);
  APIH_UninitLibrary(&ctx);
  EXPECT_EQ(ctx, nullptr);
  APIH_UninitLibrary(&ctx); // a second time finds nothing to free
  APIH_InitLibrary(nullptr);
}

// --- The reader table ------------------------------------------------------------------------

struct ListCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> names;
};

TEST(CrovanReaders, theTableIsBuiltFromTheMultiStringAndNeverReadsPastIt) {
  const std::string longName(300, 'R');
  const std::vector<ListCase> cases = {
      {"two readers", std::string("Reader A\0Reader B\0\0", 19), {"Reader A", "Reader B"}},
      {"one reader", std::string("Only\0\0", 6), {"Only"}},
      {"no reader", std::string("\0", 1), {}},
      {"no zero byte at all", "Reader A", {}},
      {"closing empty name missing", std::string("A\0B\0", 4), {"A", "B"}},
      {"last name cut by the length", std::string("A\0BC", 4), {"A"}},
      {"nothing", "", {}},
      {"a name longer than an entry", longName + std::string("\0\0", 2),
       {std::string(255, 'R')}},
  };
  for (const ListCase& c : cases) {
    Context context;
    EXPECT_EQ(APIH_SCardGenerateName(context.ctx, c.bytes.data(), std::uint32_t(c.bytes.size())),
              1)
        << c.label;
    EXPECT_EQ(context.ctx->readerCount, c.names.size()) << c.label;
    EXPECT_EQ(Names(context.ctx), c.names) << c.label;
    EXPECT_EQ(context.ctx->readers == nullptr, c.names.empty()) << c.label;
  }

  // The length counts, not the zero bytes behind it.
  Context context;
  const char list[] = "A\0B\0";
  APIH_SCardGenerateName(context.ctx, list, 2);
  EXPECT_EQ(Names(context.ctx), std::vector<std::string>{"A"});
  APIH_SCardGenerateName(context.ctx, nullptr, 10);
  EXPECT_EQ(context.ctx->readerCount, 0u);
}

TEST(CrovanReaders, listingAgainReplacesTheTable) {
  Context context;
  const char two[] = "First\0Second\0";
  const char one[] = "Third\0";
  APIH_SCardGenerateName(context.ctx, two, sizeof(two));
  EXPECT_EQ(Names(context.ctx), (std::vector<std::string>{"First", "Second"}));
  APIH_SCardGenerateName(context.ctx, one, sizeof(one));
  EXPECT_EQ(Names(context.ctx), std::vector<std::string>{"Third"});
}

TEST(CrovanReaders, indexesAtOrPastTheCountNameNothingAndChangeNothing) {
  Context context;
  const char two[] = "First\0Second\0";
  APIH_SCardGenerateName(context.ctx, two, sizeof(two));
  EXPECT_STREQ(APIH_GetReaderName(context.ctx, 1), "Second");
  EXPECT_EQ(APIH_GetReaderName(context.ctx, 2), nullptr);
  EXPECT_EQ(APIH_GetReaderName(context.ctx, 0xFFFF), nullptr);

  APIH_SetActiveReader(context.ctx, 1);
  EXPECT_EQ(context.ctx->activeReader, 1);
  APIH_SetActiveReader(context.ctx, 2);
  EXPECT_EQ(context.ctx->activeReader, 1);
  APIH_SetActiveReader(context.ctx, 0);
  EXPECT_EQ(context.ctx->activeReader, 0);

  // The host may write the active reader itself; an index past the table is refused by every
  // call that would use it, and nothing is read outside the table.
  context.ctx->activeReader = 7;
  EXPECT_EQ(APIX_DeviceConnect(context.ctx), 0);
  EXPECT_EQ(context.error(), "Вказане ім’я рідера не прийнято.");
  std::uint8_t random[8];
  EXPECT_EQ(APIX_GetRandom(context.ctx, random), 0);
  EXPECT_EQ(context.error(), "Вказане ім’я рідера не прийнято.");
  APIH_SCardDeleteName(&context.ctx);
  context.ctx->activeReader = 0;
  EXPECT_EQ(APIX_DeviceDisconnect(context.ctx), 0);
  EXPECT_EQ(context.error(), "Вказане ім’я рідера не прийнято.");
}

// --- Error texts and version -----------------------------------------------------------------

struct TextCase {
  std::int32_t result;
  std::uint16_t statusWord;
  const char* text;
};

TEST(CrovanTexts, theFailureTextFollowsThePcscResultThenTheStatusWord) {
  const std::vector<TextCase> cases = {
      {std::int32_t(0x8010000AU), 0x6982, "Вказаний час блокування величини минув.."},
      {std::int32_t(0x80100069U), 0,
       "Смарт-карта була вилучена, тому наступний зв’язок  не можливий"},
      {std::int32_t(0x8010000CU), 0,
       "The operation requires a smart card, but no smart card is currently in the device."},
      {std::int32_t(0x80100065U), 0,
       "Рідер не може встановити з’єднання з картою через конфлікт рядка ATR.Рідер не може "
       "встановити з’єднання з картою через конфлікт рядка ATR."},
      {109, 0,
       "Клієнт намагався здійснити режим роботи старт-карти в віддаленому сеансі, такому як "
       "сеанс клієнта, що установлений на терміналі сервера, але операційна система не "
       "підтримує переадресацію старт-карти."},
      {std::int32_t(0x801000FFU), 0, "Трапилась неочікувана помилка карти."},
      {1, 0, "Трапилась неочікувана помилка карти."},
      {0, 0x63C0, "Невдала аутентифікація. залишилось 0 спроб"},
      {0, 0x63C1, "Невдала аутентифікація. залишилось 1 спроба"},
      {0, 0x63C2, "Невдала аутентифікація. залишилось 2 спроби"},
      {0, 0x63C4, "Невдала аутентифікація. залишилось 4 спроби"},
      {0, 0x63C5, "Невдала аутентифікація. залишилось 5 спроб"},
      {0, 0x63CF, "Невдала аутентифікація. залишилось 15 спроб"},
      {0, 0x6983, "Метод аутентифікації блокований"},
      {0, 0x6982, "Нет прав доступа"},
      {0, 0x6700, "Помилкова довжина’."},
      {0, 0x6B00, "Недопустимі параметри  Р1- Р2"},
      {0, 0x9000, "OK."},
      {0, 0x6A87, "OK"},
      {0, 0x6100, "Успешно с ограничениями"},
      {0, 0x61FF, "Успешно с ограничениями"},
      {0, 0x6C10, "Недопустма довжина Le"},
      {0, 0x0000, "OK"},
      {0, 0x0001, "OK"},
  };
  Context context;
  for (const TextCase& c : cases) {
    context.ctx->lastResult = c.result;
    context.ctx->sw1 = std::uint8_t(c.statusWord >> 8);
    context.ctx->sw2 = std::uint8_t(c.statusWord);
    EXPECT_EQ(context.error(), c.text) << std::hex << c.result << " " << c.statusWord;
  }
  EXPECT_STREQ(APIH_GetLastErrorMessage(nullptr), "Поданий дескриптор невірний.");
}

TEST(CrovanTexts, theVersionIsTwoZeroAndTheBuildMinute) {
  const std::string version = APIH_GetLibraryVersion();
  ASSERT_EQ(version.rfind("2.0.", 0), 0u) << version;
  const std::string digits = version.substr(4);
  ASSERT_FALSE(digits.empty());
  ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << version;
  const unsigned long n = std::stoul(digits);
  EXPECT_GE(n >> 20, 2024u);
  EXPECT_GE((n >> 16) & 0xF, 1u);
  EXPECT_LE((n >> 16) & 0xF, 12u);
  EXPECT_GE((n >> 11) & 0x1F, 1u);
  EXPECT_LT((n >> 6) & 0x1F, 24u);
  EXPECT_LT(n & 0x3F, 60u);
  EXPECT_EQ(APIH_GetLibraryVersion(), APIH_GetLibraryVersion()); // one static text

  EXPECT_EQ(BuildNumber(2026, 12, 14, 23, 59), 2026u * 1048576 + 12 * 65536 + 14 * 2048 +
                                                   23 * 64 + 59);
  EXPECT_EQ(BuildNumber(2025, 1, 31, 0, 0), 2025u * 1048576 + 65536 + 31 * 2048);
}

// --- The scrambler ---------------------------------------------------------------------------

TEST(CrovanScrambler, isItsOwnInverseAndDependsOnTheField) {
  std::uint8_t plain[150];
  for (int i = 0; i < 150; ++i) plain[i] = std::uint8_t(i * 7);
  std::uint8_t scrambled[150], back[150], other[150];
  ScrambleCardField(0x17, plain, scrambled, 150);
  ScrambleCardField(0x17, scrambled, back, 150);
  EXPECT_EQ(std::memcmp(back, plain, 150), 0);
  EXPECT_NE(std::memcmp(scrambled, plain, 150), 0);
  ScrambleCardField(0x18, plain, other, 150);
  EXPECT_NE(std::memcmp(other, scrambled, 150), 0);

  // In place, and restarted at every call: the same field twice gives the same bytes.
  std::uint8_t inPlace[150];
  std::memcpy(inPlace, plain, 150);
  ScrambleCardField(0x17, inPlace, inPlace, 150);
  EXPECT_EQ(std::memcmp(inPlace, scrambled, 150), 0);
}

TEST(CrovanScrambler, keepsItsValuesSoCardsWrittenElsewhereStillRead) {
  // Cards carry these bytes: a change of the generator makes every issued card unreadable.
  struct Golden {
    std::uint8_t file;
    const char* keystream;
  };
  const Golden golden[] = {
      {0x12, "4BF825CF870E7DA4"},
      {0x1A, "C61F42460038FB93"},
  };
  for (const Golden& g : golden) {
    std::uint8_t zero[8] = {}, stream[8];
    ScrambleCardField(g.file, zero, stream, 8);
    char hex[17];
    for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02X", stream[i]);
    EXPECT_STREQ(hex, g.keystream) << int(g.file);
  }
}

// --- Calls refused before anything reaches PC/SC ---------------------------------------------

TEST(CrovanRefusals, badArgumentsAreRefusedWithTheirText) {
  Context context;
  const char one[] = "Reader\0";
  APIH_SCardGenerateName(context.ctx, one, sizeof(one));
  std::uint8_t buffer[300] = {};
  const std::uint8_t synchro[8] = {};
  const std::string invalid =
      "Один чи декілька поданих параметрів не можуть правильно інтерпретуватися.";

  struct Refusal {
    const char* label;
    int result;
  };
  const std::vector<Refusal> refusals = {
      {"user data past 150 bytes", APIX_GetUserData(context.ctx, buffer, 140, 11, 1)},
      {"user data of a third kind", APIX_GetUserData(context.ctx, buffer, 0, 10, 3)},
      {"user data of no bytes", APIX_GetUserData(context.ctx, buffer, 0, 0, 1)},
      {"user data at a negative offset", APIX_GetUserData(context.ctx, buffer, -1, 10, 2)},
      {"user data with an offset past 8 bits", APIX_GetUserData(context.ctx, buffer, 260, 4, 1)},
      {"personal data past 150 bytes", APIX_SetUserPersonalData(context.ctx, buffer, 100, 51)},
      {"personal data without data", APIX_SetUserPersonalData(context.ctx, nullptr, 0, 10)},
      {"private key of no bytes", APIX_GetUserPrivateKey(context.ctx, buffer, 0)},
      {"public key past one answer", APIX_GetPublicKeySoft(context.ctx, buffer, 256)},
      {"encryption of a part block", APIX_EncryptData(context.ctx, buffer, 12, synchro, buffer)},
      {"encryption past one command",
       APIX_EncryptData(context.ctx, buffer, 248, synchro, buffer)},
      {"decryption without synchro", APIX_DecryptData(context.ctx, buffer, 8, nullptr, buffer)},
      {"MAC of nothing", APIX_MACData(context.ctx, buffer, 0, buffer)},
      {"PIN missing", APIX_VerifyUserPIN(context.ctx, nullptr)},
      {"new PIN missing", APIX_ChangeUserPIN(context.ctx, "1234", nullptr)},
      {"random without room", APIX_GetRandom(context.ctx, nullptr)},
      {"state event without room", API_SCGetReaderStateEvent(context.ctx, nullptr)},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(r.result, 0) << r.label;
  }
  // The last refusal's cause is in the context (each one leaves the same).
  EXPECT_EQ(context.error(), invalid);
  EXPECT_EQ(APIX_GetUserData(context.ctx, buffer, 140, 11, 1), 0);
  EXPECT_EQ(context.error(), invalid);

  EXPECT_EQ(APIX_DeviceOpen(nullptr), 0);
  EXPECT_EQ(APIX_GetCardData(nullptr, buffer), 0);
  EXPECT_EQ(APIH_GetReaderName(nullptr, 0), nullptr);
}

} // namespace
} // namespace tavn::crovan
