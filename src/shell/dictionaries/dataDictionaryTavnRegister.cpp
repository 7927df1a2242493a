#include "cDictionary.h"
#include "dataDictionaryTavn.h"

// The product's dictionaries: name, caption, kind of id, id and text fields, and the dataset of
// the dictionary module that reads them. Every registration has no order field and no flags,
// but "DIVISION_SHORT", whose list starts with an empty item.

namespace shell {

namespace {

struct TRegistration {
  const char* name;
  const char* title;
  int idType;
  const char* idField;
  const char* nameField;
  const char* dataSet;
  bool addEmptyItem;
};

// clang-format off
const TRegistration kRegistrations[] = {
      {"ORDER_TYPE", "Типи наказів", dict::kRecordKeys, "ORDER_TYPE_ID", "ORDER_TYPE_NAME", "odsOrderType", false},
      {"ORDER_TYPE_EDITOR", "Типи наказів", dict::kRecordKeys, "ORDER_TYPE_ID", "ORDER_TYPE_NAME", "odsOrderTypeEditor", false},
      {"ORDER_STATE", "Стани наказів", dict::kIntegerIds, "ORDER_STATE_ID", "ORDER_STATE_NAME", "odsOrderState", false},
      {"ORDER_POSITION_OPERATION", "Дії над наказами", dict::kIntegerIds, "ORDER_POSITION_OPERATION_ID", "ORDER_POSITION_OPERATION_NAME", "odsOrderPositionOperation", false},
      {"ORDER_PARAGRAPH", "Параграфи наказів", dict::kIntegerIds, "ORDER_PARAGRAPH_ID", "ORDER_PARAGRAPH_NAME", "odsOrderParagraph", false},
      {"ORDER_PARAMETER", "Параметри наказів", dict::kIntegerIds, "ORDER_PARAMETER_ID", "ORDER_PARAMETER_NAME", "odsOrderParameter", false},
      {"DEPARTMENT", "Навчальні класи", dict::kRecordKeys, "DEPARTMENT_ID", "DEPARTMENT_NAME", "odsDepartment", false},
      {"DIVISION", "ГПД, гуртки, факультативи", dict::kRecordKeys, "DIVISION_ID", "DIVISION_NAME", "odsDivision", false},
      {"DIVISION_SHORT", "ГПД, гуртки, факультативи коротко", dict::kRecordKeys, "DIVISION_ID", "DIVISION_SHORT_NAME", "odsDivision", true},
      {"COUNTRY", "Громадянство", dict::kIntegerIds, "COUNTRY_ID", "COUNTRY_NAME", "odsCountry", false},
      {"COUNTRY_EDITOR", "Громадянство", dict::kIntegerIds, "COUNTRY_ID", "COUNTRY_NAME", "odsCountryEditor", false},
      {"SEX", "Стать", dict::kIntegerIds, "SEX_ID", "SEX_NAME", "odsSex", false},
      {"QUALIFICATION_LEVEL", "Кваліфікаційні категорії", dict::kIntegerIds, "QUALIFICATION_LEVEL_ID", "QUALIFICATION_LEVEL_NAME", "odsQualificationLevel", false},
      {"QUALIFICATION_LEVEL_EDITOR", "Кваліфікаційні категорії", dict::kIntegerIds, "QUALIFICATION_LEVEL_ID", "QUALIFICATION_LEVEL_NAME", "odsQualificationLevelEditor", false},
      {"ACADEMIC_STATUS", "Звання викладачів", dict::kIntegerIds, "ACADEMIC_STATUS_ID", "ACADEMIC_STATUS_NAME", "odsAcademicStatus", false},
      {"ACADEMIC_STATUS_EDITOR", "Звання викладачів", dict::kIntegerIds, "ACADEMIC_STATUS_ID", "ACADEMIC_STATUS_NAME", "odsAcademicStatusEditor", false},
      {"GOVERNMENT_AWARD", "Державні нагороди", dict::kIntegerIds, "GOVERNMENT_AWARD_ID", "GOVERNMENT_AWARD_NAME", "odsGovernmentAward", false},
      {"GOVERNMENT_AWARD_EDITOR", "Державні нагороди", dict::kIntegerIds, "GOVERNMENT_AWARD_ID", "GOVERNMENT_AWARD_NAME", "odsGovernmentAwardEditor", false},
      {"GOVERNMENT_AWARD_TYPE", "Типи нагород", dict::kIntegerIds, "GOVERNMENT_AWARD_TYPE_ID", "GOVERNMENT_AWARD_TYPE_NAME", "odsGovernmentAwardType", false},
      {"GOVERNMENT_AWARD_TYPE_EDITOR", "Типи нагород", dict::kIntegerIds, "GOVERNMENT_AWARD_TYPE_ID", "GOVERNMENT_AWARD_TYPE_NAME", "odsGovernmentAwardTypeEditor", false},
      {"DEGREE", "Вчені ступені", dict::kIntegerIds, "DEGREE_ID", "DEGREE_NAME", "odsDegree", false},
      {"DEGREE_EDITOR", "Вчені ступені", dict::kIntegerIds, "DEGREE_ID", "DEGREE_NAME", "odsDegreeEdit", false},
      {"DIVISION_TYPE", "Типи ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_TYPE_ID", "DIVISION_TYPE_NAME", "odsDivisionType", false},
      {"DIVISION_TYPE_EDITOR", "Типи ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_TYPE_ID", "DIVISION_TYPE_NAME", "odsDivisionTypeEditor", false},
      {"DIVISION_DIRECTION", "Направленість ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_DIRECTION_ID", "DIVISION_DIRECTION_NAME", "odsDivisionDirection", false},
      {"DIVISION_DIRECTION_EDITOR", "Направленість ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_DIRECTION_ID", "DIVISION_DIRECTION_NAME", "odsDivisionDirectionEditor", false},
      {"DIVISION_PROFILE", "Профілі ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_PROFILE_ID", "DIVISION_PROFILE_NAME", "odsDivisionProfile", false},
      {"DIVISION_PROFILE_EDITOR", "Профілі ГПД, гуртків, факультативів", dict::kIntegerIds, "DIVISION_PROFILE_ID", "DIVISION_PROFILE_NAME", "odsDivisionProfileEditor", false},
      {"PAYMENT_TYPE", "Типи оплати", dict::kIntegerIds, "PAYMENT_TYPE_ID", "PAYMENT_TYPE_NAME", "odsPayment_type", false},
      {"PAYMENT_TYPE_EDITOR", "Типи оплати", dict::kIntegerIds, "PAYMENT_TYPE_ID", "PAYMENT_TYPE_NAME", "odsPaymentTypeEditor", false},
      {"EMPLOYEE_STATE", "Стани співробітників", dict::kIntegerIds, "EMPLOYEE_STATE_ID", "EMPLOYEE_STATE_NAME", "odsEmployeeState", false},
      {"EMPLOYEE_STATE_EDITOR", "Стани співробітників", dict::kIntegerIds, "EMPLOYEE_STATE_ID", "EMPLOYEE_STATE_NAME", "odsEmployeeStateEditor", false},
      {"EMPLOYEE_TYPE", "Типи співробітників", dict::kIntegerIds, "EMPLOYEE_TYPE_ID", "EMPLOYEE_TYPE_NAME", "odsEmployeeType", false},
      {"EMPLOYEE_TYPE_EDITOR", "Типи співробітників", dict::kIntegerIds, "EMPLOYEE_TYPE_ID", "EMPLOYEE_TYPE_NAME", "odsEmployeeTypeEditor", false},
      {"PENSION", "Пенсійний вік", dict::kIntegerIds, "PENSION_ID", "PENSION_NAME", "odsPension", false},
      {"METHODICAL_UNION", "Методичні об'єднання", dict::kIntegerIds, "METHODICAL_UNION_ID", "METHODICAL_UNION_NAME", "odsMethodicalUnion", false},
      {"METHODICAL_UNION_EDITOR", "Методичні об'єднання", dict::kIntegerIds, "METHODICAL_UNION_ID", "METHODICAL_UNION_NAME", "odsMethodicalUnionEditor", false},
      {"EDUCATION_TYPE", "Типи освіти", dict::kIntegerIds, "EDUCATION_TYPE_ID", "EDUCATION_TYPE_NAME", "odsEducationType", false},
      {"EDUCATION_TYPE_EDITOR", "Типи освіти", dict::kIntegerIds, "EDUCATION_TYPE_ID", "EDUCATION_TYPE_NAME", "odsEducationTypeEditor", false},
      {"POSITION", "Посади", dict::kIntegerIds, "POSITION_ID", "POSITION_NAME", "odsPosition", false},
      {"POSITION_EDITOR", "Посади", dict::kIntegerIds, "POSITION_ID", "POSITION_NAME", "odsPositionEditor", false},
      {"POSITION_SHORT", "Посади коротко", dict::kIntegerIds, "POSITION_ID", "POSITION_SHORT_NAME", "odsPosition", false},
      {"DISCIPLINE", "Дисципліни", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_NAME", "odsDiscipline", false},
      {"DISCIPLINE_EDITOR", "Дисципліни", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_NAME", "odsDisciplineEditor", false},
      {"DISCIPLINE_SHORT", "Дисципліни коротко", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_SHORT_NAME", "odsDiscipline", false},
      {"LANGUAGE", "Мови", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_NAME", "odsLanguage", false},
      {"SPECIALITY", "Спеціальності", dict::kRecordKeys, "SPECIALITY_ID", "SPECIALITY_NAME", "odsSpeciality", false},
      {"SPECIALITY_EDITOR", "Спеціальності", dict::kRecordKeys, "SPECIALITY_ID", "SPECIALITY_NAME", "odsSpecialityEditor", false},
      {"CUSTOM_SPECIALITY", "Інші спеціальності", dict::kRecordKeys, "CUSTOM_SPECIALITY_ID", "CUSTOM_SPECIALITY_NAME", "odsCustomSpeciality", false},
      {"CUSTOM_SPECIALITY_EDITOR", "Інші спеціальності", dict::kRecordKeys, "CUSTOM_SPECIALITY_ID", "CUSTOM_SPECIALITY_NAME", "odsCustomSpecialityEditor", false},
      {"CUSTOM_VNZ", "Інші ВНЗи", dict::kRecordKeys, "CUSTOM_VNZ_ID", "CUSTOM_VNZ_NAME", "odsCustomVNZ", false},
      {"CUSTOM_VNZ_EDITOR", "Інші ВНЗи", dict::kRecordKeys, "CUSTOM_VNZ_ID", "CUSTOM_VNZ_NAME", "odsCustomVNZEditor", false},
      {"CABINET", "Кабінети", dict::kRecordKeys, "CABINET_ID", "CABINET_NAME", "odsCabinet", false},
      {"CABINET_EDITOR", "Кабінети", dict::kRecordKeys, "CABINET_ID", "CABINET_NAME", "odsCabinetEditor", false},
      {"FLOOR_EDITOR", "Поверхи", dict::kRecordKeys, "FLOOR_ID", "FLOOR_NAME", "odsFloorEditor", false},
      {"BUILDING_FLOOR_EDITOR", "Поверхи будівель", dict::kRecordKeys, "FLOOR_ID", "BUILDING_ID", "odsBuildingFloorEditor", false},
      {"BUILDING_EDITOR", "Будівлі", dict::kRecordKeys, "BUILDING_ID", "BUILDING_NAME", "odsBuildingEditor", false},
      {"CABINET_SPECIALIZATION", "Спеціалізіції кабінетів", dict::kIntegerIds, "CABINET_SPEC_ID", "CABINET_SPEC_NAME", "odsCabinetSpec", false},
      {"CABINET_SPECIALIZATION_EDITOR", "Спеціалізіції кабінетів", dict::kIntegerIds, "CABINET_SPEC_ID", "CABINET_SPEC_NAME", "odsCabinetSpecEditor", false},
      {"PARALLEL", "Паралелі", dict::kIntegerIds, "PARALLEL_ID", "PARALLEL_NAME", "odsParallel", false},
      {"PARALLEL_EDITOR", "Паралелі", dict::kIntegerIds, "PARALLEL_ID", "PARALLEL_NAME", "odsParallelEditor", false},
      {"FOREIGN_LANG", "Іноземні мови", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_NAME", "odsForeignLang", false},
      {"POSITION_JOB_EDITOR", "Посади родичів", dict::kRecordKeys, "POSITION_JOB_ID", "POSITION_NAME", "odsPositionJobEditor", false},
      {"COMPETITION", "Позашкільні заходи", dict::kIntegerIds, "COMPETITION_ID", "COMPETITION_NAME", "odsCompetition", false},
      {"TEST_RATE", "Оцінки учнів", dict::kIntegerIds, "TEST_RATE_ID", "TEST_RATE_SHORT_NAME", "odsTestRate", false},
      {"EDUC_COMMISSION", "Педагогічні ради", dict::kRecordKeys, "EDUC_COMMISSION_ID", "EDUC_COMMISSION_NAME", "odsEducCommission", false},
      {"EDUC_COMMISSION_YEAR", "Педагогічні ради", dict::kRecordKeys, "EDUC_COMMISSION_ID", "EDUC_COMMISSION_NAME_YEAR", "odsEducCommissionYear", false},
      {"PLACE_TYPE", "Типи населених пунктів", dict::kIntegerIds, "PLACE_TYPE_ID", "PLACE_TYPE_NAME", "odsPlaceType", false},
      {"PLACE_TYPE_EDITOR", "Типи населених пунктів", dict::kIntegerIds, "PLACE_TYPE_ID", "PLACE_TYPE_NAME", "odsPlaceTypeEditor", false},
      {"PUPIL_TRANSFER_TYPE", "Типи переводу учнів", dict::kIntegerIds, "PUP_TRANSFER_TYPE_ID", "PUP_TRANSFER_TYPE_NAME", "odsPupilTransferType", false},
      {"PUPIL_STATE", "Стани учнів", dict::kIntegerIds, "PUPIL_STATE_ID", "PUPIL_STATE_NAME", "odsPupilState", false},
      {"PUPIL_STATE_EDITOR", "Стани учнів", dict::kIntegerIds, "PUPIL_STATE_ID", "PUPIL_STATE_NAME", "odsPupilStateEditor", false},
      {"EDUCATIONAL_LANGUAGE", "Мови викладання", dict::kIntegerIds, "EDUCATIONAL_LANGUAGE_ID", "EDUCATIONAL_LANGUAGE_NAME", "odsEducationalLang", false},
      {"EDUCATIONAL_LANGUAGE_EDITOR", "Мови викладання", dict::kIntegerIds, "EDUCATIONAL_LANGUAGE_ID", "EDUCATIONAL_LANGUAGE_NAME", "odsEducationalLangEditor", false},
      {"STUDY_CLASS_TYPE", "Типи навчальних класів", dict::kIntegerIds, "STUDY_CLASS_TYPE_ID", "STUDY_CLASS_TYPE_NAME", "odsStudyClassType", false},
      {"STUDY_CLASS_TYPE_EDITOR", "Типи навчальних класів", dict::kIntegerIds, "STUDY_CLASS_TYPE_ID", "STUDY_CLASS_TYPE_NAME", "odsStudyClassTypeEditor", false},
      {"PARENT_TYPE", "Типи родичів", dict::kIntegerIds, "PARENT_TYPE_ID", "PARENT_TYPE_NAME", "odsParentType", false},
      {"PARENT_TYPE_EDITOR", "Типи родичів", dict::kIntegerIds, "PARENT_TYPE_ID", "PARENT_TYPE_NAME", "odsParentTypeEditor", false},
      {"CLASS_PROFILE", "Профілі навчальних класів", dict::kIntegerIds, "STUDY_CLASS_PROFILE_ID", "STUDY_CLASS_PROFILE_NAME", "odsClassProfile", false},
      {"CLASS_PROFILE_EDITOR", "Профілі навчальних класів", dict::kIntegerIds, "STUDY_CLASS_PROFILE_ID", "STUDY_CLASS_PROFILE_NAME", "odsClassProfileEditor", false},
      {"EDUC_COMMISSION_EDITOR", "Педагогічні ради", dict::kRecordKeys, "EDUC_COMMISSION_ID", "EDUC_COMMISSION_NAME", "odsEducCommissionEditor", false},
      {"STUDY_YEAR", "Навчальні роки", dict::kIntegerIds, "STUDY_YEAR_ID", "STUDY_YEAR_NAME", "odsStudyYear", false},
      {"STUDY_YEAR_EDITOR", "Навчальні роки", dict::kIntegerIds, "STUDY_YEAR_ID", "STUDY_YEAR_NAME", "odsStudyYearEditor", false},
      {"FORWARD_EMPLOYMENT", "Працевлаштування випускників", dict::kIntegerIds, "FORWARD_EMPLOYMENT_ID", "FORWARD_EMPLOYMENT_NAME", "odsForwEmpEditor", false},
      {"FORWARD_EMPLOYMENT_11", "Працевлаштування випускників", dict::kIntegerIds, "FORWARD_EMPLOYMENT_ID", "FORWARD_EMPLOYMENT_NAME", "odsForwEmp_11", false},
      {"FORWARD_EMPLOYMENT_9", "Працевлаштування випускників", dict::kIntegerIds, "FORWARD_EMPLOYMENT_ID", "FORWARD_EMPLOYMENT_NAME", "odsForwEmp_9", false},
      {"ORG_ATTESTATION", "Заклади атестації", dict::kRecordKeys, "ORG_ATTESTATION_ID", "ORG_ATTESTATION_NAME", "odsOrgAttestation", false},
      {"ORG_ATTESTATION_EDITOR", "Заклади атестації", dict::kRecordKeys, "ORG_ATTESTATION_ID", "ORG_ATTESTATION_NAME", "odsOrgAttestationEditor", false},
      {"ATTESTATION_TYPE", "Типи атестації", dict::kIntegerIds, "ATTESTATION_TYPE_ID", "ATTESTATION_TYPE_NAME", "odsAttestationType", false},
      {"ATTESTATION_TYPE_EDITOR", "Типи атестації", dict::kIntegerIds, "ATTESTATION_TYPE_ID", "ATTESTATION_TYPE_NAME", "odsAttestationTypeEditor", false},
      {"ORG_RETRAINING", "Заклади перепідготовки", dict::kRecordKeys, "ORG_RETRAINING_ID", "ORG_RETRAINING_NAME", "odsOrgRetraining", false},
      {"ORG_RETRAINING_EDITOR", "Заклади перепіготовки", dict::kRecordKeys, "ORG_RETRAINING_ID", "ORG_RETRAINING_NAME", "odsOrgRetrainingEditor", false},
      {"ATT_COURSE", "Курси", dict::kRecordKeys, "ATT_COURSE_ID", "ATT_COURSE_NAME", "odsAttCourse", false},
      {"ATT_COURSE_EDITOR", "Курси", dict::kRecordKeys, "ATT_COURSE_ID", "ATT_COURSE_NAME", "odsAttCourseEditor", false},
      {"LESSON_SESSION", "Зміни", dict::kIntegerIds, "LESSON_SESSION_ID", "LESSON_SESSION_NAME", "odsLessonSession", false},
      {"LESSON_SESSION_CLASS", "Зміни в класах", dict::kIntegerIds, "LESSON_SESSION_ID", "LESSON_SESSION_NAME", "odsLessonSessionClass", false},
      {"JOB_MODE", "Режими роботи", dict::kIntegerIds, "JOB_MODE_ID", "JOB_MODE_NAME", "odsJobMode", false},
      {"WEEK_SCHEDULE", "Типи тижнів", dict::kIntegerIds, "WEEK_SCHEDULE_ID", "WEEK_SCHEDULE_NAME", "odsWeekSchedule", false},
      {"ALL_DISCIPLINE", "Усі дисципліни", dict::kIntegerIds, "DISCIPLINE_ID", "DISCIPLINE_NAME", "odsDisciplineNotUsed", false},
      {"WEEK_EDITOR", "Тижні", dict::kIntegerIds, "WEEK_ID", "BEGIN_DATE", "odsWeekEditor", false},
      {"EMPLOYEE_PIB", "Викладачі", dict::kRecordKeys, "EMPLOYEE_ID", "FULL_NAME", "odsEmployeePIB", false},
      {"SUBST_ACTION", "Заміни", dict::kIntegerIds, "SUBST_ACTION_ID", "SUBST_ACTION_NAME", "odsSubstAction", false},
      {"STUDY_GROUP", "Навчальні групи", dict::kRecordKeys, "STUDY_GROUP_ID", "STUDY_GROUP_NAME", "odsStudyGroup", false},
      {"DIVIDE_TYPE_LANG", "Типи поділу на групи, по мовам", dict::kRecordKeys, "DIVIDE_TYPE_ID", "DIVIDE_NAME", "odsDivideTypeLanguages", false},
      {"DIVIDE_TYPE", "Типи поділу на групи", dict::kRecordKeys, "DIVIDE_TYPE_ID", "DIVIDE_TYPE_NAME", "odsDivideType", false},
      {"DIVIDE_TYPE_EDITOR", "Типи поділу на групи", dict::kRecordKeys, "DIVIDE_TYPE_ID", "DIVIDE_NAME", "odsDivideTypeEditor", false},
      {"SEMESTER", "Семестри", dict::kIntegerIds, "SEMESTER_ID", "SEMESTER_NAME", "odsSemester", false},
      {"EMP_GROUP_PRIVILEGE_EDITOR", "Групи пільг співробітників", dict::kIntegerIds, "EMP_GROUP_PRIVILEGE_ID", "EMP_GROUP_PRIVILEGE_NAME", "odsPrivilegeByGroupsEmpEditor", false},
      {"EMP_PRIVILEGE_EDITOR", "Пільги співробітників", dict::kIntegerIds, "EMP_PRIVILEGE_ID", "EMP_PRIVILEGE_NAME", "odsPrivilegeEmpEditor", false},
      {"PUP_GROUP_PRIVILEGE_EDITOR", "Групи пільг учнів", dict::kIntegerIds, "PUP_GROUP_PRIVILEGE_ID", "PUP_GROUP_PRIVILEGE_NAME", "odsPrivilegeByGroupsPupEditor", false},
      {"PUP_PRIVILEGE_EDITOR", "Пільги учнів", dict::kIntegerIds, "PUP_PRIVILEGE_ID", "PUP_PRIVILEGE_NAME", "odsPrivilegePupEditor", false},
      {"PUP_PRIVELEGE_TYPE_EDITOR", "Типи груп пільг учнів", dict::kIntegerIds, "PUP_PRIVILEGE_TYPE_ID", "PUP_PRIVILEGE_TYPE_NAME", "odsPrivilegePupTypeEditor", false},
      {"STREET", "Вулиця", dict::kRecordKeys, "STREET_ID", "STREET_NAME", "odsStreet", false},
      {"STREET_EDITOR", "Вулиця", dict::kRecordKeys, "STREET_ID", "STREET_NAME", "odsStreetEditor", false},
      {"WHY_NOT_STUDY", "Причини невідвідування", dict::kRecordKeys, "WHY_NOT_STUDY_ID", "WHY_NOT_STUDY_NAME", "odsWhyNotStudy", false},
      {"NEAR_SCHOOL", "Сусідні школи", dict::kIntegerIds, "SCHOOL_ID", "SCHOOL_NAME", "odsNearSchool", false},
      {"NEAR_SCHOOL_EDITOR", "Сусідні школи", dict::kIntegerIds, "MC_NEAR_SCHOOL_ID", "PSEVDO", "odsNearSchoolEditor", false},
      {"DISTRICT", "Райони", dict::kIntegerIds, "DISTRICT_ID", "DISTRICT_NAME", "odsDistrict", false},
      {"PARENT_SEX", "Статі родичів", dict::kIntegerIds, "PARENT_TYPE_ID", "SEX_ID", "odsDictParentType", false},
      {"ADV_SALARY_TYPE_EDITOR", "Надбавки співробітників", dict::kIntegerIds, "ADV_SALARY_TYPE_NAME", "ADV_SALARY_TYPE_ID", "odsAdvSalaryTypeEditor", false},
      {"ORDER_PARAGRAPH_TYPE", "Типи параграфів наказу", dict::kIntegerIds, "PARAGRAPH_TYPE_ID", "PARAGRAPH_TYPE_NAME", "odsOrderParagraphType", false},
      {"OWNERSHIP_TYPE", "Тип власності", dict::kIntegerIds, "OWNERSHIP_TYPE_ID", "OWNERSHIP_TYPE_NAME", "odsOwnershipType", false},
      {"SCHOOL_KIND", "Тип закладу", dict::kIntegerIds, "SCHOOL_KIND_ID", "SCHOOL_KIND_NAME", "odsSchoolKind", false},
      {"ACCREDITATION_LEVEL", "Рівень акредитації", dict::kIntegerIds, "ACCREDITATION_LEVEL_ID", "ACCREDITATION_LEVEL_NAME", "odsAccreditationLevel", false},
      {"MEGADISCIPLINE", "Дисципліни звіту 83-РВК", dict::kIntegerIds, "ALIAS", "INDEX_ID", "odsMegadiscipline", false},
      {"DISCIPLINE_MEGADISCIPLINE", "Групування дисциплін для 83-РВК", dict::kIntegerIds, "DISCIPLINE_NAME", "DISCIPLINE_ID", "odsDisciplineMegadisciplineEditor", false},
};
// clang-format on

} // namespace

void RegisterDictionariesTavn(dict::TDictionaryList& list, TdmDictionaryTavn* module) {
  for (const TRegistration& r : kRegistrations)
    list.AddDictionary(QString::fromUtf8(r.title), QString::fromUtf8(r.name),
                       module ? module->DataSetByName(QString::fromUtf8(r.dataSet)) : nullptr,
                       QString::fromUtf8(r.nameField), QString::fromUtf8(r.idField), QString(),
                       r.idType, false, r.addEmptyItem, 0);
}

} // namespace shell
