/* The interface of a plug-in of АС "Тарвін": a shared object named "*.zlv", placed in the
 * program's plug-in folder, that adds commands to the main window's toolbars and menus.
 *
 * A plug-in is plain C (any language that can export C functions will do) and exports:
 *
 *   int32_t PluginFunctionsCount(void);
 *       How many functions the plug-in offers.
 *   const TavnPluginFunctionInfo* PluginFunctionInfo(int32_t index);
 *       The function at an index from 0 to the count - 1. The record and its texts belong to
 *       the plug-in and must stay valid while it is loaded; the program copies them at once.
 *   void PluginExecute(int32_t function_id, void* item, void* session);
 *       A click on a function's item. `item` is the clicked menu or toolbar item (a QAction*)
 *       and `session` the program's database session (an ora::TOracleSession*, connected or
 *       not); both are for plug-ins built against the same Qt and the program's own headers,
 *       others ignore them.
 *   const unsigned char* PluginIcon(int32_t icon_id, uint32_t* size);   (optional)
 *       The bytes of an image file (PNG, ICO, …) for an icon id of a function record, and
 *       their count in *size; NULL when there is no such icon.
 *
 * and carries its name and version with TAVN_PLUGIN_VERSION (once, in one source file):
 *
 *   TAVN_PLUGIN_VERSION("Журнал відвідувань", "1.2.0.0");
 *
 * Texts are UTF-8. A function is offered only when its filter text contains the program's
 * key in double quotes ("\"TAVN\""). Of two plug-ins with the same name the program keeps the
 * newer version (the versions compared number by number). */
#ifndef TAVN_PLUGIN_H
#define TAVN_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TavnPluginFunctionInfo {
  uint32_t reserved0;   /* not read */
  uint32_t reserved1;   /* not read */
  int32_t id;           /* given back to PluginExecute */
  const char* caption;  /* the item's caption */
  const char* hint;     /* kept, not shown */
  const char* target;   /* the name of a toolbar or submenu of the main window ("tbtMain");
                           an unknown or empty name puts the item into the help menu */
  int32_t icon_id;      /* 0: no icon; otherwise PluginIcon(icon_id) must give a readable
                           image, or the function is not offered */
  const char* filter;   /* the programs the function is for, each key in double quotes */
} TavnPluginFunctionInfo;

#define TAVN_PLUGIN_EXPORT __attribute__((visibility("default")))

/* The plug-in's name and version, read from its file by the program. */
#define TAVN_PLUGIN_VERSION(product, version)                                         \
  __attribute__((used, section(".tavn_version"))) const char tavn_plugin_version[] = \
      "ProductName=" product "\0FileVersion=" version "\0"

#ifdef __cplusplus
}
#endif

#endif /* TAVN_PLUGIN_H */
