// What the pupils' tests share: the program users of the rights the pupils' data needs, made
// once per binary, and the pupil list opened from the main menu.
#pragma once

#include <QString>

#include "MainWindowSupport.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"

namespace pupils {
class TfrmPupilTree;
} // namespace pupils

namespace tavn::test {

// admin: "Адміністрування"; teacher: no right; clerk: "Облік учнів" and "Редагування
// особових справ учнів"; reader: "Облік учнів" only.
struct PupilUsers {
  QString admin;
  QString teacher;
  QString clerk;
  QString reader;
};
const PupilUsers& pupilUsers();

// The school's and the pupils' parts registered, the data modules made, the users made.
void preparePupilTests();

// Clicks "Учні" in the shown main window; null when the item is not there or no list opened.
pupils::TfrmPupilTree* openPupilList(shell::TfrmMainTavn& main);

} // namespace tavn::test
