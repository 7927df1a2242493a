#include "uTimeTableSQLGenerator.h"

#include <optional>

#include <QPainter>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cExceptions.h"
#include "uParserSQLResult.h"

namespace timetable {

namespace {

const QStringList kDayCodes = {"MON", "TUE", "WEN", "THU", "FRI", "SAT"};

// Runs a scan of a data set and puts back what the scan changed, also when it fails. With
// unfilter the scan sees every row: the local filter is switched off meanwhile.
class ScanGuard {
 public:
  ScanGuard(ora::TOracleDataSet* dataSet, bool keepPosition, bool unfilter = false)
      : dataSet_(dataSet), keep_(keepPosition), filtered_(dataSet->Filtered()),
        afterScroll_(dataSet->AfterScroll) {
    dataSet_->AfterScroll = nullptr;
    if (keep_) {
      dataSet_->DisableControls();
      if (!dataSet_->IsEmpty()) bookmark_ = dataSet_->GetBookmark();
    }
    if (unfilter && filtered_) {
      dataSet_->SetFiltered(false);
      unfiltered_ = true;
    }
  }
  ~ScanGuard() {
    if (unfiltered_) dataSet_->SetFiltered(filtered_);
    if (keep_) {
      if (bookmark_ && dataSet_->BookmarkValid(*bookmark_)) dataSet_->GotoBookmark(*bookmark_);
      dataSet_->EnableControls();
    }
    dataSet_->AfterScroll = afterScroll_;
  }

 private:
  ora::TOracleDataSet* dataSet_;
  bool keep_;
  bool filtered_;
  bool unfiltered_ = false;
  ora::TOracleDataSet::Handler afterScroll_;
  std::optional<ora::TOracleDataSet::Bookmark> bookmark_;
};

} // namespace

QString DayCode(int day) { return day >= 1 && day <= 6 ? kDayCodes.at(day - 1) : QString(); }

QString DayName(int day) {
  static const QStringList names{"Понеділок", "Вівторок", "Середа",
                                 "Четвер",    "П'ятниця", "Субота"};
  return day >= 1 && day <= 6 ? names.at(day - 1) : QString();
}

int DayOfLessonField(const QString& fieldName) {
  const int index = kDayCodes.indexOf(fieldName.mid(3, 3).toUpper());
  return index < 0 ? -1 : index + 1;
}

int LessonOfLessonField(const QString& fieldName) {
  bool ok = false;
  const int lesson = fieldName.mid(6).toInt(&ok);
  return ok ? lesson : -1;
}

// ---- the week query ---------------------------------------------------------------------------

QString TTimeTableSQLGenerator::FormatColumn(const QString& format, int lesson,
                                             const QString& name) {
  QString result;
  int argument = 0;
  for (int i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c != QLatin1Char('%') || i + 1 >= format.size()) {
      result += c;
      continue;
    }
    const QChar conversion = format.at(i + 1);
    if (conversion == QLatin1Char('%')) {
      result += c;
    } else if (conversion == QLatin1Char('d') || conversion == QLatin1Char('s')) {
      result += argument == 0 ? QString::number(lesson) : name;
      ++argument;
    } else {
      result += c;
      continue;
    }
    ++i;
  }
  return result;
}

void TTimeTableSQLGenerator::BuildWeekSQL(const QString& mainColumn, int lessonsPerDay,
                                          QString& sql, int week, int firstLesson) {
  const int last = firstLesson + lessonsPerDay - 1;
  QString head;
  if (OnMainSelect) OnMainSelect(QStringLiteral(" all_main.") + mainColumn, head);
  sql = head;
  for (int day = 1; day <= DayCount; ++day)
    for (int lesson = firstLesson; lesson <= last; ++lesson) {
      sql += QStringLiteral("les") + DayCode(day) + QString::number(lesson);
      sql += day == DayCount && lesson == last ? QStringLiteral(" ") : QStringLiteral(" , ");
    }
  sql += QStringLiteral(", all_main.in_year ");
  sql += QStringLiteral(" from ");
  QString rows;
  if (OnRowSource) OnRowSource(rows);
  // The day blocks are left-joined to the rows here, so the comma that would list them after
  // the row source goes.
  while (!rows.isEmpty() && rows.back().isSpace()) rows.chop(1);
  if (rows.endsWith(QLatin1Char(','))) rows.chop(1);
  sql += rows + QLatin1Char(' ');
  QString columnTemplate;
  if (OnLessonColumn) OnLessonColumn(columnTemplate);
  for (int day = 1; day <= DayCount; ++day) {
    const QString code = DayCode(day);
    QStringList columns;
    for (int lesson = firstLesson; lesson <= last; ++lesson)
      columns << FormatColumn(columnTemplate, lesson,
                              QStringLiteral("les") + code + QString::number(lesson));
    QString daySelect;
    if (OnDaySelect) OnDaySelect(day, week, daySelect);
    sql += QStringLiteral(" left join ");
    sql += QStringLiteral("( select %1, in_year, ").arg(mainColumn);
    sql += columns.join(QStringLiteral(", "));
    sql += QStringLiteral("from ( %1 ) qwe  group by %2, in_year) %3 ")
               .arg(daySelect, mainColumn, code);
    sql += QStringLiteral(" on all_main.") + mainColumn + QLatin1Char('=') + code +
           QLatin1Char('.') + mainColumn + QLatin1Char(' ');
  }
  sql += QStringLiteral(" ) week ");
  if (RowKind == 0) {
    sql += QStringLiteral(" , ");
    sql += QStringLiteral(" employee e ");
    sql += QStringLiteral(" where e.employee_id = week.main_filter ");
    sql += QStringLiteral(" order by week.in_year desc, e.last_name ");
  } else if (RowKind == 1) {
    sql += QStringLiteral(" , ");
    sql += QStringLiteral("     study_group sg, ");
    sql += QStringLiteral("     department d ");
    sql += QStringLiteral("where sg.study_group_id = week.main_filter and ");
    sql += QStringLiteral("      d.department_id = sg.department_id ");
    sql += QStringLiteral("order by week.in_year desc, d.parallel_id, sg.study_group_name ");
  }
}

void TTimeTableSQLGenerator::NameGridColumns(grids::TDBGridComboEh* grid, const QString& prefix,
                                             int dayIndex, int days, int firstLesson,
                                             int lessonsPerDay) {
  TAVN_DEVELOPER_CHECK(grid && grid->FrozenCols() == 2,
                       QStringLiteral("Изменилось кол-во статических колонок!"));
  if (days == 0) days = 1;
  const int last = firstLesson + lessonsPerDay - 1;
  int i = 2;
  for (int day = 1; day <= days; ++day) {
    const QString code = DayCode(dayIndex == 255 ? day : dayIndex + 1);
    int lesson = firstLesson;
    while (i < grid->ColumnCount() && lesson <= last) {
      if ((i - 2) % 14 < last && grid->ColumnVisible(i)) {
        grid->Column(i).fieldName = prefix + code + QString::number(lesson);
        ++lesson;
      }
      ++i;
    }
  }
  grid->ColumnsChanged();
}

// ---- colliding lessons ------------------------------------------------------------------------

void TFilterLessSch::Prepare(ora::TField* field, TParserSQLResult* parser) {
  if (!parser) throw EUkrException(QStringLiteral("Переданий обьект парсер - не створений!"));
  if (!field || !field->DataSet() || !field->DataSet()->Active())
    throw EUkrException(QStringLiteral("Некоректні дані для перевірки суперечливих даних!"));
  field_ = field;
  dataSet_ = field->DataSet();
  parser_ = parser;
}

bool TFilterLessSch::IsValueFree(const QString& code, ora::TField* field, bool keepPosition,
                                 const QString& value) {
  if (code.isEmpty() || !field || !field->DataSet() || !dataSet_ || !dataSet_->Active() ||
      !parser_ || field->FieldName.isEmpty())
    throw EUkrException(QStringLiteral("Некоректні дані для видалення суперечливих даних!"));
  // A row the window's filter hides (another parallel) is busy all the same.
  ScanGuard guard(dataSet_, keepPosition, true);
  bool free = !dataSet_->IsEmpty();
  for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next()) {
    parser_->SetCell(field->AsString());
    if (parser_->GetPart(code) == value) {
      free = false;
      break;
    }
  }
  return free;
}

bool TFilterLessSch::RemoveContradictions(const QString& code, ora::TField* keyField,
                                          ora::TField* markField, const QStringList& ignored) {
  if (code.isEmpty() || !keyField || !keyField->DataSet() || !dataSet_ || !dataSet_->Active() ||
      !parser_ || !field_ || (markField && markField->DataSet() != keyField->DataSet()) ||
      keyField->FieldName.isEmpty())
    throw EUkrException(
        QStringLiteral("Некоректні вхідні параметри для видалення суперечливих даних!"));
  ora::TOracleDataSet* candidates = keyField->DataSet();
  // Every row of the week counts, and every candidate is found, shown or filtered out; both
  // come back to their row and filter afterwards.
  ScanGuard weekGuard(dataSet_, true, true);
  auto take = [&](const QVariant& key) {
    ScanGuard listGuard(candidates, true, true);
    if (!candidates->Locate(keyField->FieldName, {key})) return;
    if (markField) {
      candidates->Edit();
      markField->SetValue(1);
      candidates->Post();
    } else {
      candidates->Delete();
    }
  };
  for (dataSet_->First(); !dataSet_->Eof(); dataSet_->Next()) {
    parser_->SetCell(field_->AsString());
    const QString value = parser_->GetPart(code);
    if (value.isEmpty() || ignored.contains(value)) continue;
    if (code != QLatin1String("SG")) {
      take(value);
      continue;
    }
    // A class or group found in the column takes every group of its class with it.
    ora::TOracleQuery query(dataSet_->Session);
    query.SQL = QStringList{QStringLiteral(
        "select sg.study_group_id from study_group sg, (select sg2.department_id from "
        "study_group sg2 where sg2.study_group_id = :ID_GROUP) sg3 where sg.department_id = "
        "sg3.department_id")};
    query.DeclareVariable(QStringLiteral("ID_GROUP"), ora::VarType::String);
    query.SetVariable(QStringLiteral("ID_GROUP"), value);
    query.Execute();
    QStringList groups;
    for (; !query.Eof(); query.Next()) groups << query.Field(0).toString();
    for (const QString& group : groups) take(group);
  }
  return true;
}

// ---- load cubes ------------------------------------------------------------------------------

void TCubePressDraw::Draw(QPainter& canvas, const QRect& rect) {
  const QBrush brush = canvas.brush();
  canvas.fillRect(rect, brush.style() == Qt::NoBrush ? QBrush(Qt::white) : brush);
  if (Plan == 0 || Maximum == 0) return;
  const int m = Maximum, p = Plan, a = Fact;
  const int cubes = qMin(m, qMax(qAbs(p), a));
  const int left = rect.left(), top = rect.top() + 2;
  const int right = rect.left() + rect.width() - m, bottom = rect.top() + rect.height() - 2;
  const int w = (right - left) / (m + 4);
  const int e = (bottom - top) / 8;
  const int cubeTop = top + e, cubeBottom = top + 7 * e;
  canvas.save();
  for (int i = 1; i <= cubes; ++i) {
    const int x = left + i * (w + 1);
    const QRect cube(x, cubeTop, w, cubeBottom - cubeTop);
    canvas.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(QRect(cube.left(), cube.top(), cube.width() - 1, cube.height() - 1));
    QColor fill;
    if (i <= a && i <= p)
      fill = Qt::red;
    else if (i > p)
      fill = QColor(0, 0, 0x80);
    else
      fill = QColor(0, 0x80, 0);
    canvas.fillRect(cube.adjusted(1, 1, -1, -1), fill);
  }
  canvas.restore();
  canvas.setBrush(brush);
}

void TCubePressDraw::Assign(const TUserObjectDraw& source) {
  const auto* cubes = dynamic_cast<const TCubePressDraw*>(&source);
  TAVN_DEVELOPER_CHECK(cubes, QStringLiteral("TCubePressDraw takes only load cubes"));
  Plan = cubes->Plan;
  Fact = cubes->Fact;
  Maximum = cubes->Maximum;
}

// ---- observers ---------------------------------------------------------------------------------

void TObserverList::Attach(TSchObserver* observer) {
  if (observer && !observers_.contains(observer)) observers_.append(observer);
}

void TObserverList::Detach(TSchObserver* observer) {
  if (observer) observers_.removeAll(observer);
}

void TObserverList::NotifyAll(TSynchDataSch* data, TParserSQLResult* parser) {
  // A copy: an observer may detach itself while it is told.
  const QList<TSchObserver*> observers = observers_;
  for (TSchObserver* observer : observers) observer->Update(data, parser);
}

} // namespace timetable
