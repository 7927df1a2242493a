#include "libReportDOA.h"

#include <QBitmap>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleScript.h"
#include "OracleSession.h"
#include "cPreference.h"
#include "cReportLayout.h"
#include "dmMain.h"
#include "dmUtils.h"
#include "fReportPrompt.h"
#include "libDOA.h"
#include "uForms.h"
#include "uReportFunctions.h"
#include "uOpeners.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uReportMenu.h"
#include "uToolbar.h"

namespace reports {

namespace {

// The folders of a key that a role of the session opens, in menu order.
const QString kFoldersSql = QStringLiteral(
    "select rf.folder_id, rf.folder_name, rf.menu_id, rf.folder_icon from rm_folder rf "
    "where rf.menu_id = :menu_id and exists(select null from session_roles sr, "
    "rm_folder_access ra where ra.folder_id = rf.folder_id and sr.role like ra.role_mask) "
    "order by rf.menu_order, rf.folder_name");
// The layouts of a folder that a role of the session opens.
const QString kLayoutsSql = QStringLiteral(
    "select fd.folder_id, rd.dfm_id, rd.short_title, rd.is_show, report_icon "
    "from rm_dfm rd, rmfolder_rmdfm fd where fd.dfm_id = rd.dfm_id and fd.folder_id = "
    ":folder_id and exists (select null from session_roles sr, rm_dfm_access ra "
    "where ra.dfm_id = rd.dfm_id and sr.role like ra.role_mask) "
    "order by fd.menu_order, rd.short_title");
// The run entries of a layout.
const QString kEntriesSql = QStringLiteral(
    "select report_id, menu_order, menu_caption from rm_report where dfm_id = :dfm_id "
    "order by menu_order");

// A stored text as a menu caption: line breaks as blanks, "&" shown as itself.
QString caption(const QVariant& value) {
  QString text = value.toString();
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace('\r', ' ').replace('\n', ' ');
  return text.replace('&', QStringLiteral("&&"));
}

QAction* findByCaption(const QList<QAction*>& items, const QString& text) {
  QAction* found = nullptr;
  for (QAction* item : items) {
    if (item->text() == text) found = item;  // the last match wins
  }
  return found;
}

void setIcon(forms::TTBItem* item, forms::TImageList* images, const QVariant& icon) {
  const int index = AddBlobIcon(images, icon);
  if (index < 0) return;
  item->SetImages(images);
  item->SetImageIndex(index);
}

forms::TTBItem* runItem(const QString& text, const QString& reportId, QObject* owner,
                        const std::function<void(QAction*)>& onClick, QObject* parent) {
  auto* item = new forms::TTBItem(QString(), text, -1, parent);
  shell::SetItemHint(item, reportId);
  shell::SetItemTag(item, owner);
  // Without the report manager in the program a report cannot run.
  item->setEnabled(shell::OpenerRegistered(QString::fromLatin1(shell::kReportExecuteOpener)));
  QObject::connect(item, &QAction::triggered, item, [item, onClick] {
    if (onClick) onClick(item);
  });
  return item;
}

void fillLayout(forms::TTBSubmenuItem* folder, ora::TOracleSession* session,
                const ora::TOracleQuery& layout, QObject* owner, forms::TImageList* images,
                const std::function<void(QAction*)>& onClick) {
  const QString title = caption(layout.Field(QStringLiteral("SHORT_TITLE")));
  if (findByCaption(folder->SubItems(), title)) return;
  const QVariant icon = layout.Field(QStringLiteral("REPORT_ICON"));
  const auto entries = OraQueryOpen(kEntriesSql, {QStringLiteral("dfm_id")}, session,
                                    {layout.Field(QStringLiteral("DFM_ID"))});
  QList<std::pair<QString, QString>> rows;  // report id, caption
  for (; !entries->Eof(); entries->Next())
    rows.append({entries->Field(QStringLiteral("REPORT_ID")).toString(),
                 caption(entries->Field(QStringLiteral("MENU_CAPTION")))});
  if (rows.size() == 1) {
    auto* item = runItem(title, rows.first().first, owner, onClick, folder);
    setIcon(item, images, icon);
    folder->Add(item);
    return;
  }
  if (rows.isEmpty()) return;
  auto* submenu = new forms::TTBSubmenuItem(QString(), title, -1, folder);
  shell::SetItemTag(submenu, owner);
  setIcon(submenu, images, icon);
  folder->Add(submenu);
  for (const auto& [reportId, text] : rows) {
    if (findByCaption(submenu->SubItems(), text)) continue;
    auto* item = runItem(text, reportId, owner, onClick, submenu);
    setIcon(item, images, icon);
    submenu->Add(item);
  }
}

void updateVisibility(forms::TTBSubmenuItem* target) {
  const QList<QAction*> items = target->SubItems();
  target->setVisible(std::any_of(items.cbegin(), items.cend(),
                                 [](const QAction* item) { return item->isVisible(); }));
}

class TReportMenuBuilder : public shell::IReportMenuBuilder {
 public:
  void BuildReportMenu(forms::TTBSubmenuItem* target, ora::TOracleSession* session,
                       const QString& menuId, QObject* owner, forms::TImageList* images,
                       const shell::TReportItemClick& onClick) override {
    reports::BuildReportMenu(target, session, menuId, owner, images, onClick);
  }
  void HideReportMenuItems(forms::TTBSubmenuItem* target, const QString& menuId) override {
    reports::HideReportMenuItems(target, menuId);
  }
};

} // namespace

bool HasReportRole() {
  prefs::TPreference* preference = forms::GetPreference();
  if (!forms::ApplicationMainForm() || !preference) return false;
  const QString key = QStringLiteral("UM_") + preference->IniName().toUpper();
  return preference->HasAnyRole({key + QStringLiteral("_REPORT_RO"),
                                 key + QStringLiteral("_REPORT_RW")});
}

int AddBlobIcon(forms::TImageList* images, const QVariant& field) {
  if (!images || field.isNull()) return -1;
  const QImage bitmap = QImage::fromData(field.toByteArray());
  if (bitmap.isNull()) return -1;
  QPixmap picture = QPixmap::fromImage(
      bitmap.scaled(images->Width(), images->Height(), Qt::IgnoreAspectRatio,
                    Qt::FastTransformation));
  if (bitmap.valid(1, 1) && !bitmap.hasAlphaChannel()) {
    const QImage scaled = picture.toImage();
    picture.setMask(QBitmap::fromImage(
        scaled.createMaskFromColor(bitmap.pixel(1, 1), Qt::MaskInColor)));
  }
  return images->Add(picture);
}

void BuildReportMenu(forms::TTBSubmenuItem* target, ora::TOracleSession* session,
                     const QString& menuId, QObject* owner, forms::TImageList* images,
                     const std::function<void(QAction*)>& onClick) {
  if (!target || !session || !HasReportRole() || !session->Connected()) return;
  const auto folders =
      OraQueryOpen(kFoldersSql, {QStringLiteral("menu_id")}, session, {menuId});
  for (; !folders->Eof(); folders->Next()) {
    const QString name = caption(folders->Field(QStringLiteral("FOLDER_NAME")));
    auto* folder = qobject_cast<forms::TTBSubmenuItem*>(findByCaption(target->SubItems(), name));
    if (!folder) {
      folder = new forms::TTBSubmenuItem(QString(), name, -1, target);
      shell::SetItemTag(folder, owner);
      setIcon(folder, images, folders->Field(QStringLiteral("FOLDER_ICON")));
      target->Add(folder);
    }
    shell::SetItemHint(folder, folders->Field(QStringLiteral("MENU_ID")).toString());
    const auto layouts = OraQueryOpen(kLayoutsSql, {QStringLiteral("folder_id")}, session,
                                      {folders->Field(QStringLiteral("FOLDER_ID"))});
    folder->setVisible(!layouts->Eof());
    for (; !layouts->Eof(); layouts->Next()) {
      if (layouts->Field(QStringLiteral("IS_SHOW")).toInt() == 0) continue;
      fillLayout(folder, session, *layouts, owner, images, onClick);
    }
  }
  updateVisibility(target);
}

void HideReportMenuItems(forms::TTBSubmenuItem* target, const QString& menuId) {
  if (!target) return;
  for (QAction* item : target->SubItems()) {
    if (shell::ItemHint(item) == menuId) item->setVisible(false);
  }
}

void RegisterReportMenu() {
  static TReportMenuBuilder builder;
  shell::SetReportMenuBuilder(&builder);
}

// ---- TReporterDOA ------------------------------------------------------------------------------

ora::TOracleDataSet* TReporterDOA::CreateQueryVariablesDataSet() {
  return CreateOraDataSet(session_, QStringLiteral(
      "select distinct rv.*, coalesce(rqv.caption, rv.var_title) as caption, rqv.variable_order "
      "from rm_variables rv, rm_query_variables rqv where rqv.report_id = :report_id and "
      "rv.is_visible = 1 and rqv.variable_id = rv.variable_id order by rqv.variable_order nulls last"),
                          {{QStringLiteral("report_id"), ReportId()}}, DataModule());
}

ora::TOracleDataSet* TReporterDOA::CreatePromptDataSet(const QString& sql, bool active) {
  ora::TOracleDataSet* ds = CreateOraDataSet(session_, sql, {}, Prompt());
  BindReportVariables(ds, false);
  if (active) ds->Open();
  return ds;
}

void TReporterDOA::BindReportVariables(ora::TOracleDataSet* dataSet, bool useOwner) {
  ora::Pairs applied;
  BindDataSetVariables(dataSet, BindPairs(), useOwner, owner_, applied);
  SetDataSetVariables(dataSet, applied);
}

bool TReporterDOA::HasNoMaster(ora::TOracleDataSet* dataSet) {
  return !dataSet->property("masterDataSet").value<QObject*>();
}

int TReporterDOA::RunScript(int kind) {
  const QString text = layoutRow_->FieldByName(kind == 0 ? QStringLiteral("POST_SCRIPT")
                                                         : QStringLiteral("PRE_SCRIPT"))->AsString();
  if (text.trimmed().isEmpty()) return 0;
  int result = 0;
  // Each command runs as a statement of the user's session, its "&NAME" (the variable's own
  // letter case) and ":NAME" bound from the answers and the owner's properties.
  for (const QString& command : ora::TOracleScript::SplitStatements(text)) {
    ora::TOracleQuery query(session_, DataModule());
    query.SQL = QStringList{AmpersandsToBinds(command, false)};
    try {
      SetQueryVariables(&query, BindPairs(), owner_);
      query.Execute();
    } catch (const ora::EOracleError& e) {
      klarn::MessageDlg(e.message(), klarn::mtError, {klarn::mbOK});
      // A failed command is never taken for success, whatever number its error carries.
      result = e.ErrorCode() != 0 ? e.ErrorCode() : -1;
    }
  }
  return result;
}

void TReporterDOA::LogReportRun(double durationDays) {
  try {
    const bool inTransaction = session_->InTransaction();
    OraQueryExecute(QStringLiteral("begin pck_report_log.report_log(i_report_id => :report_id , "
                                   "i_duration => :duration); end;"),
                    {QStringLiteral("report_id"), QStringLiteral("duration")}, session_,
                    {ReportId(), durationDays});
    // The row is kept at once unless the run belongs to work still open on the session.
    if (!inTransaction) session_->Commit();
  } catch (const ora::Exception&) {
    // A run that could not be logged is still a run.
  }
}

ora::TOracleDataSet* TReporterDOA::CreateDataSet(const QString& sql, const ora::Pairs& pairs, QObject* owner) {
  return CreateOraDataSet(session_, sql, pairs, owner);
}

QString TReporterDOA::GetSQLText(ora::TOracleDataSet* dataSet) { return dataSet->SQL.join(u'\n'); }

void TReporterDOA::SetSQLText(ora::TOracleDataSet* dataSet, const QString& text) {
  dataSet->Close();
  dataSet->SQL = text.split(u'\n');
}

void TReporterDOA::LinkToMaster(ora::TOracleDataSet* dataSet, const QString& masterName) {
  if (!dataSet || masterName.isEmpty()) return;
  // The detail reads its records for the master's current record, its variables named after
  // the master's fields taking their values (when the report prints them).
  auto* master = DataModule()->findChild<ora::TOracleDataSet*>(QStringLiteral("ods") + masterName,
                                                                  Qt::FindDirectChildrenOnly);
  if (master) dataSet->setProperty("masterDataSet", QVariant::fromValue(static_cast<QObject*>(master)));
}

void TReporterDOA::LoadReportDefinition() {
  layoutRow_ = CreateOraDataSetEx(session_, QStringLiteral(
      "select rd.dfm_id, rd.title, rd.report_type, rd.short_title, rd.excel_template, rd.is_log, "
      "rd.dfm, rd.post_script, rd.pre_script, rd.rowid, rd.xmin::text row_version, rr.menu_order, "
      "rr.menu_caption from rm_dfm rd, rm_report rr where rd.dfm_id = rr.dfm_id and "
      "rr.report_id = :report_id"),
                                  {{QStringLiteral("report_id"), ReportId()}}, DataModule());
  layoutRow_->setObjectName(QStringLiteral("odsLayout"));
  layoutRow_->ReadOnly = false;
  layoutRow_->CachedUpdates = true;
  layoutRow_->SQLUpdate = QStringLiteral(
      "begin pck_report.form_dfm_update(i_dfm_id => :dfm_id, i_dfm => :dfm, "
      "i_row_version => :old_row_version, o_row_version => :row_version); end;");
  layoutRow_->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  layoutRow_->Open();
  if (layoutRow_->IsEmpty())
    throw ora::Exception(QStringLiteral("Звіту %1 немає серед звітів бази даних.").arg(ReportId()));
  layoutId_ = layoutRow_->FieldByName(QStringLiteral("DFM_ID"))->AsString();
  const int type = layoutRow_->FieldByName(QStringLiteral("REPORT_TYPE"))->AsInteger();
  kind_ = type == 1 ? rkGrid : type == 2 ? rkExcel : rkLayout;
}

bool TReporterDOA::HasVariablesRelationTable() {
  return OraQueryGetValue(QStringLiteral("select case when to_regclass('tavn.rm_variables_relation') "
                                         "is null then 0 else 1 end as result from dual"),
                          {QStringLiteral("RESULT")}, dmMain ? dmMain->ossnMain : session_)
             .toInt() != 0;
}

int TReporterDOA::VariablesRelation(const QString& id1, const QString& id2) {
  // Asked as a read: a call block would open a transaction on the main session that nothing
  // ends, and the server ends a session idle in a transaction.
  return OraQueryGetValue(QStringLiteral("select pck_report.variables_relation(i_var_id_1 => :var_id_1, "
                                         "i_var_id_2 => :var_id_2) as result from dual"),
                          {QStringLiteral("RESULT")}, dmMain ? dmMain->ossnMain : session_,
                          {id1, id2}, {QStringLiteral("var_id_1"), QStringLiteral("var_id_2")})
      .toInt();
}

bool TReporterDOA::SessionInTransaction() const { return session_ && session_->InTransaction(); }

void TReporterDOA::EndRunTransaction(bool commit) {
  if (!session_ || !session_->InTransaction()) return;
  if (commit) session_->Commit();
  else session_->Rollback();
}

QHash<QString, QString> TReporterDOA::VariableTitles() {
  QHash<QString, QString> titles;
  ora::TOracleQuery* q = dmUtils->odsVarNameAndId;
  q->Execute();
  for (; !q->Eof(); q->Next())
    titles.insert(q->Field(QStringLiteral("VARIABLE_ID")).toString(), q->Field(QStringLiteral("VAR_TITLE")).toString());
  q->Close();
  return titles;
}

bool TReporterDOA::SaveLayout() {
  if (!layout_) return false;
  layoutRow_->Edit();
  layoutRow_->FieldByName(QStringLiteral("DFM"))->SetValue(QString::fromUtf8(layout_->ToXml()));
  layoutRow_->Post();
  return ApplyUpdatesWithMessage({layoutRow_});
}

void ReportExecute(QObject* owner, const QString& reportId, ora::TOracleSession* session) {
  if (ShowOpenedForm(reportId)) return;
  auto* reporter = new TReporterDOA;
  reporter->SetSession(session);
  try {
    reporter->LoadReport(owner, reportId);
  } catch (...) {
    delete reporter;
    throw;
  }
  reporter->Start();
}

void RegisterReportParts() {
  RegisterReportFunctions();
  shell::RegisterOpener(QString::fromLatin1(shell::kReportExecuteOpener), [](QAction* item) {
    if (!item || !dmMain) return;
    ReportExecute(shell::ItemTag(item), shell::ItemHint(item), dmMain->ossnMain);
  });
}

} // namespace reports
