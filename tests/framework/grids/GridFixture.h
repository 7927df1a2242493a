// What the grid tests share: a pupils table of their own with a package that writes it, a
// session of a program user, the pupils' dataset, and the user's actions on a grid (clicks on
// titles and cells, keys) as a person makes them.
#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "DBGridEh.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

namespace tavn::test {

// Creates the table and the package once per test binary and puts the six pupils back.
void seedPupils();

// A session of the binary's program user, logged on.
std::unique_ptr<ora::TOracleSession> gridSession();

// The pupils in order of PUPIL_ID (order_by declared), written through the package, which
// refuses the surname "Помилка".
std::unique_ptr<ora::TOracleDataSetEx> pupilsDataSet(ora::TOracleSession* session);

// The grid's columns over the pupils: SURNAME, CLASS_NO, SEX_ID (key list), IS_ACTIVE (check
// box), SCORE (footer sum), BIRTH_DATE.
QList<ora::GridColumn> pupilColumns();

// A closed list of numbered pupils ("Учень 1", ...: PUPIL_ID, SURNAME) read on demand: once
// open it holds its first rows until more are asked for.
std::unique_ptr<ora::TOracleDataSet> longPupilList(ora::TOracleSession* session, int rows);

// SURNAME of every record in the dataset's order.
QStringList surnames(ora::TOracleDataSet& dataSet);
// The rows of the pupils table as "id|surname|class|sex|active|score", by id.
QStringList storedPupils();

// ---- a user at the grid ----------------------------------------------------------------------
void clickTitle(grids::TDBGridComboEh& grid, int column,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void clickCell(grids::TDBGridComboEh& grid, int row, int column,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void doubleClickCell(grids::TDBGridComboEh& grid, int row, int column);
// Types text into a widget key by key, any letters (Cyrillic too).
void typeText(QWidget* widget, const QString& text);
// Types text into the current cell: the first key opens the cell's editor, the rest go there.
void typeIntoCell(grids::TDBGridComboEh& grid, const QString& text);
// Enter in the cell's editor: the value goes into the record (the view commits it on its next
// turn of the event loop, which this gives it).
void commitCell();
// Shows the window and waits until it is active (so that it has the keyboard).
void showActive(QWidget& window);

} // namespace tavn::test
