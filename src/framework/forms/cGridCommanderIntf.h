// The seam between a window and its grid commander. Every window owns one commander that keeps
// the layouts and sort orders of its grids in the registry; the commanders themselves live with
// the grids, which come after the windows, so a window only knows this interface and asks a
// factory for its commander. Until the grid library installs its factory (at start-up), and for
// windows that decline a commander (UseGridCommander), the window gets TNullGridCommander.
#pragma once

#include <functional>
#include <memory>

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

namespace forms {

class TfrmAnyForm;

enum TGridOption {
  gcSort = 1,    // sort order
  gcLayout = 2,  // column order, widths, visibility
  gcColors = 4,  // striped rows, footer colour, grid font
};
Q_DECLARE_FLAGS(TGridOptions, TGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridOptions)

class TCustomGridCommander {
 public:
  virtual ~TCustomGridCommander() = default;
  // The window's settings root: base key + window class + "\".
  virtual QString GetSettingsKey() = 0;
  virtual void SaveGridSettings(TGridOptions options, QWidget* grid) = 0;
  virtual void SaveAll(TGridOptions options) = 0;
  // Loads layouts and sort orders of the named grids; an empty list means every grid.
  virtual void Load(const QStringList& gridNames = {}) = 0;
  // The registry base key under which the window roots are kept.
  virtual QString GetBaseKey() = 0;
};

// The commander of a window that keeps no grid settings: saving and loading do nothing.
class TNullGridCommander final : public TCustomGridCommander {
 public:
  QString GetSettingsKey() override { return {}; }
  void SaveGridSettings(TGridOptions, QWidget*) override {}
  void SaveAll(TGridOptions) override {}
  void Load(const QStringList&) override {}
  // Nobody but a real commander may ask where grid settings are kept.
  QString GetBaseKey() override;
};

// Makes the commander of a window; `withPreferences` tells whether the main window has a
// preferences object (TGridCommander) or not (TGridCommanderNoPreferences).
using GridCommanderFactory =
    std::function<std::unique_ptr<TCustomGridCommander>(TfrmAnyForm& form, bool withPreferences)>;

// Installed once by the grid library at start-up; an empty factory restores the null commander.
void SetGridCommanderFactory(GridCommanderFactory factory);
std::unique_ptr<TCustomGridCommander> CreateGridCommander(TfrmAnyForm& form, bool withPreferences);

} // namespace forms
