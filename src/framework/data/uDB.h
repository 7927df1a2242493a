#pragma once

#include <functional>

#include <QAbstractItemView>
#include <QString>
#include <QStringList>

#include "DataSetModel.h"
#include "OracleDataSet.h"

class QAbstractItemView;

// Routines over datasets and the grids that show them. A grid is a view whose model is an
// ora::TDataSetModel; the column set-up lives in the model, which the view draws.

// Index of the first column from startIndex on (a negative start counts as 0) whose field
// name equals fieldName in any case; -1 when none.
int FindColumnByFieldName(const ora::TDataSetModel* grid, const QString& fieldName,
                          int startIndex = 0);
int FindColumnByFieldName(QAbstractItemView* grid, const QString& fieldName, int startIndex = 0);

// Titles centred; a title longer than "#" that begins with "#" shown vertically without it;
// "IS_" fields as 0/1 check boxes; widths at most 280 pixels; two title lines.
void SetupGridColumns(ora::TDataSetModel* grid);
void SetupGridColumns(QAbstractItemView* grid);
constexpr int kMaxGridColumnWidth = 280;

// Closes and opens the dataset with its controls disabled, back on the same record (by its
// row locator, else its number) when it is still there.
void ReopenDataSet(ora::TOracleDataSet* dataSet);
// Raises ECheckRequiredFields (shown at once, then silent) for the first required field
// that is empty.
void CheckRequiredFields(ora::TOracleDataSet* dataSet);
// True when two records hold the same text in the field (two empty ones included).
bool HasDuplicateValues(ora::TOracleDataSet* dataSet, const QString& fieldName);
// From the first record on, while the field is not below value (compared as the field's
// type), the text of the last record passed; empty when the first is already below. The
// dataset stays where the walk stopped.
QString GetLastValueNotLess(ora::TOracleDataSet* dataSet, const QString& fieldName,
                            const QString& value);
bool HasMoreRecordsThan(ora::TOracleDataSet* dataSet, int count);
// Copies every field of source not named in sourceSkip into target's field of that name; the
// field counts less the names must agree.
void CopyFieldsToDataSet(ora::TOracleDataSet* source, ora::TOracleDataSet* target,
                         const QStringList& sourceSkip, const QStringList& targetExtra);
// For every name both datasets have, target (put into edit state) takes source's value.
void CopyFieldValues(ora::TOracleDataSet* target, ora::TOracleDataSet* source,
                     const QStringList& names);
// Run when the user changed the grid's sort markers: a program dataset with unsaved changes
// asks first whether to save them (Так), drop them (Ні) or keep the old order (Відміна);
// then the order is applied.
void ApplyGridSortWithConfirm(QAbstractItemView* grid);
// The selected rows of a grid as every walk over them takes them: model rows in the order of
// the records, without the rows the grid hides (its filter), each once.
QList<int> GridSelectedRows(const QAbstractItemView* grid);
// Runs method once on each selected row of the grid (GridSelectedRows; the current row, then
// selected, when none is), and returns to the record it was on.
void DoForGridSelection(QAbstractItemView* grid, const std::function<void()>& method);
