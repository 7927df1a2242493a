#include "dmSynonym.h"

shell::TdmSynonym* dmSynonym = nullptr;

namespace shell {

TdmSynonym::TdmSynonym(QObject* owner) : QObject(owner), scSynonimSQL(SynonymStatement()) {
  setObjectName(QStringLiteral("dmSynonym"));
  if (!dmSynonym) dmSynonym = this;
}

TdmSynonym::~TdmSynonym() {
  if (dmSynonym == this) dmSynonym = nullptr;
}

QString TdmSynonym::SynonymStatement() {
  return QStringLiteral(
      "select set_config('search_path', quote_ident(lower(:storage_schema)) || "
      "', oracle, public', false) from dual");
}

} // namespace shell
