// The statistical returns' part of the program: the main menu's "ЗНЗ-1" and "83-РВК" open the
// catalogues of report items, the dictionaries' "Мовність і профільність" the languages and
// profiles of the items. main() registers it once.
#pragma once

namespace reports {

void RegisterReturnParts();

} // namespace reports
