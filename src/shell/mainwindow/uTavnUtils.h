// Small routines of the product that many windows share: which organisation the installation
// serves, whether a record still exists before a card opens or saves it, two grid-column
// routines, and (in uLocalServer.h) whether a local database server is installed.
#pragma once

#include <QString>
#include <QStringList>

#include "uLocalServer.h"

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TOracleSession;
} // namespace ora

namespace shell {

// The kind of organisation of a school (ORGANIZATION_KIND); 0 is a city, 1 a district
// education department, -1 not set up yet.
inline constexpr int kOrganizationSchool = 2;

// True unless the installation serves a school: a department, or not set up yet. Without the
// program's main window it raises "Can't find application main form.".
bool IsNotSchool();

// Whether the record with key id (its first 12 characters) exists in table; true for an empty
// id. Table and key column are names of the program (a plain or schema-qualified name); they
// go into the statement as quoted names, the key as a bind. The session is the program's
// unless given.
bool AnketaExists(const QString& table, const QString& keyField, const QString& id,
                  ora::TOracleSession* session = nullptr);
// AnketaExists; a record that is gone (a non-empty id) is told to the user: "Анкету було
// видалено. Оновіть записи в дереві.".
bool CheckAnketaExists(const QString& table, const QString& keyField, const QString& id,
                       ora::TOracleSession* session = nullptr);

// Stops the calling key or edit handler with a silent abort when the grid's current column
// shows fieldName (the column cannot be edited from the keyboard).
void AbortIfColumnSelected(grids::TDBGridComboEh* grid, const QString& fieldName);

// Shows the columns of the fields outside a school and hides them in a school. Every field
// must have a column (a programming error otherwise).
void SetColumnsVisibleByOrgKind(grids::TDBGridComboEh* grid, const QStringList& fieldNames,
                                int orgKind);

} // namespace shell
