#include "uWeeklyLessonWrites.h"

#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "fTimetableParent.h"
#include "uParserSQLResult.h"
#include "uRecordKey.h"
#include "uTimeTableSQLGenerator.h"
#include "cExceptions.h"

#include <QScopeGuard>

namespace timetable {

namespace {

void bind(ora::TOracleQuery* query, const char* name, const QVariant& value,
          ora::VarType type = ora::VarType::String) {
  const QString variable = QString::fromLatin1(name);
  if (query->VariableIndex(variable) < 0) query->DeclareVariable(variable, type);
  query->SetVariable(variable, value);
}

QVariant part(TParserSQLResult* parser, const char* code) {
  const QString text = parser->GetPart(QString::fromLatin1(code));
  return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant number(TParserSQLResult* parser, const char* code) {
  bool ok = false;
  const int value = parser->GetPart(QString::fromLatin1(code)).toInt(&ok);
  return ok ? QVariant(value) : QVariant();
}

} // namespace

void SetWeeklyLessonStatements(TfrmTimetableParent* window) {
  window->oqryInsertAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.schedule_insert(i_schedule_id => :schedule_id,"
      " i_lesson_number_id => :lesson_number_id, i_cabinet_id => :cabinet_id,"
      " i_discipline_id => :discipline_id, i_subdiscipline_id => :sub_discipline_id,"
      " i_week_schedule_id => :week_schedule_id, i_employee_id => :employee_id,"
      " i_day_id => :day_id, i_study_group_id => :study_group_id,"
      " i_schedules_catalog_id => :schedules_catalog_id, o_row_version => :row_version); end;"};
  window->oqryUpdateAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.schedule_update(i_schedule_id => :schedule_id,"
      " i_lesson_number_id => :lesson_number_id, i_cabinet_id => :cabinet_id,"
      " i_discipline_id => :discipline_id, i_subdiscipline_id => :sub_discipline_id,"
      " i_week_schedule_id => :week_schedule_id, i_employee_id => :employee_id,"
      " i_day_id => :day_id, i_study_group_id => :study_group_id,"
      " i_row_version => :old_row_version, o_row_version => :row_version); end;"};
  window->oqryDeleteAllWeek->SQL = QStringList{
      "begin pck_edit_schedule.schedule_delete(i_schedule_id => :schedule_id,"
      " i_row_version => :old_row_version); end;"};
  for (ora::TOracleQuery* query : {window->oqryInsertAllWeek, window->oqryUpdateAllWeek}) {
    bind(query, "ROW_VERSION", QVariant());
    bind(query, "DISCIPLINE_ID", QVariant(), ora::VarType::Integer);
    bind(query, "SUB_DISCIPLINE_ID", QVariant(), ora::VarType::Integer);
    bind(query, "WEEK_SCHEDULE_ID", QVariant(), ora::VarType::Integer);
    bind(query, "DAY_ID", QVariant(), ora::VarType::Integer);
    bind(query, "LESSON_NUMBER_ID", QVariant(), ora::VarType::Integer);
  }
  for (ora::TOracleQuery* query : {window->oqryUpdateAllWeek, window->oqryDeleteAllWeek})
    bind(query, "OLD_ROW_VERSION", QVariant());
  window->oqryLessonVersions->SQL = QStringList{
      "select s.schedule_id as id, s.xmin::text as row_version from schedule s"
      " where s.schedules_catalog_id = :version_schedule_id"};
}

void SetWeeklyLessonVersion(TfrmTimetableParent* window, const QString& versionId) {
  bind(window->oqryLessonVersions, "VERSION_SCHEDULE_ID", versionId);
}

void SetWeeklyIndividualLessons(TfrmTimetableParent* window) {
  ora::TOracleDataSetEx* lessons = window->odsIndividualLesson;
  lessons->Close();
  lessons->SQL = QStringList{
      "select il.sch_individual_lesson_id as individual_lesson_id, il.lesson_id, il.pupil_id,"
      " concat(p.last_name, ' ', substr(p.first_name, 1, 1), '.',"
      "        substr(p.middle_name, 1, 1), '.') as pupil_pib, -1 as is_load,"
      " il.xmin::text as row_version"
      " from schedule sch"
      " join sch_individual_lesson il on il.lesson_id = sch.schedule_id"
      " join pupil p on p.pupil_id = il.pupil_id"
      " where sch.schedules_catalog_id = :sch_catalog_id"};
  lessons->DeleteVariables();
  lessons->DeclareVariable("SCH_CATALOG_ID", ora::VarType::String);
}

void PrepareWeeklyInsert(TfrmTimetableParent* window, const QString& versionId, int week) {
  ora::TOracleQuery* query = window->oqryInsertAllWeek;
  TParserSQLResult* parser = window->Parser();
  QString& saving = window->SavingCell();
  parser->SetCell(saving);
  QString key;
  if (window->IsIndividualLesson(saving)) {
    parser->SetCell(saving);
    key = parser->GetPart("C");
    bind(query, "CABINET_ID", QVariant());
    bind(query, "STUDY_GROUP_ID", QVariant());
    saving = parser->SetPart("C", saving, 0, QString());
  } else {
    key = tavn::GenerateRecordKey();
    bind(query, "CABINET_ID", part(parser, "C"));
    bind(query, "STUDY_GROUP_ID", part(parser, "SG"));
  }
  parser->SetCell(saving);
  bind(query, "DISCIPLINE_ID", number(parser, "DC"), ora::VarType::Integer);
  bind(query, "EMPLOYEE_ID", part(parser, "E"));
  bind(query, "SUB_DISCIPLINE_ID", number(parser, "SD"), ora::VarType::Integer);
  bind(query, "SCHEDULE_ID", key);
  bind(query, "SCHEDULES_CATALOG_ID", versionId);
  bind(query, "WEEK_SCHEDULE_ID", week + 1, ora::VarType::Integer);
  saving = parser->SetPart("S", saving, 0, key);
}

void PrepareWeeklyUpdate(TfrmTimetableParent* window, ora::TField* field, int week) {
  ora::TOracleQuery* query = window->oqryUpdateAllWeek;
  TParserSQLResult* parser = window->Parser();
  parser->SetCell(window->SavingCell());
  bind(query, "CABINET_ID", part(parser, "C"));
  bind(query, "STUDY_GROUP_ID", part(parser, "SG"));
  bind(query, "EMPLOYEE_ID", part(parser, "E"));
  bind(query, "DISCIPLINE_ID", number(parser, "DC"), ora::VarType::Integer);
  bind(query, "SUB_DISCIPLINE_ID", number(parser, "SD"), ora::VarType::Integer);
  bind(query, "SCHEDULE_ID", parser->GetPart("S"));
  bind(query, "DAY_ID", DayOfLessonField(field->FieldName), ora::VarType::Integer);
  bind(query, "WEEK_SCHEDULE_ID", week + 1, ora::VarType::Integer);
}

void PrepareWeeklyDelete(TfrmTimetableParent* window) {
  TParserSQLResult* parser = window->Parser();
  parser->SetCell(window->SavingCell());
  bind(window->oqryDeleteAllWeek, "SCHEDULE_ID", parser->GetPart("S"));
}

QString WeeklyIndividualLessonPupils(TfrmTimetableParent* window, const QString& key) {
  ora::TOracleDataSet* lessons = window->odsIndividualLesson;
  if (!lessons->Active() || lessons->IsEmpty()) return QString();
  // The lesson being edited by its key: the current pupil row may be any other.
  const QString own =
      key.isEmpty() ? QString() : lessons->Lookup("LESSON_ID", {key}, "PUPIL_ID").toString();
  const QString field = window->ActiveFieldName();
  if (field.isEmpty())
    throw EUkrException(QStringLiteral("Внутрішня помилка: не визначено поле активної комірки"));
  TParserSQLResult* parser = window->Parser();
  ora::TOracleDataSet* week = window->odsAllWeek;
  QStringList pupils;
  ora::TOracleDataSet::ControlsGuard guard(week);
  const bool filtered = week->Filtered();
  const auto bookmark = week->IsEmpty() ? 0 : week->GetBookmark();
  week->SetFiltered(false);
  const auto restore = qScopeGuard([&] {
    week->SetFiltered(filtered);
    if (bookmark && week->BookmarkValid(bookmark)) week->GotoBookmark(bookmark);
  });
  for (week->First(); !week->Eof(); week->Next()) {
    const ora::TField* cell = week->FindField(field);
    if (!cell) continue;
    for (const QString& lesson : TParserSQLResult::SplitLessons(cell->AsString())) {
      if (!window->IsIndividualLesson(lesson)) continue;
      parser->SetCell(lesson);
      const QString lessonKey = parser->GetPart("S").isEmpty() ? parser->GetPart("C")
                                                               : parser->GetPart("S");
      const QVariant pupil =
          lessonKey.isEmpty() ? QVariant() : lessons->Lookup("LESSON_ID", {lessonKey}, "PUPIL_ID");
      if (pupil.isNull())
        throw EUkrException(
            QStringLiteral("Внутрішня помилка: індивідуальний урок без запису про учня"));
      if (!pupil.toString().isEmpty() && pupil.toString() != own) pupils << pupil.toString();
    }
  }
  return pupils.join(',');
}

} // namespace timetable
