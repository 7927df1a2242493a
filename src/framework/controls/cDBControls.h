// Edit controls bound to a field of a dataset, as data-aware controls are: the control shows
// the current record's value and follows the dataset (moving, opening, closing, a changed
// value); what the user enters goes into the field, which puts the dataset into edit state.
// A line edit takes an empty text as null and the field's size as its length; a combo box
// keeps each item's key as its item data; a check box stores 1 and 0. The binding lives as
// long as the control.
#pragma once

#include <utility>
#include <vector>

#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace ora {
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace controls {

void BindLineEdit(QLineEdit* edit, ora::TOracleDataSet* dataSet, const QString& field);
void BindComboBox(QComboBox* combo, ora::TOracleDataSet* dataSet, const QString& field);
void BindCheckBox(QCheckBox* box, ora::TOracleDataSet* dataSet, const QString& field);
// An editable combo over a text field: its items only offer texts (a list of names, say), the
// field takes whatever text the user typed or chose; an empty text is null. With trim the
// field takes the text without its surrounding blanks (a text of blanks only is null).
void BindTextCombo(QComboBox* combo, ora::TOracleDataSet* dataSet, const QString& field,
                   bool trim = false);
// A group of radio buttons over a number field, each button standing for its value: the
// button of the field's value is checked, none while the field is null or holds a value no
// button stands for; a click writes the button's value. The group widget is the one bound
// (a required field left empty focuses it).
void BindRadioGroup(QWidget* group, const std::vector<std::pair<QAbstractButton*, int>>& buttons,
                    ora::TOracleDataSet* dataSet, const QString& field);

// Fills the combo (its signals held meanwhile) with a dictionary of the main window's
// collection: each name with its key as the item data, the first one chosen. Without a main
// window the combo stays empty.
void FillComboFromDictionary(QComboBox* combo, const QString& dictionary);
// Fills the combo with the rows of the query (run here and closed): the second column as the
// text, the first as the item data, the first row chosen. The combo's signals are the
// caller's affair.
void FillComboFromQuery(QComboBox* combo, ora::TOracleQuery& query);

} // namespace controls
