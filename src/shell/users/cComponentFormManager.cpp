#include "cComponentFormManager.h"

#include <QMetaProperty>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "uFormComponents.h"

namespace shell {

QString ComponentClassName(const QObject* component) {
  return QString::fromLatin1(component->metaObject()->className()).section("::", -1);
}

// ---- CIteratorForm -------------------------------------------------------------------------

CIteratorForm::CIteratorForm(QWidget* form, const QString& classNames) : form_(form) {
  for (const QString& name : classNames.split(',', Qt::SkipEmptyParts)) {
    classNames_ << name.trimmed();
  }
}

void CIteratorForm::Run() {
  visited_.clear();
  if (!form_) return;
  for (QObject* component : forms::OwnedComponents(form_)) {
    if (!classNames_.contains(ComponentClassName(component), Qt::CaseInsensitive)) continue;
    visited_.append(component);
    Visit(component);
  }
}

// ---- CAccessFormIterator ---------------------------------------------------------------------

CAccessFormIterator::CAccessFormIterator(QWidget* form, const QString& classNames,
                                         std::function<void(QWidget*)> onFormDenied)
    : CIteratorForm(form, classNames), onFormDenied_(std::move(onFormDenied)) {}

void CAccessFormIterator::Run(ora::TOracleSession* session,
                              const TOnSetComponentAccess& onSetComponentAccess) {
  TAVN_DEVELOPER_CHECK(session, "Розробнику, для застосування прав не задано сесію");
  QWidget* form = Form();
  if (!form) return;
  onSetComponentAccess_ = onSetComponentAccess;
  // The user and the window are bound, never pasted into the statement.
  ora::TOracleQuery query(session);
  query.SQL = QStringList{
      "select component_property, component_id, component_name, min(op) is_access\n"
      "  from (select ucc.component_property, upper(uc.component_name) component_name,\n"
      "               uco.component_id, uco.operation_id,\n"
      "               pck_user_management_shared.is_allow_user_oper_for_comp(\n"
      "                 uco.operation_id, uco.component_id, :user_name) op\n"
      "          from um_component_operation uco, um_form uf, um_component uc,\n"
      "               um_component_class ucc\n"
      "         where upper(uf.form_name) = upper(:form_name)\n"
      "           and ucc.component_class_id = uc.component_class_id\n"
      "           and uf.form_id = uc.form_id\n"
      "           and uc.component_id = uco.component_id) q\n"
      " group by component_property, component_id, component_name"};
  query.DeclareVariable("user_name", ora::VarType::String);
  query.DeclareVariable("form_name", ora::VarType::String);
  query.SetVariable("user_name", session->LogonUsername);
  query.SetVariable("form_name", form->objectName());
  query.Execute();
  access_.clear();
  bool formDenied = false;
  for (; !query.Eof(); query.Next()) {
    const QString name = query.Field("COMPONENT_NAME").toString().toUpper();
    const bool allowed = query.Field("IS_ACCESS").toInt() == 1;
    access_.insert(name, {query.Field("COMPONENT_PROPERTY").toString(), allowed});
    if (name == form->objectName().toUpper() && !allowed) formDenied = true;
  }
  query.Close();
  if (formDenied) {
    QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
    if (onFormDenied_) onFormDenied_(form);
  }
  denied_.clear();
  CIteratorForm::Run();
}

void CAccessFormIterator::Visit(QObject* component) {
  bool allowed = true;
  const auto found = access_.constFind(component->objectName().toUpper());
  if (found != access_.constEnd()) {
    allowed = found->allowed;
    const QMetaObject* meta = component->metaObject();
    int index = -1;
    for (int i = 0; i < meta->propertyCount() && index < 0; ++i) {
      if (QString::fromLatin1(meta->property(i).name())
              .compare(found->property, Qt::CaseInsensitive) == 0) {
        index = i;
      }
    }
    TAVN_DEVELOPER_CHECK(index >= 0 && meta->property(index).isWritable(),
                         QString("Розробнику, у компонента %1 класу %2 немає властивості %3")
                             .arg(component->objectName(), ComponentClassName(component),
                                  found->property));
    meta->property(index).write(component, allowed);
  }
  if (onSetComponentAccess_) onSetComponentAccess_(component, allowed);
  if (!allowed) denied_.append(component);
}

// ---- CFormComponentProperty ----------------------------------------------------------------

QString CFormComponentProperty::ClassNames() const {
  ora::TOracleQuery query(session_);
  query.SQL = QStringList{
      "select t.component_class_id, t.component_class_name, \r\nt.component_property\r\n"
      "  from um_component_class t"};
  query.Execute();
  QStringList names;
  for (; !query.Eof(); query.Next()) names << query.Field("COMPONENT_CLASS_NAME").toString();
  return names.join(',');
}

} // namespace shell
