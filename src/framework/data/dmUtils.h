#pragma once

#include <QObject>

#include "OracleQuery.h"

// Shared server statements that other parts of the program run on dmMain->ossnMain.
class TdmUtils : public QObject {
  Q_OBJECT
 public:
  // The first module made becomes dmUtils; dmMain must exist.
  explicit TdmUtils(QObject* owner = nullptr);
  ~TdmUtils() override;

  // The roles of the logged-on user, upper case (column ROLE).
  ora::TOracleQuery* oqryGetUserRoles;
  // :result := pck_report.variables_relation(:var_id_1, :var_id_2): 0 unrelated, 1 the first
  // must be greater than the second, -1 smaller (-2 / 2: or equal).
  ora::TOracleQuery* oqryVariablesRelation;
  // Every report variable: VARIABLE_ID, VAR_FIELD, VAR_TITLE.
  ora::TOracleQuery* odsVarNameAndId;
};

extern TdmUtils* dmUtils;
