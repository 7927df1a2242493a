// The account object of the users' windows: one user or group, read from a dataset of its
// um_valid_user row, that opens the password, membership and rights dialogs for it. Shared
// (reference counted) and released with the window that holds it.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "cUMUserPrivileges.h"

namespace shell {

class IUserUserGroupInfo {
 public:
  virtual ~IUserUserGroupInfo() = default;
  // Each is true when its dialog confirmed a change.
  virtual bool ChangePassword() = 0;
  virtual bool SubmitToGroups() = 0;
  virtual bool EditPrivileges() = 0;
  virtual void Load() = 0;
};

class TBaseUserUserGroupInfo : public IUserUserGroupInfo {
 public:
  explicit TBaseUserUserGroupInfo(const TUserOrGroupInitRec& init);
  void Load() override;
  bool EditPrivileges() override;
  const TUserPrivilegesParams& Params() const { return params_; }

 protected:
  TUserOrGroupInitRec init_;
  TUserPrivilegesParams params_;
};

class TUserInfo : public TBaseUserUserGroupInfo {
 public:
  explicit TUserInfo(const TUserOrGroupInitRec& init);
  bool ChangePassword() override;
  bool SubmitToGroups() override;
};

class TUserGroupInfo : public TBaseUserUserGroupInfo {
 public:
  explicit TUserGroupInfo(const TUserOrGroupInitRec& init);
  bool ChangePassword() override { return false; }
  bool SubmitToGroups() override { return false; }
};

// The choice of the employee a user is (the staff records give it).
class IUserEmployeeSelect {
 public:
  virtual ~IUserEmployeeSelect() = default;
  // Asks for an employee; true with its key when one was chosen.
  virtual bool SelectEmployee(QString& employeeId) = 0;
};

// The product's user: also the employee he is.
class TUserInfoTavn : public TUserInfo, public IUserEmployeeSelect {
 public:
  explicit TUserInfoTavn(const TUserOrGroupInitRec& init);
  void Load() override;
  bool SelectEmployee(QString& employeeId) override;
  QString EmployeeId() const { return employeeId_; }

 private:
  QString employeeId_;
};

// The staff records' windows the account editor uses: the employee picker (single choice,
// every kind of employee; true with the chosen key) and the employee's card. Until the staff
// records register them, the editor offers no link to an employee.
struct TEmployeeWindows {
  std::function<bool(QString& employeeId)> Pick;
  std::function<void(const QString& employeeId)> ShowCard;
};
TEmployeeWindows& EmployeeWindows();

} // namespace shell
