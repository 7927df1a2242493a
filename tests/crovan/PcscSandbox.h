#pragma once

// A pcscd of the tests' own, with two slots of vsmartcard's virtual reader and nothing else.
//
// It runs in a private mount namespace whose /run is a temporary folder, so its socket and pid
// file never meet those of a pcscd the machine runs itself, and whose driver folder is empty, so
// it never claims a real reader. The test process finds it through PCSCLITE_CSOCK_NAME. It is
// started on first use, stopped when the process ends, and killed by the kernel should the test
// process die first.

#include <chrono>
#include <cstdint>
#include <string>

namespace tavn::crovan::test {

class PcscSandbox {
 public:
  static PcscSandbox& instance();

  // True when pcscd runs with both readers listed.
  bool running() const { return state_ == State::Running; }
  // False when this machine cannot run pcscd at all (tests then skip, with reason()).
  bool cannotRun() const { return state_ == State::CannotRun; }
  const std::string& reason() const { return reason_; }

  // The port of the virtual reader's slot (0 or 1), where a card connects.
  std::uint16_t port(int slot) const { return std::uint16_t(basePort_ + slot); }
  // The name PC/SC gives the slot's reader.
  std::string readerName(int slot) const;
  // Waits until the reader sees a card, or no card; false after the time-out.
  bool waitForCard(int slot, bool present,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

  void stop();
  ~PcscSandbox();

 private:
  enum class State { Running, CannotRun, Failed };
  PcscSandbox();
  void start();
  bool waitUntilReady();
  std::string log() const;

  State state_ = State::Failed;
  std::string reason_;
  std::string folder_;
  int pid_ = -1;
  std::uint16_t basePort_ = 0;
  long context_ = 0;
};

} // namespace tavn::crovan::test

// In a test that needs the readers: skips where the machine cannot run pcscd, fails where it
// could but pcscd did not come up.
#define TAVN_REQUIRE_PCSCD()                                                              \
  do {                                                                                    \
    auto& sandbox_ = ::tavn::crovan::test::PcscSandbox::instance();                       \
    if (sandbox_.cannotRun()) GTEST_SKIP() << sandbox_.reason();                          \
    ASSERT_TRUE(sandbox_.running()) << sandbox_.reason();                                 \
  } while (false)
