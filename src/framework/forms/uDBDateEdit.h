// A date typed as "dd.mm.yyyy" into a line edit, bound to a date field of a dataset: the edit
// shows the current row's date and follows the dataset; the date is written when the user
// leaves the edit (a date half typed is no date), an empty edit clears the field. A text that
// is no date is refused with a message. The windows that use it differ in a few points, which
// the options name; the defaults are the cards' (the employee card takes them as they are).
#pragma once

#include <functional>

#include <QString>

class QLineEdit;

namespace ora {
class TOracleDataSet;
} // namespace ora

struct TDateEditOptions {
  // How the row comes into edit state before the date is written.
  enum class TRowEdit {
    // The dataset's own automatic edit (a dataset without rows inserts one).
    DataSetDecides,
    // The row is put into edit state here, even in a dataset that does not edit by itself.
    Edit,
    // As Edit; a dataset without rows gets a row appended for the date.
    EditOrAppend,
  };
  TRowEdit rowEdit = TRowEdit::DataSetDecides;
  // A date typed while the dataset has no row is dropped. Without it the row edit above
  // decides what happens (an empty edit never makes a row).
  bool ignoreWithoutRow = true;
  // The message of a text that is no date; %1 is the text.
  QString invalidMessage = QStringLiteral("\"%1\" не є правильною датою");
  // After that message the edit shows the field's date again; without it the text stays for
  // the user to correct.
  bool revertInvalidText = true;
  // The edit follows every change of the dataset, also while the user is in it. Without it an
  // edit that has the focus and holds text keeps what the user is typing, whatever the dataset
  // does; otherwise it follows only a move to another row, a reopening and a change of its own
  // field (an edit of the row's other fields leaves it alone), as a dialog over one row needs.
  bool followWhileFocused = true;
  // The date is written only while this answers true (a read-only edit never writes).
  std::function<bool()> mayWrite;
};

// Binds the edit (BindControlToField: a required field left empty focuses it) and shows the
// current date at once. The binding lives as long as the edit.
void BindDateEdit(QLineEdit* edit, ora::TOracleDataSet* dataSet, const QString& field,
                  const TDateEditOptions& options = {});
