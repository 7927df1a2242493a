#include "fDepartmentTreeAdv.h"

#include <utility>

#include <QAction>
#include <QKeySequence>
#include <QResizeEvent>
#include <QSplitter>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmMain.h"
#include "frSchPreference.h"
#include "isTree.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace timetable {

namespace {

// One row per lesson number of the session, a column per day with the class's preference (1
// where nothing is stored), and the versions of the lesson number's stored preferences
// ("day:version,..."): a save refuses a preference another user stored or changed since. Both
// weeks read the same view, so a stored preference shows alike in either week's grid.
QString weekSQL() {
  QString sql = "select dln.lesson_number_id";
  const QStringList& days = TfrSchPreference::DayFields();
  for (int day = 1; day <= days.size(); ++day)
    sql += QString(", nvl((select desired_status_id from v_scdl_preference_department "
                   "where day_id = %1 and department_id = :dep_id and week_schedule_id = :week "
                   "and lesson_number_id = dln.lesson_number_id),1) as %2")
               .arg(day)
               .arg(days[day - 1]);
  sql += ", coalesce((select string_agg(spd.day_id || ':' || spd.xmin::text, ',') "
         "from scdl_preference_department spd where spd.department_id = :dep_id "
         "and spd.week_schedule_id = :week and spd.lesson_number_id = dln.lesson_number_id), "
         "'') as row_version";
  return sql + ", dln.rowid from dict_lesson_number dln "
               "where dln.lesson_number_id between :first_lesson and :last_lesson "
               "order by dln.lesson_number_id";
}

const char kEditPrefSQL[] =
    "begin\n"
    "  pck_scdl_pref_dep.scdl_pref_dep_update(i_department_id => :department_id,\n"
    "                                         i_day_id => :day_id,\n"
    "                                         i_lesson_number_id => :lesson_number_id,\n"
    "                                         i_week_schedule_id => :week_schedule_id,\n"
    "                                         i_desired_status_id => :desired_status_id,\n"
    "                                         i_row_version => :row_version);\n"
    "end;";

constexpr int kPrefImageSave = 3;
constexpr int kImagePreferences = 29;
constexpr int kDefaultPanelHeight = 300;
constexpr int kPanelMinimum = 200;

const char kHideCaption[] = "Сховати побажання до розкладу";
const char kShowCaption[] = "Показати побажання до розкладу";

} // namespace

TfrmDepartmentTreeAdv::TfrmDepartmentTreeAdv(QWidget* parent) : TfrmDepartmentTree(parent) {
  setObjectName("frmDepartmentTreeAdv");
  // The current class's preferences are read as the list arrives: they go ahead with the list.
  RecordOpeningThroughList = true;
  ftFilterTree()->setMinimumWidth(100);
  TSchPrefStatements statements;
  statements.WeekSQL = weekSQL();
  statements.KeyVariable = "DEP_ID";
  statements.WriteSQL = kEditPrefSQL;
  statements.WriteKeyVariable = "DEPARTMENT_ID";
  statements.ExpectedErrors = {"cnstErr1_2", "cnstErrSchLinkNotAdmin", "cnstErrSchNotSchool",
                               "cnstErrScdlPrefDepNoClass"};
  pnlPreference =
      new TfrSchPreference(statements, dmMain ? dmMain->ossnMain : nullptr, ClientArea());
  pnlPreference->setMinimumHeight(kPanelMinimum);

  // The tree stays on the left; at the right the grid's panel and, below it, the preferences
  // share the place of the grid under a splitter of their own.
  QWidget* gridPanel = pnlGrid();
  QSplitter* sides = splVertical();
  const int gridSide = sides->indexOf(gridPanel);
  splHorizontal = new QSplitter(Qt::Vertical);
  splHorizontal->setObjectName("splHorizontal");
  splHorizontal->setChildrenCollapsible(false);
  sides->insertWidget(gridSide, splHorizontal);
  splHorizontal->addWidget(gridPanel);
  splHorizontal->addWidget(pnlPreference);
  splHorizontal->setStretchFactor(0, 1);
  splHorizontal->setStretchFactor(1, 0);
  sides->setStretchFactor(sides->indexOf(splHorizontal), 1);
  connect(splHorizontal, &QSplitter::splitterMoved, this, [this] { FormResize(); });

  biSavePreferences = new forms::TTBItem("biSavePreferences", "Зберегти побажання до розкладу",
                                         kPrefImageSave, bicContainer());
  biSavePreferences->setShortcut(QKeySequence("Ctrl+S"));
  biSavePreferences->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  biSavePreferences->setEnabled(false);
  bicContainer()->AddSeparator();
  bicContainer()->Add(biSavePreferences);
  addAction(biSavePreferences);
  biShowHidePref = new forms::TTBItem("biShowHidePref", kHideCaption, kImagePreferences, bicView());
  biShowHidePref->setCheckable(true);
  biShowHidePref->setChecked(false);
  bicView()->Add(biShowHidePref);
  addAction(biShowHidePref);

  connect(biSavePreferences, &QAction::triggered, this, [this] { biSavePreferencesClick(); });
  connect(biShowHidePref, &QAction::triggered, this, [this] { biShowHidePrefClick(); });
  connect(pnlPreference, &TfrSchPreference::ModifiedChanged, this,
          [this] { biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified()); });

  ora::TOracleDataSetEx* list = odsList();
  // Before the list leaves a class its preferences are asked about; a refused save keeps the
  // list on the class, what was painted kept.
  list->BeforeScroll = [this](ora::TOracleDataSet*) {
    if (!refreshing_ && PreferencesShown() && !AskSavePreferences()) throw ora::EAbort();
  };
  // Another node of the tree lists other classes: what was painted for this one is asked
  // about before the list is read for it.
  list->BeforeClose = [this](ora::TOracleDataSet*) {
    if (!refreshing_ && PreferencesShown()) AskSavePreferences();
  };
  connect(list, &ora::TOracleDataSet::DataSetReset, this, [this] {
    if (!weeksLater_) rowArrived(false);
  });
}

TfrmDepartmentTreeAdv::~TfrmDepartmentTreeAdv() {
  odsList()->BeforeScroll = nullptr;
  odsList()->BeforeClose = nullptr;
  disconnect(odsList(), nullptr, this, nullptr);
}

int TfrmDepartmentTreeAdv::intSetting(const QString& name, int fallback) const {
  const prefs::TPreference* preference = GetPreference();
  if (!preference) return fallback;
  bool ok = false;
  const int value = preference->GetStrParamByName(name).trimmed().toInt(&ok);
  if (ok) return value;
  const double number = preference->GetFloatParamByName(name);
  return number != 0 ? int(number) : fallback;
}

void TfrmDepartmentTreeAdv::FormCreate() {
  TfrmDepartmentTree::FormCreate();
  const prefs::TPreference* preference = GetPreference();
  if (preference) {
    const QColor splitter =
        util::ColorToQColor(preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
    // Painted by the handle itself: a style sheet here would restyle the whole list under it
    // each time the window opens.
    if (splitter.isValid()) forms::SetSplitterColor(splHorizontal, splitter);
  }

  // Only a school of one week hides the second one; the tools between the weeks are for a
  // school of two weeks (or more).
  const int weeks = intSetting("SCHEDULE_WEEK_QUANTITY", 1);
  TSchPrefSettings settings;
  settings.JobMode = intSetting("JOB_MODE_ID", 6);
  settings.TwoWeeks = weeks != 1;
  settings.WeekTools = weeks >= 2;
  settings.HideDisabledGrids = false;
  ReadStatusColorsAndLessons(settings, preference, dmMain ? dmMain->ossnMain : nullptr,
                             intSetting("LESSON_SESSION_ID", 0));
  pnlPreference->Setup(settings);
  const int height = ReadRegInteger("PREF_EMP_PNL_HEIGHT", kDefaultPanelHeight);
  splHorizontal->setSizes({qMax(100, this->height() - height), height});

  offered_ = intSetting("ORGANIZATION_KIND", 0) == 2;
  if (!offered_) {
    pnlPreference->setEnabled(false);
    pnlPreference->hide();
    biShowHidePref->setEnabled(false);
    biShowHidePref->setVisible(false);
  }
  created_ = true;
  if (odsList()->Active()) rowArrived(true);
  else pnlPreference->EnablePreferenceGrids(false);
  SetObjectName("Навчальні класи");
  FormResize();
}

bool TfrmDepartmentTreeAdv::AskSavePreferences() {
  if (!biSavePreferences->isEnabled() || !pnlPreference->IsModified()) return true;
  const ora::TOracleDataSetEx* list = odsList();
  const QString name = list->Active() && !list->IsEmpty()
                           ? list->FieldByName("SHOTDEPNAME")->AsString()
                           : QString();
  bool saved = true;
  if (klarn::MessageDlg(
          QString("Зберегти зміни в побажаннях до розкладу навчального класу \"%1\"?").arg(name),
          klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes) {
    saved = grids::RunShowingErrors(
        this, [this] { pnlPreference->SavePreferences({pnlPreference->odsFirst,
                                                       pnlPreference->odsSecond}); });
    saved = saved && !pnlPreference->IsModified();
  }
  if (saved) {
    // Answered: what was not saved goes with the class it was painted for.
    pnlPreference->ClearModified();
    biSavePreferences->setEnabled(false);
  }
  return saved;
}

void TfrmDepartmentTreeAdv::FormClose() {
  if (PreferencesShown()) {
    AskSavePreferences();
    WriteRegInteger("PREF_EMP_PNL_HEIGHT", pnlPreference->height());
  }
  TfrmDepartmentTree::FormClose();
}

void TfrmDepartmentTreeAdv::resizeEvent(QResizeEvent* event) {
  TfrmDepartmentTree::resizeEvent(event);
  FormResize();
}

void TfrmDepartmentTreeAdv::FormResize() {
  if (pnlPreference) pnlPreference->LayoutGrids();
}

void TfrmDepartmentTreeAdv::RefreshTree(tree::TisTree* tree) {
  // "Поновити дані" reads the list anew on its class: what was painted stays.
  ora::TOracleDataSetEx* list = odsList();
  const QString key =
      list->Active() && !list->IsEmpty() ? list->FieldByName("DEPARTMENT_ID")->AsString() : "";
  refreshing_ = true;
  try {
    TfrmDepartmentTree::RefreshTree(tree);
    if (!key.isEmpty() && list->Active()) list->Locate("DEPARTMENT_ID", {key});
  } catch (...) {
    refreshing_ = false;
    throw;
  }
  refreshing_ = false;
  rowArrived(false);
}

void TfrmDepartmentTreeAdv::odsListAfterScroll() {
  TfrmDepartmentTree::odsListAfterScroll();
  rowArrived(false);
}

void TfrmDepartmentTreeAdv::odsListAfterOpen() {
  TfrmDepartmentTree::odsListAfterOpen();
  // The list's rows are painted first; its class's preferences (sent ahead with the list when
  // the window opens as before, so already here) are read on the next turn of the event loop.
  // Until then the panel shows none, so that nothing is painted on another class's. What is
  // painted and not saved (a refused save) stays, read as before.
  if (!created_ || !offered_ || refreshing_) return;
  if (pnlPreference->IsModified()) {
    rowArrived(false);
    return;
  }
  weeksLater_ = true;
  for (ora::TOracleDataSetEx* week : {pnlPreference->odsFirst, pnlPreference->odsSecond})
    week->Close();
  biSavePreferences->setEnabled(false);
  AfterListArrival([this] {
    if (weeksLater_) rowArrived(true);
  });
}

bool TfrmDepartmentTreeAdv::mayEdit() const {
  const ora::TOracleDataSetEx* list = odsList();
  const prefs::TPreference* preference = GetPreference();
  return list->Active() && !list->IsEmpty() && preference && preference->IsAdministrator() &&
         !shell::IsNotSchool();
}

void TfrmDepartmentTreeAdv::rowArrived(bool reload) {
  // While the list is read anew on its class the class it ends on is awaited.
  if (!created_ || !offered_ || refreshing_) return;
  ora::TOracleDataSetEx* list = odsList();
  const bool empty = !list->Active() || list->IsEmpty();
  const QString id = empty ? QString() : list->FieldByName("DEPARTMENT_ID")->AsString();
  // The user moved before the turn after the list's arrival: the preferences are read now.
  const bool later = std::exchange(weeksLater_, false);
  if (reload || later || id != loadedKey_) {
    loadedKey_ = id;
    pnlPreference->SetKey(id);
    if (shown_) grids::RunShowingErrors(this, [this] { pnlPreference->OpenWeeks(); });
  }
  pnlPreference->EnablePreferenceGrids(mayEdit());
  biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified());
}

void TfrmDepartmentTreeAdv::RefreshItemsState() {
  TfrmDepartmentTree::RefreshItemsState();
  if (!biSavePreferences) return;
  const prefs::TPreference* preference = GetPreference();
  biSavePreferences->setVisible(preference && preference->IsAdministrator());
  biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified());
}

void TfrmDepartmentTreeAdv::biSavePreferencesClick() {
  if (!PreferencesShown() || !pnlPreference->IsModified()) return;
  grids::RunShowingErrors(this, [this] {
    pnlPreference->SavePreferences({pnlPreference->odsFirst, pnlPreference->odsSecond});
  });
  biSavePreferences->setEnabled(pnlPreference->IsModified());
}

void TfrmDepartmentTreeAdv::biShowHidePrefClick() {
  if (!offered_) return;
  if (biShowHidePref->isChecked()) {
    AskSavePreferences();
    shown_ = false;
    splHorizontal->handle(1)->hide();
    pnlPreference->hide();
    biShowHidePref->setText(kShowCaption);
  } else {
    shown_ = true;
    grids::RunShowingErrors(this, [this] { pnlPreference->OpenWeeks(); });
    pnlPreference->show();
    splHorizontal->handle(1)->show();
    biShowHidePref->setText(kHideCaption);
    rowArrived(false);
    FormResize();
  }
  biSavePreferences->setEnabled(PreferencesShown() && pnlPreference->IsModified());
}

// ---- opener ------------------------------------------------------------------------------------

TfrmDepartmentTreeAdv* DepartmentTreeAdvExecute(QAction* item) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("DepartmentTreeAdvExecute error", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = grids::CreateListWindow<TfrmDepartmentTreeAdv>();
  try {
    forms::LoadItemIcon(form, item);
    form->ActivateTree();
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  form->FormResize();
  return form;
}

} // namespace timetable
