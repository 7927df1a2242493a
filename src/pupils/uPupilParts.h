// The pupils' part of the program: the openers of the main menu's items of the pupils'
// windows. The composition root calls RegisterPupilParts once at start-up.
#pragma once

namespace pupils {

void RegisterPupilParts();

} // namespace pupils
