// The statistical returns' part of the program: the main menu's "ЗНЗ-1" and "83-РВК" open the
// catalogues of report items. main() registers it once.
#pragma once

namespace reports {

void RegisterReturnParts();

} // namespace reports
