#include "dmMain.h"

#include <climits>

#include <QDateTime>
#include <QRandomGenerator>

#include "OraErrors.h"

TdmMain* dmMain = nullptr;

namespace {
// "Ця дія дозволена лише адміністраторам." of the server's rights check.
constexpr int kNotAdministrator = 20111;
} // namespace

TdmMain::TdmMain(QObject* owner) : QObject(owner), ossnMain(new ora::TOracleSessionEx(this)) {
  ossnMain->setObjectName(QStringLiteral("ossnMain"));
  ossnMain->RollbackOnDisconnect = true;
  ossnMain->MessageTable = QStringLiteral("dict_messages");
  ossnMain->StatementCache = 40;
  ossnMain->TrimStringFields = false;
  ossnMain->Debug = false;
  ossnMain->OnAfterLogOn = [this](ora::TOracleSession* session) { ossnMainAfterLogOn(session); };
  if (!dmMain) dmMain = this;
  DataModuleCreate(this);
}

TdmMain::~TdmMain() {
  if (dmMain == this) dmMain = nullptr;
}

void TdmMain::DataModuleCreate(QObject*) {
  ossnMain->LogonUsername.clear();
  ossnMain->clearLogonPassword();
  ossnMain->LogonDatabase.clear();
  ossnMain->LogOff();
}

void TdmMain::ossnMainAfterLogOn(QObject*) {
  if (!ossnMain->Connected()) return;
  ossnMain->ExecSQL(QStringLiteral("set search_path = tavn, oracle, public"));

  // Ukrainian sorting is the database's own: it is created with the ICU collation uk-UA, and
  // no session setting changes a collation. Month and day names follow the Ukrainian locale
  // where the server has one (its system locales are its libc collations); a server without
  // it is not asked for it, since a refused setting is written to the server's log at every
  // logon. A read, so that the logon opens no transaction.
  ossnMain->ExecSQL(QStringLiteral(
      "select set_config('lc_time', c.collcollate, false) from pg_collation c "
      "where c.collprovider = 'c' and c.collname in ('uk_UA.utf8', 'uk_UA.UTF-8') limit 1"));
  // Dates as text come as "dd.mm.yyyy hh24:mi:ss", whatever the server's defaults.
  ossnMain->ExecSQL(QStringLiteral("set datestyle = 'German, DMY'"));
  ossnMain->ExecSQL(QStringLiteral("set orafce.nls_date_format = 'DD.MM.YYYY HH24:MI:SS'"));
  // sysdate() is the server's local time, as on Oracle (orafce would give GMT). Asked without
  // dual: a database without the program's objects still sets up, so the logon can tell the
  // user the program is not installed there.
  ossnMain->ExecSQL(
      QStringLiteral("select set_config('orafce.timezone', current_setting('TimeZone'), false)"));

  // A trace identifier per logon and a fresh seed for the server's random numbers; neither
  // may stop the logon. The seed is drawn below 2^31 (the parameter is 32-bit signed).
  const QString traceId =
      ossnMain->LogonUsername + '_' + QDateTime::currentDateTime().toString("yyyyMMddHHmm");
  const int seed = int(QRandomGenerator::global()->bounded(quint32(INT_MAX)));
  try {
    ossnMain->ExecSQL(QStringLiteral("select set_config('application_name', :trace_id, false) "
                                     "from dual"),
                      {traceId});
    ossnMain->ExecSQL(QStringLiteral("select dbms_random.initialize(:seed) from dual"), {seed});
  } catch (const ora::Exception&) {
  }

  // The SQL trace: every statement of the session in the server's log (marked by the trace
  // identifier) and in the client's log category "tavn.sql". The server lets administrators
  // alone trace their session: a user who logs on after one switched it on works untraced.
  ossnMain->Debug = ossnMain->SqlTrace;
  if (ossnMain->SqlTrace) {
    try {
      ossnMain->ExecSQL(QStringLiteral("select pck_admin.set_sql_trace(1) from dual"));
    } catch (const ora::EOracleError& e) {
      if (e.ErrorCode() != kNotAdministrator) throw;
      ossnMain->Debug = false;
    }
  }
}
