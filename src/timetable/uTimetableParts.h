// The timetable's part of the program: the openers of its windows for the main menu. main()
// registers it once.
#pragma once

namespace timetable {

void RegisterTimetableParts();

} // namespace timetable
