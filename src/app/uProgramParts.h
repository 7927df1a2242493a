// The one place where the program's parts register what the shell offers them: openers of
// their windows for the main window's menus, console commands, the report menus.
#pragma once

void RegisterProgramParts();
