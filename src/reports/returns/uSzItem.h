// TItem: the report item a statistical-return window works on (one school's return for one
// study year). The server keeps one current item per database session (pck_znz.set_item);
// the parameters' SQL and the help queries read the item, its school, year and template from
// it, so a window makes its item current again when another window made another one current.
#pragma once

#include <QString>

namespace ora {
class TOracleSession;
} // namespace ora

namespace reports {

class TItem {
 public:
  // Makes the item current and reads its study year. The session is the program's unless
  // given.
  explicit TItem(const QString& itemId, ora::TOracleSession* session = nullptr);

  QString ItemId() const { return itemId_; }
  QString StudyYearId() const { return studyYearId_; }

  // Makes the item current; with onlyWhenChanged the server is asked first and nothing is
  // done when the item is current already.
  void MakeCurrent(bool onlyWhenChanged);

  // "<caption> (на <study year> рік)"; a caption that has such a suffix gets the new one in
  // its place.
  static QString YearCaption(const TItem& item, const QString& caption);
  // The school of an item.
  static int SchoolOfItem(const QString& itemId, ora::TOracleSession* session = nullptr);

 private:
  ora::TOracleSession* session_;
  QString itemId_;
  QString studyYearId_;
};

} // namespace reports
