#include "cPreferenceTavn.h"

#include <QCoreApplication>
#include <QDir>

#include "OracleSession.h"
#include "uColors.h"
#include "uOracleDOA.h"
#include "uPasswordHash.h"

namespace shell {

using prefs::StoreIni;
using prefs::StoreMachineRegistry;
using prefs::StoreReadOnly;
using prefs::StoreServer;

namespace {

constexpr char restorePassword[] = "PASSWORD_BACKUP_RESTORE";

} // namespace

void TPreferenceTavn::SetDefaultSQL() {
  // One round trip: the installation's settings from the server and the defaults of the
  // local ones. Folders default to the user's home folder (plug-ins to the program's own
  // folder "plugins", never to a folder the user writes by chance).
  SQL = QStringList{QStringLiteral(
      "select trunc(16) as icon_size, 1 as show_tip_at_startup, 1 as last_tip_number, "
      "15780518 as cl_grid_streak, 33023 as cl_footer, 16711680 as cl_splitter, "
      "12632256 as cl_read_only, 16777215 as cl_anketa_active_status, "
      "8177018 as cl_scdl_prefer_desirable, 8454143 as cl_scdl_prefer_undesirable, "
      "5465339 as cl_scdl_prefer_impossible, 10988608 as cl_scdl_subst, "
      "16744703 as cl_scdl_del_group, 10769703 as cl_scdl_ind_lesson, "
      "10769500 as cl_scdl_lot_of_lesson, 5987327 as cl_um_admin, "
      "'1' as parallel, user as user_name, cast(null as varchar) as printer_name, "
      "0 as show_print_dialog, 1997 as study_year_filter, "
      ":home_folder as log_directory, :home_folder as excel_directory, "
      ":home_folder as backup_directory, :home_folder as report_directory, "
      ":plugin_folder as plugin_directory, :home_folder as logo_filename, "
      ":home_folder as export_import_directory, "
      "to_char(pck_setting.get_school_id()) as school_id, 0 as order_params_edit_char, "
      "pck_setting_tavn.get_school_name() as school_name, "
      "pck_setting.get_study_year() as study_year, "
      "pck_setting.get_school_director(null) as school_director, "
      "to_char(pck_setting.get_job_mode_id()) as job_mode_id, "
      "to_char(pck_setting.get_lesson_session_id()) as lesson_session_id, "
      "to_char(pck_setting.get_schedule_week_quantity()) as schedule_week_quantity, "
      "0 as show_schedule_warning, 1 as show_schedule_wizard, "
      "to_char(pck_setting.get_organization_kind()) as organization_kind, "
      "to_char(pck_setting.get_rayono_city()) as rayono_city, "
      "pck_setting.get_district_id() as district_id, "
      "pck_setting.get_show_school() as show_school, "
      "pck_setting.get_exists_graduate_12() as exists_graduate_12, "
      "pck_setting.get_program_version() as program_version, "
      "pck_setting.get_pupil_cst_fld_1() as pupil_cst_fld_1, "
      "pck_setting.get_pupil_cst_fld_2() as pupil_cst_fld_2, "
      "pck_setting.get_pupil_cst_fld_3() as pupil_cst_fld_3, "
      "pck_setting.get_emp_cst_fld_1() as emp_cst_fld_1, "
      "pck_setting.get_emp_cst_fld_2() as emp_cst_fld_2, "
      "pck_setting.get_emp_cst_fld_3() as emp_cst_fld_3, "
      "pck_setting.get_year_ending() as year_ending, "
      "cast(null as varchar) as password_backup_restore, "
      "pck_setting.get_short_org_identifier() as short_org_identifier, "
      "(select string_agg(s.setting_id || '=' || s.xmin::text, ';' order by s.setting_id) "
      "from setting s) as setting_versions, rowid from dual")};
  DeclareVariable("home_folder", ora::VarType::String);
  DeclareVariable("plugin_folder", ora::VarType::String);
  SetVariable("home_folder", QDir::homePath() + "/");
  SetVariable("plugin_folder", QCoreApplication::applicationDirPath() + "/plugins/");
}

void TPreferenceTavn::CreateFields() {
  prefs::TPreference::CreateFields();
  const auto text = [this](const char* name, int size, int tag) {
    AddStringField(QString::fromLatin1(name), size)->Tag = tag;
  };
  // A flag is a number 0 or 1.
  const auto flag = [this](const char* name) {
    prefs::TStoredField* field = AddFloatField(QString::fromLatin1(name));
    field->Tag = StoreIni;
    field->MinValue = 0;
    field->MaxValue = 1;
  };
  const auto number = [this](const char* name, int tag) {
    AddFloatField(QString::fromLatin1(name))->Tag = tag;
  };
  text("SCHOOL_ID", 20, StoreServer);
  text("SCHOOL_NAME", 200, StoreReadOnly);
  text("SCHOOL_DIRECTOR", 100, StoreServer);
  text("STUDY_YEAR", 20, StoreServer);
  text("PARALLEL", 20, StoreIni);
  text("JOB_MODE_ID", 20, StoreServer);
  text("LESSON_SESSION_ID", 20, StoreServer);
  text("SCHEDULE_WEEK_QUANTITY", 20, StoreServer);
  flag("SHOW_SCHEDULE_WARNING");
  flag("SHOW_SCHEDULE_WIZARD");
  text("PRINTER_NAME", 50, StoreIni);
  flag("SHOW_PRINT_DIALOG");
  text("SHOW_SCHOOL", 20, StoreServer);
  number("EXISTS_GRADUATE_12", StoreServer);
  number("STUDY_YEAR_FILTER", StoreIni);
  text("ORGANIZATION_KIND", 20, StoreServer);
  for (const char* folder : {"LOG_DIRECTORY", "REPORT_DIRECTORY", "PLUGIN_DIRECTORY",
                             "EXPORT_IMPORT_DIRECTORY", "BACKUP_DIRECTORY", "LOGO_FILENAME"}) {
    text(folder, 200, StoreIni);
  }
  text("PROGRAM_VERSION", 20, StoreServer);
  for (const char* colour :
       {"CL_READ_ONLY", "CL_ANKETA_ACTIVE_STATUS", "CL_SCDL_PREFER_DESIRABLE",
        "CL_SCDL_PREFER_UNDESIRABLE", "CL_SCDL_PREFER_IMPOSSIBLE", "CL_SCDL_SUBST",
        "CL_SCDL_DEL_GROUP", "CL_SCDL_IND_LESSON", "CL_SCDL_LOT_OF_LESSON", "CL_UM_ADMIN"}) {
    number(colour, StoreIni);
  }
  text("RAYONO_CITY", 20, StoreServer);
  text("DISTRICT_ID", 20, StoreServer);
  for (const char* caption : {"PUPIL_CST_FLD_1", "PUPIL_CST_FLD_2", "PUPIL_CST_FLD_3",
                              "EMP_CST_FLD_1", "EMP_CST_FLD_2", "EMP_CST_FLD_3"}) {
    text(caption, 20, StoreServer);
  }
  AddDateTimeField("YEAR_ENDING")->Tag = StoreServer;
  number("ORDER_PARAMS_EDIT_CHAR", StoreIni);
  // Wide enough for the salted hash it keeps.
  text(restorePassword, 200, StoreMachineRegistry);
  text("SHORT_ORG_IDENTIFIER", 20, StoreServer);
  // The versions of the server's settings as read, which their save sends back.
  AddStringField(QStringLiteral("SETTING_VERSIONS"), 8000)->Tag = prefs::StoreNone;
}

void TPreferenceTavn::LoadAdminAccess() {
  // One value however many groups of the user carry a rule for the operation.
  const QVariant access = OraQueryGetValue(
      "select pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar) "
      "is_access from dual",
      {"IS_ACCESS"}, Session);
  SetIsAdministrator(access.toInt() == 1);
}

void TPreferenceTavn::SaveSettings(bool commit) {
  prefs::TPreference::SaveSettings(commit);
  if (!Session || !Session->CheckConnection(false)) return;
  Session->ExecSQL("begin pck_setting.reset_cash_variable; end;");
  Session->ExecSQL("begin pck_setting_tavn.reset_setting_tavn_cash; end;");
  if (commit) Session->Commit();
}

void TPreferenceTavn::RefreshSchoolDirector() {
  Session->ExecSQL("begin pck_setting.reset_Cash_variable; end;");
  const QVariant director = OraQueryGetValue(
      "select pck_setting.get_school_director(null) as derik from dual", {"DERIK"}, Session);
  SetStrParamByName("SCHOOL_DIRECTOR", director.toString());
}

QColor TPreferenceTavn::GetColorParamByName(const QString& name) const {
  return util::ColorToQColor(GetIntParamByNam(name));
}

void TPreferenceTavn::SetRestorePassword(const QString& password) {
  SetStrParamByName(restorePassword, HashPassword(password));
}

bool TPreferenceTavn::HasRestorePassword() const {
  return !GetStrParamByName(restorePassword).isEmpty();
}

bool TPreferenceTavn::CheckRestorePassword(const QString& password) const {
  return CheckPassword(password, GetStrParamByName(restorePassword));
}

} // namespace shell
