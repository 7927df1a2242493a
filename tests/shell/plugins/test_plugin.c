/* A plug-in of the tests, built twice with another version and caption: two functions for
 * this program (one on the main toolbar with an icon, one in the default menu) and three it
 * must drop (another program's, a key without quotes, an icon that is not there). */
#include <stddef.h>

#include "TavnPlugin.h"

TAVN_PLUGIN_VERSION(PLUGIN_NAME, PLUGIN_VERSION);

static const unsigned char red_square_png[] = {
  0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
  0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10,
  0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0xf3, 0xff, 0x61, 0x00, 0x00, 0x00,
  0x19, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0x21, 0x27, 0xf7,
  0x9f, 0x12, 0xcc, 0x30, 0x6a, 0xc0, 0xa8, 0x01, 0xa3, 0x06, 0x0c, 0x17,
  0x03, 0x00, 0x06, 0xda, 0x03, 0x1f, 0x90, 0xea, 0xe1, 0x58, 0x00, 0x00,
  0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82
};

static const TavnPluginFunctionInfo functions[] = {
    {0, 0, 11, PLUGIN_CAPTION " на панелі", "підказка", "tbtMain", 1, "\"OTHER\" \"TAVN\""},
    {0, 0, 12, PLUGIN_CAPTION " у допомозі", NULL, "", 0, "\"TAVN\""},
    {0, 0, 13, "Чужа функція", NULL, "tbtMain", 0, "\"OTHER\""},
    {0, 0, 14, "Ключ без лапок", NULL, "tbtMain", 0, "TAVN"},
    {0, 0, 15, "Без значка", NULL, "tbtMain", 7, "\"TAVN\""},
};

static int32_t last_id = -1;
static void* last_item = NULL;
static void* last_session = NULL;

TAVN_PLUGIN_EXPORT int32_t PluginFunctionsCount(void) {
  return (int32_t)(sizeof functions / sizeof functions[0]);
}

TAVN_PLUGIN_EXPORT const TavnPluginFunctionInfo* PluginFunctionInfo(int32_t index) {
  return index >= 0 && index < PluginFunctionsCount() ? &functions[index] : NULL;
}

TAVN_PLUGIN_EXPORT const unsigned char* PluginIcon(int32_t icon_id, uint32_t* size) {
  if (icon_id != 1) return NULL;
  *size = (uint32_t)sizeof red_square_png;
  return red_square_png;
}

TAVN_PLUGIN_EXPORT void PluginExecute(int32_t function_id, void* item, void* session) {
  last_id = function_id;
  last_item = item;
  last_session = session;
}

/* What the last click passed, for the tests. */
TAVN_PLUGIN_EXPORT void TestLastCall(int32_t* function_id, void** item, void** session) {
  *function_id = last_id;
  *item = last_item;
  *session = last_session;
}
