#include "fSchAutoWizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "fSchAutoErrors.h"
#include "fSchAutoProgress.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uRegistry.h"

namespace timetable {

namespace {

constexpr int kAutoStart = 0, kAutoParams = 1, kAutoMore = 2, kAutoFinish = 3;

ora::TOracleSession* wizardSession() { return dmMain ? dmMain->ossnMain : nullptr; }

// A choice whose text is longer than the small wizard's page is wide: the text wraps under
// itself beside the indicator instead of being cut, and a click anywhere on it chooses it.
class TWrappedRadioButton : public QRadioButton {
 public:
  TWrappedRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QRect text = fontMetrics().boundingRect(
        QRect(0, 0, std::max(1, width - indent()), 10000), Qt::TextWordWrap, this->text());
    return std::max(text.height(), indicator().height()) + 4;
  }
  QSize sizeHint() const override {
    // As wide as the text in one line asks, as a radio button would; the layout narrows it.
    const QSize plain = QRadioButton::sizeHint();
    return {plain.width(), heightForWidth(plain.width())};
  }
  QSize minimumSizeHint() const override {
    // The longest word beside the indicator.
    int word = 0;
    for (const QString& w : text().split(' ', Qt::SkipEmptyParts))
      word = std::max(word, fontMetrics().horizontalAdvance(w));
    const int width = indent() + word;
    return {width, heightForWidth(width)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    QStyleOptionButton mark = option;
    mark.rect = indicator();
    mark.rect.moveTop((height() - mark.rect.height()) / 2);
    painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, mark);
    const QRect text = rect().adjusted(indent(), 0, 0, 0);
    painter.drawItemText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, palette(),
                         isEnabled(), this->text(), QPalette::WindowText);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = fontMetrics().boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter |
                                                        Qt::TextWordWrap,
                                              this->text());
      painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  QRect indicator() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return {0, 0, style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, this),
            style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &option, this)};
  }
  int indent() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return indicator().width() +
           style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
  }
};

QLabel* autoSummaryLine(QGridLayout* form, QWidget* page, const QString& caption, int row) {
  auto* value = new QLabel(page);
  value->setObjectName("lblSum");
  form->addWidget(new QLabel(caption, page), row, 0);
  form->addWidget(value, row, 1);
  return value;
}

} // namespace

TfrmSchAutoWizard::TfrmSchAutoWizard(QWidget* parent) : TfrmTemplateWizardSmall(parent) {
  setObjectName("frmSchAutoWizard");
  setWindowTitle("Майстер автоматичного створення розкладу");
  imgWizard()->SetResourseName("WIZ_S1");
  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(6, 6, 6, 6);
  start->addWidget(PageLabel("Майстер визначає усі необхідні параметри для автоматичного "
                             "створення розкладу",
                             tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n- назва розкладу;\n"
                             "- тиждень;\n- зміна;\n- півріччя;\n- тип розкладу;\n"
                             "- система уроків;\n- навчальний рік.",
                             tsStart()));
  start->addWidget(PageLabel("Увага! При створенні розкладу можливе \nуповільнення роботи "
                             "програми.",
                             tsStart()));
  start->addStretch(1);

  tsParams = AddPage("tsParams");
  auto* params = new QVBoxLayout(tsParams);
  params->setContentsMargins(6, 6, 6, 6);
  params->addWidget(PageLabel("Виберіть параметри розкладу", tsParams, true));
  auto* form = new QGridLayout;
  int row = 0;
  auto* lblName = new QLabel("Назва розкладу", tsParams);
  edName = new QLineEdit(tsParams);
  edName->setObjectName("edName");
  edName->setMaxLength(200);
  lblName->setBuddy(edName);
  form->addWidget(lblName, row, 0);
  form->addWidget(edName, row++, 1);
  const auto box = [&](const char* name, const QString& caption, const QString& hint) {
    auto* combo = new QComboBox(tsParams);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setToolTip(hint);
    auto* title = new QLabel(caption, tsParams);
    title->setBuddy(combo);
    form->addWidget(title, row, 0);
    form->addWidget(combo, row++, 1);
    return combo;
  };
  cbWeek = box("cbWeek", "Тиждень", "дозволяє обрати непарний чи парний тиждень розкладу.");
  cbSession = box("cbSession", "Зміна", "дозволяє обрати зміну, уроки якої складаються.");
  cbHalfYear = box("cbHalfYear", "Півріччя",
                   "дозволяє обрати півріччя, годинам навчального плану якого відповідає "
                   "розклад.");
  params->addLayout(form);
  params->addStretch(1);
  connect(edName, &QLineEdit::textChanged, this, [this] { RefreshButtons(); });

  tsMoreParams = AddPage("tsMoreParams");
  auto* more = new QVBoxLayout(tsMoreParams);
  more->setContentsMargins(6, 6, 6, 6);
  auto* typeBox = new QGroupBox("Оберіть тип розкладу, який Ви хочете отримати", tsMoreParams);
  auto* typeLayout = new QVBoxLayout(typeBox);
  rbFirstPossible =
      new TWrappedRadioButton("Перший можливий розклад, з мінімумом обмежень", typeBox);
  rbFirstPossible->setObjectName("rbFirstPossible");
  rbFull = new TWrappedRadioButton("Повний розклад з врахуванням СанПін", typeBox);
  rbFull->setObjectName("rbFull");
  rbFull->setChecked(true);
  typeLayout->addWidget(rbFirstPossible);
  typeLayout->addWidget(rbFull);
  more->addWidget(typeBox);
  auto* lessonsBox = new QGroupBox("Система уроків навчального закладу", tsMoreParams);
  auto* lessonsLayout = new QVBoxLayout(lessonsBox);
  rbSingle = new QRadioButton("Неспарені", lessonsBox);
  rbSingle->setObjectName("rbSingle");
  rbPaired = new QRadioButton("Спарені", lessonsBox);
  rbPaired->setObjectName("rbPaired");
  rbSingle->setChecked(true);
  lessonsLayout->addWidget(rbSingle);
  lessonsLayout->addWidget(rbPaired);
  more->addWidget(lessonsBox);
  auto* lblYear = new QLabel("Навчальний рік, на який буде створено розклад", tsMoreParams);
  cbStudyYear = new QComboBox(tsMoreParams);
  cbStudyYear->setObjectName("cbStudyYear");
  lblYear->setBuddy(cbStudyYear);
  more->addWidget(lblYear);
  more->addWidget(cbStudyYear);
  more->addStretch(1);
  connect(cbStudyYear, &QComboBox::currentIndexChanged, this, [this] { RefreshButtons(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(6, 6, 6, 6);
  finish->addWidget(PageLabel("Вибрані параметри створення розкладу:", tsFinish(), true));
  auto* summary = new QGridLayout;
  row = 0;
  lblSumName = autoSummaryLine(summary, tsFinish(), "Розклад", row++);
  lblSumWeek = autoSummaryLine(summary, tsFinish(), "Тиждень", row++);
  lblSumSession = autoSummaryLine(summary, tsFinish(), "Зміна", row++);
  lblSumHalfYear = autoSummaryLine(summary, tsFinish(), "Півріччя", row++);
  lblSumType = autoSummaryLine(summary, tsFinish(), "Тип розкладу", row++);
  lblSumYear = autoSummaryLine(summary, tsFinish(), "Навчальний рік", row++);
  lblSumSparen = autoSummaryLine(summary, tsFinish(), "Система уроків", row++);
  finish->addLayout(summary);
  lblError = new QLabel(tsFinish());
  lblError->setObjectName("lblError");
  lblError->setWordWrap(true);
  lblError->setStyleSheet("color: red");
  finish->addWidget(lblError);
  finish->addStretch(1);
}

void TfrmSchAutoWizard::FormCreate() {
  TfrmTemplateWizardSmall::FormCreate();
  if (ora::TOracleSession* session = wizardSession(); session && session->Connected()) {
    const auto setting = [session](const char* name) {
      return OraQueryGetValue("select pck_setting.get_settings(:name) settings from dual ",
                              {"SETTINGS"}, session, {QString::fromLatin1(name)}, {"name"})
          .toString()
          .toInt();
    };
    weeks_ = setting("SCHEDULE_WEEK_QUANTITY");
    session_ = setting("LESSON_SESSION_ID");
  }
  if (session_ <= 0 || session_ > 3) session_ = 3;
  fillChoices();
  btnNext()->setFocus();
}

void TfrmSchAutoWizard::fillChoices() {
  const auto fill = [](QComboBox* combo, const QStringList& items) {
    combo->clear();
    for (const QString& item : items) combo->addItem(item, item);
    combo->setCurrentIndex(-1);
  };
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
}

void TfrmSchAutoWizard::FillStudyYears() {
  cbStudyYear->clear();
  ora::TOracleSession* session = wizardSession();
  if (!session) return;
  auto rows = OraQueryOpen(
      "select dsy.study_year_name, dsy.study_year_id from dict_study_year dsy,"
      " (select distinct (dep.study_year_id) from department dep) dep"
      " where dsy.study_year_id = dep.study_year_id order by dsy.study_year_id",
      {}, session, {});
  for (; !rows->Eof(); rows->Next())
    cbStudyYear->addItem(rows->Field("STUDY_YEAR_NAME").toString(),
                         rows->Field("STUDY_YEAR_ID").toInt());
  // The installation's current study year is offered (the design offered the first year that
  // has classes, which in a school of some years is a past one); else the first.
  const int current = OraQueryGetValue("select pck_setting.get_settings('STUDY_YEAR') as year"
                                       " from dual",
                                       {"YEAR"}, session)
                          .toString()
                          .toInt();
  const int index = cbStudyYear->findData(current);
  if (cbStudyYear->count() > 0) cbStudyYear->setCurrentIndex(index >= 0 ? index : 0);
}

void TfrmSchAutoWizard::preparePage(int index) {
  if (index == kAutoParams) {
    // Boxes without a choice take what the user chose last time, then the caller's indexes.
    const auto stored = [this](const char* name, int fallback) {
      prefs::TPreference* preference = GetPreference();
      if (!preference || !forms::ApplicationMainForm()) return fallback;
      util::TRegistry registry(util::HKEY_CURRENT_USER);
      if (!registry.OpenKeyReadOnly(preference->RegistryBase())) return fallback;
      try {
        return registry.ReadInteger(QString::fromLatin1(name)).value_or(fallback);
      } catch (const std::exception&) {
        return fallback;
      }
    };
    const auto choose = [](QComboBox* combo, int value) {
      if (combo->currentIndex() < 0 && value >= 0 && value < combo->count())
        combo->setCurrentIndex(value);
    };
    if (weeks_ > 1) choose(cbWeek, stored("WEEK_INDEX", -1));
    choose(cbSession, stored("SESSION_INDEX", session_ - 1));
    choose(cbHalfYear, stored("HALF_YEAR", 0));
    const auto force = [](QComboBox* combo, int value) {
      if (value >= 0 && value < combo->count() && combo->isEnabled()) combo->setCurrentIndex(value);
    };
    if (weeks_ > 1) force(cbWeek, prop_.Week);
    if (session_ == 3) force(cbSession, prop_.Session);
    force(cbHalfYear, prop_.HalfYear);
    rbSingle->setChecked(true);
    edName->setFocus();
  } else if (index == kAutoFinish) {
    lblSumName->setText(edName->text().trimmed());
    lblSumWeek->setText(cbWeek->currentText());
    lblSumSession->setText(cbSession->currentText());
    lblSumHalfYear->setText(cbHalfYear->currentText());
    lblSumType->setText(rbFull->isChecked() ? "Повний" : "Мінімальний");
    lblSumYear->setText(cbStudyYear->currentText());
    lblSumSparen->setText(rbPaired->isChecked() ? "Спарені" : "Неспарені");
    const int state = jobState();
    const bool running = state >= 1 && state <= 4;
    const bool taken = nameTaken();
    lblError->setText(running ? "Розклад вже складається.\r\nДочекайтесь завершення створення "
                                "розкладу"
                      : taken ? "Розклад з такою назвою вже існує.\r\nЗмініть назву розкладу"
                              : QString());
    canStart_ = (state == 0 || state == 5 || state == 6) && !taken;
  }
}

int TfrmSchAutoWizard::jobState() const {
  return OraQueryGetValue("select to_number(pck_setting.get_is_sch_job_running()) as result"
                          " from dual",
                          {"RESULT"}, wizardSession())
      .toInt();
}

bool TfrmSchAutoWizard::nameTaken() const {
  return OraQueryGetValue("select count(*) as result from schedules_catalog sc"
                          " where sc.schedules_catalog_nm = :name",
                          {"RESULT"}, wizardSession(), {edName->text().trimmed()}, {"name"})
             .toInt() > 0;
}

QString TfrmSchAutoWizard::missingParams() const {
  QString missing;
  if (edName->text().trimmed().isEmpty()) missing += "Назва розкладу,";
  if (cbWeek->currentIndex() < 0) missing += " Тиждень,";
  if (!cbSession->isHidden() && cbSession->currentIndex() < 0) missing += " Зміна,";
  if (cbHalfYear->currentIndex() < 0) missing += " Півріччя,";
  if (missing.endsWith(',')) missing.chop(1);
  return missing;
}

void TfrmSchAutoWizard::RefreshButtons() {
  TfrmTemplateWizardSmall::RefreshButtons();
  const int page = ActivePageIndex();
  if (page == kAutoStart) btnPrevious()->setEnabled(false);
  if (page == kAutoParams) btnNext()->setEnabled(!edName->text().trimmed().isEmpty());
  if (page == kAutoMore)
    btnNext()->setEnabled(cbStudyYear->currentIndex() >= 0 &&
                          !cbStudyYear->currentText().isEmpty());
  if (page == kAutoFinish) btnNext()->setEnabled(canStart_);
}

void TfrmSchAutoWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  if (IsFinishPage()) {
    FinishWizard();
    return;
  }
  TfrmTemplateWizardSmall::btnNextClick();
  preparePage(ActivePageIndex());
  RefreshButtons();
}

void TfrmSchAutoWizard::btnPreviousClick() {
  TfrmTemplateWizardSmall::btnPreviousClick();
  preparePage(ActivePageIndex());
  RefreshButtons();
}

void TfrmSchAutoWizard::FinishWizard() {
  const QString missing = missingParams();
  if (!missing.isEmpty()) {
    klarn::MessageDlg("Не вибрані параметри: " + missing, klarn::mtError, {klarn::mbOK});
    SetActivePageIndex(ActivePageIndex() - 1);
    preparePage(ActivePageIndex());
    RefreshButtons();
    return;
  }
  prop_.Name = edName->text().trimmed();
  prop_.Week = cbWeek->currentIndex();
  prop_.Session = !cbSession->isHidden() ? cbSession->currentIndex() : 0;
  prop_.HalfYear = cbHalfYear->currentIndex();
  prop_.StudyYearId = cbStudyYear->currentData().toInt();
  prop_.Type = rbFull->isChecked() ? 1 : 0;
  // "Неспарені" 1, "Спарені" 0.
  prop_.Sparen = rbPaired->isChecked() ? 0 : 1;
  IsFinished = true;
  startJob();
  CompleteWizard();
}

void TfrmSchAutoWizard::startJob() {
  ora::TOracleSession* session = wizardSession();
  const int state = jobState();
  if (state != 0 && state != 5 && state != 6) return;
  if (nameTaken()) return;
  OraQueryExecute("begin pck_schedule_automate.prepare_schedule(:STUDY_YEAR_ID); end;",
                  {"STUDY_YEAR_ID"}, session, {prop_.StudyYearId});
  session->Commit();
  const int errors =
      OraQueryGetValue("select count(*) as result from schedule_error", {"RESULT"}, session)
          .toInt();
  if (errors > 0) {
    SchAutoErrorsExecute(prop_.StudyYearId);
    return;
  }
  const auto store = [session](const char* name, const QVariant& value) {
    OraQueryExecute("begin pck_admin.keep_job_setting(:id, :value); end;",
                    {"id", "value"}, session, {QString::fromLatin1(name), value.toString()});
  };
  store("SCH_AUTO_NAME", prop_.Name);
  store("SCH_AUTO_SESSION", prop_.Session + 1);
  store("SCH_AUTO_WEEK", prop_.Week + 1);
  store("SCH_AUTO_TYPE", prop_.Type);
  store("SCH_AUTO_HALF_YEAR", prop_.HalfYear + 1);
  store("SCH_AUTO_YEAR", prop_.StudyYearId);
  store("SCH_AUTO_SPAREN", prop_.Sparen);
  OraQueryExecute(
      "begin pck_schedule_automate.create_job(:I_SCHEDULE_CATALOG_NAME, :I_SCHEDULE_WEEK_ID,"
      " :I_SCHEDULE_HALF_YEAR_ID, :I_SCHEDULE_SESSION_ID, :I_SCHEDULE_IS_FULL, 0,"
      " :I_STUDY_YEAR_ID, :I_IS_SPAREN); end;",
      {"I_SCHEDULE_CATALOG_NAME", "I_SCHEDULE_WEEK_ID", "I_SCHEDULE_HALF_YEAR_ID",
       "I_SCHEDULE_SESSION_ID", "I_SCHEDULE_IS_FULL", "I_STUDY_YEAR_ID", "I_IS_SPAREN"},
      session,
      {prop_.Name, prop_.Week + 1, prop_.HalfYear + 1, prop_.Session + 1, prop_.Type,
       prop_.StudyYearId, prop_.Sparen});
  session->Commit();
  if (TfrmSchAutoProgress* progress = OpenedSchAutoProgress()) progress->LoadState();
  else SchAutoProgressExecute();
}

bool CallSchPropertyWizard(TSchAutoProp* prop) {
  if (!prop) throw ora::Exception("function CallSchPropertyWizard / not Assigned(ASchProp)");
  std::unique_ptr<TfrmSchAutoWizard> wizard(forms::CreateForm<TfrmSchAutoWizard>());
  wizard->Prop().AssignIndexes(*prop);
  wizard->FillStudyYears();
  if (wizard->ShowModal() != klarn::mrOk) return false;
  prop->AssignIndexes(wizard->Prop());
  return true;
}

} // namespace timetable
