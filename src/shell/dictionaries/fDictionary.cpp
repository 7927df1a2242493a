#include "fDictionary.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "Klarn.h"
#include "cDictDataSet.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dataDictionaryTavn.h"
#include "libDOA.h"
#include "uDB.h"
#include "uGridErrors.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using ora::TField;
using ora::TOracleDataSet;
using ora::TOracleDataSetEx;

namespace shell {

namespace {

constexpr int kMaxColumnWidth = 800;

bool isAdministrator() {
  const prefs::TPreference* preference = forms::GetPreference();
  return preference && preference->IsAdministrator();
}

// The failed save's transaction goes, and so does one that translating its error opened.
void rollBack(TOracleDataSet* ds) {
  if (ds->Session && ds->Session->InTransaction()) ds->Session->Rollback();
}

dict::TDictDataSet* dictDataSet(TOracleDataSet* ds) { return qobject_cast<dict::TDictDataSet*>(ds); }

// The title of a column whose dataset gave it no label: the user reads Ukrainian words, never
// the column's name.
QString columnTitle(const TField* field) {
  if (!field->DisplayLabel.isEmpty()) return field->DisplayLabel;
  static const QHash<QString, QString> named{
      {QStringLiteral("IS_USED"), QStringLiteral("Чи використовується")},
      {QStringLiteral("ALIAS"), QStringLiteral("Назва")},
      {QStringLiteral("INDEX_NAME"), QStringLiteral("Номер у звіті")},
      {QStringLiteral("DOC_PARAGRAPH"), QStringLiteral("Параграф")},
      {QStringLiteral("EDUC_COMMISSION_NAME_YEAR"), QStringLiteral("Атестаційна комісія")},
      {QStringLiteral("FLOOR_OF_BUILDING"), QStringLiteral("Будівля і поверх")},
      {QStringLiteral("SELECT_SQL"), QStringLiteral("Запит")},
      {QStringLiteral("SQL_ID_FIELD"), QStringLiteral("Поле коду")},
      {QStringLiteral("SQL_VALUE_FIELD"), QStringLiteral("Поле значення")},
      {QStringLiteral("UPDATESCRIPT"), QStringLiteral("Сценарій оновлення")}};
  const QString name = field->FieldName.toUpper();
  if (const auto it = named.constFind(name); it != named.constEnd()) return *it;
  if (name.endsWith(QLatin1StringView("_SHORT_NAME"))) return QStringLiteral("Скорочена назва");
  if (name.endsWith(QLatin1StringView("_NAME"))) return QStringLiteral("Назва");
  if (name.endsWith(QLatin1StringView("_ID"))) return QStringLiteral("Код");
  if (name.endsWith(QLatin1StringView("_ORDER"))) return QStringLiteral("Порядок");
  return field->FieldName;
}

// The dictionary edited, and the one it edits for the program's lists ("CABINET_EDITOR" also
// changes "CABINET").
QStringList changedDictionaries(const QString& name) {
  QString listed = name;
  const int editor = listed.indexOf(QLatin1StringView("_EDITOR"));
  if (editor >= 0) listed.remove(editor, 7);
  return listed == name ? QStringList{name} : QStringList{name, listed};
}

} // namespace

TfrmDictionary::TfrmDictionary(QWidget* parent) : TfrmTemplGNCon(parent) {
  setObjectName(QStringLiteral("frmDictionary"));
  setWindowTitle(QStringLiteral("Довідник"));
  setToolTip(QStringLiteral("Довідник"));
  setMinimumSize(549, 200);
  resize(640, 420);
  HelpContext = 5;
  bicTPGNConContainer()->AddSeparator();
  biUp = new forms::TTBItem(QStringLiteral("biUp"), QStringLiteral("Перемістити вгору"), 41,
                            bicTPGNConContainer());
  biDown = new forms::TTBItem(QStringLiteral("biDown"), QStringLiteral("Перемістити вниз"), 42,
                              bicTPGNConContainer());
  for (forms::TTBItem* item : {biUp, biDown}) {
    bicTPGNConContainer()->Add(item);
    item->setVisible(false);
    item->setEnabled(false);
    addAction(item);
  }
  biInsert()->setShortcut(QKeySequence(Qt::Key_Insert));
  biDelete()->setShortcut(QKeySequence(Qt::Key_Delete));
  connect(biUp, &QAction::triggered, this, [this] { biUpClick(); });
  connect(biDown, &QAction::triggered, this, [this] { biDownClick(); });
  connect(dbgMain(), &grids::TDBGridComboEh::SortMarkingChanged, this,
          [this] { formatColumns(); });
}

// An own module is a child of the window and goes with it, after the grid that shows it.
TfrmDictionary::~TfrmDictionary() { restoreDataSetHandlers(); }

// ---- loading ---------------------------------------------------------------------------------

void TfrmDictionary::LoadDictionary(const QString& name, TdmDictionaryTavn* module,
                                    bool ownModule) {
  if (!module) throw EUkrException(QStringLiteral("Не встановлено dmDictionary"));
  module_ = module;
  ownModule_ = ownModule;
  dict::TDictVarCollection* collection = forms::GetDictVarCollection();
  const dict::TDictionaryInfo* info =
      collection ? collection->DictionaryList().Find(name) : nullptr;
  if (!info) throw EUkrException(QStringLiteral("Невідомий  словник - ") + name);
  dictionaryName_ = info->Name;
  dictionaryCaption_ = info->Title;
  TOracleDataSet* ds =
      info->DataSet ? module->DataSetByName(info->DataSet->objectName()) : nullptr;
  if (ds) {
    dbgMain()->SetDataSet(ds);
    reassignDataSetHandlers(ds);
  }
  if (!ds) throw EUkrException(QStringLiteral("Невідомий словник"));
  dataSet_ = ds;

  SetBaseCaption(QStringLiteral("\"%1\"").arg(dictionaryCaption_));
  setToolTip(dictionaryCaption_);
  setObjectName(QStringLiteral("frmDictionary") + dictionaryName_);

  wasFiltered_ = false;
  try {
    ReopenDataSet(ds);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception&) {
    klarn::MessageDlg(QStringLiteral("Неможливо відкрити довідник ") + dictionaryCaption_,
                      klarn::mtError, {klarn::mbOK});
  }
  orderField_.clear();
  if (isAdministrator()) {
    for (const TField* field : ds->Fields())
      if (field->FieldName.toUpper().endsWith(QLatin1StringView("_ORDER")))
        orderField_ = field->FieldName;
  }
  biUp->setVisible(!orderField_.isEmpty());
  biDown->setVisible(!orderField_.isEmpty());
  rebuildColumns();
  formatColumns();
  // Each dictionary keeps its own grid layout and sort order.
  SetGridSettingsName(dictionaryName_);
  // The template follows the dataset's changes from now on.
  SetViewOnly(ViewOnly());
}

void TfrmDictionary::reassignDataSetHandlers(TOracleDataSet* ds) {
  TAVN_DEVELOPER_CHECK(!handlersReplaced_,
                       QStringLiteral("fDictionary.TfrmDictionary.ReAssignDSEventHdlrs"));
  savedAfterCancel_ = ds->AfterCancel;
  savedAfterDelete_ = ds->AfterDelete;
  savedAfterInsert_ = ds->AfterInsert;
  savedAfterOpen_ = ds->AfterOpen;
  savedBeforePost_ = ds->BeforePost;
  const auto chain = [this](const TOracleDataSet::Handler& saved) {
    return [this, saved](TOracleDataSet* changed) {
      if (saved) saved(changed);
      RefreshItemsState();
    };
  };
  ds->AfterCancel = chain(savedAfterCancel_);
  ds->AfterDelete = chain(savedAfterDelete_);
  ds->AfterInsert = chain(savedAfterInsert_);
  ds->AfterOpen = chain(savedAfterOpen_);
  ds->BeforePost = [this](TOracleDataSet* posted) {
    if (savedBeforePost_) savedBeforePost_(posted);
    CheckRequiredFields(posted);
  };
  handlersReplaced_ = true;
}

void TfrmDictionary::restoreDataSetHandlers() {
  TOracleDataSet* ds = dataSet_;
  if (!ds) return;
  if (handlersReplaced_) {
    ds->AfterCancel = savedAfterCancel_;
    ds->AfterDelete = savedAfterDelete_;
    ds->AfterInsert = savedAfterInsert_;
    ds->AfterOpen = savedAfterOpen_;
    ds->BeforePost = savedBeforePost_;
    handlersReplaced_ = false;
  }
  if (childMode_) {
    ds->BeforeDelete = savedBeforeDelete_;
    ds->AfterScroll = savedAfterScroll_;
    childMode_ = false;
  }
}

void TfrmDictionary::rebuildColumns() {
  TOracleDataSet* ds = dataSet_;
  QList<ora::GridColumn> columns;
  for (const TField* field : ds->Fields()) {
    grids::TColumn column(field->FieldName);
    column.Title(columnTitle(field));
    if (field->FieldName.toUpper().startsWith(QLatin1StringView("IS_"))) column.CheckBox();
    if (!field->Visible) column.Hidden();
    if (field->ReadOnly) column.ReadOnly();
    columns << column;
  }
  dbgMain()->SetColumns(columns);
}

void TfrmDictionary::formatColumns() {
  grids::TDBGridComboEh* grid = dbgMain();
  const QList<int> visible = grid->VisibleColumns();
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    ora::GridColumn& column = grid->Column(i);
    if (visible.indexOf(i) >= 0 && visible.indexOf(i) < 3)
      column.titleAlignment = Qt::AlignCenter;
    if (column.width > kMaxColumnWidth) column.width = kMaxColumnWidth;
  }
  grid->ColumnsChanged();
  grid->SetTitleLines(titleLines());
}

int TfrmDictionary::titleLines() const {
  const dict::TDictDataSet* ds = dictDataSet(dataSet_);
  return ds && ds->DictionaryInfo()->TitleLines > 0 ? ds->DictionaryInfo()->TitleLines : 1;
}

// ---- modes -----------------------------------------------------------------------------------

void TfrmDictionary::SetChildMode() {
  TOracleDataSet* ds = dataSet_;
  if (!ds || childMode_) return;
  savedBeforeDelete_ = ds->BeforeDelete;
  savedAfterScroll_ = ds->AfterScroll;
  ds->BeforeDelete = [this](TOracleDataSet* deleted) { deleteCheck(deleted); };
  ds->AfterScroll = [this](TOracleDataSet* scrolled) {
    RefreshItemsState();
    if (savedAfterScroll_) savedAfterScroll_(scrolled);
  };
  childMode_ = true;
}

void TfrmDictionary::SetPickMode() {
  pickMode_ = true;
  SetButtonsKind(2);
  bbtnCancel()->setText(QStringLiteral("Відмінити"));
  bbtnCancel()->SetModalResult(klarn::mrCancel);
  bbtnSave()->setText(QStringLiteral("Зберегти"));
  bbtnSave()->SetModalResult(klarn::mrOk);
  bbtnSave()->setEnabled(true);
  dbnMain()->hide();
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->AllowAppend = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { bbtnSave()->click(); };
  UpdateButtonsVisibility();
}

void TfrmDictionary::done(int modalResult) {
  // "Зберегти" of the editable modal form stores the rows (a value still being typed in a cell
  // included) before the window closes, which drops whatever was not stored; a refused save
  // keeps the window open with the user's changes.
  if (!pickMode_ && modalResult == klarn::mrOk && IsModal()) {
    dbgMain()->CommitEditor();
    TOracleDataSet* ds = dataSet_;
    const bool editing = ds && (ds->state() == TOracleDataSet::dsEdit ||
                                ds->state() == TOracleDataSet::dsInsert);
    if (ds && ds->Active() && !ViewOnly() && (editing || ds->UpdatesPending())) {
      bool saved = false;
      if (!RunShowingErrors(this, [&] { saved = isSaveChanges(); }) || !saved) {
        RefreshItemsState();
        return;
      }
    }
  }
  // The row is taken before the window closes its dataset.
  if (pickMode_ && modalResult == klarn::mrOk) {
    pickedValues_.clear();
    TOracleDataSet* ds = dataSet_;
    if (ds && ds->Active() && !ds->IsEmpty())
      for (const TField* field : ds->Fields())
        pickedValues_.insert(field->FieldName.toUpper(), field->AsString());
  }
  TfrmTemplGNCon::done(modalResult);
}

// ---- the delete check ------------------------------------------------------------------------

void TfrmDictionary::deleteCheck(TOracleDataSet* ds) {
  // The dataset's own guard comes first (a relatives' position the pupils still need).
  if (savedBeforeDelete_) savedBeforeDelete_(ds);
  auto* ex = qobject_cast<TOracleDataSetEx*>(ds);
  TAVN_DEVELOPER_CHECK(ex, QStringLiteral("Полученый датасет не являеться TOracleDataSetEx"));
  ora::TOracleSession* session = ex->Session;
  const bool inTransaction = session && session->InTransaction();
  try {
    ExecDetailSQL(ex, false);
  } catch (const ora::EOracleError& e) {
    if (const dict::TDictDataSet* dictionary = dictDataSet(ds)) {
      const QVariantList expected =
          dictionary->DictionaryInfo()->CheckSuspectedErrorsList.ToVariantArray();
      if (ShowSuspectedError(e, expected)) throw ora::EAbort();
    }
    throw;
  }
  // The check only reads: it leaves no transaction open while the user goes on editing.
  if (session && !inTransaction && session->InTransaction()) session->Rollback();
}

// ---- saving ----------------------------------------------------------------------------------

bool TfrmDictionary::isSaveChanges() {
  TOracleDataSet* ds = dataSet_;
  if (!ds || !ds->Active()) return false;
  try {
    if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert)
      ds->Post();
    ApplyDataSetUpdates({ds}, true, true);
  } catch (const ora::EOracleError& e) {
    rollBack(ds);
    if (const dict::TDictDataSet* dictionary = dictDataSet(ds)) {
      const QVariantList expected =
          dictionary->DictionaryInfo()->ApplySuspectedErrorsList.ToVariantArray();
      if (ShowSuspectedError(e, expected)) {
        rollBack(ds);
        return false;
      }
    }
    if (e.ErrorCode() == ora::code::ChildRecordFound) {
      klarn::ShowError(windowTitle(),
                       QStringLiteral("Неможливо видалити запис із довідника %1.\r\n"
                                      "У базі існують підпорядковані йому записи.")
                           .arg(GetBaseCaption()),
                       e.message());
      rollBack(ds);
      return false;
    }
    if (e.ErrorCode() == ora::code::UniqueViolated) {
      klarn::MessageDlg(QStringLiteral("Увага! Неможливо зберегти два однакові записи в "
                                       "довіднику %1!")
                            .arg(GetBaseCaption()),
                        klarn::mtError, {klarn::mbOK});
      rollBack(ds);
      return false;
    }
    // Any other refusal (a row another user deleted meanwhile) in the shared save's words,
    // not as an unexpected error.
    if (ora::IsConnectionLostCode(e.ErrorCode())) throw;
    ShowSaveError(e);
    rollBack(ds);
    return false;
  }
  for (const QString& changed : changedDictionaries(dictionaryName_))
    dict::NotifyDictionaryChanged(changed);
  RefreshItemsState();
  return true;
}

bool TfrmDictionary::CloseQueryYes() {
  if (!TfrmTemplGNCon::CloseQueryYes()) return false;
  restoreDataSetHandlers();
  return true;
}

// ---- moving rows -----------------------------------------------------------------------------

void TfrmDictionary::biUpClick() { RunShowingErrors(this, [this] { moveRow(true); }); }

void TfrmDictionary::biDownClick() { RunShowingErrors(this, [this] { moveRow(false); }); }

void TfrmDictionary::moveRow(bool up) {
  TOracleDataSet* ds = dataSet_;
  if (!ds || !ds->Active() || orderField_.isEmpty()) return;
  TField* order = ds->FieldByName(orderField_);
  const int step = up ? -1 : 1;
  {
    const TOracleDataSet::ControlsGuard quiet(ds);
    const QVariant own = order->Value();
    ds->MoveBy(step);
    const QVariant neighbour = order->Value();
    order->SetValue(own);
    ds->Post();
    ds->MoveBy(-step);
    order->SetValue(neighbour);
    ds->Post();
  }
  if (!isSaveChanges()) return;
  // The rows come again in their new order. The cursor stays on the moved row: found again by
  // its locator, or else one step on from where it stood.
  const QString moved = ds->RowId();
  ReopenDataSet(ds);
  if (moved.isEmpty() || ds->RowId() != moved) ds->MoveBy(step);
  RefreshItemsState();
}

void TfrmDictionary::updateMoveButtons() {
  TOracleDataSet* ds = dataSet_;
  const bool may = !orderField_.isEmpty() && ds && ds->Active() && !ds->IsEmpty() &&
                   !biSave()->isEnabled() && !ViewOnly();
  const int at = ds ? ds->CurrentIndex() : -1;
  const bool last = ds && !ds->FetchPending() && at + 1 >= ds->RecordCountRead();
  biUp->setEnabled(may && biUp->isVisible() && at > 0);
  biDown->setEnabled(may && biDown->isVisible() && !last);
}

// ---- the state of the commands --------------------------------------------------------------

void TfrmDictionary::RefreshItemsState() {
  TfrmTemplGNCon::RefreshItemsState();
  updateMoveButtons();
}

void TfrmDictionary::UpdateSaveButton(TOracleDataSet* dataSet) {
  TfrmTemplGNCon::UpdateSaveButton(dataSet);
  updateMoveButtons();
}

void TfrmDictionary::UpdateButtonsVisibility() {
  TfrmTemplGNCon::UpdateButtonsVisibility();
  const bool hide = ViewOnly() || pickMode_;
  if (hide) {
    for (forms::TTBItem* item : {biSave(), biInsert(), biDelete(), biUp, biDown})
      item->setVisible(false);
  } else {
    biUp->setVisible(!orderField_.isEmpty());
    biDown->setVisible(!orderField_.isEmpty());
  }
}

void TfrmDictionary::SetViewOnly(bool value) {
  TfrmTemplGNCon::SetViewOnly(value);
  UpdateButtonsVisibility();
  RefreshItemsState();
  SetBaseCaption(GetBaseCaption());  // the mode text is part of the caption
}

QString TfrmDictionary::GetModeText() {
  return !biSave()->isVisible() || ViewOnly() ? QStringLiteral("Перегляд: Довідник")
                                              : QStringLiteral("Довідник");
}

// ---- closing ---------------------------------------------------------------------------------

void TfrmDictionary::FormClose() {
  TfrmTemplGNCon::FormClose();
  if (TOracleDataSet* ds = dataSet_) {
    if (ds->state() == TOracleDataSet::dsEdit || ds->state() == TOracleDataSet::dsInsert)
      ds->Cancel();
    if (ds->UpdatesPending()) CancelDataSetUpdates({ds}, true);
    ds->Close();
  }
}

void TfrmDictionary::FormDestroy() {
  restoreDataSetHandlers();
  TfrmTemplGNCon::FormDestroy();
}

// ---- openers ---------------------------------------------------------------------------------

TfrmDictionary* DictionaryExecute(const QString& name, QAction* item, bool viewOnly) {
  auto* form = forms::CreateForm<TfrmDictionary>();
  try {
    forms::LoadItemIcon(form, item);
    form->LoadDictionary(name, new TdmDictionaryTavn(form), true);
    form->SetViewOnly(viewOnly);
    form->SetChildMode();
    form->MarkRequiredColumns();
  } catch (...) {
    delete form;
    throw;
  }
  form->setObjectName(QString());
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

int DictionaryModalExecute(const QString& name, TdmDictionaryTavn* module,
                           const QStringList& fieldNames, bool pickMode, bool ownInstance,
                           TStrings& result) {
  std::unique_ptr<TfrmDictionary> form(forms::CreateForm<TfrmDictionary>());
  form->SetButtonsKind(2);
  form->setObjectName(QString());
  const bool own = ownInstance || !module;
  form->LoadDictionary(name, own ? new TdmDictionaryTavn(form.get()) : module, own);
  if (pickMode) form->SetPickMode();
  form->MarkRequiredColumns();
  const int answer = form->ShowModal();
  if (answer == klarn::mrOk && pickMode) {
    const QHash<QString, QString>& picked = form->PickedValues();
    for (const QString& field : fieldNames) {
      const auto found = picked.constFind(field.toUpper());
      if (found == picked.constEnd())
        throw EUkrException(QStringLiteral("Unknown field: ") + field);
      result.Add(field, found.value());
    }
  }
  return answer;
}

} // namespace shell
