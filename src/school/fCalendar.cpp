#include "fCalendar.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "ClrCalendar.h"
#include "OracleDataSet.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "uForms.h"
#include "uToolbar.h"

namespace school {

namespace {

const char* const kMonths[] = {"січень", "лютий",    "березень", "квітень",
                               "травень", "червень",  "липень",   "серпень",
                               "вересень", "жовтень", "листопад", "грудень"};

const QString kInstanceKey = QStringLiteral("frmCalendar");

} // namespace

TfrmCalendar::TfrmCalendar(QWidget* parent) : TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmCalendar");
  setWindowTitle("Довідник \"Календар\"");
  setMinimumSize(320, 220);
  setMaximumSize(320, 220);
  resize(320, 220);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* layout = new QGridLayout(ClientArea());
  layout->setContentsMargins(6, 6, 6, 6);
  auto* lblYear = new QLabel("Рік", ClientArea());
  lblYear->setObjectName("lblYear");
  dbneYear_ = new QLineEdit(ClientArea());
  dbneYear_->setObjectName("dbneYear");
  dbneYear_->setMaxLength(4);  // up to 9999
  dbneYear_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), dbneYear_));
  dbneYear_->installEventFilter(this);
  lblYear->setBuddy(dbneYear_);
  auto* lblMonth = new QLabel("Місяць", ClientArea());
  lblMonth->setObjectName("lblMonth");
  cbMonth_ = new QComboBox(ClientArea());
  cbMonth_->setObjectName("cbMonth");
  for (const char* month : kMonths) cbMonth_->addItem(QString::fromUtf8(month),
                                                      QString::fromUtf8(month));
  cbMonth_->installEventFilter(this);
  lblMonth->setBuddy(cbMonth_);
  cCalendar_ = new TClrCalendar(ClientArea());
  cCalendar_->setObjectName("cCalendar");
  cCalendar_->SetStartOfWeek(1);
  cCalendar_->SetUseCurrentDate(false);
  cCalendar_->setCursor(Qt::PointingHandCursor);
  lblWorkDate_ = new QLabel(ClientArea());
  lblWorkDate_->setObjectName("lblWorkDate");
  lblWorkDate_->hide();
  layout->addWidget(lblYear, 0, 0);
  layout->addWidget(dbneYear_, 0, 1);
  layout->addWidget(lblMonth, 0, 2);
  layout->addWidget(cbMonth_, 0, 3);
  layout->addWidget(cCalendar_, 1, 0, 1, 4);
  layout->addWidget(lblWorkDate_, 2, 0, 1, 4);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(3, 1);

  odsCalendar_ = new ora::TOracleDataSet(this);
  odsCalendar_->setObjectName("odsCalendar");
  odsCalendar_->ReadOnly = true;
  odsCalendar_->SQL = QStringList{
      "select calendar_id, calendar_date, is_weekend, work_date, job_mode_id "
      "from dict_calendar where calendar_date between :date_from and :date_to "
      "and job_mode_id = :job_mode_id order by calendar_date"};
  odsMonth_ = new ora::TOracleDataSet(this);
  odsMonth_->setObjectName("odsMonth");
  odsMonth_->ReadOnly = true;
  odsMonth_->SQL = QStringList{
      "select calendar_date from dict_calendar where calendar_date between :date_from and "
      ":date_to and is_weekend = 1 and job_mode_id = :job_mode_id"};
  for (ora::TOracleDataSet* ds : {odsCalendar_, odsMonth_}) {
    ds->DeclareVariable("date_from", ora::VarType::Date);
    ds->DeclareVariable("date_to", ora::VarType::Date);
    ds->DeclareVariable("job_mode_id", ora::VarType::Integer);
  }

  bicTPGNConContainer_ = new forms::TTBItemContainer("bicTPGNConContainer", this);
  bicTPGNConContainer_->SetImages(forms::dmImagesShared().ilMain);
  biRefresh_ = new forms::TTBItem("biRefresh", "Поновити дані", 52, bicTPGNConContainer_);
  biRefresh_->setShortcut(QKeySequence("Ctrl+R"));
  bicTPGNConContainer_->Add(biRefresh_);
  addAction(biRefresh_);
  // Reads the shown year again (the server's calendar may have been changed meanwhile).
  connect(biRefresh_, &QAction::triggered, this, [this] {
    if (dbneYear_->isEnabled() && cCalendar_->isEnabled()) ApplyYear();
  });

  connect(cbMonth_, &QComboBox::currentIndexChanged, this, [this] {
    if (!creating_ || cbMonth_->currentIndex() >= 0) cbMonthChange();
  });
  cCalendar_->OnChange = [this](controls::TCalendar*) { cCalendarChange(); };
}

int TfrmCalendar::jobModeId() const {
  prefs::TPreference* preference = GetPreference();
  return preference ? preference->GetIntParamByNam("JOB_MODE_ID") : 5;
}

void TfrmCalendar::FormCreate() {
  TfrmTemplatePBOkTavn::FormCreate();
  creating_ = true;
  const QDate today = QDate::currentDate();
  dbneYear_->setText(QString::number(today.year()));
  if (dmMain) {
    odsCalendar_->Session = dmMain->ossnMain;
    odsMonth_->Session = dmMain->ossnMain;
  }
  openYear(today.year());
  bbtnSave()->hide();
  bbtnCancel()->setText("Закрити");
  // The grid shows today's month and year before the month's days off are read.
  cCalendar_->SetYear(today.year());
  cCalendar_->SetMonth(today.month());
  cCalendar_->SetDay(today.day());
  {
    const QSignalBlocker block(cbMonth_);
    cbMonth_->setCurrentIndex(today.month() - 1);
  }
  cbMonthChange();
  dbneYear_->setText(QString::number(today.year()));
  cCalendarChange();
  cCalendar_->SetCellColor(Qt::red);
  creating_ = false;
}

void TfrmCalendar::FormClose() {
  TfrmTemplatePBOkTavn::FormClose();
  odsCalendar_->Close();
}

void TfrmCalendar::openYear(int year) {
  odsCalendar_->Close();
  odsCalendar_->SetVariable("date_from", QDate(year, 1, 1));
  odsCalendar_->SetVariable("date_to", QDate(year, 12, 31));
  odsCalendar_->SetVariable("job_mode_id", jobModeId());
  if (odsCalendar_->Session) odsCalendar_->Open();
}

int TfrmCalendar::AdjustDay(int month, int year) {
  const int days = cCalendar_->DaysPerMonth(year, month);
  if (days > 0 && days < cCalendar_->Day()) cCalendar_->SetDay(days);
  return cCalendar_->Day();
}

void TfrmCalendar::cbMonthChange() {
  const int month = cbMonth_->currentIndex() + 1;
  if (month < 1) return;
  const int year = cCalendar_->Year();
  // The day is fitted first: 31 January followed by February gives February's last day.
  AdjustDay(month, year);
  TDaySet days;
  odsMonth_->Close();
  odsMonth_->SetVariable("date_from", QDate(year, month, 1));
  odsMonth_->SetVariable("date_to", QDate(year, month, cCalendar_->DaysPerMonth(year, month)));
  odsMonth_->SetVariable("job_mode_id", jobModeId());
  if (odsMonth_->Session) {
    odsMonth_->Open();
    for (odsMonth_->First(); !odsMonth_->Eof(); odsMonth_->Next())
      days.set(std::size_t(odsMonth_->FieldByName("CALENDAR_DATE")->AsDate().day()));
    odsMonth_->Close();
  }
  cCalendar_->SetColoredDays(days);
  cCalendar_->SetMonth(month);
  cCalendar_->update();
  cCalendarChange();
}

void TfrmCalendar::cCalendarChange() {
  const QDate date(cCalendar_->Year(), cCalendar_->Month(), cCalendar_->Day());
  bool shown = false;
  if (odsCalendar_->Active() && odsCalendar_->Locate("CALENDAR_DATE", {date})) {
    const ora::TField* work = odsCalendar_->FieldByName("WORK_DATE");
    if (!work->IsNull() && work->AsDate().isValid()) {
      lblWorkDate_->setText("Дата відпрацювання: " + work->AsDate().toString("dd.MM.yyyy"));
      shown = true;
    }
  }
  lblWorkDate_->setVisible(shown);
}

void TfrmCalendar::setGridEnabled(bool enabled) {
  cbMonth_->setEnabled(enabled);
  cCalendar_->setEnabled(enabled);
  for (QWidget* widget : {static_cast<QWidget*>(cbMonth_), static_cast<QWidget*>(cCalendar_)}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base)
                                             : GetReadOnlyColor());
    palette.setColor(QPalette::Button, enabled ? QApplication::palette().color(QPalette::Button)
                                               : GetReadOnlyColor());
    widget->setPalette(palette);
  }
}

void TfrmCalendar::ApplyYear() {
  const int year = dbneYear_->text().trimmed().toInt();
  // An empty year (or a year 0, which no calendar has) switches the grid off.
  if (year <= 0) {
    setGridEnabled(false);
    lblWorkDate_->hide();
    return;
  }
  setGridEnabled(true);
  openYear(year);
  // 29 February followed by a year that is no leap year gives 28 February.
  AdjustDay(cCalendar_->Month(), year);
  cCalendar_->SetYear(year);
  cbMonthChange();
}

bool TfrmCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == dbneYear_) {
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ApplyYear();
        return true;
      }
      const QString text = key->text();
      const bool digit = text.size() == 1 && text.at(0) >= '0' && text.at(0) <= '9';
      // Letters and signs never reach the year; Backspace and the editing keys do.
      if (!text.isEmpty() && text.at(0).isPrint() && !digit) return true;
    } else if (watched == cbMonth_) {
      // The month can't be cleared.
      if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    }
  }
  return TfrmTemplatePBOkTavn::eventFilter(watched, event);
}

void CalendarExecute(QAction* item) {
  if (ShowOpenedForm(kInstanceKey)) return;
  auto* form = forms::CreateForm<TfrmCalendar>();
  forms::LoadItemIcon(form, item);
  form->InstanceKey = kInstanceKey;
  // A reference window: nothing in it is saved, but the year and the month stay choosable.
  form->SetViewOnly(true);
  form->SetReadOnly({form->cbMonth(), form->dbneYear()}, false);
  form->SetFormStyle(forms::fsMDIChild);
}

} // namespace school
