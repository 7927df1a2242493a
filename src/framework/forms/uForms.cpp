#include "uForms.h"

#include <utility>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include "DataSetModel.h"
#include "OraErrors.h"
#include "cExceptions.h"
#include "fTempl.h"
#include "uDB.h"
#include "uRealizeMainFormInterfaces.h"

using namespace ora;

namespace {

const char* const kBoundDataSet = "tavnDataSet";
const char* const kBoundField = "tavnDataField";

// Runs fill with the dataset open, then puts it back closed when it was.
void withOpenDataSet(TOracleDataSet* dataSet, const std::function<void()>& fill) {
  const bool wasOpen = dataSet->Active();
  dataSet->Open();
  try {
    fill();
  } catch (...) {
    if (!wasOpen) dataSet->Close();
    throw;
  }
  if (!wasOpen) dataSet->Close();
}

QString keyOf(const TField* field) { return field->AsString().left(kRecordKeyLength); }

void splitList(QStringList& names, QStringList& ids, const TStrings& source) {
  names.clear();
  ids.clear();
  for (const TStrings::Item& item : source.Items()) {
    names << item.text;
    ids << item.object.toString();
  }
}

} // namespace

void FillStringsFromDataSet(TStrings& strings, TOracleDataSet* dataSet, const QString& textField,
                            const QString& idField) {
  strings.Clear();
  withOpenDataSet(dataSet, [&] {
    const TField* text = dataSet->FieldByName(textField);
    const TField* id = dataSet->FieldByName(idField);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
      strings.Add(text->AsString(), int(id->AsInteger()));
  });
}

void FillStringsWithKeys(TStrings& strings, TOracleDataSet* dataSet, const QString& nameField,
                         bool addEmpty, const QString& keyField) {
  FreeStringKeys(strings);
  if (addEmpty) strings.Add(QString(), kNoKey);
  withOpenDataSet(dataSet, [&] {
    const TField* name = dataSet->FieldByName(nameField);
    const TField* key = dataSet->FieldByName(keyField);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
      strings.Add(name->AsString(), keyOf(key));
  });
}

void CreateKeyStringList(std::unique_ptr<TStrings>& strings, TOracleDataSet* dataSet,
                         const QString& nameField, bool addEmpty, const QString& keyField) {
  if (!strings) strings = std::make_unique<TStrings>();
  FillStringsWithKeys(*strings, dataSet, nameField, addEmpty, keyField);
}

std::unique_ptr<TStrings> CreateStringListWithKeys(TOracleDataSet* dataSet,
                                                   const QString& nameField,
                                                   const QString& keyField, bool addEmpty) {
  auto strings = std::make_unique<TStrings>();
  FillStringsWithKeys(*strings, dataSet, nameField, addEmpty, keyField);
  return strings;
}

void FillComboBoxEhFromDataSet(TOracleDataSet* dataSet, const QString& textField,
                               const QString& keyField, bool closeAfter, QComboBox* comboBox) {
  comboBox->clear();
  if (!dataSet->Active()) dataSet->Open();
  const TField* text = dataSet->FieldByName(textField);
  const TField* key = dataSet->FieldByName(keyField);
  for (; !dataSet->Eof(); dataSet->Next()) comboBox->addItem(text->AsString(), key->Value());
  if (closeAfter) dataSet->Close();
}

void FreeStringKeys(TStrings& strings) { strings.Clear(); }

void FreeStringsObjects(TStrings& strings) {
  for (int i = 0; i < strings.Count(); ++i) strings.SetObject(i, QVariant());
}

int IndexOfIntID(const TStrings& strings, int id) {
  for (int i = 0; i < strings.Count(); ++i) {
    const QVariant object = strings.Objects(i);
    if (!object.isNull() && object.toInt() == id) return i;
  }
  return -1;
}

int IndexOfKey(const TStrings& strings, const QString& key) {
  for (int i = 0; i < strings.Count(); ++i)
    if (strings.Objects(i).toString() == key) return i;
  return -1;
}

int GetIntIDByIndex(const TStrings& strings, int index) {
  if (strings.IsEmpty() || index < 0 || index >= strings.Count()) return -1;
  return strings.Objects(index).toInt();
}

QString GetKeyByIndex(const TStrings& strings, int index) {
  if (strings.IsEmpty() || index < 0 || index >= strings.Count()) return QString();
  return strings.Objects(index).toString();
}

int GetIntByIndex(const TStrings& strings, int index) {
  if (strings.IsEmpty() || index < 0 || index >= strings.Count()) return -1;
  return strings.Strings(index).trimmed().toInt();
}

int GetIntValueFromText(const QString& text, const QString& name) {
  const int at = int(text.indexOf(name));
  if (at < 0 || name.isEmpty()) return -1;
  int i = at + int(name.size());
  while (i < text.size() && (text[i] == ' ' || text[i] == '=')) ++i;
  const int start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == start) return -1;
  bool ok = false;
  const int value = text.mid(start, i - start).toInt(&ok);
  return ok ? value : -1;
}

QString GetQuotedValueFromText(const QString& text, const QString& name) {
  const int at = int(text.indexOf(name));
  if (at < 0 || name.isEmpty()) return QString();
  const int open = int(text.indexOf('\'', at + name.size()));
  if (open < 0) return QString();
  const int close = int(text.indexOf('\'', open + 1));
  if (close < 0) return QString();
  return text.mid(open + 1, close - open - 1);
}

bool HasCheckedItems(const QListWidget* checkList) {
  if (!checkList) return false;
  for (int i = 0; i < checkList->count(); ++i)
    if (checkList->item(i)->checkState() == Qt::Checked) return true;
  return false;
}

void TDisabledWindows::Disable(const QWidget* except) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == except || !window->isVisible() || !window->isEnabled()) continue;
    windows_.append(Disabled{window, window->focusWidget()});
    window->setEnabled(false);
  }
}

void TDisabledWindows::Enable() {
  const QList<Disabled> windows = std::exchange(windows_, {});
  for (const Disabled& disabled : windows) {
    if (!disabled.window) continue;
    disabled.window->setEnabled(true);
    // In a window that is not active this only says where its focus goes when it is.
    QWidget* focus = disabled.focus;
    if (focus && focus->window() == disabled.window && focus->isEnabled() &&
        focus->isVisible() && disabled.window->focusWidget() != focus)
      focus->setFocus(Qt::OtherFocusReason);
  }
}

bool ShowOpenedForm(const QString& formKey) {
  if (formKey.isEmpty()) return false;
  // The main window is the top-level window that hosts the child windows. (The windows'
  // library builds on this one, so only its headers are seen here.)
  forms::IMdiHost* host = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!host) host = qobject_cast<forms::IMdiHost*>(w);
  if (!host) return false;
  for (QWidget* child : host->MdiChildren()) {
    if (!child->inherits("forms::TfrmAnyForm") ||
        static_cast<forms::TfrmAnyForm*>(child)->InstanceKey != formKey)
      continue;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) {
      if (sub->isMinimized()) sub->showNormal();
      sub->show();
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    }
    child->show();
    child->raise();
    child->activateWindow();
    return true;
  }
  return false;
}

void SplitIntIDList(QStringList& names, QStringList& ids, const TStrings& source) {
  splitList(names, ids, source);
}

void SplitKeyList(QStringList& names, QStringList& ids, const TStrings& source) {
  splitList(names, ids, source);
}

void AddGridSelectionToList(TStrings* list, QAbstractItemView* grid, const QString& keyField,
                            const QString& nameField) {
  if (!list) throw Exception(QStringLiteral("ASelectedList must be created!"));
  auto* model = grid ? qobject_cast<TDataSetModel*>(grid->model()) : nullptr;
  TOracleDataSet* ds = model ? model->DataSet() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  const TField* key = ds->FieldByName(keyField);
  const TField* name = ds->FieldByName(nameField);
  if (key->IsNull()) return;
  QItemSelectionModel* selection = grid->selectionModel();
  if (!selection) return;
  if (GridSelectedRows(grid).isEmpty())
    selection->select(model->index(ds->CurrentIndex(), 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The rows every walk takes (record order, none the filter hides), from the last to the
  // first.
  const QList<int> rows = GridSelectedRows(grid);
  for (int i = int(rows.size()) - 1; i >= 0; --i) {
    const int row = rows[i];
    const QString keyText = ds->RecordValue(row, key->Index()).toString();
    if (keyText.isEmpty()) continue;
    list->Add(ds->RecordValue(row, name->Index()).toString(), keyText.left(kRecordKeyLength));
  }
}

void BindControlToField(QWidget* control, TOracleDataSet* dataSet, const QString& field) {
  control->setProperty(kBoundDataSet, QVariant::fromValue(static_cast<QObject*>(dataSet)));
  control->setProperty(kBoundField, field);
}

TOracleDataSet* BoundDataSet(const QWidget* control) {
  return qobject_cast<TOracleDataSet*>(control->property(kBoundDataSet).value<QObject*>());
}

QString BoundFieldName(const QWidget* control) {
  return control->property(kBoundField).toString();
}

bool FindEmptyRequiredField(QWidget* form, TOracleDataSet* dataSet, QString& label,
                            QWidget*& control) {
  control = nullptr;
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return false;
  for (const TField* f : dataSet->Fields()) {
    if (!f->Required || !f->IsNull()) continue;
    label = f->displayName();
    if (form) {
      for (QWidget* w : form->findChildren<QWidget*>()) {
        if (BoundDataSet(w) == dataSet &&
            BoundFieldName(w).compare(f->FieldName, Qt::CaseInsensitive) == 0) {
          control = w;
          break;
        }
      }
    }
    return true;
  }
  return false;
}

void FocusControlOnPage(QWidget* control) {
  if (!control || !control->isEnabled()) return;
  QWidget* child = control;
  for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
      stack->setCurrentWidget(child);
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
        tabs->setCurrentWidget(child);
    }
    if (parent->isWindow()) break;
    child = parent;
  }
  control->setFocus();
}

void AddUniqueIntItem(QStringList& names, QStringList& ids, int id, const QString& name) {
  AddUniqueItem(names, ids, QString::number(id), name);
}

void AddUniqueItem(QStringList& names, QStringList& ids, const QString& id, const QString& name) {
  if (ids.contains(id)) return;
  names << name;
  ids << id;
}

void FillNamesAndIDs(QStringList& names, QStringList& ids, TOracleDataSet* dataSet, bool addEmpty,
                     const QString& nameField, const QString& idField) {
  names.clear();
  ids.clear();
  if (addEmpty) {
    names << QString();
    ids << QString();
  }
  withOpenDataSet(dataSet, [&] {
    const TField* name = dataSet->FieldByName(nameField);
    const TField* id = dataSet->FieldByName(idField);
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
      names << name->AsString();
      ids << id->AsString();
    }
  });
}

bool PostIfEditing(TOracleDataSet* dataSet, QWidget* grid) {
  if (!dataSet ||
      (dataSet->state() != TOracleDataSet::dsEdit && dataSet->state() != TOracleDataSet::dsInsert))
    return true;
  try {
    dataSet->Post();
  } catch (const EAbort&) {
    FocusControlOnPage(grid);
    return false;
  }
  return true;
}

void SetGridReadOnlyColors(QAbstractItemView* grid, bool readOnly) {
  if (!grid) return;
  const QPalette standard = QApplication::palette(grid);
  QPalette p = grid->palette();
  if (readOnly) {
    p.setColor(QPalette::Base, standard.color(QPalette::Button));
    p.setColor(QPalette::Text, standard.color(QPalette::Disabled, QPalette::WindowText));
    p.setColor(QPalette::ButtonText, standard.color(QPalette::Disabled, QPalette::WindowText));
  } else {
    p.setColor(QPalette::Base, standard.color(QPalette::Base));
    p.setColor(QPalette::Text, standard.color(QPalette::Text));
    p.setColor(QPalette::ButtonText, standard.color(QPalette::ButtonText));
  }
  grid->setPalette(p);
  if (auto* table = qobject_cast<QTableView*>(grid)) table->horizontalHeader()->setPalette(p);
}

void GetStripedRowColor(const TOracleDataSet* dataSet, int row, bool selected,
                        const QColor& oddColor, const QColor& evenColor, QColor& color,
                        bool enabled) {
  if (selected || !enabled || !dataSet || !dataSet->Active() || row < 0) return;
  color = (row + 1) % 2 == 1 ? oddColor : evenColor;
}

void DeleteItemsByID(QStringList& ids, QStringList& names, const QStringList& values) {
  for (const QString& value : values) {
    const int at = int(ids.indexOf(value));
    if (at < 0) continue;
    ids.removeAt(at);
    if (at < names.size()) names.removeAt(at);
  }
}

void ForEachComponentOfClass(QObject* control, const QMetaObject& metaObject,
                             const std::function<void(QObject*)>& method) {
  if (!control || !method) return;
  for (QObject* child : control->findChildren<QObject*>()) {
    if (child->metaObject()->inherits(&metaObject)) method(child);
  }
}

void OpenNearestLeaf(QTreeView* tree) {
  if (!tree || !tree->model()) return;
  QModelIndex node = tree->currentIndex();
  if (!node.isValid()) return;
  QAbstractItemModel* model = tree->model();
  for (;;) {
    tree->expand(node);
    if (model->canFetchMore(node)) model->fetchMore(node);
    if (model->rowCount(node) == 0) break;
    node = model->index(0, 0, node);
  }
  tree->setCurrentIndex(node);
}

void ExpandTopLevelNodes(QTreeView* tree) {
  if (!tree || !tree->model()) return;
  for (int i = 0; i < tree->model()->rowCount(); ++i)
    tree->expandRecursively(tree->model()->index(i, 0));
}
