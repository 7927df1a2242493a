// TRightsSetComponent: a window that carries one has its components switched on or off for the
// logged-on user by the rights kept in the database (um_component, um_component_operation).
// It applies them when the window has been made (and the session is connected), and again on
// every ApplyRights (the main window calls it after each logon).
//
//   rights_ = new shell::TRightsSetComponent(this);   // in the window's constructor
//   rights_->SetOraSession(dmMain->ossnMain);
#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "OracleSession.h"
#include "cComponentFormManager.h"

namespace shell {

class TRightsSetComponent : public QObject {
  Q_OBJECT

 public:
  // The owner is the window; a window of the framework gets its rights once it is made.
  explicit TRightsSetComponent(QWidget* owner);
  ~TRightsSetComponent() override;

  ora::TOracleSession* OraSession() const { return session_; }
  void SetOraSession(ora::TOracleSession* session) { session_ = session; }
  TOnSetComponentAccess OnSetComponentAccess;

  // Applies the rights now (nothing while the session is not connected).
  void ApplyRights();
  bool RightsApplied() const { return applied_; }
  // The components found denied by the last application.
  QList<QObject*> DeniedComponents() const;

 private:
  void formDenied(QWidget* form);

  QPointer<QWidget> owner_;
  QPointer<ora::TOracleSession> session_;
  std::unique_ptr<CAccessFormIterator> iterator_;
  bool applied_ = false;
  QTimer closeTimer_;
};

} // namespace shell
