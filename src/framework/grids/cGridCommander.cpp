#include "cGridCommander.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>

#include "Klarn.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "fSettingGrid.h"
#include "fTempl.h"
#include "uColors.h"
#include "uDB.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRegistry.h"
#include "uString.h"
#include "uToolbar.h"

using forms::TGridOptions;
using ora::SortMarker;
using util::TRegistry;

namespace grids {

namespace {

const QString kOrderBy = QStringLiteral("ORDER_BY");

// A colour setting kept as a Windows colour number; nothing when it is empty.
std::optional<QColor> preferenceColor(const prefs::TPreference& preference, const QString& key) {
  const QString text = preference.GetStrParamByName(key).trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const double value = text.toDouble(&ok);
  // A colour number is 32 bits, signed or not; anything else (a hand-edited 1e300, "nan") is
  // no colour.
  if (!ok || !(value >= -2147483648.0 && value <= 4294967295.0)) return std::nullopt;
  return util::ColorToQColor(qint64(value));
}

// One item of a stored sort text: the field as the grid knows it and the direction.
struct SortTerm {
  int column;
  // As they go into the statement: fields of the grid's own columns (a lookup column with a
  // key of several fields sorts by each of them in turn).
  QStringList names;
  bool descending;
};

bool plainName(const QString& name) {
  static const QRegularExpression plain("^[A-Za-z_][A-Za-z0-9_$#]*$");
  return plain.match(name).hasMatch();
}

// The column a stored sort field belongs to, and the name it sorts by there. The stored text
// is never used as it stands: only names of the grid's own columns and fields come back.
std::optional<SortTerm> resolveSortField(const TDBGridComboEh& grid, const QString& stored) {
  const int column = grid.FindColumn(stored);
  if (column >= 0) {
    const QString name = grid.Column(column).fieldName;
    if (plainName(name)) return SortTerm{column, {name}, false};
    const ora::TField* field = grid.ColumnField(column);
    if (field && field->FieldNo() > 0)
      return SortTerm{column, {QString::number(field->FieldNo())}, false};
    return std::nullopt;
  }
  bool number = false;
  const int position = stored.toInt(&number);
  for (int c = 0; c < grid.ColumnCount(); ++c) {
    const ora::TField* field = grid.ColumnField(c);
    if (!field) continue;
    if (number && position > 0 && field->FieldNo() == position)
      return SortTerm{c, {QString::number(position)}, false};
    if (field->Kind != ora::FieldKind::Lookup) continue;
    if (field->LookupResultField.compare(stored, Qt::CaseInsensitive) == 0 &&
        plainName(field->LookupResultField))
      return SortTerm{c, {field->LookupResultField}, false};
    for (const QString& key : field->KeyFieldList())
      if (key.compare(stored, Qt::CaseInsensitive) == 0 && plainName(key))
        return SortTerm{c, {key}, false};
  }
  return std::nullopt;
}

QString sortText(const QList<SortTerm>& terms) {
  QStringList items;
  for (const SortTerm& term : terms)
    for (const QString& name : term.names)
      items << name + (term.descending ? " DESC NULLS LAST" : " NULLS FIRST");
  return items.isEmpty() ? QString() : "ORDER BY " + items.join(", ");
}

QString programName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();
}

} // namespace

// ---- the keepers -------------------------------------------------------------------------------

void TGridPrefCustom::LoadGrid(TDBGridComboEh* grid) {
  if (!grid) throw ora::EAbort();
}

void TGridPrefCustom::SaveGrid(TDBGridComboEh* grid) {
  if (!grid) throw ora::EAbort();
}

void TGridPrefLayout::MoveOldSettings(TDBGridComboEh* grid) {
  const QString old = OldSettingsKey + commander_->Owner().ClassName() + grid->objectName();
  TRegistry registry;
  if (registry.KeyExists(old)) registry.MoveKey(old, commander_->GridKey(grid), true);
}

void TGridPrefLayout::LoadGrid(TDBGridComboEh* grid) {
  TGridPrefCustom::LoadGrid(grid);
  MoveOldSettings(grid);
  TRegistry registry;
  if (registry.OpenKeyReadOnly(commander_->GridKey(grid))) grid->ReadLayout(registry);
  if (ShowFieldNameColumns) return;
  // Only a column whose field is known can be told to have no title of its own: the fields
  // of a dataset not yet open are made with their labels when it opens.
  for (int column = 0; column < grid->ColumnCount(); ++column) {
    const QString field = grid->Column(column).fieldName;
    if (!field.isEmpty() && grid->ColumnField(column) && grid->ColumnTitleText(column) == field)
      grid->SetColumnVisible(column, false);
  }
}

void TGridPrefLayout::SaveGrid(TDBGridComboEh* grid) {
  TGridPrefCustom::SaveGrid(grid);
  const QString key = commander_->GridKey(grid);
  TRegistry registry;
  registry.DeleteKey(key); // the stored sort text goes too, until the window closes
  if (registry.OpenKey(key, true)) grid->WriteLayout(registry);
}

void TGridPrefSort::MoveOldSettings(TDBGridComboEh* grid) {
  for (const QString& place : {OldSettingsKey, commander_->Owner().GetGridSettingsKey()}) {
    TRegistry registry;
    if (!registry.OpenKey(place, false) || !registry.ValueExists(kOrderBy)) continue;
    const QString text = registry.ReadString(kOrderBy);
    registry.DeleteValue(kOrderBy);
    util::RegWriteString(util::HKEY_CURRENT_USER, commander_->GridKey(grid), kOrderBy, text, true);
    return;
  }
}

void TGridPrefSort::LoadGrid(TDBGridComboEh* grid) {
  TGridPrefCustom::LoadGrid(grid);
  ora::TOracleDataSet* ds = grid->DataSet();
  if (!ds) return;
  MoveOldSettings(grid);
  const QString key = commander_->GridKey(grid);
  const QString stored = util::RegReadString(util::HKEY_CURRENT_USER, key, kOrderBy).trimmed();
  ora::TDataSetModel* model = grid->Model();
  if (stored.isEmpty()) {
    model->ClearSortMarkers();
    return;
  }
  // Columns a window makes only when its dataset opens are not there to match yet: the stored
  // order waits rather than being cut.
  if (ds->VariableIndex(kOrderBy) < 0 || grid->ColumnCount() == 0) return;
  const int by = stored.indexOf(QLatin1StringView("BY"), 0, Qt::CaseInsensitive);
  const QStringList items = stored.mid(by < 0 ? 0 : by + 2).split(',');
  QList<SortTerm> terms;
  bool cut = false;
  for (const QString& item : items) {
    const QString trimmed = item.trimmed();
    const QString field = trimmed.section(' ', 0, 0);
    if (field.isEmpty()) continue;
    std::optional<SortTerm> term = resolveSortField(*grid, field);
    if (!term) {
      cut = true; // a field without a column is dropped for good
      continue;
    }
    const auto same = std::find_if(terms.begin(), terms.end(), [&](const SortTerm& other) {
      return other.column == term->column;
    });
    if (same != terms.end()) {
      // The next key field of a lookup column: the column sorts by it too.
      if (!same->names.contains(term->names.first(), Qt::CaseInsensitive))
        same->names << term->names.first();
      continue;
    }
    term->descending = trimmed.mid(field.size()).toUpper().contains("DESC");
    terms << *term;
  }
  if (cut) util::RegWriteString(util::HKEY_CURRENT_USER, key, kOrderBy, sortText(terms), true);
  if (terms.isEmpty()) return;
  model->ClearSortMarkers();
  for (const SortTerm& term : std::as_const(terms))
    model->SetSortMarker(term.column, term.descending ? SortMarker::Up : SortMarker::Down);
  const QString text = " " + sortText(terms);
  ds->SetVariable(kOrderBy, QVariant::fromValue(ora::SqlFragment{text}));
  if (ds->Active()) ReopenDataSet(ds);
}

void TGridPrefSort::SaveGrid(TDBGridComboEh* grid) {
  TGridPrefCustom::SaveGrid(grid);
  ora::TOracleDataSet* ds = grid->DataSet();
  if (!ds || ds->VariableIndex(kOrderBy) < 0) return;
  const QVariant value = ds->GetVariable(kOrderBy);
  const QString text = value.canConvert<ora::SqlFragment>() ? value.value<ora::SqlFragment>().text
                                                            : value.toString();
  util::RegWriteString(util::HKEY_CURRENT_USER, commander_->GridKey(grid), kOrderBy, text, true);
}

// ---- the commander ---------------------------------------------------------------------------

TGridCommander::TGridCommander(forms::TfrmAnyForm& owner)
    : owner_(owner), sort_(this), layout_(this, false) {
  if (prefs::TPreference* preference = owner_.Preference()) {
    layout_.ShowFieldNameColumns = preference->IsAdministrator();
    if (auto even = preferenceColor(*preference, "CL_GRID_STREAK")) EvenColor = *even;
    if (auto footer = preferenceColor(*preference, "CL_FOOTER")) FooterColor = *footer;
    if (preference->FindField("GRID_FONT")) {
      HasGridFont = true;
      GridFont = preference->GetStrParamByName("GRID_FONT");
    }
  }
  registerGrids();
}

TGridCommander::TGridCommander(forms::TfrmAnyForm& owner, NoPreferences)
    : owner_(owner), sort_(this), layout_(this, true) {
  FooterColor = util::ColorToQColor(33023);
  EvenColor = util::ColorToQColor(15780518);
  registerGrids();
}

TGridCommander::~TGridCommander() {
  // The grids may outlive the commander for a moment: they paint without it.
  for (const Entry& entry : std::as_const(entries_))
    if (entry.grid && entry.options.testFlag(forms::gcColors))
      entry.grid->OnGetCellParams = entry.previous;
}

void TGridCommander::registerGrids() {
  for (TDBGridComboEh* grid : owner_.findChildren<TDBGridComboEh*>()) {
    // Grids of a window nested in this one belong to that window.
    if (forms::ParentForm(grid->parent()) == &owner_) AccountingGridsOfComponent(grid);
  }
}

void TGridCommander::AccountingGridsOfComponent(QObject* component) {
  auto* grid = qobject_cast<TDBGridComboEh*>(component);
  TAVN_DEVELOPER_CHECK(grid,
                       "Розробнику, у TGridCommander.AccountingGridsOfComponent параметр "
                       "AComponent повинен бути типу TDbGridEh.");
  entries_.append({grid, TGridOptions(forms::gcSort | forms::gcLayout | forms::gcColors),
                   grid->OnGetCellParams});
  PrepareGrid(grid);
  grid->OnGetCellParams = [this](TDBGridComboEh* sender, TCellParams& params) {
    for (const Entry& entry : std::as_const(entries_))
      if (entry.grid == sender) paintCell(entry, sender, params);
  };
  grid->viewport()->update();
  if (FooterColor.isValid()) grid->SetFooterColor(FooterColor);
  if (HasGridFont && !GridFont.isEmpty()) {
    QFont font = grid->font();
    try {
      util::StrToFont(GridFont, font);
      grid->setFont(font);
    } catch (const std::exception&) {
      // A font the settings name wrongly leaves the grid as designed; the settings dialog
      // is where the user mends it.
    }
  }
}

void TGridCommander::paintCell(const Entry& entry, TDBGridComboEh* grid,
                               TCellParams& params) const {
  QColor color = params.background;
  GetStripedRowColor(grid->DataSet(), params.row, params.selected, OddColor, EvenColor, color,
                     true);
  params.background = color;
  if (entry.previous) entry.previous(grid, params);
}

void TGridCommander::PrepareGrid(TDBGridComboEh* grid) {
  grid->setTextElideMode(Qt::ElideRight);
  grid->CellHints = true;
  if (grid->objectName().isEmpty() || owner_.ClassName() == "TfrmSettingGrid") return;
  QMenu* menu = grid->PopupMenu();
  if (!menu) {
    auto* popup = new forms::TTBPopupMenu(grid->objectName() + "Popup", &owner_);
    popup->SetImages(forms::dmImagesShared().ilMain);
    grid->SetPopupMenu(popup);
    menu = popup;
  }
  const auto has = [menu](const char* name) {
    for (QAction* action : menu->actions())
      if (action->objectName() == name) return true;
    return false;
  };
  const auto add = [&](const char* name, const char* caption, int image,
                       void (*handler)(QAction*)) {
    if (has(name)) return;
    auto* item = new forms::TTBItem(name, caption, image, menu);
    menu->addAction(item);
    QObject::connect(item, &QAction::triggered, item,
                     [item, handler] { RunShowingErrors(item, [&] { handler(item); }); });
  };
  add("miDbGridSettings", "Налаштування таблиці...", 18, &TSettingsGridEh::miDbGridSettingsClick);
  add("miDbGridSave", "Зберегти налаштування таблиці", 3, &TSettingsGridEh::miDbGridSaveClick);
  if (!has("miSeparator")) menu->addSeparator()->setObjectName("miSeparator");
  add("miDbGridRestoreDefault", "Відновити налаштування за замовчуванням", 4,
      &TSettingsGridEh::miDbGridRestoreDefaultClick);
}

bool TGridCommander::IsFieldNameColumn(const TDBGridComboEh* grid, int column) {
  const ora::TField* field = grid->ColumnField(column);
  if (!field || field->DataType != ora::FieldType::String) return false;
  // The title the user sees: the column's own, else the field's label.
  QString label = grid->ColumnTitleText(column);
  if (label.contains('*')) label = label.section('*', 0, 0);
  return label.trimmed() == grid->Column(column).fieldName.trimmed();
}

QList<TDBGridComboEh*> TGridCommander::Grids() const {
  QList<TDBGridComboEh*> grids;
  for (const Entry& entry : entries_)
    if (entry.grid) grids << entry.grid;
  return grids;
}

TGridOptions TGridCommander::GridOptions(const TDBGridComboEh* grid) const {
  for (const Entry& entry : entries_)
    if (entry.grid == grid) return entry.options;
  return {};
}

TGridCommander::Entry* TGridCommander::entryOf(const QString& gridName) {
  for (Entry& entry : entries_)
    if (entry.grid && entry.grid->objectName() == gridName) return &entry;
  return nullptr;
}

QString TGridCommander::GridKey(const TDBGridComboEh* grid) {
  return owner_.GetGridSettingsKey() + owner_.ClassName() + grid->objectName();
}

QString TGridCommander::GetSettingsKey() { return owner_.GetGridSettingsRoot(); }

QString TGridCommander::GetBaseKey() {
  prefs::TPreference* preference = owner_.Preference();
  return preference ? preference->RegistryBase() : util::ProgramRegistryKey("TAVN");
}

void TGridCommander::Load(const QStringList& gridNames) {
  sort_.OldSettingsKey = layout_.OldSettingsKey = GetSettingsKey();
  for (const Entry& entry : std::as_const(entries_)) {
    TDBGridComboEh* grid = entry.grid;
    if (!grid || !grid->DataSet()) continue;
    if (!gridNames.isEmpty() && !gridNames.contains(grid->objectName())) continue;
    if (entry.options.testFlag(forms::gcLayout)) layout_.LoadGrid(grid);
    if (entry.options.testFlag(forms::gcSort)) sort_.LoadGrid(grid);
    bool changed = false;
    for (int column = 0; column < grid->ColumnCount(); ++column) {
      if (!IsFieldNameColumn(grid, column) || grid->Column(column).readOnly) continue;
      grid->Column(column).readOnly = true;
      changed = true;
    }
    if (changed) grid->ColumnsChanged();
  }
}

void TGridCommander::save(const Entry& entry, TGridOptions options) {
  if (!entry.grid) return;
  if (entry.options.testFlag(forms::gcLayout) && options.testFlag(forms::gcLayout))
    layout_.SaveGrid(entry.grid);
  if (entry.options.testFlag(forms::gcSort) && options.testFlag(forms::gcSort))
    sort_.SaveGrid(entry.grid);
}

void TGridCommander::SaveGridSettings(TGridOptions options, QWidget* grid) {
  const Entry* entry = grid ? entryOf(grid->objectName()) : nullptr;
  TAVN_DEVELOPER_CHECK(entry, "Розробнику, грід не зареєстровано в TGridCommander.");
  save(*entry, options);
}

void TGridCommander::SaveAll(TGridOptions options) {
  for (const Entry& entry : std::as_const(entries_)) save(entry, options);
}

void TGridCommander::UnRegister(TDBGridComboEh* grid, TGridOptions options) {
  Entry* entry = grid ? entryOf(grid->objectName()) : nullptr;
  if (!entry) return;
  entry->options &= ~options;
  if (options.testFlag(forms::gcColors)) grid->OnGetCellParams = entry->previous;
  QMenu* menu = grid->PopupMenu();
  if (!options.testFlag(forms::gcLayout) || !menu) return;
  for (QAction* action : menu->actions()) {
    if (action->objectName() == "miDbGridSettings" || action->objectName() == "miDbGridSave")
      delete action;
  }
  if (menu->actions().isEmpty()) {
    grid->SetPopupMenu(nullptr);
    menu->deleteLater();
  }
}

TGridCommanderNoPreferences::TGridCommanderNoPreferences(forms::TfrmAnyForm& owner)
    : TGridCommander(owner, NoPreferences{}) {}

QString TGridCommanderNoPreferences::GetSettingsKey() {
  return QStringLiteral("SOME_NOT_EXISTING_REG_KEY");
}

QString TGridCommanderNoPreferences::GetBaseKey() {
  return "SOFTWARE\\KOVREL\\" + programName() + "\\";
}

void InstallGridCommanders() {
  forms::SetGridCommanderFactory(
      [](forms::TfrmAnyForm& form,
         bool withPreferences) -> std::unique_ptr<forms::TCustomGridCommander> {
        if (withPreferences) return std::make_unique<TGridCommander>(form);
        return std::make_unique<TGridCommanderNoPreferences>(form);
      });
}

TGridCommander* GridCommanderOf(QWidget* grid) {
  forms::TfrmAnyForm* form = forms::ParentForm(grid);
  return form ? dynamic_cast<TGridCommander*>(form->GridCommander()) : nullptr;
}

// ---- the menu items
// -------------------------------------------------------------------------------

namespace {

TDBGridComboEh* gridOfItem(QAction* item) {
  auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
  auto* grid =
      menu ? qobject_cast<TDBGridComboEh*>(menu->property("PopupComponent").value<QObject*>())
           : nullptr;
  if (!grid) throw EAssertionFailed("Неправильний виклик події з меню", "fSettingGrid", __LINE__);
  return grid;
}

void informSaved() {
  klarn::MessageDlg("Параметри збережено", klarn::mtInformation, {klarn::mbOK});
}

} // namespace

void TSettingsGridEh::miDbGridSettingsClick(QAction* item) {
  TDBGridComboEh* grid = gridOfItem(item);
  if (ShowGridSettings(grid)) informSaved();
}

void TSettingsGridEh::miDbGridSaveClick(QAction* item) {
  TDBGridComboEh* grid = gridOfItem(item);
  if (!forms::ApplicationMainForm()) return;
  if (TGridCommander* commander = GridCommanderOf(grid)) {
    commander->SaveGridSettings(forms::gcLayout, grid);
    informSaved();
  }
}

void TSettingsGridEh::miDbGridRestoreDefaultClick(QAction* item) {
  TDBGridComboEh* grid = gridOfItem(item);
  if (klarn::MessageDlg("Розмір, положення та видимість колонок буде встановлена за "
                        "замовченням, ви дійсно бажаєте це зробити?",
                        klarn::mtInformation, {klarn::mbOK, klarn::mbCancel}) != klarn::mrOk)
    return;
  if (forms::ApplicationMainForm()) {
    if (TGridCommander* commander = GridCommanderOf(grid)) {
      TRegistry registry;
      registry.DeleteKey(commander->GridKey(grid));
    }
  }
  klarn::MessageDlg(
      "Налаштування за замовчуванням вступлять в силу при наступному відкритті "
      "форми.",
      klarn::mtInformation, {klarn::mbOK});
}

} // namespace grids
