#pragma once

#include <functional>
#include <memory>

#include <QAbstractItemView>
#include <QColor>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include "OracleDataSet.h"
#include "cStrings.h"

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QTreeView;
class QWidget;

// Lists and combo boxes filled from datasets with integer ids or 12-character record keys,
// values read out of "name = value" texts, and small jobs on controls, trees and grids.

// The key of the empty first item of a key list: no selection.
inline const QString kNoKey = QStringLiteral("-1");
constexpr int kRecordKeyLength = 12;

// Clears strings, opens the dataset, adds (text, integer id) of every record from the first
// and puts the dataset back open or closed as it was.
void FillStringsFromDataSet(TStrings& strings, ora::TOracleDataSet* dataSet,
                            const QString& textField, const QString& idField);
// A key list: with addEmpty first an empty item keyed "-1", then (text, first 12 characters of
// the key) of every record; the dataset's open state is restored.
void FillStringsWithKeys(TStrings& strings, ora::TOracleDataSet* dataSet, const QString& nameField,
                         bool addEmpty, const QString& keyField);
void CreateKeyStringList(std::unique_ptr<TStrings>& strings, ora::TOracleDataSet* dataSet,
                         const QString& nameField, bool addEmpty, const QString& keyField);
std::unique_ptr<TStrings> CreateStringListWithKeys(ora::TOracleDataSet* dataSet,
                                                   const QString& nameField,
                                                   const QString& keyField, bool addEmpty);
// Replaces the combo box's items by the text and key (item data) of every record from the
// current one to the end, opening a closed dataset and, with closeAfter, closing it.
void FillComboBoxEhFromDataSet(ora::TOracleDataSet* dataSet, const QString& textField,
                               const QString& keyField, bool closeAfter, QComboBox* comboBox);
// Keys need no freeing here; these clear the list or its objects, as the callers expect.
void FreeStringKeys(TStrings& strings);
void FreeStringsObjects(TStrings& strings);

int IndexOfIntID(const TStrings& strings, int id);
int IndexOfKey(const TStrings& strings, const QString& key);
int GetIntIDByIndex(const TStrings& strings, int index);   // -1 when there is none
QString GetKeyByIndex(const TStrings& strings, int index); // empty when there is none
int GetIntByIndex(const TStrings& strings, int index);     // the item's text as integer

// The integer after name (blanks and "=" skipped), -1 when the name or the digits are absent.
int GetIntValueFromText(const QString& text, const QString& name);
// The text between the first two single quotes after name; empty when there is none.
QString GetQuotedValueFromText(const QString& text, const QString& name);

bool HasCheckedItems(const QListWidget* checkList);

// Brings forward the open child window of the main window whose instance key is formKey;
// false (showing nothing) for an empty key or when none has it. Openers call it first.
bool ShowOpenedForm(const QString& formKey);

// The other visible top-level windows, disabled while a wait or progress window is shown and
// enabled again afterwards. A disabled window loses its keyboard focus, and a window activated
// without one gives it to its first child that takes it (in the main window, the child window
// opened first): each window gets its focus back where it was, so that the child the user was
// in stays the active one.
class TDisabledWindows {
 public:
  TDisabledWindows() = default;
  TDisabledWindows(const TDisabledWindows&) = delete;
  TDisabledWindows& operator=(const TDisabledWindows&) = delete;
  ~TDisabledWindows() { Enable(); }
  // Disables every visible, enabled top-level window but except.
  void Disable(const QWidget* except);
  // Enables them again, each with its focus where it was; nothing when none is disabled.
  void Enable();
  bool IsEmpty() const { return windows_.isEmpty(); }

 private:
  struct Disabled {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
  };
  QList<Disabled> windows_;
};

void SplitIntIDList(QStringList& names, QStringList& ids, const TStrings& source);
void SplitKeyList(QStringList& names, QStringList& ids, const TStrings& source);

// Adds (name, key) of the grid's selected rows, last to first, to list (the current row is
// selected when none is); nothing when the current row's key is empty.
void AddGridSelectionToList(TStrings* list, QAbstractItemView* grid, const QString& keyField,
                            const QString& nameField);

// Binding of a control to a dataset field, as the data-aware controls record it.
void BindControlToField(QWidget* control, ora::TOracleDataSet* dataSet, const QString& field);
ora::TOracleDataSet* BoundDataSet(const QWidget* control);
QString BoundFieldName(const QWidget* control);

// The first required field of the dataset that is empty: its display label and the first
// control of form bound to it (none when no control is). False when there is none.
bool FindEmptyRequiredField(QWidget* form, ora::TOracleDataSet* dataSet, QString& label,
                            QWidget*& control);
// Shows every tab page on the way from the form to the control, then focuses it.
void FocusControlOnPage(QWidget* control);

void AddUniqueIntItem(QStringList& names, QStringList& ids, int id, const QString& name);
void AddUniqueItem(QStringList& names, QStringList& ids, const QString& id, const QString& name);
void FillNamesAndIDs(QStringList& names, QStringList& ids, ora::TOracleDataSet* dataSet,
                     bool addEmpty, const QString& nameField, const QString& idField);
// True when the dataset browses or its pending edit posts; a silent abort (a required field
// that was reported) focuses the grid on its page and gives false.
bool PostIfEditing(ora::TOracleDataSet* dataSet, QWidget* grid);

void SetGridReadOnlyColors(QAbstractItemView* grid, bool readOnly);
// The striped background of a cell that is not selected, on an open dataset, when enabled:
// oddColor on odd rows (counted from 1), evenColor on even ones; otherwise color is kept.
void GetStripedRowColor(const ora::TOracleDataSet* dataSet, int row, bool selected,
                        const QColor& oddColor, const QColor& evenColor, QColor& color,
                        bool enabled);
// For each value, deletes the first equal entry of ids and the entry at its place in names.
void DeleteItemsByID(QStringList& ids, QStringList& names, const QStringList& values);
// Calls method with every object under control (at any depth) of the class.
void ForEachComponentOfClass(QObject* control, const QMetaObject& metaObject,
                             const std::function<void(QObject*)>& method);
// From the selected node: expands it and its first children down to the deepest and selects
// that.
void OpenNearestLeaf(QTreeView* tree);
void ExpandTopLevelNodes(QTreeView* tree);
