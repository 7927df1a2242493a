// What the tests of the staffing table, the positions and the attestations share: the staff's
// school with its staffing table and assignments, the menu item clicked as the user clicks it,
// and typing into a grid's cell.
#pragma once

#include <QString>

#include "StaffTestSupport.h"

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace tavn::test {

// The staff's school (kStaffFixture) with:
//  staffing table: director (1) 1 rate, teacher (5) 3 rates, librarian (14) 1 rate;
//  assignments:    Антоненко director 1 and teacher 0.5, Бойко teacher 1, Василенко
//                  librarian 1 (since 2021), Дячук none;
//  dictionaries:   attestation bodies TSORGAT00001 "Атестаційна комісія школи" and
//                  TSORGAT00002 (retired, not used), retraining TSORGRT00001, courses
//                  TSCOURSE0001; Бойко may teach discipline 9 (TSEDS0000021).
QString positionsFixture();

// Clicks the main menu's item in the shown main window, as the user does.
bool clickMenuItem(shell::TfrmMainTavn& main, const QString& itemName);

// The open child window of the main window of that class, or null.
template <typename Form>
Form* childOf(shell::TfrmMainTavn& main);

// Puts the grid's current cell on the current row's column of the field.
void goToColumn(grids::TDBGridComboEh* grid, const QString& field);
// Types text into the grid's current cell as the user does (the grid's window active and the
// grid focused first); an empty text clears the cell. Enter takes it.
void enterIntoCell(grids::TDBGridComboEh* grid, const QString& text);

} // namespace tavn::test

#include "fMainTavn.h"

template <typename Form>
Form* tavn::test::childOf(shell::TfrmMainTavn& main) {
  for (QWidget* child : main.MdiChildren())
    if (auto* form = qobject_cast<Form*>(child)) return form;
  return nullptr;
}
