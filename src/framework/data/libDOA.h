#pragma once

#include <QAbstractItemView>
#include <QList>
#include <QObject>
#include <QString>

#include "DataSetModel.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "Variables.h"

class QAbstractItemView;

// Binding variables from name/value pairs or an object's properties, the grid's sort markers
// as the dataset's order_by, and the cached updates of several datasets in one go.
//
// Name/value pairs are ora::Pairs: the name without the colon (any case), then the value; a
// value of type ora::SqlFragment is pasted into the statement as a substitution (a sort or
// filter clause the program built), every other value is bound.

// Sets the modified flag of every program dataset (TOracleDataSetEx) among them whose flag
// differs.
void SetDataSetsModified(const QList<ora::TOracleDataSet*>& dataSets, bool value);

// Declares and sets the query's variables from the pairs, then the ones left from the
// instance's Qt properties of the same names (a property whose read raises
// util::TSubstituteException gives a substitution). A property that cannot be read is
// reported to the user ("Параметр "з програми" %s не визначено") and left undeclared.
void SetQueryVariables(ora::TOracleQuery* query, const ora::Pairs& pairs,
                       QObject* instance = nullptr);
// Sets each pair's variable whose value is empty or differs, closing the dataset so that the
// next Open runs with it; an unchanged value leaves an open dataset open.
void SetDataSetVariables(ora::TOracleDataSet* dataSet, const ora::Pairs& pairs);
// Declares every variable of the dataset's text: from a pair, else (with useInstance) from
// the instance's property, else as an empty string (a variable the dataset already has keeps
// its type). applied receives the (name, value) of each, in the order of the text.
void BindDataSetVariables(ora::TOracleDataSet* dataSet, const ora::Pairs& pairs, bool useInstance,
                          QObject* instance, ora::Pairs& applied);
// Reopens an open dataset with the sort clause ("order by" is added when missing); does
// nothing for an empty clause, a closed dataset or one without an order_by variable.
void SetDataSetOrderBy(ora::TOracleDataSet* dataSet, const QString& orderBy);

// The sort clause of the grid's sort-marked columns, in the order they were marked: a lookup
// field named "..._LOOKUP" sorts by its lookup result field, any other lookup field by each of
// its key fields, a column whose name is not plain Latin (a quoted Cyrillic alias) by its
// position; down markers ascending with NULLS FIRST, up markers DESC NULLS LAST. Empty when
// nothing is marked.
QString GridSortClause(const ora::TDataSetModel& grid);
// Reopens the grid's dataset (when open and declaring order_by) with that clause, footer sums
// off meanwhile, and keeps the sort markers.
void ApplyGridSortOrder(ora::TDataSetModel* grid);
void ApplyGridSortOrder(QAbstractItemView* grid);

// Applies the cached updates of the datasets, in order, in one transaction on the first one's
// session, committing with commit; then, with clearModified, clears their modified flags.
// False for an empty list. Any failure rolls the whole transaction back (the changes stay
// pending in the datasets) and passes on.
bool ApplyDataSetUpdates(const QList<ora::TOracleDataSet*>& dataSets, bool commit = true,
                         bool clearModified = true);
// The same, showing a failure instead of raising it (ShowSaveError). False on failure. A
// silent abort and a lost connection pass on.
bool ApplyUpdatesWithMessage(const QList<ora::TOracleDataSet*>& dataSets, bool commit = true,
                             bool clearModified = true);
// What the user is told of a failed save. A rule of the data that refused it (a unique name
// used twice, a row others still refer to, a check) in the server's Ukrainian words for that
// rule, and an error the server's packages raise (a row another user deleted meanwhile) in
// its own sentence, under "Запис не збережено" ("Запис не видалено" for a refused delete);
// any other server error as "ZLV-0002. Помилка збереження в базу даних."; always with the
// server's full text as details. An error the common recognisers know (a row changed by
// another user) in the program's sentence, anything else as it stands.
void ShowSaveError(const std::exception& e);
// Throws away the cached updates of the datasets (and clears their modified flags).
void CancelDataSetUpdates(const QList<ora::TOracleDataSet*>& dataSets, bool clearModified = true);
// Runs the dataset's check statement with its variables, the current row's fields for the
// other variables of its text, and IS_DETAIL = 1 or 0; the checks report dependent records by
// raising. Always 0.
int ExecDetailSQL(ora::TOracleDataSetEx* dataSet, bool isDetail);

// True when the text begins with "ORA-".
bool IsOraErrorText(const QString& text);
// The server's first message line without "ORA-nnnnn: ": what users see of a server error.
// Raises an error for a text that is not a server error.
QString GetOraExceptMessage(const QString& text);
