#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavn::crypto {

// The exceptions of the cryptographers. Texts are UTF-8.

// Base of the security exceptions: a message only.
class EKovrelException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every failure of the software cryptographers.
class ESecurityException : public EKovrelException {
 public:
  using EKovrelException::EKovrelException;
};

// A failed call of the smart-card library, with that library's error code.
class ESmartCardException : public EKovrelException {
 public:
  ESmartCardException(const std::string& message, std::int32_t code)
      : EKovrelException(message), ErrorCode(code) {}
  std::int32_t ErrorCode;
};

// A package that cannot be found ("Пакет не знайдено.").
class EExternalException : public EKovrelException {
 public:
  using EKovrelException::EKovrelException;
};

// Where the cryptography shows an error to the user (an error dialog with the button OK in
// the program). The cryptography has no windows of its own: the program puts the message
// dialogs of its windows here; until it does, the texts go to the standard error stream.
using SecurityMessageHandler = std::function<void(std::string_view text)>;
void SetSecurityMessageHandler(SecurityMessageHandler handler);
void ShowSecurityError(std::string_view text);

} // namespace tavn::crypto
