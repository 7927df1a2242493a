// How a window of the weekly timetable reads and writes its lessons: the statements of the week data
// set (pck_edit_schedule's schedule_insert, schedule_update, schedule_delete, each with the
// lesson's row version) and their binding from the cell being saved, and the read of the
// versions of a version's lessons.
#pragma once

#include <QString>

namespace ora {
class TField;
} // namespace ora

namespace timetable {

class TfrmTimetableParent;

// Sets the texts of the window's write statements and of its read of the lessons' versions
// (bound :VERSION_SCHEDULE_ID).
void SetWeeklyLessonStatements(TfrmTimetableParent* window);
void SetWeeklyLessonVersion(TfrmTimetableParent* window, const QString& versionId);
// The pupils of the version's individual lessons (odsIndividualLesson, bound :SCH_CATALOG_ID).
void SetWeeklyIndividualLessons(TfrmTimetableParent* window);
// After the base's binding. A new individual lesson (SA "2") is saved under the key its pupil
// row was given (the cell's C, then emptied), without cabinet or class; any other lesson under
// a new key. The saved cell carries the key in S.
void PrepareWeeklyInsert(TfrmTimetableParent* window, const QString& versionId, int week);
void PrepareWeeklyUpdate(TfrmTimetableParent* window, ora::TField* field, int week);
void PrepareWeeklyDelete(TfrmTimetableParent* window);
// The pupils who have an individual lesson at the active cell's time in any row, but the pupil
// of the lesson being edited (key; empty for a new one): "id,id,...", empty while the
// individual lessons are closed or empty.
QString WeeklyIndividualLessonPupils(TfrmTimetableParent* window, const QString& key);

} // namespace timetable
