// The staff records' part of the program: the openers of their windows for the main menu, the
// check protocols and the account editor. main() registers it once.
#pragma once

namespace staff {

void RegisterStaffParts();

} // namespace staff
