#include "cGridCommanderIntf.h"

#include "cExceptions.h"

namespace forms {

namespace {

GridCommanderFactory& installedFactory() {
  static GridCommanderFactory factory;
  return factory;
}

} // namespace

QString TNullGridCommander::GetBaseKey() {
  throw EAssertionFailed(
      "Розробнику, сюди можна потрапити лише з fTempl,\r\nнамагаючись взнати, куди зберігати "
      "налаштування гріда.\r\nА дізнатися налаштування гріда міг хотіти лише TGridCommander, "
      "а не TNullGridCommander.",
      __FILE__, __LINE__);
}

void SetGridCommanderFactory(GridCommanderFactory factory) {
  installedFactory() = std::move(factory);
}

std::unique_ptr<TCustomGridCommander> CreateGridCommander(TfrmAnyForm& form,
                                                          bool withPreferences) {
  if (const GridCommanderFactory& factory = installedFactory()) {
    if (auto commander = factory(form, withPreferences)) return commander;
  }
  return std::make_unique<TNullGridCommander>();
}

} // namespace forms
