// The reports submenu: the report folders of a report-menu key, their layouts and run entries
// that the user's roles let him see, built into a submenu of the main window once and then
// only shown, hidden and pointed at the window they run for.
#pragma once

#include <functional>

#include <QString>

#include "libReportBase.h"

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

// A report run over the database session: the definition's rows, the data sets, scripts and
// the log on the session, with the user's own rights.
class TReporterDOA : public TReporterBase {
  Q_OBJECT

 public:
  TReporterDOA() = default;
  void SetSession(ora::TOracleSession* session) { session_ = session; }
  ora::TOracleSession* Session() const { return session_; }
  bool SaveLayout() override;

 protected:
  ora::TOracleDataSet* CreateQueryVariablesDataSet() override;
  ora::TOracleDataSet* CreatePromptDataSet(const QString& sql, bool active) override;
  void BindReportVariables(ora::TOracleDataSet* dataSet, bool useOwner) override;
  bool HasNoMaster(ora::TOracleDataSet* dataSet) override;
  int RunScript(int kind) override;
  void LogReportRun(double durationDays) override;
  ora::TOracleDataSet* CreateDataSet(const QString& sql, const ora::Pairs& pairs, QObject* owner) override;
  QString GetSQLText(ora::TOracleDataSet* dataSet) override;
  void SetSQLText(ora::TOracleDataSet* dataSet, const QString& text) override;
  void LinkToMaster(ora::TOracleDataSet* dataSet, const QString& masterName) override;
  void LoadReportDefinition() override;
  bool HasVariablesRelationTable() override;
  int VariablesRelation(const QString& id1, const QString& id2) override;
  QHash<QString, QString> VariableTitles() override;
  bool SessionInTransaction() const override;
  void EndRunTransaction(bool commit) override;

 private:
  ora::TOracleSession* session_ = nullptr;
};

// Runs a report entry for a window: an open window of the report (its preview or grid) comes
// to the front; otherwise a reporter loads the report and starts it, and frees itself when
// the run is over.
void ReportExecute(QObject* owner, const QString& reportId, ora::TOracleSession* session);

// Registers the report manager with the program: the runner of the reports submenu's items
// ("ReportExecute") and the report engine's functions.
void RegisterReportParts();

} // namespace reports
