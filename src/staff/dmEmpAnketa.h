// TdmEmpAnketa: the lists of one employee's card: education, taught disciplines, current
// positions, states, disciplines the education allows, divisions, awards, privileges and
// salary supplements, with the read-only lists the card picks from. Every editable list keeps
// its changes in the client until the card saves them all in one transaction
// (pck_employee); every open card has a module of its own.
#pragma once

#include <QObject>
#include <QString>

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace staff {

class TdmEmpAnketa : public QObject {
  Q_OBJECT

 public:
  explicit TdmEmpAnketa(QObject* owner, ora::TOracleSession* session);
  ~TdmEmpAnketa() override;

  ora::TOracleDataSetEx* odsEmpEducation;
  ora::TOracleDataSetEx* odsDisciplineEmp;
  ora::TOracleDataSetEx* odsEmpPosition;
  ora::TOracleDataSetEx* odsEmployeeState;
  ora::TOracleDataSetEx* odsEmpEducDiscipline;
  ora::TOracleDataSetEx* odsEmpDivision;
  ora::TOracleDataSetEx* odsEmpAward;
  ora::TOracleDataSetEx* odsPrivGroup;
  ora::TOracleDataSetEx* odsPrivileges;
  ora::TOracleDataSetEx* odsEmpPrivileges;
  ora::TOracleDataSetEx* odsAdvSalary;
  ora::TOracleDataSetEx* odsDiscWithoutAbove;
  ora::TOracleQuery* oqryDepHasFormMaster;

  // Opens the seven lists of the employee (states first), each closed before.
  void OpenEmployeeDetails(const QString& employeeId);
  void CloseEmployeeDetails();

  // The lists the card saves, in the order it writes them.
  QList<ora::TOracleDataSetEx*> DetailLists() const;

  // A weekly load the user typed: accepted between 0.5 and 99.5 inclusive.
  static bool AcceptLoadText(const QString& text);
};

} // namespace staff
