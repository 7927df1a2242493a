// A plug-in of the tests that fails while it is asked for its functions.
#include <stdexcept>

#include "TavnPlugin.h"

TAVN_PLUGIN_VERSION("Плагін, що падає", "1.0.0.0");

extern "C" TAVN_PLUGIN_EXPORT int32_t PluginFunctionsCount(void) {
  throw std::runtime_error("плагін зламався");
}

extern "C" TAVN_PLUGIN_EXPORT const TavnPluginFunctionInfo* PluginFunctionInfo(int32_t) {
  return nullptr;
}
