// The windows of what automatic timetabling starts from, as the main menu opens them: the
// classes with their preferences ("Навчальні класи"), the cabinets of the disciplines
// ("Кабінети-дисципліни") and the teachers of the groups' disciplines ("Навчальні
// групи-вчителі-дисципліни").
#pragma once

namespace timetable {

void RegisterTimetableInputParts();

} // namespace timetable
