// The school structure's part of the program: the openers of its windows for the main menu.
// main() registers it once.
#pragma once

namespace school {

void RegisterSchoolParts();

} // namespace school
