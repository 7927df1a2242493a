#include "dmUtils.h"

#include "dmMain.h"

TdmUtils* dmUtils = nullptr;

TdmUtils::TdmUtils(QObject* owner)
    : QObject(owner),
      oqryGetUserRoles(new ora::TOracleQuery(dmMain->ossnMain, this)),
      oqryVariablesRelation(new ora::TOracleQuery(dmMain->ossnMain, this)),
      odsVarNameAndId(new ora::TOracleQuery(dmMain->ossnMain, this)) {
  oqryGetUserRoles->setObjectName(QStringLiteral("oqryGetUserRoles"));
  oqryGetUserRoles->SQL = QStringList{QStringLiteral("select role from session_roles")};
  oqryGetUserRoles->Scrollable = true;

  oqryVariablesRelation->setObjectName(QStringLiteral("oqryVariablesRelation"));
  oqryVariablesRelation->SQL = QStringList{
      QStringLiteral("-- The order rule between two report variables."),
      QStringLiteral("begin :result := pck_report.variables_relation(i_var_id_1 => :var_id_1, "
                     "i_var_id_2 => :var_id_2); end;")};
  oqryVariablesRelation->DeclareVariable(QStringLiteral("result"), ora::VarType::Float);
  oqryVariablesRelation->DeclareVariable(QStringLiteral("var_id_1"), ora::VarType::String);
  oqryVariablesRelation->DeclareVariable(QStringLiteral("var_id_2"), ora::VarType::String);

  odsVarNameAndId->setObjectName(QStringLiteral("odsVarNameAndId"));
  odsVarNameAndId->SQL = QStringList{
      QStringLiteral("-- Report variables with their names in queries and their titles,"),
      QStringLiteral("-- for the messages of the report prompt."),
      QStringLiteral("select v.variable_id, v.var_field, v.var_title from rm_variables v")};

  if (!dmUtils) dmUtils = this;
}

TdmUtils::~TdmUtils() {
  if (dmUtils == this) dmUtils = nullptr;
}
