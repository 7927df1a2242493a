#include "fTeachingLoadGenerateWizard.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cCLOBParser.h"
#include "cPictures.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kDateFormat[] = "dd.MM.yyyy";
constexpr int kMaxWeek = 40;

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

QLabel* wrapped(const QString& text, QWidget* page) {
  auto* label = new QLabel(text, page);
  label->setWordWrap(true);
  return label;
}

} // namespace

TfrmTeachingLoadGenerateWizard::TfrmTeachingLoadGenerateWizard(QWidget* parent)
    : TfrmTemplateWizardSmall(parent) {
  setObjectName("frmTeachingLoadGenerateWizard");
  setWindowTitle("Майстер генерації уроків навантаження");
  imgWizard()->SetResourseName("WIZ_S6");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  start->addWidget(PageLabel("Майстер генерації уроків навантаження допоможе згенерувати уроки. "
                             "Він дозволить вибрати розклад, на базі якого будуть створені "
                             "уроки, вказати інтервал для генерації на основі тижнів або дат",
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер: \n   - розклад;\n   - "
                             "період і тиждень;\n   - параметри запису.",
                             tsStart()));
  start->addStretch(1);

  odsSchedule = new ora::TOracleDataSet(this);
  odsSchedule->setObjectName("odsSchedule");
  odsSchedule->ReadOnly = true;
  odsSchedule->SQL = QStringList{
      "select sc.schedules_catalog_nm, sc.schedules_catalog_id, dsy.study_year_id,"
      " dsy.study_year_name from schedules_catalog sc"
      " join dict_study_year dsy on dsy.study_year_id = sc.study_year_id"
      " where dsy.study_year_id = pck_schedule.study_year_of(current_date)"
      " order by sc.schedules_catalog_nm"};
  odsMessages = new ora::TOracleDataSet(this);
  odsMessages->setObjectName("odsMessages");
  // Filled by the journal's parser, kept in memory (its grid does not edit).
  odsMessages->CachedUpdates = true;
  odsMessages->SQL = QStringList{
      "select null::varchar(1000) as check_comment, null::varchar as discipline_id,"
      " null::varchar as employee_id, null::varchar as cabinet_id, null::varchar as group_id,"
      " null::varchar as key_id, null::varchar as anketa_type,"
      " null::integer as lesson_number_id, null::integer as msg_level,"
      " null::integer as day_id, null::integer as week_schedule_id from dual where 1 = 0"};
  odsSkipped = new ora::TOracleDataSet(this);
  odsSkipped->setObjectName("odsSkipped");
  odsSkipped->CachedUpdates = true;
  odsSkipped->SQL = QStringList{"select null::varchar(1000) as check_comment,"
                                " null::integer as msg_level from dual where 1 = 0"};
  odsWeeks = new ora::TOracleDataSet(this);
  odsWeeks->setObjectName("odsWeeks");
  odsWeeks->ReadOnly = true;
  odsWeeks->SQL = QStringList{
      "select dw.week_id, dw.week_schedule_id, dw.begin_date from dict_week dw"
      " where pck_schedule.study_year_of(dw.begin_date) = :study_year_id"};
  odsWeeks->DeclareVariable("STUDY_YEAR_ID", ora::VarType::Integer);

  tsSchedule = AddPage("tsSchedule");
  auto* schedule = new QVBoxLayout(tsSchedule);
  schedule->setContentsMargins(6, 6, 6, 6);
  schedule->addWidget(PageLabel("Вибір розкладу", tsSchedule, true));
  dbgSchedule = new grids::TDBGridComboEh(tsSchedule);
  dbgSchedule->setObjectName("dbgSchedule");
  dbgSchedule->SetDataSet(odsSchedule);
  dbgSchedule->SetColumns(
      {grids::TColumn("SCHEDULES_CATALOG_NM").Title("Розклад").Width(220),
       grids::TColumn("STUDY_YEAR_NAME").Title("Рік").Width(80)});
  dbgSchedule->SetEditing(false);
  dbgSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
  schedule->addWidget(dbgSchedule, 1);

  tsCorrectSchedule = AddPage("tsCorrectSchedule");
  auto* check = new QVBoxLayout(tsCorrectSchedule);
  check->setContentsMargins(6, 6, 6, 6);
  lblChosen = PageLabel(QString(), tsCorrectSchedule, true);
  lblChosen->setObjectName("lblChosen");
  check->addWidget(lblChosen);
  lblCheckState = wrapped(QString(), tsCorrectSchedule);
  lblCheckState->setObjectName("lblCheckState");
  check->addWidget(lblCheckState);
  lblWeekNote = wrapped(QString(), tsCorrectSchedule);
  lblWeekNote->setObjectName("lblWeekNote");
  lblWeekNote->setStyleSheet("color: #a03000;");
  lblWeekNote->hide();
  check->addWidget(lblWeekNote);
  dbgMessages = new grids::TDBGridComboEh(tsCorrectSchedule);
  dbgMessages->setObjectName("dbgMessages");
  dbgMessages->SetDataSet(odsMessages);
  dbgMessages->SetColumns({grids::TColumn("CHECK_COMMENT").Title("Коментар").Width(400)});
  dbgMessages->SetEditing(false);
  dbgMessages->setWordWrap(true);
  check->addWidget(dbgMessages, 1);

  tsPeriod = AddPage("tsPeriod");
  auto* period = new QVBoxLayout(tsPeriod);
  period->setContentsMargins(6, 6, 6, 6);
  period->addWidget(wrapped("Виберіть період,  на який Ви бажаєте згенерувати уроки. Його "
                            "можливо задати за допомогою дат або за допомогою тижнів. Першим є "
                            "тиждень, який включає 1.09 даного навчального року.",
                            tsPeriod));
  auto* kind = new QHBoxLayout;
  kind->addWidget(new QLabel("Вибір типу періоду", tsPeriod));
  rbDates = new QRadioButton("По датах", tsPeriod);
  rbDates->setObjectName("rbDates");
  rbWeeks = new QRadioButton("По тижнях", tsPeriod);
  rbWeeks->setObjectName("rbWeeks");
  rbDates->setChecked(true);
  kind->addWidget(rbDates);
  kind->addWidget(rbWeeks);
  kind->addStretch(1);
  period->addLayout(kind);
  auto* form = new QGridLayout;
  edBeginDate = new QLineEdit(tsPeriod);
  edBeginDate->setObjectName("edBeginDate");
  edBeginDate->setInputMask("99.99.9999");
  edEndDate = new QLineEdit(tsPeriod);
  edEndDate->setObjectName("edEndDate");
  edEndDate->setInputMask("99.99.9999");
  seBeginWeek = new QSpinBox(tsPeriod);
  seBeginWeek->setObjectName("seBeginWeek");
  seBeginWeek->setRange(1, 35);
  seBeginWeek->setValue(1);
  seEndWeek = new QSpinBox(tsPeriod);
  seEndWeek->setObjectName("seEndWeek");
  seEndWeek->setRange(1, kMaxWeek);
  form->addWidget(new QLabel("Дати: з", tsPeriod), 0, 0);
  form->addWidget(edBeginDate, 0, 1);
  form->addWidget(new QLabel("по", tsPeriod), 0, 2);
  form->addWidget(edEndDate, 0, 3);
  form->addWidget(new QLabel("Тижні: з", tsPeriod), 1, 0);
  form->addWidget(seBeginWeek, 1, 1);
  form->addWidget(new QLabel("по", tsPeriod), 1, 2);
  form->addWidget(seEndWeek, 1, 3);
  period->addLayout(form);
  lblFirstWeek = wrapped("Тиждень, з якого починається генерація. Якщо на даний період не "
                         "генерувалося навантаження, тоді треба обрати парний чи непарний перший "
                         "тиждень періоду",
                         tsPeriod);
  period->addWidget(lblFirstWeek);
  cbFirstWeek = new QComboBox(tsPeriod);
  cbFirstWeek->setObjectName("cbFirstWeek");
  period->addWidget(cbFirstWeek);
  period->addStretch(1);

  tsParameter = AddPage("tsParameter");
  auto* parameters = new QVBoxLayout(tsParameter);
  parameters->setContentsMargins(6, 6, 6, 6);
  parameters->addWidget(wrapped(
      "Можливо перезаписати дані, які вже згенеровані. Якщо встановлена галочка: \"Перезаписати "
      "дані\", то існуючі уроки будуть перезаписані у відрізку встановленної дати, якщо в "
      "розкладі є дані уроки. ",
      tsParameter));
  chbOverwrite = new QCheckBox("Перезаписати дані", tsParameter);
  chbOverwrite->setObjectName("chbOverwrite");
  chbKeepSubst = new QCheckBox("Залишити заміни у перезаписаних уроків", tsParameter);
  chbKeepSubst->setObjectName("chbKeepSubst");
  chbKeepSubst->setEnabled(false);
  parameters->addWidget(chbOverwrite);
  parameters->addWidget(chbKeepSubst);
  parameters->addWidget(wrapped("Якщо обрати параметр \"Видалити усі дані за період\", то всі "
                                "уроки та інформація по замінах за даний період будуть видалені",
                                tsParameter));
  chbDelete = new QCheckBox("Видалити усі дані за період", tsParameter);
  chbDelete->setObjectName("chbDelete");
  parameters->addWidget(chbDelete);
  parameters->addStretch(1);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Підтвердження вибраних параметрів", tsFinish(), true));
  const auto line = [&](const QString& caption, QLabel** captionLabel) {
    auto* title = wrapped(caption, tsFinish());
    if (captionLabel) *captionLabel = title;
    finish->addWidget(title);
    auto* value = PageLabel(QString(), tsFinish(), true);
    finish->addWidget(value);
    return value;
  };
  lblFinishSchedule = line("Генерація навантаження буде виконана згідно розкладу", nullptr);
  lblFinishPeriod = line("Період, на який будуть згенеровані уроки", nullptr);
  lblFinishFirstWeek = line("Тиждень, з якого почнеться генерація (наступні тижні будуть "
                            "протилежні попередньому)",
                            &lblFinishFirstWeekCaption);
  lblFinishAction = line("Дії зі старими даними", &lblFinishActionCaption);
  lblFinishWeekNote = wrapped(QString(), tsFinish());
  lblFinishWeekNote->setObjectName("lblFinishWeekNote");
  lblFinishWeekNote->setStyleSheet("color: #a03000;");
  lblFinishWeekNote->hide();
  finish->addWidget(lblFinishWeekNote);
  finish->addStretch(1);
  auto* result = new QVBoxLayout(tsResult());
  result->setContentsMargins(6, 6, 6, 6);
  lblResult = wrapped(QString(), tsResult());
  lblResult->setObjectName("lblResult");
  result->addWidget(lblResult);
  dbgSkipped = new grids::TDBGridComboEh(tsResult());
  dbgSkipped->setObjectName("dbgSkipped");
  dbgSkipped->SetDataSet(odsSkipped);
  dbgSkipped->SetColumns({grids::TColumn("CHECK_COMMENT").Title("Не створено").Width(400)});
  dbgSkipped->SetEditing(false);
  dbgSkipped->setWordWrap(true);
  dbgSkipped->setVisible(false);
  result->addWidget(dbgSkipped, 1);
  result->addStretch(1);

  connect(rbDates, &QRadioButton::toggled, this, [this] { periodKindChanged(); });
  for (QLineEdit* edit : {edBeginDate, edEndDate})
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { keepInStep(edit); });
  for (QSpinBox* spin : {seBeginWeek, seEndWeek})
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { keepInStep(spin); });
  connect(cbFirstWeek, &QComboBox::currentIndexChanged, this, [this] { RefreshButtons(); });
  for (QCheckBox* box : {chbOverwrite, chbKeepSubst, chbDelete})
    connect(box, &QCheckBox::toggled, this, [this, box] { parametersChanged(box); });
  odsSchedule->AfterScroll = [this](ora::TOracleDataSet*) { RefreshButtons(); };
}

TfrmTeachingLoadGenerateWizard::~TfrmTeachingLoadGenerateWizard() {
  for (ora::TOracleDataSet* ds : {odsWeeks, odsSchedule, odsMessages, odsSkipped}) ds->Close();
}

void TfrmTeachingLoadGenerateWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  for (ora::TOracleDataSet* ds : {odsSchedule, odsMessages, odsWeeks, odsSkipped})
    ds->Session = mainSession();
  cbFirstWeek->addItem("Невизначено", 0);
  if (dict::TDictVarCollection* collection = forms::GetDictVarCollection()) {
    QStringList names, ids;
    SplitIntIDList(names, ids, collection->GetDictionary("WEEK_SCHEDULE"));
    for (int i = 0; i < names.size(); ++i) cbFirstWeek->addItem(names[i], ids.value(i).toInt());
  } else {
    cbFirstWeek->addItem("Перший тиждень", 1);
    cbFirstWeek->addItem("Другий тиждень", 2);
  }
  seEndWeek->setRange(1, kMaxWeek);
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      weeks_ = preference->GetIntParamByNam("SCHEDULE_WEEK_QUANTITY");
    } catch (const std::exception&) {
      weeks_ = 1;
    }
  }
  today_ = mainSession() && mainSession()->Connected() ? GetServerDate(mainSession())
                                                       : QDate::currentDate();
  if (mainSession() && mainSession()->Connected()) odsSchedule->Open();
  lblFirstWeek->setVisible(weeks_ == 2);
  cbFirstWeek->setVisible(weeks_ == 2);
  cbFirstWeek->setCurrentIndex(0);
  periodKindChanged();
  if (odsSchedule->Active() && !odsSchedule->IsEmpty())
    yearStart_ = QDate(odsSchedule->FieldByName("STUDY_YEAR_ID")->AsInteger(), 9, 1);
  stepping_ = true;
  edBeginDate->setText(yearStart_.toString(kDateFormat));
  edEndDate->setText(today_.toString(kDateFormat));
  const int week = WeekOf(today_);
  seEndWeek->setValue(week > 0 ? week : 1);
  stepping_ = false;
  SetUseResultPage(true);
  RefreshButtons();
}

QDate TfrmTeachingLoadGenerateWizard::dateOf(const QLineEdit* edit) const {
  return QDate::fromString(edit->text().trimmed(), kDateFormat);
}

int TfrmTeachingLoadGenerateWizard::WeekOf(const QDate& date) const {
  if (!yearStart_.isValid() || !date.isValid() || date < yearStart_ ||
      date >= yearStart_.addYears(1))
    return 0;
  const QDate monday = yearStart_.addDays(1 - yearStart_.dayOfWeek());
  return int(monday.daysTo(date) / 7) + 1;
}

QDate TfrmTeachingLoadGenerateWizard::MondayOfWeek(int week) const {
  if (!yearStart_.isValid()) return {};
  const QDate monday = yearStart_.addDays(1 - yearStart_.dayOfWeek());
  return monday.addDays(7 * (week - 1));
}

void TfrmTeachingLoadGenerateWizard::periodKindChanged() {
  const bool dates = rbDates->isChecked();
  edBeginDate->setEnabled(dates);
  edEndDate->setEnabled(dates);
  seBeginWeek->setEnabled(!dates);
  seEndWeek->setEnabled(!dates);
  (dates ? static_cast<QWidget*>(edBeginDate) : seBeginWeek)->setFocus();
}

void TfrmTeachingLoadGenerateWizard::chooseFirstWeek(int week) {
  if (weeks_ != 2 || !odsWeeks->Active()) return;
  // The week's parity as dict_week holds it, found by the week's Monday (dict_week's own ids
  // run on over the years).
  const QDate monday = MondayOfWeek(week);
  const QVariant parity = odsWeeks->Lookup("BEGIN_DATE", {monday}, "WEEK_SCHEDULE_ID");
  const int index = parity.isNull() ? 0 : cbFirstWeek->findData(parity.toInt());
  cbFirstWeek->setCurrentIndex(index < 0 ? 0 : index);
}

void TfrmTeachingLoadGenerateWizard::keepInStep(QWidget* changed) {
  if (stepping_ || (!changed->hasFocus() && changed != QWidget::focusWidget())) return;
  stepping_ = true;
  const auto done = qScopeGuard([this] { stepping_ = false; });
  if (changed == edBeginDate) {
    const QDate date = dateOf(edBeginDate);
    if (const int week = WeekOf(date); week > 0) {
      seBeginWeek->setValue(week);
      chooseFirstWeek(week);
    }
  } else if (changed == edEndDate) {
    if (const int week = WeekOf(dateOf(edEndDate)); week > 0) seEndWeek->setValue(week);
  } else if (changed == seBeginWeek) {
    const int week = seBeginWeek->value();
    if (week >= 1 && week <= kMaxWeek) {
      const QDate monday = MondayOfWeek(week);
      edBeginDate->setText(std::max(monday, yearStart_).toString(kDateFormat));
      chooseFirstWeek(week);
    }
  } else if (changed == seEndWeek) {
    const int week = seEndWeek->value();
    // The end week's last working day: the whole week belongs to the period.
    if (week >= 1 && week <= kMaxWeek) {
      int workDays = 6;
      if (prefs::TPreference* preference = GetPreference()) {
        try {
          workDays = preference->GetIntParamByNam("JOB_MODE_ID") == 5 ? 5 : 6;
        } catch (const std::exception&) {
          workDays = 6;
        }
      }
      edEndDate->setText(MondayOfWeek(week).addDays(workDays - 1).toString(kDateFormat));
    }
  }
  RefreshButtons();
}

bool TfrmTeachingLoadGenerateWizard::validatePeriod() {
  const auto refuse = [](const char* text) {
    klarn::MessageDlg(QString::fromUtf8(text), klarn::mtError, {klarn::mbOK});
    return false;
  };
  const QDate begin = dateOf(edBeginDate);
  const QDate end = dateOf(edEndDate);
  if (WeekOf(begin) == 0) return refuse("Невірна дата початку періоду");
  if (WeekOf(end) == 0) return refuse("Невірна дата завершення періоду");
  if (seBeginWeek->value() < 1 || seBeginWeek->value() > kMaxWeek)
    return refuse("Невірний тиждень початку періоду");
  if (seEndWeek->value() < 1 || seEndWeek->value() > kMaxWeek)
    return refuse("Невірний тиждень завершення періоду");
  if (begin > end || seBeginWeek->value() > seEndWeek->value())
    return refuse("Завершення періоду більше за початок");
  return true;
}

void TfrmTeachingLoadGenerateWizard::runCheck() {
  if (!odsSchedule->Active() || odsSchedule->IsEmpty()) return;
  const QString version = odsSchedule->FieldByName("SCHEDULES_CATALOG_ID")->AsString();
  if (version == checkedVersion_) return;
  lblChosen->setText("Обрано розклад: " +
                     odsSchedule->FieldByName("SCHEDULES_CATALOG_NM")->AsString());
  lblCheckState->clear();
  odsMessages->Close();
  const int result =
      OraQueryGetValue("select pck_schedule.schedulecheck(i_schedules_catalog_id =>"
                       " :schedules_catalog_id, i_halfyear => 1, i_always_err => 1)"
                       " as resultcheck from dual",
                       {"RESULTCHECK"}, mainSession(), {version}, {"schedules_catalog_id"})
          .toInt();
  if (mainSession()->InTransaction()) mainSession()->Commit();
  if (result == 1) {
    checks::TCLOBParser parser(100);
    parser.Execute(1, odsMessages, 7,
                   {"MSG_LEVEL=", "KEY_ID=", "ANKETA_TYPE=", "CHECK_COMMENT=DM",
                    "DISCIPLINE_ID=DC", "EMPLOYEE_ID=E", "CABINET_ID=C", "GROUP_ID=SG",
                    "LESSON_NUMBER_ID=LesNum", "DAY_ID=DAY", "WEEK_SCHEDULE_ID=WS"});
    lblCheckState->setText("Розклад складений невірно, неможливо продовжити генерацію. Оберіть "
                           "інший розклад або виправіть помилки.");
  } else {
    lblCheckState->setText("Перевірка пройшла без помилок, розклад вірний.");
  }
  checkedVersion_ = version;
  // A school of two weeks: a version with the lessons of one week only leaves the other week
  // empty (automatic timetabling makes a version for the week chosen).
  QString note;
  if (weeks_ == 2) {
    const QVariantList weeks =
        OraQueryGetValue("select count(distinct s.week_schedule_id) as n,"
                         " min(s.week_schedule_id) as week from schedule s"
                         " where s.schedules_catalog_id = :schedules_catalog_id",
                         {"N", "WEEK"}, mainSession(), {version}, {"schedules_catalog_id"})
            .toList();
    if (weeks.value(0).toInt() == 1) {
      const int held = weeks.value(1).toInt();
      const QString heldName = cbFirstWeek->itemText(cbFirstWeek->findData(held));
      const QString otherName = cbFirstWeek->itemText(cbFirstWeek->findData(3 - held));
      note = QString("Розклад містить уроки лише тижня \"%1\": у тижні \"%2\" цього періоду "
                     "уроків за ним не буде. Щоб вони були, складіть розклад і для тижня "
                     "\"%2\".")
                 .arg(heldName.isEmpty() ? QString::number(held) : heldName,
                      otherName.isEmpty() ? QString::number(3 - held) : otherName);
    }
  }
  lblWeekNote->setText(note);
  lblWeekNote->setVisible(!note.isEmpty());
  lblFinishWeekNote->setText(note);
  lblFinishWeekNote->setVisible(!note.isEmpty());
}

void TfrmTeachingLoadGenerateWizard::parametersChanged(QCheckBox* box) {
  if (box == chbOverwrite) {
    const QSignalBlocker block(chbKeepSubst);
    chbKeepSubst->setChecked(false);
    chbKeepSubst->setEnabled(chbOverwrite->isChecked());
    chbDelete->setEnabled(lessonsExist_ && !chbOverwrite->isChecked());
  } else if (box == chbDelete) {
    chbOverwrite->setEnabled(lessonsExist_ && !chbDelete->isChecked());
  }
}

int TfrmTeachingLoadGenerateWizard::GenerationMode() const {
  int mode = 0;
  if (chbOverwrite->isChecked()) mode = 1;
  if (chbKeepSubst->isChecked()) mode = 2;
  if (chbDelete->isChecked()) mode = 3;
  return mode;
}

void TfrmTeachingLoadGenerateWizard::fillFinish() {
  lblFinishSchedule->setText(odsSchedule->Active() && !odsSchedule->IsEmpty()
                                 ? odsSchedule->FieldByName("SCHEDULES_CATALOG_NM")->AsString()
                                 : QString());
  lblFinishPeriod->setText("з " + edBeginDate->text() + " по " + edEndDate->text());
  lblFinishFirstWeekCaption->setVisible(weeks_ == 2);
  lblFinishFirstWeek->setVisible(weeks_ == 2);
  lblFinishFirstWeek->setText(cbFirstWeek->currentText());
  lblFinishActionCaption->setVisible(lessonsExist_);
  lblFinishAction->setVisible(lessonsExist_);
  if (chbOverwrite->isChecked())
    lblFinishAction->setText(chbKeepSubst->isChecked() ? "Перезаписати дані (Залишити заміни)"
                                                       : "Перезаписати дані");
  else if (chbDelete->isChecked())
    lblFinishAction->setText("Видалити старі дані за період");
  else
    lblFinishAction->setText("Залишити старі дані");
}

void TfrmTeachingLoadGenerateWizard::pageShown() {
  QWidget* page = ActivePage();
  if (page == tsCorrectSchedule) {
    runCheck();
  } else if (page == tsPeriod) {
    if (weeks_ == 2 && !odsWeeks->Active() && odsSchedule->Active() && !odsSchedule->IsEmpty()) {
      odsWeeks->SetVariable("STUDY_YEAR_ID", odsSchedule->FieldByName("STUDY_YEAR_ID")->AsInteger());
      odsWeeks->Open();
    }
    if (edBeginDate->isEnabled()) edBeginDate->setFocus();
    keepInStep(edBeginDate);
  } else if (page == tsParameter) {
    lessonsExist_ = OraQueryGetValue("select case when exists (select from lesson l"
                                     " where l.lesson_date between :begin_date and :end_date)"
                                     " then 1 else 0 end as found from dual",
                                     {"FOUND"}, mainSession(),
                                     {dateOf(edBeginDate), dateOf(edEndDate)},
                                     {"begin_date", "end_date"})
                        .toInt() == 1;
    chbOverwrite->setEnabled(lessonsExist_ && !chbDelete->isChecked());
    chbDelete->setEnabled(lessonsExist_ && !chbOverwrite->isChecked());
    chbKeepSubst->setEnabled(lessonsExist_ && chbOverwrite->isChecked());
  } else if (page == tsFinish()) {
    fillFinish();
  } else if (page == tsResult()) {
    if (generated_) {
      QString text = "Генерацію уроків на заданий період згідно розкладу успішно виконано";
      if (skipped_ > 0)
        text += QString("\n\nНе створено, бо збігалися б з уроками, що вже є (вчитель, "
                        "кабінет, клас чи група в цей час зайняті): %1. Їх перелік нижче.")
                    .arg(skipped_);
      lblResult->setText(text);
    } else {
      lblResult->setText("Під час генерації уроків виникла помилка, операцію не завершено\n"
                         "Спробуйте змінити параметри і запустити виконання майстра ще раз");
    }
  }
  RefreshButtons();
}

void TfrmTeachingLoadGenerateWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  if (ActivePage() == tsPeriod && !validatePeriod()) return;
  TfrmTemplateWizardSmall::btnNextClick();
  pageShown();
}

void TfrmTeachingLoadGenerateWizard::btnPreviousClick() {
  TfrmTemplateWizardSmall::btnPreviousClick();
  pageShown();
}

void TfrmTeachingLoadGenerateWizard::RefreshButtons() {
  TfrmTemplateWizardSmall::RefreshButtons();
  QWidget* page = ActivePage();
  bool next = true;
  if (page == tsSchedule) next = odsSchedule->Active() && !odsSchedule->IsEmpty();
  if (page == tsCorrectSchedule) next = !odsMessages->Active();
  if (page == tsPeriod) next = weeks_ != 2 || cbFirstWeek->currentData().toInt() != 0;
  if (page == tsResult()) {
    next = generated_;
    btnPrevious()->setEnabled(!generated_);
    bbtnCancel()->setEnabled(!generated_);
  }
  btnNext()->setEnabled(next);
}

void TfrmTeachingLoadGenerateWizard::FinishWizard() {
  generated_ = false;
  forms::ShowWaitForm("Зачекайте, генеруються уроки");
  const auto close = qScopeGuard([] { forms::CloseWaitForm(); });
  OraQueryExecute("begin pck_schedule.generate_lessons_for_dif(i_date_from => :date_from,"
                  " i_date_to => :date_to, i_base_week => :base_week, i_modef => :modef,"
                  " i_catalog_id => :catalog_id); end;",
                  {"date_from", "date_to", "base_week", "modef", "catalog_id"}, mainSession(),
                  {dateOf(edBeginDate), dateOf(edEndDate),
                   weeks_ == 2 ? cbFirstWeek->currentData().toInt() : 1, GenerationMode(),
                   odsSchedule->FieldByName("SCHEDULES_CATALOG_ID")->AsString()});
  mainSession()->Commit();
  generated_ = true;
  IsFinished = true;
  // What the server left out, from its journal of the generation (the session's own).
  skipped_ = OraQueryGetValue("select count(*) as skipped from action_journal"
                              " where action_id = 3",
                              {"SKIPPED"}, mainSession())
                 .toInt();
  odsSkipped->Close();
  if (skipped_ > 0) {
    checks::TCLOBParser parser(100);
    parser.Execute(3, odsSkipped, 7, {"MSG_LEVEL=", "CHECK_COMMENT=DM"});
  }
  dbgSkipped->setVisible(skipped_ > 0);
}

void TeachingLoadGenerateWizardExecute(const QAction* item) {
  std::unique_ptr<TfrmTeachingLoadGenerateWizard> wizard(
      forms::CreateForm<TfrmTeachingLoadGenerateWizard>());
  forms::LoadItemIcon(wizard.get(), item);
  wizard->ShowModal();
}

} // namespace timetable
