// Edit controls bound to a field of a dataset, as data-aware controls are: the control shows
// the current record's value and follows the dataset (moving, opening, closing, a changed
// value); what the user enters goes into the field, which puts the dataset into edit state.
// A line edit takes an empty text as null and the field's size as its length; a combo box
// keeps each item's key as its item data; a check box stores 1 and 0. The binding lives as
// long as the control.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace controls {

void BindLineEdit(QLineEdit* edit, ora::TOracleDataSet* dataSet, const QString& field);
void BindComboBox(QComboBox* combo, ora::TOracleDataSet* dataSet, const QString& field);
void BindCheckBox(QCheckBox* box, ora::TOracleDataSet* dataSet, const QString& field);

} // namespace controls
