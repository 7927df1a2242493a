#include "PcscSandbox.h"

#include <PCSC/winscard.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tavn::crovan::test {
namespace {

constexpr const char* kReaderName = "Tavn Virtual Reader";

// Exit codes of the child before it becomes pcscd.
constexpr int kExitNoNamespace = 90;
constexpr int kExitNoMount = 91;
constexpr int kExitNoExec = 127;

std::string FirstExisting(std::initializer_list<const char*> paths) {
  for (const char* p : paths) {
    if (::access(p, X_OK) == 0 || ::access(p, R_OK) == 0) return p;
  }
  return {};
}

// The virtual reader's driver as the installed reader configuration names it.
std::string VirtualReaderDriver() {
  std::ifstream conf("/etc/reader.conf.d/vpcd");
  std::string line;
  while (std::getline(conf, line)) {
    std::istringstream words(line);
    std::string key, value;
    if (words >> key >> value && key == "LIBPATH" && fs::exists(value)) return value;
  }
  return FirstExisting({"/usr/lib/pcsc/drivers/serial/libifdvpcd.so",
                        "/usr/lib/x86_64-linux-gnu/pcsc/drivers/serial/libifdvpcd.so"});
}

bool PortFree(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool free = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(s);
  return free;
}

// Two neighbouring free ports: the reader listens on one per slot.
std::uint16_t FreePortPair() {
  std::random_device random;
  std::uniform_int_distribution<int> pick(20000, 60000);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto port = std::uint16_t(pick(random));
    if (PortFree(port) && PortFree(std::uint16_t(port + 1))) return port;
  }
  return 0;
}

bool WriteFile(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto length = std::strlen(text);
  const bool ok = ::write(fd, text, length) == ssize_t(length);
  ::close(fd);
  return ok;
}

} // namespace

PcscSandbox& PcscSandbox::instance() {
  static PcscSandbox sandbox;
  return sandbox;
}

PcscSandbox::PcscSandbox() { start(); }

PcscSandbox::~PcscSandbox() { stop(); }

std::string PcscSandbox::readerName(int slot) const {
  return std::string(kReaderName) + " 00 0" + std::to_string(slot);
}

std::string PcscSandbox::log() const {
  std::ifstream in(folder_ + "/pcscd.log");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void PcscSandbox::start() {
  const std::string pcscd =
      FirstExisting({"/usr/sbin/pcscd", "/sbin/pcscd", "/usr/local/sbin/pcscd"});
  if (pcscd.empty()) {
    state_ = State::CannotRun;
    reason_ = "pcscd is not installed here (Debian package pcscd; scripts/setup installs it)";
    return;
  }
  const std::string driver = VirtualReaderDriver();
  if (driver.empty()) {
    state_ = State::CannotRun;
    reason_ = "the virtual reader is not installed here (Debian package vsmartcard-vpcd; "
              "scripts/setup installs it)";
    return;
  }

  char pattern[] = "/tmp/tavn-pcscd-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    reason_ = std::string("cannot make a folder for pcscd: ") + std::strerror(errno);
    return;
  }
  folder_ = pattern;
  basePort_ = FreePortPair();
  if (basePort_ == 0) {
    reason_ = "no two neighbouring free TCP ports for the virtual reader";
    return;
  }
  std::error_code error;
  fs::create_directories(folder_ + "/run/pcscd", error);
  fs::create_directories(folder_ + "/conf", error);
  fs::copy_file(driver, folder_ + "/ifdvpcd.so", error);
  if (error) {
    reason_ = "cannot copy the virtual reader's driver: " + error.message();
    return;
  }
  {
    std::ofstream conf(folder_ + "/conf/vpcd");
    conf << "FRIENDLYNAME \"" << kReaderName << "\"\n"
         << "DEVICENAME /dev/null:" << basePort_ << "\n"
         << "LIBPATH " << folder_ << "/ifdvpcd.so\n"
         << "CHANNELID " << basePort_ << "\n";
  }

  // Everything the child needs is made before fork: after it only system calls run.
  const std::string runFolder = folder_ + "/run";
  const std::string confFolder = folder_ + "/conf";
  const std::string logFile = folder_ + "/pcscd.log";
  const bool asRoot = ::geteuid() == 0;
  const std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1";
  const std::string gidMap = "0 " + std::to_string(::getegid()) + " 1";
  const bool hideDrivers = fs::is_directory("/usr/lib/pcsc/drivers");
  const pid_t parent = ::getpid();

  const pid_t child = ::fork();
  if (child < 0) {
    reason_ = std::string("cannot start pcscd: ") + std::strerror(errno);
    return;
  }
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    if (asRoot) {
      if (::unshare(CLONE_NEWNS) != 0) ::_exit(kExitNoNamespace);
    } else {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kExitNoNamespace);
      if (!WriteFile("/proc/self/setgroups", "deny") ||
          !WriteFile("/proc/self/uid_map", uidMap.c_str()) ||
          !WriteFile("/proc/self/gid_map", gidMap.c_str())) {
        ::_exit(kExitNoNamespace);
      }
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(runFolder.c_str(), "/run", nullptr, MS_BIND, nullptr) != 0) {
      ::_exit(kExitNoMount);
    }
    // Without driver bundles pcscd leaves USB readers alone (the machine's own pcscd keeps them).
    if (hideDrivers &&
        ::mount("none", "/usr/lib/pcsc/drivers", "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
      ::_exit(kExitNoMount);
    }
    ::execl(pcscd.c_str(), "pcscd", "--foreground", "--config", confFolder.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(kExitNoExec);
  }
  pid_ = child;
  ::setenv("PCSCLITE_CSOCK_NAME", (runFolder + "/pcscd/pcscd.comm").c_str(), 1);
  if (waitUntilReady()) state_ = State::Running;
}

bool PcscSandbox::waitUntilReady() {
  const std::string socketPath = folder_ + "/run/pcscd/pcscd.comm";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (code == kExitNoNamespace || code == kExitNoMount) {
        state_ = State::CannotRun;
        reason_ = "this machine does not let a process have a private mount namespace, so a "
                  "pcscd of the tests' own cannot run beside the machine's";
      } else {
        reason_ = "pcscd ended at start (exit " + std::to_string(code) + "):\n" + log();
      }
      return false;
    }
    if (context_ == 0 && fs::exists(socketPath)) {
      SCARDCONTEXT context = 0;
      if (SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context) == SCARD_S_SUCCESS) {
        context_ = context;
      }
    }
    if (context_ != 0) {
      char readers[512];
      DWORD length = sizeof(readers);
      if (SCardListReaders(context_, nullptr, readers, &length) == SCARD_S_SUCCESS) {
        int count = 0;
        for (const char* p = readers; *p != '\0'; p += std::strlen(p) + 1) ++count;
        if (count >= 2) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reason_ = "pcscd did not list the virtual reader within 20 s:\n" + log();
  return false;
}

bool PcscSandbox::waitForCard(int slot, bool present, std::chrono::milliseconds timeout) {
  if (state_ != State::Running) return false;
  const std::string name = readerName(slot);
  SCARD_READERSTATE reader{};
  reader.szReader = name.c_str();
  reader.dwCurrentState = SCARD_STATE_UNAWARE;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const LONG rv = SCardGetStatusChange(context_, DWORD(left.count()), &reader, 1);
    if (rv != SCARD_S_SUCCESS && rv != SCARD_E_TIMEOUT) return false;
    const DWORD now = reader.dwEventState;
    // A card that is there but still being powered up is not there yet.
    const bool hasCard = (now & SCARD_STATE_PRESENT) != 0 && (now & SCARD_STATE_MUTE) == 0;
    const bool empty = (now & SCARD_STATE_EMPTY) != 0;
    if (present ? hasCard : empty) return true;
    reader.dwCurrentState = now & ~DWORD(SCARD_STATE_CHANGED);
  }
}

void PcscSandbox::stop() {
  if (context_ != 0) {
    SCardReleaseContext(context_);
    context_ = 0;
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    folder_.clear();
  }
  if (state_ == State::Running) state_ = State::Failed, reason_ = "pcscd was stopped";
}

} // namespace tavn::crovan::test
