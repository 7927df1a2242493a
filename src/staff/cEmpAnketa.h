// TEmpAnketa: the employee's card as one record: the live card (the employee with his personal
// data) or a dated version of it (hist_employee), chosen when it is made. Its fields are made
// in code in the order the card's checks walk them; the statements read the row and write it
// through pck_employee (live) or pck_admin_employee (a version).
#pragma once

#include "cDataSetObject.h"

namespace staff {

class TEmpAnketa : public prefs::TDataSetObject {
  Q_OBJECT

 public:
  TEmpAnketa(QObject* owner, bool history);

  bool IsHistory() const { return history_; }

  // The required fields with the labels the card's messages name, in the order of the fields.
  static QStringList RequiredFieldNames(bool history);

 private:
  void addFields();
  void setDefaults();

  bool history_;
};

} // namespace staff
