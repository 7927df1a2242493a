// TfrmDictionary: the one window that shows and edits any registered dictionary. It finds the
// registration (caption, dataset) in the main window's dictionary collection, takes the dataset
// of that name from a dictionary module of its own, and shows it in the grid of the grid-editor
// template with "Перемістити вгору" and "Перемістити вниз" beside the template's commands.
// Conventions of the dataset decide the rest: "IS_" fields are check boxes, the last "_ORDER"
// field is the order an administrator moves rows in, a dataset with :order_by sorts by its
// column titles, and the dictionary dataset's lists of expected server errors turn refusals
// into messages.
//   DictionaryExecute("CABINET_EDITOR", item, false);              // a child of the main window
//   TStrings picked;                                                // a picker
//   if (DictionaryModalExecute("CABINET", nullptr, {"CABINET_ID", "CABINET_NAME"}, true, true,
//                              picked) == klarn::mrOk) ...
#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QPointer>
#include <QStringList>

#include "OracleDataSet.h"
#include "TPGNCon.h"
#include "cStrings.h"
#include "dataDictionaryTavn.h"

class QAction;

namespace shell {

class TfrmDictionary : public grids::TfrmTemplGNCon {
  Q_OBJECT
  // The main window brings an open editor of the same dictionary forward instead of a second.
  Q_PROPERTY(QString DictionaryName READ DictionaryName)

 public:
  explicit TfrmDictionary(QWidget* parent = nullptr);
  ~TfrmDictionary() override;

  forms::TTBItem* biUp;
  forms::TTBItem* biDown;

  QString DictionaryName() const { return dictionaryName_; }
  QString DictionaryCaption() const { return dictionaryCaption_; }
  TdmDictionaryTavn* Module() const { return module_; }
  // The field the rows are ordered by (administrators only), else empty.
  QString OrderField() const { return orderField_; }

  // Loads the registered dictionary from the module (the window frees an own module).
  // Raises "Не встановлено dmDictionary", "Невідомий  словник - <name>", "Невідомий словник".
  void LoadDictionary(const QString& name, TdmDictionaryTavn* module, bool ownModule);
  // Makes the window a child of the main window: the delete check and the row handlers.
  void SetChildMode();
  // Makes the window a picker of rows (no editing, several rows may be chosen).
  void SetPickMode();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void UpdateSaveButton(ora::TOracleDataSet* dataSet) override;
  void UpdateButtonsVisibility() override;
  void SetViewOnly(bool value) override;
  QString GetModeText() override;
  bool CloseQueryYes() override;

  void biUpClick();
  void biDownClick();

  // The values (as text) of every field of the row taken by "Зберегти" in pick mode, by
  // field name in upper case.
  const QHash<QString, QString>& PickedValues() const { return pickedValues_; }

 protected:
  void done(int modalResult) override;
  void FormClose() override;
  void FormDestroy() override;

 private:
  void reassignDataSetHandlers(ora::TOracleDataSet* ds);
  void restoreDataSetHandlers();
  void rebuildColumns();
  void formatColumns();
  void moveRow(bool up);
  void updateMoveButtons();
  // The check before a row is deleted (child-window mode).
  void deleteCheck(ora::TOracleDataSet* ds);
  int titleLines() const;

  QString dictionaryName_;
  QString dictionaryCaption_;
  QPointer<TdmDictionaryTavn> module_;
  bool ownModule_ = false;
  QPointer<ora::TOracleDataSet> dataSet_;
  bool handlersReplaced_ = false;
  bool childMode_ = false;
  bool pickMode_ = false;
  bool wasFiltered_ = false;
  QString orderField_;
  QHash<QString, QString> pickedValues_;
  ora::TOracleDataSet::Handler savedAfterCancel_, savedAfterDelete_, savedAfterInsert_,
      savedAfterOpen_, savedBeforePost_, savedBeforeDelete_, savedAfterScroll_;
};

// Opens the dictionary as a child of the main window with a module of its own; the window takes
// the item's picture. Errors of the loading pass on; the window is then not shown.
TfrmDictionary* DictionaryExecute(const QString& name, QAction* item, bool viewOnly);

// Shows the dictionary modally with the footer "Зберегти" / "Відмінити". In pick mode the rows
// cannot be edited and "Зберегти" (or a double click) takes the current row: for every name in
// fieldNames the result gets an entry whose text is the name and whose object is the field's
// value as text (a name that is no field raises "Unknown field: <name>"). The module is a new
// one (ownInstance, or none given) or the one given. Returns the modal result.
int DictionaryModalExecute(const QString& name, TdmDictionaryTavn* module,
                           const QStringList& fieldNames, bool pickMode, bool ownInstance,
                           TStrings& result);

} // namespace shell
