#include "libReportDOA.h"

#include <QBitmap>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPreference.h"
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

} // namespace reports
