#include "fScheduleCell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

#include "DBSchGrid.h"
#include "fTimetableParent.h"

namespace timetable {

// ---- the cell window ---------------------------------------------------------------------------

void TSynchObsrv::Update(TSynchDataSch* data, TParserSQLResult*) {
  if (window_ && data) window_->Draw(data->Cell, data->Column);
}

TfrmScheduleCell::TfrmScheduleCell(IOutDrawCell* drawing, IOutCellDataRgn* source,
                                   QWidget* parent)
    : TfrmAnyForm(parent), drawing_(drawing), source_(source) {
  setObjectName("frmScheduleCell");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  resize(121, 80);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  SetPosition(forms::poDesigned);
  observer_ = std::make_unique<TSynchObsrv>(this);
}

TfrmScheduleCell::~TfrmScheduleCell() = default;

void TfrmScheduleCell::Draw(const QString& cell, int column) {
  cell_ = cell;
  column_ = column;
  if (!painting_) {
    update();
    return;
  }
  if (!drawing_ || cell.isEmpty()) return;
  TDataRgnDraw* data = source_ ? source_->GetDataRgn() : nullptr;
  if (!data) return;
  data->Text = cell;
  data->DataCol = column;
  data->Alignment = Qt::AlignCenter;
  QPainter painter(this);
  drawing_->DrawCellRegions(painter, rect(), cell, false, false, data, true);
}

void TfrmScheduleCell::paintEvent(QPaintEvent* event) {
  TfrmAnyForm::paintEvent(event);
  painting_ = true;
  Draw(cell_, column_);
  painting_ = false;
}

void TfrmScheduleCell::resizeEvent(QResizeEvent* event) {
  TfrmAnyForm::resizeEvent(event);
  Draw(cell_, column_);
}

// ---- the lesson-cell picker ----------------------------------------------------------------

TfrmGetCell::TfrmGetCell(QWidget* parent) : TfrmAnyForm(parent) {
  setObjectName("frmGetCell");
  setWindowTitle("Вибір уроку");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  const auto field = [this, layout](const char* name, const QString& caption, int row) {
    auto* label = new QLabel(caption, this);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    label->setBuddy(edit);
    layout->addWidget(label, row, 0);
    layout->addWidget(edit, row, 1, 1, 2);
    return std::make_pair(label, edit);
  };
  dbeDay = field("dbeDay", "День тижня", 0).second;
  dbeLesNumber = field("dbeLesNumber", "Номер уроку", 1).second;
  auto base = field("dbeBase", "Базове поле", 2);
  lblBase = base.first;
  lblBase->setObjectName("lblBase");
  dbeBase = base.second;
  sbSelect = new QToolButton(this);
  sbSelect->setObjectName("sbSelect");
  sbSelect->setText("Вибрати");
  sbCancel = new QToolButton(this);
  sbCancel->setObjectName("sbCancel");
  sbCancel->setText("Відмінити");
  layout->addWidget(sbSelect, 3, 1);
  layout->addWidget(sbCancel, 3, 2);
  connect(sbSelect, &QToolButton::clicked, this, [this] { close(); });
  connect(sbCancel, &QToolButton::clicked, this, [this] {
    day_ = 0;
    lesson_ = 0;
    baseId_.clear();
    close();
  });
  SetDay(0);
  SetLesson(0);
}

void TfrmGetCell::SetDay(int day) {
  day_ = day;
  dbeDay->setText(DayName(day));
}

void TfrmGetCell::SetLesson(int lesson) {
  lesson_ = lesson;
  dbeLesNumber->setText(QString::number(lesson));
}

void TfrmGetCell::showEvent(QShowEvent* event) {
  TfrmAnyForm::showEvent(event);
  Shown = true;
}

void TfrmGetCell::closeEvent(QCloseEvent* event) {
  TfrmAnyForm::closeEvent(event);
  if (!event->isAccepted()) return;
  // The window is told after the picker has closed completely.
  if (timetable_) QApplication::postEvent(timetable_, new QEvent(kPickerClosedEvent));
}

} // namespace timetable
