// The exchange's windows the main window opens by name.
#pragma once

namespace exchange {

void RegisterExchangeParts();

} // namespace exchange
