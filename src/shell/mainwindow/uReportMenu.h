// The reports submenu's link to the report manager, a later part of the program that the shell
// does not know: it installs its builder at start-up. Report items carry a hint (the report-menu
// key on a folder item, the report id on a run item) and a tag (the window the reports run
// for).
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

namespace shell {

using TReportItemClick = std::function<void(QAction* item)>;

class IReportMenuBuilder {
 public:
  virtual ~IReportMenuBuilder() = default;
  // Adds what the user may see of the key's reports to the submenu (once per item).
  virtual void BuildReportMenu(forms::TTBSubmenuItem* target, ora::TOracleSession* session,
                               const QString& menuId, QObject* owner, forms::TImageList* images,
                               const TReportItemClick& onClick) = 0;
  // Hides the submenu's folder items of the key.
  virtual void HideReportMenuItems(forms::TTBSubmenuItem* target, const QString& menuId) = 0;
};

// The builder the main window uses; null until the report manager installs one (then the
// reports submenu stays hidden).
void SetReportMenuBuilder(IReportMenuBuilder* builder);
IReportMenuBuilder* ReportMenuBuilder();

// The name under which the report manager registers its runner as an opener: a run item is
// handed to it when clicked (its hint is the report id, its tag the window).
inline constexpr char kReportExecuteOpener[] = "ReportExecute";

QString ItemHint(const QAction* item);
void SetItemHint(QAction* item, const QString& hint);
QObject* ItemTag(const QAction* item);
void SetItemTag(QAction* item, QObject* tag);

} // namespace shell
