#include "fSchLoadPropWizard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRegistry.h"

namespace timetable {

namespace {

const char kDateFormat[] = "dd.MM.yyyy";
constexpr int kStart = 0, kDate = 1, kParams = 2, kFinish = 3, kResult = 4;

QDate dateOf(const QString& text) {
  return QDate::fromString(text.trimmed(), QString::fromLatin1(kDateFormat));
}

QLabel* summaryLine(QGridLayout* form, QWidget* page, const QString& caption, int row) {
  // Both sides wrap: a long caption or a version's long name takes more lines, never less text.
  auto* title = new QLabel(caption, page);
  title->setWordWrap(true);
  auto* value = new QLabel(page);
  value->setWordWrap(true);
  form->addWidget(title, row, 0);
  form->addWidget(value, row, 1);
  return value;
}

} // namespace

TfrmSchLoadPropWizard::TfrmSchLoadPropWizard(QWidget* parent, bool dated)
    : TfrmTemplateWizardSmall(parent), dated_(dated) {
  setObjectName("frmSchLoadPropWizard");
  setWindowTitle("Майстер налаштування розкладу/навантаження");
  imgWizard()->SetResourseName("WIZ_S1");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  start->addWidget(PageLabel(dated ? "Майстер визначає усі необхідні параметри для зручного "
                                     "перегляду таблиці навантаження"
                                   : "Майстер визначає усі необхідні параметри для зручного "
                                     "перегляду таблиці розкладу",
                             tsStart(), true));
  start->addWidget(PageLabel(QString("Сумарна інформація, яку вибирає майстер:\n%1- базове "
                                     "поле;\n- тиждень;\n- зміна;\n- %2.")
                                 .arg(dated ? "- дата;\n" : "",
                                      dated ? "день чи тиждень" : "півріччя"),
                             tsStart()));
  start->addStretch(1);

  tsSchList = AddPage("tsSchList");
  auto* date = new QVBoxLayout(tsSchList);
  date->setContentsMargins(6, 6, 6, 6);
  date->addWidget(PageLabel("Виберіть дату, на тиждень якої відкривається навантаження",
                            tsSchList, true));
  edDate = new QLineEdit(tsSchList);
  edDate->setObjectName("edDate");
  edDate->setInputMask("99.99.9999");
  date->addWidget(edDate);
  date->addStretch(1);
  connect(edDate, &QLineEdit::textChanged, this, [this] { RefreshButtons(); });

  tsSchLoadProp = AddPage("tsSchLoadProp");
  auto* params = new QVBoxLayout(tsSchLoadProp);
  params->setContentsMargins(6, 6, 6, 6);
  params->addWidget(
      PageLabel("Виберіть параметри для відображення\n" + QString(dated ? "навантаження" : "розкладу"),
                tsSchLoadProp, true));
  auto* form = new QGridLayout;
  int row = 0;
  const auto box = [&](const char* name, const QString& caption, const QString& hint,
                       QLabel** label) {
    auto* combo = new QComboBox(tsSchLoadProp);
    combo->setObjectName(QString::fromLatin1(name));
    auto* title = new QLabel(caption, tsSchLoadProp);
    title->setBuddy(combo);
    combo->setToolTip(hint);
    form->addWidget(title, row, 0);
    form->addWidget(combo, row++, 1);
    if (label) *label = title;
    return combo;
  };
  cbMainField = box("cbMainField", "Базове поле",
                    "дозволяє обрати рядки таблиці: вчителів або навчальні класи.", nullptr);
  cbWeek = box("cbWeek", "Тиждень", "дозволяє обрати непарний чи парний тиждень розкладу.",
               nullptr);
  cbSession = box("cbSession", "Зміна", "дозволяє обрати зміну, уроки якої відображаються.",
                  nullptr);
  cbHalfYear = box("cbHalfYear", "Півріччя",
                   "дозволяє обрати півріччя, годинам навчального плану якого відповідає "
                   "розклад.",
                   &lblHalfYear);
  cbDayOrWeek = box("cbDayOrWeek", "Відображати",
                    "дозволяє обрати навантаження на цілий тиждень, або лише на день.",
                    &lblDayOrWeek);
  params->addLayout(form);
  params->addStretch(1);
  lblHalfYear->setVisible(!dated);
  cbHalfYear->setVisible(!dated);
  lblDayOrWeek->setVisible(dated);
  cbDayOrWeek->setVisible(dated);

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Вибрані параметри відображення розкладу:", tsFinish(), true));
  auto* summary = new QGridLayout;
  row = 0;
  lblSumName = summaryLine(summary, tsFinish(), dated ? "Дата" : "Розклад", row++);
  lblSumMainField = summaryLine(summary, tsFinish(), "Базове поле (вчитель/класи)", row++);
  lblSumWeek = summaryLine(summary, tsFinish(), "Тиждень", row++);
  lblSumSession = summaryLine(summary, tsFinish(), "Зміна", row++);
  if (dated)
    lblSumDayOrWeek = summaryLine(summary, tsFinish(), "Відображати день/тиждень", row++);
  else
    lblSumHalfYear = summaryLine(summary, tsFinish(), "Півріччя", row++);
  summary->setColumnStretch(1, 1);
  finish->addLayout(summary);
  // The box with its text beside it, wrapped (a box's own text is one line each and would be
  // cut); a click on the text ticks the box as one on the box does.
  auto* noWizard = new QHBoxLayout;
  chbNoWizard = new QCheckBox(tsFinish());
  chbNoWizard->setObjectName("chbNoWizard");
  lblNoWizard = new QLabel("Надалі відкривати розклад та навантаження без допомоги майстра "
                           "(відновити відкриття майстром можна буде через "
                           "Адміністрування-Настройки-Параметри-Відкривати розклад та "
                           "навантаження за допомогою майстра)",
                           tsFinish());
  lblNoWizard->setObjectName("lblNoWizard");
  lblNoWizard->setWordWrap(true);
  lblNoWizard->installEventFilter(this);
  chbNoWizard->setAccessibleName(lblNoWizard->text());
  noWizard->addWidget(chbNoWizard, 0, Qt::AlignTop);
  noWizard->addWidget(lblNoWizard, 1);
  finish->addLayout(noWizard);
  finish->addStretch(1);
  for (auto* s : {lblSumName, lblSumMainField, lblSumWeek, lblSumSession, lblSumHalfYear,
                  lblSumDayOrWeek})
    if (s) s->setObjectName("lblSum");
}

bool TfrmSchLoadPropWizard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblNoWizard && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && chbNoWizard->isEnabled()) {
    chbNoWizard->toggle();
    return true;
  }
  return TfrmTemplateWizardSmall::eventFilter(watched, event);
}

void TfrmSchLoadPropWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  if (dmMain && dmMain->ossnMain->Connected()) {
    const auto setting = [](const char* name) {
      return OraQueryGetValue("select pck_setting.get_settings(:name) settings from dual ",
                              {"SETTINGS"}, dmMain->ossnMain, {QString::fromLatin1(name)},
                              {"name"})
          .toString()
          .toInt();
    };
    weeks_ = setting("SCHEDULE_WEEK_QUANTITY");
    session_ = setting("LESSON_SESSION_ID");
  }
  if (session_ <= 0 || session_ > 3) session_ = 3;
  FillChoices();
  btnNext()->setFocus();
}

void TfrmSchLoadPropWizard::FillChoices() {
  const auto fill = [](QComboBox* combo, const QStringList& items) {
    combo->clear();
    for (const QString& item : items) combo->addItem(item, item);
    combo->setCurrentIndex(-1);
  };
  fill(cbMainField, {"Вчитель", "Навчальні класи"});
  fill(cbWeek, weeks_ > 1 ? QStringList{"Непарний", "Парний"} : QStringList{"Непарний"});
  if (weeks_ <= 1) {
    cbWeek->setCurrentIndex(0);
    SetReadOnly({cbWeek}, true);
  }
  fill(cbSession, {"Перша", "Друга", "Перша + Друга"});
  if (session_ == 1 || session_ == 2) {
    cbSession->setCurrentIndex(session_ - 1);
    SetReadOnly({cbSession}, true);
  }
  fill(cbHalfYear, {"Перше", "Друге"});
  fill(cbDayOrWeek, {"Відображати лише день", "Відображати тиждень"});
}

void TfrmSchLoadPropWizard::FillParams() {
  TSchParentProp4Wizard* prop = GetProp();
  const auto stored = [this](const char* name, int fallback) {
    prefs::TPreference* preference = GetPreference();
    if (!preference || !forms::ApplicationMainForm()) return fallback;
    util::TRegistry registry(util::HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(preference->RegistryBase() + RegistryClass)) return fallback;
    try {
      return registry.ReadInteger(QString::fromLatin1(name)).value_or(fallback);
    } catch (const std::exception&) {
      return fallback;
    }
  };
  const auto choose = [](QComboBox* combo, int index) {
    if (combo->currentIndex() < 0 && index >= 0 && index < combo->count())
      combo->setCurrentIndex(index);
  };
  choose(cbMainField, stored("MAIN_FILTER_INDEX", 0));
  if (weeks_ > 1) choose(cbWeek, stored("WEEK_INDEX", 0));
  choose(cbSession, stored("SESSION_INDEX", session_ - 1));
  choose(cbHalfYear, stored("HALF_YEAR", 0));
  if (dated_) choose(cbDayOrWeek, stored("IS_ONLY_DAY", 0));
  const auto force = [](QComboBox* combo, int index) {
    if (index >= 0 && index < combo->count() && combo->isEnabled()) combo->setCurrentIndex(index);
  };
  force(cbMainField, prop->MainField);
  if (weeks_ > 1) force(cbWeek, prop->Week);
  if (session_ == 3) force(cbSession, prop->Session);
  force(cbHalfYear, prop->HalfYear);
  if (dated_) force(cbDayOrWeek, static_cast<TTeachLoad4Wizard*>(prop)->DayOrWeek);
}

void TfrmSchLoadPropWizard::FillSummary() {
  lblSumMainField->setText(cbMainField->currentText());
  lblSumWeek->setText(cbWeek->currentText());
  lblSumSession->setText(cbSession->currentText());
  if (lblSumHalfYear) lblSumHalfYear->setText(cbHalfYear->currentText());
}

void TfrmSchLoadPropWizard::PreparePage(int index) {
  if (index == kParams) FillParams();
  if (index == kFinish) FillSummary();
}

QString TfrmSchLoadPropWizard::GetMissingParams() {
  QString missing;
  if (cbMainField->currentIndex() < 0) missing += "Базове поле,";
  if (cbWeek->currentIndex() < 0) missing += " Тиждень,";
  if (!cbSession->isHidden() && cbSession->currentIndex() < 0) missing += " Зміна,";
  if (!dated_ && cbHalfYear->currentIndex() < 0) missing += " Півріччя,";
  if (dated_ && !dateOf(edDate->text()).isValid()) missing += " Дата,";
  if (missing.endsWith(',')) missing.chop(1);
  return missing;
}

bool TfrmSchLoadPropWizard::ValidateParams() {
  const QString missing = GetMissingParams();
  if (missing.isEmpty()) return true;
  klarn::MessageDlg("Не вибрані параметри: " + missing, klarn::mtError, {klarn::mbOK});
  return false;
}

void TfrmSchLoadPropWizard::StoreParams() {
  TSchParentProp4Wizard* prop = GetProp();
  prop->MainField = cbMainField->currentIndex();
  prop->Week = cbWeek->currentIndex();
  prop->Session = !cbSession->isHidden() ? cbSession->currentIndex() : 0;
  prop->HalfYear = cbHalfYear->currentIndex();
}

void TfrmSchLoadPropWizard::FinishWizard() {
  if (!ValidateParams()) {
    SetActivePageIndex(kParams);
    return;
  }
  StoreParams();
  IsFinished = true;
  CompleteWizard();
}

void TfrmSchLoadPropWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  const bool finish = IsFinishPage();
  // "Виконати" chooses the page itself (back to the choices when one is missing).
  if (finish)
    FinishWizard();
  else
    TfrmTemplateWizardSmall::btnNextClick();
  if (chbNoWizard->isChecked())
    if (prefs::TPreference* preference = GetPreference())
      preference->SetIntParamByName("SHOW_SCHEDULE_WIZARD", 0);
  if (!finish) PreparePage(ActivePageIndex());
  RefreshButtons();
}

void TfrmSchLoadPropWizard::RefreshButtons() {
  TfrmTemplateWizardSmall::RefreshButtons();
  if (ActivePageIndex() == kResult) return;
  btnNext()->setEnabled(ActivePageIndex() != kDate || dateOf(edDate->text()).isValid());
  if (ActivePageIndex() == kStart) btnPrevious()->setEnabled(false);
}

// ---- the weekly timetable's wizard ---------------------------------------------------------

TfrmSchPropViewWizard::TfrmSchPropViewWizard(QWidget* parent)
    : TfrmSchLoadPropWizard(parent, false) {
  setObjectName("frmSchPropViewWizard");
  setWindowTitle("Майстер налаштування розкладу");
  RegistryClass = "TfrmSchedule";
  odsCatalog = new ora::TOracleDataSet(this);
  odsCatalog->setObjectName("odsCatalog");
  odsCatalog->ReadOnly = true;
  odsCatalog->SQL = QStringList{
      "select spl.* from (select sc.schedules_catalog_id, sc.schedules_catalog_nm,"
      " sc.study_year_id from schedules_catalog sc) spl"};
}

void TfrmSchPropViewWizard::FormCreate() {
  TfrmSchLoadPropWizard::FormCreate();
  if (dmMain) odsCatalog->Session = dmMain->ossnMain;
}

int TfrmSchPropViewWizard::GetNextPage(int index) {
  switch (index) {
    case kStart:
    case kDate:
      return kParams;
    case kParams:
    case kFinish:
      return kFinish;
    case kResult:
      return kResult;
    default:
      klarn::ShowError("Помилка", "Спроба переходу зі сторінки блокнота, на яку неможливо потрапити",
                       "TfrmSchPropViewWizard.GetNextPage");
      return kParams;
  }
}

int TfrmSchPropViewWizard::GetPreviousPage(int index) {
  switch (index) {
    case kStart:
    case kDate:
    case kParams:
      return kStart;
    case kFinish:
      return kParams;
    case kResult:
      return kFinish;
    default:
      klarn::ShowError("Помилка", "Спроба переходу зі сторінки блокнота, на яку неможливо потрапити",
                       "TfrmSchPropViewWizard.GetPreviousPage");
      return kStart;
  }
}

void TfrmSchPropViewWizard::FillSummary() {
  TfrmSchLoadPropWizard::FillSummary();
  QString name;
  if (odsCatalog->Active() && odsCatalog->Locate("SCHEDULES_CATALOG_ID", {prop_.ScheduleId}))
    name = odsCatalog->FieldByName("SCHEDULES_CATALOG_NM")->AsString();
  lblSumName->setText(name);
}

void TfrmSchPropViewWizard::StoreParams() {
  TfrmSchLoadPropWizard::StoreParams();
  if (odsCatalog->Active() && !odsCatalog->IsEmpty())
    prop_.ScheduleId = odsCatalog->FieldByName("SCHEDULES_CATALOG_ID")->AsString();
  odsCatalog->Close();
}

// ---- the dated lessons' wizard -------------------------------------------------------------

TfrmTeachingLoadViewWizard::TfrmTeachingLoadViewWizard(QWidget* parent)
    : TfrmSchLoadPropWizard(parent, true) {
  setObjectName("frmTeachingLoadViewWizard");
  setWindowTitle("Майстер налаштувань навантаження");
  RegistryClass = "TfrmTeachingLoad";
}

void TfrmTeachingLoadViewWizard::btnNextClick() {
  const bool toDate = ActivePageIndex() == kStart;
  TfrmSchLoadPropWizard::btnNextClick();
  if (toDate && ActivePageIndex() == kDate) {
    QDate date = prop_.Date.date();
    if (!date.isValid() && dmMain && dmMain->ossnMain->Connected())
      date = GetServerDateTime(dmMain->ossnMain).date();
    if (!date.isValid()) date = QDate::currentDate();
    edDate->setText(date.toString(QString::fromLatin1(kDateFormat)));
    RefreshButtons();
  }
}

void TfrmTeachingLoadViewWizard::FillSummary() {
  TfrmSchLoadPropWizard::FillSummary();
  lblSumName->setText(edDate->text());
  lblSumDayOrWeek->setText(cbDayOrWeek->currentText());
}

void TfrmTeachingLoadViewWizard::StoreParams() {
  TfrmSchLoadPropWizard::StoreParams();
  prop_.DayOrWeek = cbDayOrWeek->currentIndex();
  prop_.Date = QDateTime(dateOf(edDate->text()), QTime());
}

// ---- the openers ---------------------------------------------------------------------------

namespace {

template <typename Wizard, typename Prop>
bool runWizard(Prop* prop) {
  if (!prop)
    throw EUkrException(QStringLiteral("function CallSchPropertyWizard / not Assigned(ASchProp)"));
  std::unique_ptr<Wizard> wizard(forms::CreateForm<Wizard>());
  wizard->Prop().AssignFrom(*prop);
  if constexpr (std::is_same_v<Wizard, TfrmSchPropViewWizard>) wizard->odsCatalog->Open();
  if (wizard->ShowModal() != klarn::mrOk) return false;
  prop->AssignFrom(wizard->Prop());
  return true;
}

} // namespace

bool CallSchPropertyWizard(TSchProp4Wizard* prop) {
  return runWizard<TfrmSchPropViewWizard>(prop);
}

bool CallSchPropertyWizard(TTeachLoad4Wizard* prop) {
  return runWizard<TfrmTeachingLoadViewWizard>(prop);
}

} // namespace timetable
