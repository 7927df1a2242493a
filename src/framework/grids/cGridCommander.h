// The grid commander of a window: every TDBGridComboEh of the window is registered when the
// window is made; from then on the commander
//  - stripes the rows in two colours and gives the grids the footer colour and grid font of the
//    preferences;
//  - keeps per user, window class and settings name (TfrmAnyForm::GridSettingsName) each grid's
//    layout (column order, widths, visibility) and sort order in the registry: layouts when the
//    user asks (the grid's menu or the settings dialog), sort orders whenever the window goes;
//  - adds "Налаштування таблиці...", "Зберегти налаштування таблиці" and "Відновити
//    налаштування за замовчуванням" to each grid's context menu.
//
// Registry: R = base key + window class + "\" (older settings, moved on load), K = R + settings
// name + "\", G = K + window class + grid name: "ORDER_BY" and the layout values.
//
// The program installs the commanders once at start-up (InstallGridCommanders); each window
// then gets TGridCommander when the main window has preferences, else
// TGridCommanderNoPreferences. A window withdraws options from a grid in its
// SetupGridCommander hook: GridCommanderOf(grid)->UnRegister(grid, forms::gcSort).
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "DBGridEh.h"
#include "cGridCommanderIntf.h"

class QAction;

namespace forms {
class TfrmAnyForm;
} // namespace forms

namespace grids {

class TGridCommander;

// Loads and saves one kind of a grid's settings.
class TGridPrefCustom {
 public:
  explicit TGridPrefCustom(TGridCommander* commander) : commander_(commander) {}
  virtual ~TGridPrefCustom() = default;

  // The window root R, where older versions kept the settings; set by Load.
  QString OldSettingsKey;

  virtual void MoveOldSettings(TDBGridComboEh* grid) = 0;
  // A null grid aborts silently.
  virtual void LoadGrid(TDBGridComboEh* grid);
  virtual void SaveGrid(TDBGridComboEh* grid);

 protected:
  TGridCommander* commander_;
};

// Column order, widths, visibility, row height.
class TGridPrefLayout : public TGridPrefCustom {
 public:
  TGridPrefLayout(TGridCommander* commander, bool showFieldNameColumns)
      : TGridPrefCustom(commander), ShowFieldNameColumns(showFieldNameColumns) {}
  // Columns whose title is just their field name are shown (administrators).
  bool ShowFieldNameColumns;
  void MoveOldSettings(TDBGridComboEh* grid) override;
  void LoadGrid(TDBGridComboEh* grid) override;
  void SaveGrid(TDBGridComboEh* grid) override;
};

// The sort order: the dataset's order_by as the grid's sort markers made it.
class TGridPrefSort : public TGridPrefCustom {
 public:
  using TGridPrefCustom::TGridPrefCustom;
  void MoveOldSettings(TDBGridComboEh* grid) override;
  void LoadGrid(TDBGridComboEh* grid) override;
  void SaveGrid(TDBGridComboEh* grid) override;
};

class TGridCommander : public forms::TCustomGridCommander {
 public:
  explicit TGridCommander(forms::TfrmAnyForm& owner);
  ~TGridCommander() override;

  QString GetSettingsKey() override;
  void SaveGridSettings(forms::TGridOptions options, QWidget* grid) override;
  void SaveAll(forms::TGridOptions options) override;
  void Load(const QStringList& gridNames = {}) override;
  QString GetBaseKey() override;

  // Registers a grid of the window with every option.
  void AccountingGridsOfComponent(QObject* component);
  // Withdraws options from a registered grid.
  void UnRegister(TDBGridComboEh* grid, forms::TGridOptions options);
  // The grid's look and its three menu items.
  void PrepareGrid(TDBGridComboEh* grid);
  // A string column whose title (before any "*") is just its field name: a column the window
  // never named.
  static bool IsFieldNameColumn(const TDBGridComboEh* grid, int column);

  forms::TfrmAnyForm& Owner() const { return owner_; }
  QList<TDBGridComboEh*> Grids() const;
  // The options a grid is registered with; none when it is not registered.
  forms::TGridOptions GridOptions(const TDBGridComboEh* grid) const;
  // G of a grid.
  QString GridKey(const TDBGridComboEh* grid);
  bool ShowFieldNameColumns() const { return layout_.ShowFieldNameColumns; }

  QColor OddColor{Qt::white};
  QColor EvenColor{Qt::white};
  QColor FooterColor;
  bool HasGridFont = false;
  QString GridFont;

 protected:
  struct NoPreferences {};
  // Fixed colours, no grid font, columns named by their fields shown.
  TGridCommander(forms::TfrmAnyForm& owner, NoPreferences);

 private:
  struct Entry {
    QPointer<TDBGridComboEh> grid;
    forms::TGridOptions options;
    TDBGridComboEh::CellParamsHandler previous;
  };
  void registerGrids();
  Entry* entryOf(const QString& gridName);
  void save(const Entry& entry, forms::TGridOptions options);
  void paintCell(const Entry& entry, TDBGridComboEh* grid, TCellParams& params) const;

  forms::TfrmAnyForm& owner_;
  TGridPrefSort sort_;
  TGridPrefLayout layout_;
  QList<Entry> entries_;
};

// Without a preferences object (a window made before logon): the program's own key, white and
// blue-grey rows, an orange footer.
class TGridCommanderNoPreferences : public TGridCommander {
 public:
  explicit TGridCommanderNoPreferences(forms::TfrmAnyForm& owner);
  QString GetSettingsKey() override;
  QString GetBaseKey() override;
};

// Every window made from now on gets its grid commander.
void InstallGridCommanders();
// The commander of the window a grid belongs to; null when the window has none of ours.
TGridCommander* GridCommanderOf(QWidget* grid);

// The handlers of the three items of a grid's context menu; each finds its grid as the one
// the menu was opened over.
class TSettingsGridEh {
 public:
  static void miDbGridSettingsClick(QAction* item);
  static void miDbGridSaveClick(QAction* item);
  static void miDbGridRestoreDefaultClick(QAction* item);
};

} // namespace grids
