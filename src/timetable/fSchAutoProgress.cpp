#include "fSchAutoProgress.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleSession.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fSchAutoWizard.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace timetable {

namespace {

const char kProgressKey[] = "frmSchAutoProgress";

// The job's parameters as last read from the settings, shared by every progress window:
// "Продовжити" starts the job with them again.
struct SchAutoParameters {
  QString name, session, week, halfYear, type, year, sparen;
  QString yearName;  // shown; the id (year) continues the job
};
SchAutoParameters& sharedParameters() {
  static SchAutoParameters parameters;
  return parameters;
}

QString progressStateText(int state) {
  switch (state) {
    case 0: return "Процес складання розкладу не активовано.";
    case 1: return "Зачекайте... Йде підготовка до створення розкладу...";
    case 2:
    case 4: return "Йде процес створення розкладу...";
    case 3: return "Процес створення розкладу було перервано.";
    case 5: return "Розклад складено з помилками.";
    case 6: return "Розклад складено успішно.";
    default: return {};
  }
}

QLineEdit* progressField(QFormLayout* form, QWidget* parent, const char* name, const QString& caption) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  form->addRow(caption, edit);
  return edit;
}

ora::TOracleSession* progressSession() { return dmMain ? dmMain->ossnMain : nullptr; }

} // namespace

TfrmSchAutoProgress::TfrmSchAutoProgress(QWidget* parent) : TfrmTemplatePBOkTavn(parent) {
  setObjectName("frmSchAutoProgress");
  setWindowTitle("Виконання процесу складання розкладу");
  resize(420, 330);
  setMinimumSize(360, 300);
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(6, 6, 6, 6);
  gbParams_ = new QGroupBox("Вибрані параметри розкладу:", ClientArea());
  gbParams_->setObjectName("gbParams");
  auto* form = new QFormLayout(gbParams_);
  edName_ = progressField(form, gbParams_, "edName", "Назва розкладу:");
  edType_ = progressField(form, gbParams_, "edType", "Тип розкладу:");
  edWeek_ = progressField(form, gbParams_, "edWeek", "Тиждень:");
  edSession_ = progressField(form, gbParams_, "edSession", "Зміна:");
  edHalfYear_ = progressField(form, gbParams_, "edHalfYear", "Півріччя:");
  edYear_ = progressField(form, gbParams_, "edYear", "Рік:");
  edStatus_ = progressField(form, gbParams_, "edStatus", "Статус:");
  edStatus_->setText("Процес складання розкладу не активовано");
  layout->addWidget(gbParams_);
  gbProgress_ = new QGroupBox(ClientArea());
  gbProgress_->setObjectName("gbProgress");
  auto* progress = new QVBoxLayout(gbProgress_);
  pbProgress_ = new QProgressBar(gbProgress_);
  pbProgress_->setObjectName("pbProgress");
  pbProgress_->setRange(0, 100);
  progress->addWidget(pbProgress_);
  layout->addWidget(gbProgress_);
  layout->addStretch(1);

  tmrPoll_ = new QTimer(this);
  tmrPoll_->setObjectName("tmrPoll");
  tmrPoll_->setInterval(500);
  connect(tmrPoll_, &QTimer::timeout, this, [this] { timerTick(); });

  bicTPGNConContainer_ = new forms::TTBItemContainer("bicTPGNConContainer", this);
  bicTPGNConContainer_->SetImages(forms::dmImagesShared().ilMain);
  const auto item = [this](const char* name, const QString& caption, int image) {
    auto* it = new forms::TTBItem(QString::fromLatin1(name), caption, image, bicTPGNConContainer_);
    bicTPGNConContainer_->Add(it);
    addAction(it);
    return it;
  };
  biCreate_ = item("biCreate", "Створити розклад автоматично", 0);
  biContinue_ = item("biContinue", "Продовжити", 30);
  biStop_ = item("biStop", "Зупинити", 10);
  biCancel_ = item("biCancel", "Відмінити складання розкладу", 2);
  biRefresh_ = item("biRefresh", "Поновити", 52);
  biOpenResult_ = item("biOpenResult", "Відкрити складений розклад", 5);
  biOpenResult_->setVisible(false);
  biOpenResult_->setEnabled(false);
  connect(biCreate_, &QAction::triggered, this, [this] { createJob(); });
  connect(biContinue_, &QAction::triggered, this, [this] { continueJob(); });
  connect(biStop_, &QAction::triggered, this, [this] { stopJob(); });
  connect(biCancel_, &QAction::triggered, this, [this] { cancelJob(); });
  connect(biRefresh_, &QAction::triggered, this, [this] { CheckState(); });
}

void TfrmSchAutoProgress::FormCreate() {
  TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(11);
}

int TfrmSchAutoProgress::readState() {
  ora::TOracleSession* session = progressSession();
  if (firstCheck_) {
    OraQueryExecute("begin pck_setting.set_break_if_sch_job_bad_break; end;", {}, session, {});
    session->Commit();
    firstCheck_ = false;
  }
  return OraQueryGetValue("select to_number(pck_setting.get_is_sch_job_running()) as result"
                          " from dual",
                          {"RESULT"}, session)
      .toInt();
}

void TfrmSchAutoProgress::LoadState() {
  firstCheck_ = true;
  const int state = readState();
  if (state == 0) clearParameters();
  else if (state >= 1 && state <= 6) readParameters();
  showParameters();
  applyState(state);
}

void TfrmSchAutoProgress::CheckState() { applyState(readState()); }

void TfrmSchAutoProgress::readParameters() {
  const QVariantList values =
      OraQueryGetValue("select pck_setting.get_sch_auto_name() as sch_name,"
                       " pck_setting.get_sch_auto_session() as sch_session,"
                       " pck_setting.get_sch_auto_week() as sch_week,"
                       " pck_setting.get_sch_auto_half_year() as sch_half_year,"
                       " pck_setting.get_sch_auto_type() as sch_type,"
                       " pck_setting.get_sch_auto_year() as sch_year,"
                       " pck_setting.get_sch_auto_sparen() as sch_sparen,"
                       " (select dsy.study_year_name from dict_study_year dsy"
                       "   where dsy.study_year_id::text = pck_setting.get_sch_auto_year())"
                       "  as sch_year_name from dual",
                       {"SCH_NAME", "SCH_SESSION", "SCH_WEEK", "SCH_HALF_YEAR", "SCH_TYPE",
                        "SCH_YEAR", "SCH_SPAREN", "SCH_YEAR_NAME"},
                       progressSession())
          .toList();
  SchAutoParameters& p = sharedParameters();
  p.name = values.value(0).toString();
  p.session = values.value(1).toString();
  p.week = values.value(2).toString();
  p.halfYear = values.value(3).toString();
  p.type = values.value(4).toString();
  p.year = values.value(5).toString();
  p.sparen = values.value(6).toString();
  p.yearName = values.value(7).toString();
}

void TfrmSchAutoProgress::clearParameters() { sharedParameters() = SchAutoParameters(); }

void TfrmSchAutoProgress::showParameters() {
  const SchAutoParameters& p = sharedParameters();
  const bool known = !p.name.isEmpty();
  edName_->setText(p.name);
  edType_->setText(!known ? QString() : p.type == "0" ? "Мінімальний" : "Повний");
  edWeek_->setText(!known ? QString() : p.week == "2" ? "Парний" : "Непарний");
  // Both shifts are named as such (not as the second).
  edSession_->setText(!known            ? QString()
                      : p.session == "1" ? "Перша"
                      : p.session == "3" ? "Перша + Друга"
                                         : "Друга");
  edHalfYear_->setText(!known ? QString() : p.halfYear == "1" ? "Перше" : "Друге");
  // The study year by its name ("2026/2027"); the stored id where the year is not known.
  edYear_->setText(p.year == "0" ? QString() : p.yearName.isEmpty() ? p.year : p.yearName);
}

void TfrmSchAutoProgress::applyState(int state) {
  const int before = state_;
  state_ = state;
  const bool running = state == 1 || state == 2 || state == 4;
  if (running) tmrPoll_->start();
  else tmrPoll_->stop();
  biCreate_->setEnabled(state == 0 || state == 5 || state == 6);
  biContinue_->setEnabled(state == 3);
  biStop_->setEnabled(running);
  biCancel_->setEnabled(state == 3);
  if (state < 0 || state > 6) return;
  edStatus_->setText(progressStateText(state));
  pbProgress_->setVisible(running);
  QString caption;
  if (state == 1 || state == 5) {
    caption = progressStateText(state);
  } else if (state == 2 || state == 4) {
    const int percent = OraQueryGetValue("select pck_schedule_automate.get_percent() as p"
                                         " from dual",
                                         {"P"}, progressSession())
                            .toInt();
    pbProgress_->setValue(percent);
    caption = QString("Складено %1 % розкладу...").arg(percent);
  } else if (state == 6) {
    caption = " Розклад складено.";
  }
  gbProgress_->setTitle(caption);
  if (state == 6 && (before == 1 || before == 2 || before == 4))
    klarn::MessageDlg("Складання розкладу успішно завершено", klarn::mtInformation,
                      {klarn::mbOK});
}

void TfrmSchAutoProgress::timerTick() {
  int state = 0;
  try {
    state = readState();
  } catch (const std::exception& e) {
    // One message for a failed read, not one every half second.
    tmrPoll_->stop();
    klarn::MessageDlg(QString::fromUtf8(e.what()), klarn::mtError, {klarn::mbOK});
    return;
  }
  applyState(state);
}

void TfrmSchAutoProgress::stopJob() {
  OraQueryExecute("begin pck_schedule_automate.change_flag(:v_value); end;", {"v_value"},
                  progressSession(), {3});
  progressSession()->Commit();
  klarn::MessageDlg("Складання розкладу перервано", klarn::mtInformation, {klarn::mbOK});
  applyState(3);
}

void TfrmSchAutoProgress::continueJob() {
  const SchAutoParameters& p = sharedParameters();
  OraQueryExecute(
      "begin pck_schedule_automate.create_job(:I_SCHEDULE_CATALOG_NAME, :I_SCHEDULE_WEEK_ID,"
      " :I_SCHEDULE_HALF_YEAR_ID, :I_SCHEDULE_SESSION_ID, :I_SCHEDULE_IS_FULL, 1,"
      " :I_STUDY_YEAR_ID, :I_IS_SPAREN); end;",
      {"I_SCHEDULE_CATALOG_NAME", "I_SCHEDULE_WEEK_ID", "I_SCHEDULE_HALF_YEAR_ID",
       "I_SCHEDULE_SESSION_ID", "I_SCHEDULE_IS_FULL", "I_STUDY_YEAR_ID", "I_IS_SPAREN"},
      progressSession(),
      {p.name, p.week.toInt(), p.halfYear.toInt(), p.session.toInt(), p.type.toInt(),
       p.year.toInt(), p.sparen.toInt()});
  progressSession()->Commit();
  applyState(4);
}

void TfrmSchAutoProgress::cancelJob() {
  OraQueryExecute("begin pck_schedule_automate.CancelSchAutoCreate; end;", {},
                  progressSession(), {});
  progressSession()->Commit();
  clearParameters();
  showParameters();
  applyState(0);
}

void TfrmSchAutoProgress::createJob() {
  if (!progressSession() || !progressSession()->Connected()) return;
  TSchAutoProp prop;
  CallSchPropertyWizard(&prop);
}

TfrmSchAutoProgress* SchAutoProgressExecute(const QAction* item) {
  auto* form = forms::CreateForm<TfrmSchAutoProgress>();
  form->InstanceKey = QString::fromLatin1(kProgressKey);
  try {
    forms::LoadItemIcon(form, item);
    form->SetFormStyle(forms::fsMDIChild);
    form->LoadState();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

TfrmSchAutoProgress* OpenedSchAutoProgress() {
  forms::IMdiHost* host = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!host) host = qobject_cast<forms::IMdiHost*>(w);
  if (!host) return nullptr;
  for (QWidget* child : host->MdiChildren())
    if (auto* form = qobject_cast<TfrmSchAutoProgress*>(child))
      if (form->InstanceKey == QString::fromLatin1(kProgressKey)) return form;
  return nullptr;
}

} // namespace timetable
