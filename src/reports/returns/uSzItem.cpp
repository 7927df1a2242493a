#include "uSzItem.h"

#include <QVariant>

#include "dmMain.h"
#include "uOracleDOA.h"

namespace reports {

namespace {

ora::TOracleSession* sessionOr(ora::TOracleSession* session) {
  return session ? session : dmMain->ossnMain;
}

} // namespace

TItem::TItem(const QString& itemId, ora::TOracleSession* session)
    : session_(sessionOr(session)), itemId_(itemId) {
  MakeCurrent(false);
  studyYearId_ =
      OraQueryGetValue("select pck_znz.znz_study_year_id() as Y", {"Y"}, session_).toString();
}

void TItem::MakeCurrent(bool onlyWhenChanged) {
  if (onlyWhenChanged &&
      OraQueryGetValue("select pck_znz.znz_item_id() as I", {"I"}, session_).toString() == itemId_)
    return;
  OraQueryExecute("begin pck_znz.set_item(:I); end;", {"I"}, session_, {itemId_});
}

QString TItem::YearCaption(const TItem& item, const QString& caption) {
  const QString suffix = QString(" (на %1 рік)").arg(item.StudyYearId());
  QString base = caption;
  if (base.endsWith(" рік)")) base.chop(suffix.size());
  return base + suffix;
}

int TItem::SchoolOfItem(const QString& itemId, ora::TOracleSession* session) {
  return OraQueryGetValue("select school_id from znz_item where item_id = :ITEM_ID",
                          {"SCHOOL_ID"}, sessionOr(session), {itemId}, {"ITEM_ID"})
      .toInt();
}

} // namespace reports
