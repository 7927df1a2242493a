#include "dmEmpAnketa.h"

#include <QLocale>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "uDB.h"

namespace staff {

namespace {

const char kEducationSQL[] =
    "select ee.rowid, ee.emp_education_id, ee.educ_institution_id, ds.school_name, ee.faculty, "
    "ee.speciality_id, ee.date_begin, ee.date_end, eed.diploma_seria, eed.diploma_number, "
    "ee.is_pedagogic, ee.is_student, ee.is_external_student, ee.employee_id, "
    "ee.education_type_id, ee.emp_education_order, ee.custom_speciality_id, ee.custom_vnz_id, "
    "dcs.custom_speciality_name, dcv.custom_vnz_name, det.education_type_name "
    "from emp_education ee "
    "left join emp_education_diploma eed on eed.emp_education_id = ee.emp_education_id "
    "left join dict_school ds on ds.school_id = ee.educ_institution_id "
    "left join dict_custom_speciality dcs on dcs.custom_speciality_id = ee.custom_speciality_id "
    "left join dict_custom_vnz dcv on dcv.custom_vnz_id = ee.custom_vnz_id "
    "join dict_education_type det on det.education_type_id = ee.education_type_id "
    "where ee.employee_id = :employee_id order by ee.emp_education_order";

const char kEducationInsert[] =
    "begin pck_employee.emp_education_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_education_id => :emp_education_id, i_educ_institution_id => :educ_institution_id, "
    "i_faculty => :faculty, i_speciality_id => :speciality_id, i_date_begin => :date_begin, "
    "i_date_end => :date_end, i_diploma_seria => :diploma_seria, "
    "i_diploma_number => :diploma_number, i_is_pedagogic => :is_pedagogic, "
    "i_is_student => :is_student, i_is_external_student => :is_external_student, "
    "i_employee_id => :employee_id, i_education_type_id => :education_type_id, "
    "i_emp_education_order => :emp_education_order, i_custom_vnz_id => :custom_vnz_id, "
    "i_custom_speciality_id => :custom_speciality_id); end;";

const char kEducationUpdate[] =
    "begin pck_employee.emp_education_update("
    "i_emp_education_id => :emp_education_id, i_educ_institution_id => :educ_institution_id, "
    "i_faculty => :faculty, i_speciality_id => :speciality_id, i_date_begin => :date_begin, "
    "i_date_end => :date_end, i_diploma_seria => :diploma_seria, "
    "i_diploma_number => :diploma_number, i_is_pedagogic => :is_pedagogic, "
    "i_is_student => :is_student, i_is_external_student => :is_external_student, "
    "i_employee_id => :employee_id, i_education_type_id => :education_type_id, "
    "i_emp_education_order => :emp_education_order, i_custom_vnz_id => :custom_vnz_id, "
    "i_custom_speciality_id => :custom_speciality_id); end;";

const char kEducationDelete[] =
    "begin pck_employee.emp_education_delete(i_emp_education_id => :emp_education_id); end;";

const char kDisciplineSQL[] =
    "select de.rowid, de.emp_discipline_id, de.date_begin, de.employee_id, "
    "de.qualification_level_id, de.discipline_id, "
    "(select sum(g.teaching_load) from emp_disc_group g where g.employee_id = de.employee_id "
    "and g.discipline_id = de.discipline_id) teaching_load, dd.discipline_name, "
    "nvl(dd.discipline_short_name, ' ') discipline_short_name, dql.qualification_level_name "
    "from emp_discipline de, dict_discipline dd, dict_qualification_level dql "
    "where de.discipline_id = dd.discipline_id "
    "and de.qualification_level_id = dql.qualification_level_id "
    "and de.employee_id = :employee_id :order_by";

const char kDisciplineInsert[] =
    "begin pck_employee.employee_discipline_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_discipline_id => :emp_discipline_id, i_discipline_id => :discipline_id, "
    "i_date_begin => :date_begin, i_employee_id => :employee_id, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_teaching_load => :teaching_load); end;";

const char kDisciplineUpdate[] =
    "begin pck_employee.employee_discipline_update("
    "i_emp_discipline_id => :emp_discipline_id, i_discipline_id => :discipline_id, "
    "i_date_begin => :date_begin, i_employee_id => :employee_id, "
    "i_qualification_level_id => :qualification_level_id, "
    "i_teaching_load => :teaching_load); end;";

const char kDisciplineDelete[] =
    "begin pck_employee.employee_discipline_delete(i_emp_discipline_id => :emp_discipline_id); "
    "end;";

const char kPositionSQL[] =
    "select ep.rowid, ep.emp_position_id, ep.employee_id, ep.position_id, ep.quantity, "
    "ep.actual_from, dp.position_name, dp.position_short_name "
    "from hist_emp_position ep, dict_position dp "
    "where ep.position_id = dp.position_id and ep.employee_id = :employee_id "
    "and ep.position_id > -1 and ep.actual_to is null order by ep.actual_from";

const char kStateSQL[] =
    "select l1.rowid, (select min(l2.actual_from) from hist_emp_state l2 "
    "where l2.actual_from > l1.actual_from and l2.employee_id = l1.employee_id) actual_to, "
    "l1.actual_from, l1.employee_state_id, des.employee_state_name, l1.note, l1.employee_id, "
    "1 is_old_state "
    "from hist_emp_state l1, dict_employee_state des "
    "where l1.employee_id = :employee_id "
    "and l1.actual_from > to_date('30.12.1899', 'dd.mm.yyyy') "
    "and des.employee_state_id = l1.employee_state_id :order_by";

const char kStateInsert[] =
    "begin pck_employee.hist_emp_state_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_actual_from => :actual_from, "
    "i_employee_state_id => :employee_state_id, i_note => :note); end;";

const char kEducDisciplineSQL[] =
    "select eed.rowid, eed.emp_educ_discipline_id, eed.employee_id, eed.discipline_id, "
    "dd.discipline_name, dd.discipline_short_name "
    "from emp_educ_discipline eed, dict_discipline dd "
    "where dd.discipline_id = eed.discipline_id and employee_id = :employee_id :order_by";

const char kEducDisciplineInsert[] =
    "begin pck_employee.emp_educ_discipline_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_educ_discipline_id => :emp_educ_discipline_id, i_employee_id => :employee_id, "
    "i_discipline_id => :discipline_id); end;";

const char kEducDisciplineUpdate[] =
    "begin pck_employee.emp_educ_discipline_update(i_employee_id => :employee_id, "
    "i_discipline_id => :discipline_id, i_emp_educ_discipline_id => :emp_educ_discipline_id); "
    "end;";

const char kEducDisciplineDelete[] =
    "begin pck_employee.emp_educ_discipline_delete("
    "i_emp_educ_discipline_id => :emp_educ_discipline_id); end;";

const char kDivisionSQL[] =
    "select ed.rowid, ed.employee_id, ed.division_id, ed.division_id division_old_id, ed.hours, "
    "d.division_name, nvl(d.division_short_name, ' ') division_short_name "
    "from emp_division ed, division d "
    "where ed.employee_id = :employee_id and d.division_id = ed.division_id :order_by";

const char kDivisionInsert[] =
    "begin pck_employee.emp_division_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_division_id => :division_id, i_hours => :hours); end;";

const char kDivisionUpdate[] =
    "begin pck_employee.emp_division_update(i_employee_id => :employee_id, "
    "i_division_id => :division_id, i_division_old_id => :division_old_id, "
    "i_hours => :hours); end;";

const char kDivisionDelete[] =
    "begin pck_employee.emp_division_delete(i_employee_id => :employee_id, "
    "i_division_id => :division_id); end;";

const char kAwardSQL[] =
    "select ega.rowid, ega.emp_gov_award_id, ega.employee_id, ega.government_award_id, "
    "egc.certificate_number, ega.award_date, dga.government_award_name "
    "from emp_gov_award ega "
    "join dict_government_award dga on dga.government_award_id = ega.government_award_id "
    "left join emp_gov_award_certificate egc on egc.emp_gov_award_id = ega.emp_gov_award_id "
    "where ega.employee_id = :employee_id :order_by";

const char kAwardInsert[] =
    "begin pck_employee.emp_gov_award_insert(o_doa__rowid => :o_doa__rowid, "
    "i_emp_gov_award_id => :emp_gov_award_id, i_employee_id => :employee_id, "
    "i_government_award_id => :government_award_id, i_award_date => :award_date, "
    "i_certificate_number => :certificate_number); end;";

const char kAwardUpdate[] =
    "begin pck_employee.emp_gov_award_update(i_emp_gov_award_id => :emp_gov_award_id, "
    "i_employee_id => :employee_id, i_government_award_id => :government_award_id, "
    "i_award_date => :award_date, i_certificate_number => :certificate_number); end;";

const char kAwardDelete[] =
    "begin pck_employee.emp_gov_award_delete(i_emp_gov_award_id => :emp_gov_award_id); end;";

const char kPrivGroupSQL[] =
    "select egp.emp_group_privilege_id, egp.emp_group_privilege_name "
    "from dict_emp_group_privilege egp where egp.is_used = 1 and exists (select null from "
    "dict_emp_privilege dep where dep.emp_group_privilege_id = egp.emp_group_privilege_id "
    "and dep.is_used = 1) order by egp.emp_group_privilege_id";

const char kPrivilegesSQL[] =
    "select ep.emp_privilege_id, ep.emp_privilege_name, ep.emp_group_privilege_id, "
    "ep.emp_privilege_id as sub_group_id, ep.is_need_document "
    "from dict_emp_privilege ep where ep.is_used = 1 "
    "and ep.emp_group_privilege_id = :emp_group_privilege_id order by ep.emp_privilege_id";

const char kEmpPrivilegesSQL[] =
    "select ep.rowid, ep.employee_id, ep.privilege_id, epd.doc_series, epd.doc_number, "
    "epd.doc_date, epd.doc_name from emp_privilege ep "
    "left join emp_privilege_document epd "
    "on epd.employee_id = ep.employee_id and epd.privilege_id = ep.privilege_id "
    "where ep.employee_id = :employee_id order by ep.privilege_id";

const char kEmpPrivilegeInsert[] =
    "begin pck_employee.insert_emp_privilege(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_privilege_id => :privilege_id, "
    "i_doc_series => :doc_series, i_doc_number => :doc_number, i_doc_date => :doc_date, "
    "i_doc_name => :doc_name); end;";

const char kEmpPrivilegeUpdate[] =
    "begin pck_employee.update_emp_privilege(i_employee_id => :employee_id, "
    "i_privilege_id => :privilege_id, i_doc_series => :doc_series, "
    "i_doc_number => :doc_number, i_doc_date => :doc_date, i_doc_name => :doc_name); end;";

const char kEmpPrivilegeDelete[] =
    "begin pck_employee.delete_emp_privilege(i_employee_id => :employee_id, "
    "i_privilege_id => :privilege_id); end;";

const char kAdvSalarySQL[] =
    "select eas.rowid, eas.employee_id, eas.adv_salary_type_id, eas.rate, eas.note, "
    "ast.adv_salary_type_name, ast.min_rate, ast.max_rate, "
    "ast.min_rate || '% - ' || ast.max_rate || '%' as rate_range "
    "from emp_adv_salary eas, dict_adv_salary_type ast "
    "where eas.adv_salary_type_id = ast.adv_salary_type_id "
    "and eas.employee_id = :employee_id :order_by";

const char kAdvSalaryInsert[] =
    "begin pck_employee.emp_adv_salary_insert(o_doa__rowid => :o_doa__rowid, "
    "i_employee_id => :employee_id, i_adv_salary_type_id => :adv_salary_type_id, "
    "i_rate => :rate, i_note => :note); end;";

const char kAdvSalaryUpdate[] =
    "begin pck_employee.emp_adv_salary_update(i_employee_id => :employee_id, "
    "i_adv_salary_type_id => :adv_salary_type_id, i_rate => :rate, i_note => :note); end;";

const char kAdvSalaryDelete[] =
    "begin pck_employee.emp_adv_salary_delete(i_employee_id => :employee_id); end;";

const char kDiscWithoutAboveSQL[] =
    "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name "
    "from dict_discipline dd where dd.is_used = 1 and dd.discipline_id > 0 and not exists "
    "(select null from dict_discipline_link ddl where ddl.over_discipline_id = "
    "dd.discipline_id) :order_by";

const char kDepHasFormMasterSQL[] =
    "select dsy.study_year_name, count(e.department_id) from department d "
    "join dict_study_year dsy on dsy.study_year_id = d.study_year_id "
    "left join employee e on e.department_id = d.department_id "
    "where d.department_id = :department_id group by dsy.study_year_name, d.department_id";

struct Label {
  const char* field;
  const char* label;
  bool required;
};

// Labels and required fields of a list, given when it opens (its fields are made then).
void labelFields(ora::TOracleDataSet* ds, std::initializer_list<Label> labels) {
  ds->AfterOpen = [list = std::vector<Label>(labels)](ora::TOracleDataSet* opened) {
    for (const Label& l : list) {
      ora::TField* field = opened->FindField(QString::fromLatin1(l.field));
      if (!field) continue;
      if (l.label && *l.label) field->DisplayLabel = QString::fromUtf8(l.label);
      field->Required = l.required;
    }
  };
}

} // namespace

TdmEmpAnketa::TdmEmpAnketa(QObject* owner, ora::TOracleSession* session) : QObject(owner) {
  auto make = [this, session](const char* name, const char* sql, const char* insert,
                              const char* update, const char* remove, const char* orderBy) {
    auto* ds = new ora::TOracleDataSetEx(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->Session = session;
    ds->SQL = QStringList{QString::fromUtf8(sql)};
    if (QString::fromUtf8(sql).contains(":employee_id"))
      ds->DeclareVariable("employee_id", ora::VarType::String);
    if (QString::fromUtf8(sql).contains(":order_by")) {
      ds->DeclareVariable("order_by", ora::VarType::Substitution);
      if (orderBy)
        ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{orderBy}));
    }
    ds->CachedUpdates = true;
    ds->CommitOnPost = false;
    ora::TOracleDataSetEx::Operations allowed;
    if (insert) {
      ds->SQLInsert = QString::fromUtf8(insert);
      allowed |= ora::TOracleDataSetEx::OpInsert;
    }
    if (update) {
      ds->SQLUpdate = QString::fromUtf8(update);
      allowed |= ora::TOracleDataSetEx::OpUpdate;
    }
    if (remove) {
      ds->SQLDelete = QString::fromUtf8(remove);
      allowed |= ora::TOracleDataSetEx::OpDelete;
    }
    ds->AllowOperations = allowed;
    if (!insert && !update && !remove) ds->ReadOnly = true;
    return ds;
  };
  odsEmpEducation = make("odsEmpEducation", kEducationSQL, kEducationInsert, kEducationUpdate,
                         kEducationDelete, nullptr);
  labelFields(odsEmpEducation, {{"EMP_EDUCATION_ID", "", true},
                                {"EDUC_INSTITUTION_ID", "Назва закладу", false},
                                {"SCHOOL_NAME", "Назва закладу", false},
                                {"FACULTY", "Факультет", false},
                                {"SPECIALITY_ID", "Спеціальність", false},
                                {"DATE_BEGIN", "Дата початку навчання", true},
                                {"DATE_END", "Дата закінчення навчання", false},
                                {"DIPLOMA_SERIA", "Серія диплому", false},
                                {"DIPLOMA_NUMBER", "Номер диплому", false},
                                {"IS_PEDAGOGIC", "Педагогічна освіта", true},
                                {"IS_STUDENT", "Є студентом", true},
                                {"IS_EXTERNAL_STUDENT", "Заочник", true},
                                {"EMPLOYEE_ID", "", true},
                                {"EDUCATION_TYPE_ID", "Тип освіти", true},
                                {"EMP_EDUCATION_ORDER", "", true},
                                {"CUSTOM_SPECIALITY_ID", "Іноземна спеціальність", false},
                                {"CUSTOM_VNZ_ID", "Іноземний заклад", false}});
  odsDisciplineEmp = make("odsDisciplineEmp", kDisciplineSQL, kDisciplineInsert,
                          kDisciplineUpdate, kDisciplineDelete, "order by dd.discipline_name");
  labelFields(odsDisciplineEmp, {{"EMP_DISCIPLINE_ID", "", true},
                                 {"DATE_BEGIN", "Початок викладання", true},
                                 {"EMPLOYEE_ID", "", true},
                                 {"QUALIFICATION_LEVEL_ID", "Кваліфікація", true},
                                 {"DISCIPLINE_ID", "Дисципліна", true},
                                 {"TEACHING_LOAD", "Навантаження на тиждень", false}});
  odsEmpPosition = make("odsEmpPosition", kPositionSQL, nullptr, nullptr, nullptr, nullptr);
  labelFields(odsEmpPosition, {{"POSITION_ID", "Посада", false},
                               {"QUANTITY", "Кількість окладів", false},
                               {"ACTUAL_FROM", "Актуально з", false},
                               {"POSITION_NAME", "Посада", false}});
  odsEmployeeState = make("odsEmployeeState", kStateSQL, kStateInsert, nullptr, nullptr,
                          "order by l1.actual_from desc");
  // A state added on the card may be changed or dropped before the save (the card allows it
  // only for such rows); what the server has is never changed.
  odsEmployeeState->AllowOperations =
      ora::TOracleDataSetEx::Operations(ora::TOracleDataSetEx::OpInsert |
                                        ora::TOracleDataSetEx::OpUpdate |
                                        ora::TOracleDataSetEx::OpDelete);
  labelFields(odsEmployeeState, {{"ACTUAL_FROM", "Дата від", true},
                                 {"EMPLOYEE_STATE_ID", "Стан", true},
                                 {"EMPLOYEE_ID", "", true},
                                 {"EMPLOYEE_STATE_NAME", "Стан", false},
                                 {"NOTE", "Коментар", false}});
  odsEmpEducDiscipline =
      make("odsEmpEducDiscipline", kEducDisciplineSQL, kEducDisciplineInsert,
           kEducDisciplineUpdate, kEducDisciplineDelete, "order by dd.discipline_name");
  labelFields(odsEmpEducDiscipline, {{"EMPLOYEE_ID", "", true},
                                     {"DISCIPLINE_ID", "Дисципліна", true},
                                     {"EMP_EDUC_DISCIPLINE_ID", "", true}});
  odsEmpDivision = make("odsEmpDivision", kDivisionSQL, kDivisionInsert, kDivisionUpdate,
                        kDivisionDelete, nullptr);
  odsEmpDivision->SetVariable("order_by",
                              QVariant::fromValue(ora::SqlFragment{"order by d.division_name"}));
  labelFields(odsEmpDivision, {{"DIVISION_ID", "Назва ГПД, гуртка, факультативу", true},
                               {"EMPLOYEE_ID", "Співробітник", true},
                               {"HOURS", "Навантаження на тиждень", true}});
  odsEmpAward = make("odsEmpAward", kAwardSQL, kAwardInsert, kAwardUpdate, kAwardDelete,
                     "order by dga.government_award_name");
  labelFields(odsEmpAward, {{"EMP_GOV_AWARD_ID", "", true},
                            {"EMPLOYEE_ID", "Співробітник", true},
                            {"GOVERNMENT_AWARD_ID", "Назва нагороди", true},
                            {"CERTIFICATE_NUMBER", "Номер свідоцтва", false},
                            {"AWARD_DATE", "Дата отримання", true}});
  odsPrivGroup = make("odsPrivGroup", kPrivGroupSQL, nullptr, nullptr, nullptr, nullptr);
  odsPrivileges = make("odsPrivileges", kPrivilegesSQL, nullptr, nullptr, nullptr, nullptr);
  // The privileges of one group at a time: the check list sets the group.
  odsPrivileges->DeclareVariable("emp_group_privilege_id", ora::VarType::Integer);
  odsEmpPrivileges = make("odsEmpPrivileges", kEmpPrivilegesSQL, kEmpPrivilegeInsert,
                          kEmpPrivilegeUpdate, kEmpPrivilegeDelete, nullptr);
  labelFields(odsEmpPrivileges,
              {{"EMPLOYEE_ID", "", true}, {"PRIVILEGE_ID", "Пільга", true}});
  odsAdvSalary = make("odsAdvSalary", kAdvSalarySQL, kAdvSalaryInsert, kAdvSalaryUpdate,
                      kAdvSalaryDelete, "order by adv_salary_type_name");
  labelFields(odsAdvSalary, {{"EMPLOYEE_ID", "", true},
                             {"ADV_SALARY_TYPE_ID", "", true},
                             {"ADV_SALARY_TYPE_NAME", "Тип надбавки", false},
                             {"RATE_RANGE", "Допустимий діапазон", false},
                             {"RATE", "Ставка, %", false},
                             {"NOTE", "Коментар", false}});
  odsDiscWithoutAbove = make("odsDiscWithoutAbove", kDiscWithoutAboveSQL, nullptr, nullptr,
                             nullptr, "order by dd.discipline_name");
  oqryDepHasFormMaster = new ora::TOracleQuery(session, this);
  oqryDepHasFormMaster->setObjectName("oqryDepHasFormMaster");
  oqryDepHasFormMaster->SQL = QStringList{kDepHasFormMasterSQL};
  oqryDepHasFormMaster->DeclareVariable("department_id", ora::VarType::String);

  // Required fields are checked before a post of the lists the user fills in row by row.
  for (ora::TOracleDataSetEx* ds :
       {odsDisciplineEmp, odsEmployeeState, odsEmpEducDiscipline, odsEmpDivision, odsEmpAward})
    ds->BeforePost = [](ora::TOracleDataSet* posted) { CheckRequiredFields(posted); };
}

TdmEmpAnketa::~TdmEmpAnketa() { CloseEmployeeDetails(); }

void TdmEmpAnketa::CloseEmployeeDetails() {
  for (ora::TOracleDataSetEx* ds : {odsEmpEducation, odsEmpPosition, odsDisciplineEmp,
                                    odsEmployeeState, odsEmpEducDiscipline, odsEmpDivision,
                                    odsEmpAward})
    ds->Close();
}

void TdmEmpAnketa::OpenEmployeeDetails(const QString& employeeId) {
  CloseEmployeeDetails();
  for (ora::TOracleDataSetEx* ds : {odsEmployeeState, odsEmpEducation, odsEmpPosition,
                                    odsDisciplineEmp, odsEmpEducDiscipline, odsEmpDivision,
                                    odsEmpAward}) {
    ds->SetVariable("employee_id", employeeId);
    ds->Open();
  }
}

QList<ora::TOracleDataSetEx*> TdmEmpAnketa::DetailLists() const {
  return {odsEmpEducation,      odsDisciplineEmp, odsEmployeeState,
          odsEmpEducDiscipline, odsEmpDivision,   odsEmpAward,
          odsAdvSalary,         odsEmpPrivileges};
}

bool TdmEmpAnketa::AcceptLoadText(const QString& text) {
  bool ok = false;
  double value = QLocale(QLocale::Ukrainian).toDouble(text.trimmed(), &ok);
  if (!ok) value = text.trimmed().toDouble(&ok);
  if (ok && value >= 0.5 && value <= 99.5) return true;
  klarn::MessageDlg("Значення навантаження повинно бути в інтервалі від 0,5 до 99,5",
                    klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace staff
