// The built-in lists of Ukrainian first names and patronymics, by sex, that the person cards
// offer in the drop-downs of their first-name and patronymic edits (the edits still take any
// text). Each list is built the first time it is needed and kept, owned by this unit, until
// the program ends; the callers get copies.
#pragma once

#include <QStringList>

class QComboBox;

// A list of names; the unit's own lists are never handed out, only copied.
using TNameList = QStringList;

enum class TNameListKind { MaleFirstNames, MalePatronymics, FemaleFirstNames, FemalePatronymics };

// Replaces the whole content of the two targets with the first names and the patronymics of
// the sex (female or male), building those two lists when they do not exist yet.
void FillNameLists(QStringList& firstNames, QStringList& patronymics, bool female);
// The same for the item lists of two drop-down edits; the texts typed in them stay.
void FillNameLists(QComboBox* firstNames, QComboBox* patronymics, bool female);

// Whether the list was built already (the lists are built independently, on first need).
bool IsNameListBuilt(TNameListKind kind);

TNameList BuildMaleFirstNames();
TNameList BuildMalePatronymics();
TNameList BuildFemaleFirstNames();
TNameList BuildFemalePatronymics();

