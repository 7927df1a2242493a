// The reports submenu: the report folders of a report-menu key, their layouts and run entries
// that the user's roles let him see, built into a submenu of the main window once and then
// only shown, hidden and pointed at the window they run for.
#pragma once

#include <functional>

#include <QString>

class QAction;
class QObject;

namespace ora {
class TOracleSession;
} // namespace ora

namespace forms {
class TImageList;
class TTBSubmenuItem;
} // namespace forms

namespace reports {

// The user holds "UM_<application key>_REPORT_RO" or "…_REPORT_RW" (the roles the preferences
// read at logon); false without a main window or preferences.
bool HasReportRole();

// Adds what the user may see of the key's reports to the submenu: one folder item per folder
// (hint: the key; a folder of the same caption is shared), one layout submenu per layout with
// several run entries, one run item per entry (hint: the report id; a layout with one entry is
// one run item captioned with the layout's title). Every item's tag is the owner window. Only
// what is missing is added. Nothing without a report role or a connection.
void BuildReportMenu(forms::TTBSubmenuItem* target, ora::TOracleSession* session,
                     const QString& menuId, QObject* owner, forms::TImageList* images,
                     const std::function<void(QAction*)>& onClick);

// Hides the submenu's folder items whose hint is the key.
void HideReportMenuItems(forms::TTBSubmenuItem* target, const QString& menuId);

// A picture kept in a database field (a bitmap) added to the list at the list's size, the
// colour of its pixel (1, 1) transparent; its index, or -1 without a list or a picture.
int AddBlobIcon(forms::TImageList* images, const QVariant& field);

// Installs the builder of the main window's reports submenu (at start-up).
void RegisterReportMenu();

} // namespace reports
