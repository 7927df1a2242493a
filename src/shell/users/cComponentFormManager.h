// The work of applying the rights to a window's components: walking the window's components of
// the listed classes (CIteratorForm) and switching each by the logged-on user's access to the
// operations linked to it (CAccessFormIterator); the list of component classes the rights
// know (CFormComponentProperty).
#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace ora {
class TOracleSession;
} // namespace ora

namespace shell {

// Reports whether a component was found allowed.
using TOnSetComponentAccess = std::function<void(QObject* component, bool access)>;

// The class of a component as the rights name it: the C++ class without namespace.
QString ComponentClassName(const QObject* component);

// Walks the window's own components whose class is one of the names (without regard to case).
class CIteratorForm {
 public:
  CIteratorForm(QWidget* form, const QString& classNames);
  virtual ~CIteratorForm() = default;

  QWidget* Form() const { return form_; }
  // The components visited by the last run, in order.
  const QList<QObject*>& Visited() const { return visited_; }
  void Run();

 protected:
  virtual void Visit(QObject* component) = 0;

 private:
  QPointer<QWidget> form_;
  QStringList classNames_;
  QList<QObject*> visited_;
};

// Switches the window's components by the user's access. A component linked to several
// operations is allowed only when every one of them is; a component without a rule keeps its
// state and counts as allowed. A window the user may not open at all is closed.
class CAccessFormIterator : public CIteratorForm {
 public:
  CAccessFormIterator(QWidget* form, const QString& classNames,
                      std::function<void(QWidget*)> onFormDenied);

  void Run(ora::TOracleSession* session, const TOnSetComponentAccess& onSetComponentAccess);
  const QList<QObject*>& Denied() const { return denied_; }

 protected:
  void Visit(QObject* component) override;

 private:
  struct Access {
    QString property;
    bool allowed = false;
  };
  QHash<QString, Access> access_;  // by upper-case component name
  QList<QObject*> denied_;
  std::function<void(QWidget*)> onFormDenied_;
  TOnSetComponentAccess onSetComponentAccess_;
};

// The names of the component classes the rights know, joined by ",".
class CFormComponentProperty {
 public:
  explicit CFormComponentProperty(ora::TOracleSession* session) : session_(session) {}
  QString ClassNames() const;

 private:
  ora::TOracleSession* session_;
};

} // namespace shell
