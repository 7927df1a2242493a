#include "frSchPreference.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBSchGrid.h"
#include "DataSetModel.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "libDOA.h"
#include "uColors.h"
#include "uOraExceptions.h"

namespace timetable {

namespace {

constexpr int kToolWidth = 30;
constexpr int kTopHeight = 40;
// One week has no week labels: the title strip is that much lower.
constexpr int kTopOneWeekLess = 15;

const char kOneWeekQuestion[] =
    "Збережуться лише побажання на 1й тиждень,\r\nоскільки режим роботи школи - "
    "однотижневий. Продовжити?\r\n(Щоб зберегти зміни на обидва тижні,\r\nслід змінити "
    "режим роботи школи\r\nна двотижневий в налаштуваннях)";

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(kToolWidth - 4, 24);
  return button;
}

// A copy arrow: the week the wishes go to lies the way it points.
QIcon arrowIcon(bool toRight) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(40, 40, 40));
  painter.setPen(Qt::NoPen);
  const QPolygon arrow = toRight ? QPolygon({{3, 3}, {13, 8}, {3, 13}})
                                 : QPolygon({{13, 3}, {3, 8}, {13, 13}});
  painter.drawPolygon(arrow);
  return QIcon(pixmap);
}

} // namespace

const QStringList& TfrSchPreference::DayFields() {
  static const QStringList fields{"PN", "VT", "SR", "CT", "PT", "SB"};
  return fields;
}

QFont TfrSchPreference::LessonNumberFont() {
  // Liberation Sans Narrow has Arial Narrow's metrics: two digits fit the indicator.
  QFont font(QStringLiteral("Liberation Sans Narrow"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
  font.setStretch(QFont::Condensed);
  return font;
}

TfrSchPreference::TfrSchPreference(const TSchPrefStatements& statements,
                                   ora::TOracleSession* session, QWidget* parent)
    : QWidget(parent), statements_(statements) {
  setObjectName("pnlPreference");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlTop = new QWidget(this);
  pnlTop->setObjectName("pnlTop");
  pnlTop->setFixedHeight(kTopHeight);
  lblTitle = new QLabel("Побажання до розкладу", pnlTop);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblTitle->move(4, 2);
  lblFirstWeek = new QLabel("Перший тиждень", pnlTop);
  lblFirstWeek->setObjectName("lblFirstWeek");
  lblSecondWeek = new QLabel("Другий тиждень", pnlTop);
  lblSecondWeek->setObjectName("lblSecondWeek");
  chbSyncronize = new QCheckBox("Синхронізація заповнення між тижнями", pnlTop);
  chbSyncronize->setObjectName("chbSyncronize");
  chbSyncronize->setChecked(false);
  layout->addWidget(pnlTop);

  pnlMain = new QWidget(this);
  pnlMain->setObjectName("pnlMain");
  pnlMain->installEventFilter(this);
  layout->addWidget(pnlMain, 1);

  odsFirst = makeWeek("odsFirst", 1);
  odsSecond = makeWeek("odsSecond", 2);
  dbgFirst = makeGrid("dbgFirst");
  dbgFirst->SetDataSet(odsFirst);

  pnlTool = new QWidget(pnlMain);
  pnlTool->setObjectName("pnlTool");
  auto* tools = new QVBoxLayout(pnlTool);
  tools->setContentsMargins(2, 2, 2, 2);
  tools->setSpacing(2);
  sbtnDesired = toolButton(pnlTool, "sbtnDesired", "Бажаний");
  sbtnunDesired = toolButton(pnlTool, "sbtnunDesired", "Небажаний");
  sbtnImpossible = toolButton(pnlTool, "sbtnImpossible", "Неможливий");
  statusGroup_ = new QButtonGroup(this);
  statusGroup_->setExclusive(true);
  int status = 1;
  for (QToolButton* button : {sbtnDesired, sbtnunDesired, sbtnImpossible}) {
    button->setCheckable(true);
    statusGroup_->addButton(button, status++);
    tools->addWidget(button);
  }
  sbtnDesired->setChecked(true);
  tools->addSpacing(12);
  sbtnToSecond = toolButton(pnlTool, "sbtnToSecond", "Копіювати перший тиждень в другий");
  sbtnToSecond->setIcon(arrowIcon(true));
  sbtnToFirst = toolButton(pnlTool, "sbtnToFirst", "Копіювати другий тиждень в перший");
  sbtnToFirst->setIcon(arrowIcon(false));
  tools->addWidget(sbtnToSecond);
  tools->addWidget(sbtnToFirst);
  tools->addStretch(1);

  dbgSecond = makeGrid("dbgSecond");
  dbgSecond->SetDataSet(odsSecond);

  oqryEditPref = new ora::TOracleQuery(session, this);
  oqryEditPref->setObjectName("oqryEditPref");
  oqryEditPref->SQL = QStringList{statements_.WriteSQL};
  oqryEditPref->DeclareVariable(statements_.WriteKeyVariable, ora::VarType::String);
  for (const char* name : {"DAY_ID", "LESSON_NUMBER_ID", "WEEK_SCHEDULE_ID", "DESIRED_STATUS_ID"})
    oqryEditPref->DeclareVariable(QString::fromLatin1(name), ora::VarType::Integer);
  if (statements_.WriteSQL.contains(":row_version", Qt::CaseInsensitive))
    oqryEditPref->DeclareVariable("ROW_VERSION", ora::VarType::String);
  for (ora::TOracleDataSetEx* week : {odsFirst, odsSecond}) week->Session = session;

  connect(sbtnToSecond, &QToolButton::clicked, this, [this] { CopyWeek(odsFirst, odsSecond); });
  connect(sbtnToFirst, &QToolButton::clicked, this, [this] { CopyWeek(odsSecond, odsFirst); });
}

ora::TOracleDataSetEx* TfrSchPreference::makeWeek(const QString& name, int week) {
  auto* dataSet = new ora::TOracleDataSetEx(this);
  dataSet->setObjectName(name);
  dataSet->SQL = QStringList{statements_.WeekSQL};
  dataSet->DeclareVariable(statements_.KeyVariable, ora::VarType::String);
  for (const char* variable : {"WEEK", "FIRST_LESSON", "LAST_LESSON"})
    dataSet->DeclareVariable(QString::fromLatin1(variable), ora::VarType::Integer);
  dataSet->SetVariable("WEEK", week);
  dataSet->CachedUpdates = true;
  dataSet->CommitOnPost = false;
  dataSet->AllowOperations = ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate |
                             ora::TOracleDataSetEx::OpDelete;
  dataSet->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied,
                                  QString&) {
    // The grids only ever change rows; a row is written whole.
    if (action != 'D') applyRecord(ds);
    applied = true;
  };
  connect(dataSet, &ora::TOracleDataSetEx::IsModifiedChange, this,
          [this] { emit ModifiedChanged(); });
  return dataSet;
}

TDBSchGrid* TfrSchPreference::makeGrid(const QString& name) {
  auto* grid = new TDBSchGrid(pnlMain);
  grid->setObjectName(name);
  QList<ora::GridColumn> columns;
  const QStringList titles{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
  for (int day = 0; day < DayFields().size(); ++day)
    columns << grids::TColumn(DayFields()[day])
                   .Title(titles[day])
                   .TitleAlignment(Qt::AlignCenter)
                   .Width(30)
                   .ReadOnly();
  grid->SetColumns(columns);
  grid->SetEditing(false);
  grid->AllowInsert = false;
  grid->AllowAppend = false;
  grid->SetMultiSelect(false);
  grid->ShowOnlyColor = true;
  grid->SetCellRegion({0, 0, 1, 0});
  grid->ActiveCellColor = palette().color(QPalette::Disabled, QPalette::Text);
  grid->CheckEqualActiveCell = false;
  grid->SelectFrozen = false;
  grid->FixedColor = palette().color(QPalette::Button);
  grid->SetWidenColumnsToContents(false);
  grid->SetAutoFitColWidths(true);
  // A cell's string is its status: the status is the colour's key.
  grid->OnParseDataCell = [](const QString& cell, QString& key) { key = cell.trimmed(); };
  connect(grid, &QAbstractItemView::clicked, this,
          [this, grid](const QModelIndex& index) { cellClicked(grid, index); });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this, grid](int column) { titleClicked(grid, column); });
  grid->verticalHeader()->viewport()->installEventFilter(this);
  return grid;
}

// ---- set-up ------------------------------------------------------------------------------------

void TfrSchPreference::Setup(const TSchPrefSettings& settings) {
  settings_ = settings;
  SetupStatusColors(dbgFirst);
  SetupStatusColors(dbgSecond);
  const bool two = settings_.TwoWeeks;
  const bool tools = two && settings_.WeekTools;
  for (QWidget* part : QList<QWidget*>{dbgSecond, lblFirstWeek, lblSecondWeek})
    part->setVisible(two);
  for (QWidget* part : QList<QWidget*>{chbSyncronize, sbtnToSecond, sbtnToFirst})
    part->setVisible(tools);
  pnlTop->setFixedHeight(two ? kTopHeight : kTopHeight - kTopOneWeekLess);
  // The title and the check box beside it stay whole however narrow the panel is made.
  pnlTop->setMinimumWidth(tools ? lblTitle->x() + lblTitle->sizeHint().width() + 12 +
                                      chbSyncronize->sizeHint().width() + 4
                                : 0);
  const int rows = settings_.LastLesson - settings_.FirstLesson + 2;
  setMinimumHeight(dbgFirst->RowHeight() * rows + pnlTop->height() + 18);
  LayoutGrids();
}

void TfrSchPreference::SetupStatusColors(TDBSchGrid* grid) {
  grid->SetColorKeyList({"1", "2", "3"});
  grid->GetColorPickList().Clear();
  const QColor outline = palette().color(QPalette::Button);
  QToolButton* buttons[] = {sbtnDesired, sbtnunDesired, sbtnImpossible};
  for (int status = 0; status < 3; ++status) {
    const QColor color = settings_.StatusColors[status];
    QPixmap bitmap(16, 16);
    bitmap.fill(color);
    {
      QPainter painter(&bitmap);
      painter.setPen(outline);
      painter.drawRect(0, 0, 15, 15);
    }
    buttons[status]->setIcon(QIcon(bitmap));
    grid->GetColorPickList().Add(color);
  }
  if (settings_.JobMode < DayFields().size()) grid->SetColumnVisible(DayFields().size() - 1, false);
  grid->viewport()->update();
}

void TfrSchPreference::LayoutGrids() {
  const int width = pnlMain->width();
  const int height = pnlMain->height();
  const int tool = pnlTool->isHidden() ? 0 : kToolWidth;
  const bool second = !dbgSecond->isHidden();
  const int gridWidth = second ? (width - tool) / 2 : width - tool;
  dbgFirst->setGeometry(0, 0, gridWidth, height);
  pnlTool->setGeometry(gridWidth, 0, kToolWidth, height);
  if (second) dbgSecond->setGeometry(gridWidth + tool, 0, gridWidth, height);
  const int labels = pnlTop->height() - 18;
  lblFirstWeek->move(4, labels);
  lblSecondWeek->move(gridWidth + tool + 4, labels);
  chbSyncronize->adjustSize();
  chbSyncronize->move(qMax(lblTitle->x() + lblTitle->width() + 12,
                           pnlTop->width() - chbSyncronize->width() - 4),
                      0);
}

bool TfrSchPreference::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlMain && event->type() == QEvent::Resize) {
    LayoutGrids();
    return false;
  }
  for (TDBSchGrid* grid : {dbgFirst, dbgSecond}) {
    if (!grid || watched != grid->verticalHeader()->viewport()) continue;
    if (event->type() == QEvent::Paint && !paintingNumbers_) {
      // The indicator paints itself first; the numbers go over it.
      paintingNumbers_ = true;
      QCoreApplication::sendEvent(watched, event);
      paintingNumbers_ = false;
      DrawLessonNumbers(grid);
      return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      // A press on a lesson number makes its row the current one, as a press on a row's
      // indicator does in any grid: the release paints that lesson number.
      const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
      const int row = grid->verticalHeader()->logicalIndexAt(y);
      ora::TOracleDataSet* dataSet = grid->DataSet();
      if (row >= 0 && dataSet && dataSet->Active() && row < dataSet->RecordCountRead() &&
          row != dataSet->CurrentIndex())
        dataSet->SetCurrentIndex(row);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
      if (x > 0 && x < grid->verticalHeader()->width()) indicatorReleased(grid);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- data --------------------------------------------------------------------------------------

void TfrSchPreference::SetKey(const QString& key) {
  key_ = key;
  oqryEditPref->SetVariable(statements_.WriteKeyVariable, key);
}

void TfrSchPreference::OpenWeeks() {
  OpenWeekGrid(odsFirst, 1);
  if (settings_.TwoWeeks) OpenWeekGrid(odsSecond, 2);
}

void TfrSchPreference::OpenWeekGrid(ora::TOracleDataSetEx* dataSet, int week) {
  dataSet->Close();
  dataSet->SetVariable(statements_.KeyVariable, key_);
  dataSet->SetVariable("WEEK", week);
  dataSet->SetVariable("FIRST_LESSON", settings_.FirstLesson);
  dataSet->SetVariable("LAST_LESSON", settings_.LastLesson);
  dataSet->Open();
  // What was read anew has nothing to save.
  dataSet->SetModified(false);
}

void TfrSchPreference::applyRecord(ora::TOracleDataSet* dataSet) {
  oqryEditPref->SetVariable(statements_.WriteKeyVariable, key_);
  oqryEditPref->SetVariable("WEEK_SCHEDULE_ID", dataSet == odsFirst ? 1 : 2);
  oqryEditPref->SetVariable("LESSON_NUMBER_ID",
                            dataSet->FieldByName("LESSON_NUMBER_ID")->AsInteger());
  // The versions of the stored wishes as read ("day:version,..."); "-" where none was.
  const bool versioned = statements_.WriteSQL.contains(":row_version", Qt::CaseInsensitive);
  QHash<int, QString> versions;
  if (versioned && dataSet->FindField("ROW_VERSION")) {
    for (const QString& item :
         dataSet->FieldByName("ROW_VERSION")->AsString().split(',', Qt::SkipEmptyParts))
      versions.insert(item.section(':', 0, 0).toInt(), item.section(':', 1));
  }
  // Every day of a changed lesson number, Saturday too when it is hidden.
  for (int day = 1; day <= DayFields().size(); ++day) {
    const ora::TField* field = dataSet->FieldByName(DayFields()[day - 1]);
    if (field->IsNull()) continue;
    if (versioned) oqryEditPref->SetVariable("ROW_VERSION", versions.value(day, "-"));
    oqryEditPref->SetVariable("DAY_ID", day);
    oqryEditPref->SetVariable("DESIRED_STATUS_ID", field->AsInteger());
    oqryEditPref->Execute();
  }
}

bool TfrSchPreference::IsModified() const {
  return odsFirst->IsModified() || odsSecond->IsModified();
}

void TfrSchPreference::ClearModified() {
  for (ora::TOracleDataSetEx* week : {odsFirst, odsSecond}) {
    if (week->Active() && week->UpdatesPending()) CancelDataSetUpdates({week}, false);
    week->SetModified(false);
  }
}

bool TfrSchPreference::SavePreferences(const QList<ora::TOracleDataSetEx*>& weeks) {
  QList<ora::TOracleDataSet*> active;
  for (ora::TOracleDataSetEx* week : weeks)
    if (week->Active()) active << week;
  if (active.isEmpty()) return false;
  try {
    ApplyDataSetUpdates(active, true, true);
  } catch (const std::exception& e) {
    if (ShowSuspectedError(e, statements_.ExpectedErrors)) return false;
    throw;
  }
  // The wishes as stored now, with their new versions, on the same lesson numbers.
  for (ora::TOracleDataSet* week : active) {
    const int row = week->RecNo();
    OpenWeekGrid(static_cast<ora::TOracleDataSetEx*>(week), week == odsFirst ? 1 : 2);
    if (row > 0) week->SetRecNo(row);
  }
  return true;
}

bool TfrSchPreference::SaveChanged() {
  if (settings_.TwoWeeks || dbgSecond->isHidden()) return SavePreferences({odsFirst, odsSecond});
  if (klarn::MessageDlg(QString::fromUtf8(kOneWeekQuestion), klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return false;
  if (!SavePreferences({odsFirst})) return false;
  // The school works one week now: week 2's changes are not saved later behind its back.
  if (odsSecond->Active() && odsSecond->UpdatesPending()) CancelDataSetUpdates({odsSecond}, false);
  odsSecond->SetModified(false);
  return true;
}

bool TfrSchPreference::AskSavePreferences() {
  if (!IsModified()) return true;
  if (klarn::MessageDlg("Зберегти зміни в побажаннях?", klarn::mtConfirmation,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return true;
  return SavePreferences({odsFirst, odsSecond}) && !IsModified();
}

// ---- painting statuses -------------------------------------------------------------------------

int TfrSchPreference::PressedStatus() const {
  const int id = statusGroup_->checkedId();
  return id > 0 ? id : 0;
}

void TfrSchPreference::SetCellStatus(ora::TOracleDataSet* dataSet, int fieldIndex, int status,
                                     int lessonNumber) {
  if (!dataSet || !dataSet->Active() || dataSet->ReadOnly || dataSet->IsEmpty()) return;
  if (fieldIndex < 1 || fieldIndex > DayFields().size()) return;
  if (status == 0) status = PressedStatus();
  if (status == 0) return;
  if (lessonNumber != 0 && !dataSet->Locate("LESSON_NUMBER_ID", {lessonNumber})) return;
  ora::TField* field = dataSet->FieldByName(DayFields()[fieldIndex - 1]);
  if (!field->IsNull() && field->AsInteger() == status) return;
  dataSet->Edit();
  field->SetValue(status);
  dataSet->Post();
}

void TfrSchPreference::CopyWeek(ora::TOracleDataSet* source, ora::TOracleDataSet* target) {
  if (!source->Active() || !target->Active()) return;
  const ora::TOracleDataSet::Bookmark bookmark = source->GetBookmark();
  source->DisableControls();
  try {
    for (source->First(); !source->Eof(); source->Next()) {
      const int lesson = int(source->FieldByName("LESSON_NUMBER_ID")->AsInteger());
      for (int day = 1; day <= DayFields().size(); ++day) {
        const ora::TField* field = source->FieldByName(DayFields()[day - 1]);
        if (!field->IsNull()) SetCellStatus(target, day, int(field->AsInteger()), lesson);
      }
    }
  } catch (...) {
    source->GotoBookmark(bookmark);
    source->EnableControls();
    throw;
  }
  source->GotoBookmark(bookmark);
  source->EnableControls();
}

void TfrSchPreference::SetDayStatus(ora::TOracleDataSet* dataSet, int fieldIndex) {
  if (!dataSet->Active() || dataSet->IsEmpty()) return;
  const ora::TOracleDataSet::Bookmark bookmark = dataSet->GetBookmark();
  const int status = PressedStatus();
  for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
    SetCellStatus(dataSet, fieldIndex, status, 0);
  dataSet->GotoBookmark(bookmark);
}

void TfrSchPreference::SetLessonStatus(ora::TOracleDataSet* dataSet, int lessonNumber) {
  for (int day = 1; day <= DayFields().size(); ++day)
    SetCellStatus(dataSet, day, PressedStatus(), lessonNumber);
}

void TfrSchPreference::DrawLessonNumbers(TDBSchGrid* grid) {
  QHeaderView* indicator = grid->verticalHeader();
  const ora::TOracleDataSet* dataSet = grid->DataSet();
  if (!dataSet || !dataSet->Active()) return;
  QPainter painter(indicator->viewport());
  painter.setFont(LessonNumberFont());
  const QColor fixed = grid->FixedColor.isValid() ? grid->FixedColor
                                                  : palette().color(QPalette::Button);
  const int rows = grid->model() ? grid->model()->rowCount() : 0;
  for (int row = 0; row < rows; ++row) {
    const int top = indicator->sectionViewportPosition(row);
    const int height = indicator->sectionSize(row);
    if (top + height < 0 || top > indicator->viewport()->height()) continue;
    const QRect cell(0, top, indicator->viewport()->width(), height);
    painter.fillRect(cell.adjusted(1, 1, -1, -1), fixed);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(cell.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(settings_.FirstLesson + row));
  }
}

void TfrSchPreference::EnablePreferenceGrids(bool enable) {
  gridsEnabled_ = enable;
  QList<TDBSchGrid*> grids{dbgFirst};
  if (settings_.TwoWeeks) grids << dbgSecond;
  for (TDBSchGrid* grid : grids) {
    grid->setEnabled(enable);
    grid->setVisible(enable || !settings_.HideDisabledGrids);
    QPalette colours = grid->palette();
    colours.setColor(QPalette::Base, palette().color(enable ? QPalette::Base : QPalette::Button));
    grid->setPalette(colours);
  }
  if (settings_.HideDisabledGrids) {
    pnlTool->setVisible(enable);
  } else {
    for (QToolButton* button : {sbtnDesired, sbtnunDesired, sbtnImpossible})
      button->setEnabled(enable);
    const bool tools = settings_.TwoWeeks && settings_.WeekTools && enable;
    for (QWidget* part : QList<QWidget*>{chbSyncronize, sbtnToSecond, sbtnToFirst})
      part->setVisible(tools);
  }
  chbSyncronize->setEnabled(enable);
  LayoutGrids();
}

// ---- the mouse ---------------------------------------------------------------------------------

bool TfrSchPreference::syncWeeks() const {
  return chbSyncronize->isChecked() && chbSyncronize->isVisible() && odsSecond->Active();
}

ora::TOracleDataSetEx* TfrSchPreference::otherWeek(ora::TOracleDataSet* dataSet) const {
  return dataSet == odsFirst ? odsSecond : odsFirst;
}

int TfrSchPreference::currentLesson(ora::TOracleDataSet* dataSet) const {
  if (!dataSet->Active() || dataSet->IsEmpty()) return 0;
  return int(dataSet->FieldByName("LESSON_NUMBER_ID")->AsInteger());
}

void TfrSchPreference::cellClicked(TDBSchGrid* grid, const QModelIndex& index) {
  const ora::TField* field = grid->ColumnField(index.column());
  ora::TOracleDataSet* dataSet = grid->DataSet();
  if (!field || !dataSet) return;
  const int day = DayFields().indexOf(field->FieldName.toUpper()) + 1;
  if (day <= 0) return;
  const int lesson = currentLesson(dataSet);
  SetCellStatus(dataSet, day, 0, 0);
  if (syncWeeks()) SetCellStatus(otherWeek(dataSet), day, 0, lesson);
}

void TfrSchPreference::titleClicked(TDBSchGrid* grid, int column) {
  // A title here paints a day; it sorts nothing.
  if (grid->Model() && column >= 0 && column < grid->ColumnCount())
    grid->Model()->SetSortMarker(column, ora::SortMarker::None);
  const ora::TField* field = grid->ColumnField(column);
  ora::TOracleDataSet* dataSet = grid->DataSet();
  if (!field || !dataSet) return;
  const int day = DayFields().indexOf(field->FieldName.toUpper()) + 1;
  if (day <= 0) return;
  SetDayStatus(dataSet, day);
  if (syncWeeks()) SetDayStatus(otherWeek(dataSet), day);
}

void TfrSchPreference::indicatorReleased(TDBSchGrid* grid) {
  ora::TOracleDataSet* dataSet = grid->DataSet();
  if (!dataSet) return;
  const int lesson = currentLesson(dataSet);
  if (lesson == 0) return;
  SetLessonStatus(dataSet, lesson);
  if (syncWeeks()) SetLessonStatus(otherWeek(dataSet), lesson);
}

void ReadStatusColorsAndLessons(TSchPrefSettings& settings, const prefs::TPreference* preference,
                                ora::TOracleSession* session, int lessonSessionId) {
  const char* colours[] = {"CL_SCDL_PREFER_DESIRABLE", "CL_SCDL_PREFER_UNDESIRABLE",
                           "CL_SCDL_PREFER_IMPOSSIBLE"};
  for (int status = 0; status < 3; ++status) {
    if (!preference) break;
    const QColor colour = util::ColorToQColor(
        qint64(preference->GetFloatParamByName(QString::fromLatin1(colours[status]))));
    if (colour.isValid()) settings.StatusColors[status] = colour;
  }
  if (!session || !session->Connected()) return;
  ora::TOracleQuery range(session);
  range.SQL = QStringList{QStringLiteral("select first_lesson, lesson_quantity from dict_lesson_session "
                                         "where lesson_session_id = :lesson_session_id")};
  range.DeclareVariable("lesson_session_id", ora::VarType::Integer);
  range.SetVariable("lesson_session_id", lessonSessionId);
  range.Execute();
  if (range.RowCount() > 0 && !range.FieldIsNull("FIRST_LESSON")) {
    settings.FirstLesson = range.Field("FIRST_LESSON").toInt();
    settings.LastLesson = settings.FirstLesson + range.Field("LESSON_QUANTITY").toInt() - 1;
  }
}

} // namespace timetable
