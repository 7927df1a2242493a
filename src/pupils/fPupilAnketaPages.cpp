// The pupil card's datasets, toolbar and pages: their controls, what each is bound to, and the
// items' enabling.
#include "fPupilAnketa.h"
#include "fPupilAnketaControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBCheckListBoxAdv.h"
#include "cDBControls.h"
#include "cEMailLabel.h"
#include "cPictures.h"
#include "cPreference.h"
#include "cPupilAnketa.h"
#include "cVarsShared.h"
#include "fPupilTree.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fReportCardEditor.h"
#include "uDB.h"
#include "uForms.h"
#include "uNames.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uUMShared.h"

namespace pupils {

using namespace card;

namespace {

ora::TOracleSession* mainSession() { return dmMain ? dmMain->ossnMain : nullptr; }

const char kStateSQL[] =
    "select hps.pupil_state_id, dps.pupil_state_name, hps.pupil_id, hps.actual_from, "
    "(select min(hps1.actual_from) from hist_pupil_state hps1 "
    "where hps1.actual_from > hps.actual_from and hps1.pupil_id = :pupil_id) actual_to, "
    "hps.note, hps.rowid, 1 is_old_state "
    "from hist_pupil_state hps left join dict_pupil_state dps "
    "on hps.pupil_state_id = dps.pupil_state_id "
    "where hps.pupil_id = :pupil_id "
    "and hps.actual_from > to_date('30.12.1899','DD.MM.YYYY') :order_by";
const char kStateInsert[] =
    "begin pck_pupil.hist_pupil_state_insert(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_state_id => :pupil_state_id, i_actual_from => :actual_from, "
    "i_pupil_id => :pupil_id, i_note => :note); end;";
const char kStateDelete[] =
    "begin pck_pupil.hist_pupil_state_delete(i_pupil_id => :pupil_id, "
    "i_actual_from => :actual_from); end;";

const char kParentsSQL[] =
    "select pp.pupil_parent_id, pp.pupil_id, pp.first_name, pp.last_name, pp.middle_name, "
    "pp.date_of_birth, pp.work_place, pp.work_phone, pp.work_address, pp.position_job_id, "
    "pp.parent_type_id, pp.parent_order, pp.rowid, dpt.parent_type_name "
    "from pupil_parent pp join dict_parent_type dpt on dpt.parent_type_id = pp.parent_type_id "
    "where pp.pupil_id = :pupil_id order by parent_order";
const char kParentsInsert[] =
    "begin pck_pupil.pupil_parent_insert(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_parent_id => :pupil_parent_id, i_pupil_id => :pupil_id, "
    "i_first_name => :first_name, i_last_name => :last_name, i_middle_name => :middle_name, "
    "i_date_of_birth => :date_of_birth, i_work_place => :work_place, "
    "i_work_phone => :work_phone, i_work_address => :work_address, "
    "i_position_job_id => :position_job_id, i_parent_type_id => :parent_type_id, "
    "i_parent_order => :parent_order); end;";
const char kParentsUpdate[] =
    "begin pck_pupil.pupil_parent_update(i_pupil_parent_id => :pupil_parent_id, "
    "i_pupil_id => :pupil_id, i_first_name => :first_name, i_last_name => :last_name, "
    "i_middle_name => :middle_name, i_date_of_birth => :date_of_birth, "
    "i_work_place => :work_place, i_work_phone => :work_phone, "
    "i_work_address => :work_address, i_position_job_id => :position_job_id, "
    "i_parent_type_id => :parent_type_id, i_parent_order => :parent_order); end;";
const char kParentsDelete[] =
    "begin pck_pupil.pupil_parent_delete(i_pupil_parent_id => :old_pupil_parent_id); end;";

// With "UPD" the clubs of the class's year and those the pupil attends; with "INS" all.
const char kDivisionSQL[] =
    "select * from (select dsy.study_year_name, t.division_name, t.division_id, t.rowid, "
    "case when pd.pupil_id is null then 0 else 1 end is_division, pd.pupil_id, "
    "pd.division_id pupil_division_id "
    "from division t join dict_study_year dsy on dsy.study_year_id = t.study_year_id "
    "left join pupil_division pd on pd.division_id = t.division_id and pd.pupil_id = :pupil_id "
    "where :action = 'INS' or pd.pupil_id is not null or t.study_year_id = "
    "(select d.study_year_id from pupil p join department d on d.department_id = p.department_id "
    "where p.pupil_id = :pupil_id)) t :order_by";
const char kDivisionUpdate[] =
    "begin pck_pupil.pupil_division_set(o_doa__rowid => :o_doa__rowid, "
    "i_division_id => :division_id, i_pupil_id => :pupil_id, "
    "i_is_division => :is_division); end;";

const char kForwEmpSQL[] =
    "select pfe.pupil_forw_emp_id, pfe.forward_employment_id, dfe.forward_employment_name, "
    "pfe.pupil_id, pfe.actual_from, pfe.note, dfe.parallel_id, pfe.rowid "
    "from pupil_forward_employment pfe left join dict_forward_employment dfe "
    "on pfe.forward_employment_id = dfe.forward_employment_id "
    "where pfe.pupil_id = :pupil_id :order_by";
const char kForwEmpInsert[] =
    "begin pck_pupil.pupil_forw_employment_insert(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_forw_emp_id => :pupil_forw_emp_id, i_pupil_id => :pupil_id, "
    "i_employment_id => :forward_employment_id, i_actual_from => :actual_from, "
    "i_note => :note); end;";
const char kForwEmpUpdate[] =
    "begin pck_pupil.pupil_forw_employment_update(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_forw_emp_id => :pupil_forw_emp_id, i_employment_id => :forward_employment_id, "
    "i_actual_from => :actual_from, i_note => :note); end;";
const char kForwEmpDelete[] =
    "begin pck_pupil.pupil_forw_employment_delete("
    "i_pupil_forw_emp_id => :old_pupil_forw_emp_id); end;";
const char kDictForwEmpSQL[] =
    "select dfe.forward_employment_id, dfe.forward_employment_name, dfe.parallel_id, "
    "dfe.is_used from dict_forward_employment dfe order by dfe.forward_employment_id";

const char kCompetitionSQL[] =
    "select pc.pupil_competition_id, pc.pupil_id, pc.competition_id, dc.competition_name, "
    "pc.competition_date, pc.note, pc.discipline_id, pc.rowid, dd.discipline_name "
    "from pupil_competition pc join dict_competition dc on pc.competition_id = dc.competition_id "
    "left join dict_discipline dd on pc.discipline_id = dd.discipline_id "
    "where pc.pupil_id = :pupil_id :order_by";
const char kCompetitionInsert[] =
    "begin pck_pupil.pupil_competition_insert(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_competition_id => :pupil_competition_id, i_competition_id => :competition_id, "
    "i_pupil_id => :pupil_id, i_competition_date => :competition_date, "
    "i_discipline_id => :discipline_id, i_note => :note); end;";
const char kCompetitionUpdate[] =
    "begin pck_pupil.pupil_competition_update(o_doa__rowid => :o_doa__rowid, "
    "i_pupil_competition_id => :pupil_competition_id, i_competition_id => :competition_id, "
    "i_competition_date => :competition_date, i_discipline_id => :discipline_id, "
    "i_note => :note); end;";
const char kCompetitionDelete[] =
    "begin pck_pupil.pupil_competition_delete("
    "i_pupil_competition_id => :old_pupil_competition_id); end;";

// One row per priority (over-discipline): the pupil's language of it, or an empty row.
const char kDiscLinkSQL[] =
    "select * from (select pdl.pupil_discipline_link_id, ddl.over_discipline_id, "
    "od.discipline_name over_discipline_name, ddl.sub_discipline_id old_sub_discipline_id, "
    "ddl.sub_discipline_id new_sub_discipline_id, dd.discipline_name sub_discipline_name, "
    "od.rowid from pupil_discipline_link pdl "
    "join dict_discipline_link ddl on ddl.discipline_link_id = pdl.discipline_link_id "
    "join dict_discipline dd on dd.discipline_id = ddl.sub_discipline_id "
    "join dict_discipline od on od.discipline_id = ddl.over_discipline_id "
    "where pdl.pupil_id = :pupil_id "
    "union all select null, o.over_discipline_id, od.discipline_name, null::integer, "
    "null::integer, null, od.rowid "
    "from (select distinct over_discipline_id from dict_discipline_link) o "
    "join dict_discipline od on od.discipline_id = o.over_discipline_id "
    "where not exists (select from pupil_discipline_link pdl join dict_discipline_link ddl "
    "on ddl.discipline_link_id = pdl.discipline_link_id where pdl.pupil_id = :pupil_id "
    "and ddl.over_discipline_id = o.over_discipline_id)) tab :order_by";
const char kSubDisciplineSQL[] =
    "select ddl.sub_discipline_id, dd.discipline_name sub_discipline_name "
    "from dict_discipline_link ddl, dict_discipline dd "
    "where ddl.over_discipline_id = :over_discipline_id and ddl.is_used = 1 "
    "and dd.discipline_id = ddl.sub_discipline_id order by dd.discipline_name";

const char kPrivGroupSQL[] =
    "select gp.pup_group_privilege_id, gp.pup_group_privilege_name "
    "from dict_pup_group_privilege gp "
    "where (gp.is_used = 1 and exists (select from dict_pup_privilege p "
    "where p.pup_group_privilege_id = gp.pup_group_privilege_id and p.is_used = 1)) "
    "or exists (select from dict_pup_privilege p join pupil_privilege pp "
    "on pp.privilege_id = p.pup_privilege_id where pp.pupil_id = :pupil_id "
    "and p.pup_group_privilege_id = gp.pup_group_privilege_id) "
    "order by gp.pup_group_privilege_order, gp.pup_group_privilege_id";
const char kPrivilegesSQL[] =
    "select p.pup_privilege_id, p.pup_privilege_name, p.subgroup_id, p.is_need_document "
    "from dict_pup_privilege p where p.pup_group_privilege_id = :pup_group_privilege_id "
    "and (p.is_used = 1 or exists (select from pupil_privilege pp "
    "where pp.privilege_id = p.pup_privilege_id and pp.pupil_id = :pupil_id)) "
    "order by p.pup_privilege_order, p.pup_privilege_id";
const char kPupPrivSQL[] =
    "select pp.pupil_id, pp.privilege_id, pp.doc_series, pp.doc_number, pp.doc_date, "
    "pp.doc_name, pp.rowid from pupil_privilege pp where pp.pupil_id = :pupil_id "
    "order by pp.privilege_id";
const char kPupPrivInsert[] =
    "begin pck_pupil.insert_pup_priv(o_doa__rowid => :o_doa__rowid, i_pupil_id => :pupil_id, "
    "i_privilege_id => :privilege_id, i_doc_series => :doc_series, "
    "i_doc_number => :doc_number, i_doc_date => :doc_date, i_doc_name => :doc_name); end;";
const char kPupPrivUpdate[] =
    "begin pck_pupil.update_pup_priv(i_pupil_id => :pupil_id, i_privilege_id => :privilege_id, "
    "i_doc_series => :doc_series, i_doc_number => :doc_number, i_doc_date => :doc_date, "
    "i_doc_name => :doc_name); end;";
const char kPupPrivDelete[] =
    "begin pck_pupil.delete_pup_priv(i_pupil_id => :old_pupil_id, "
    "i_privilege_id => :old_privilege_id); end;";

const char kInterviewSQL[] =
    "select mi.rowid, dsy.study_year_name, coalesce(mns.psevdo, ds.school_name, '') as "
    "school_name, mi.form_number, dwns.why_not_study_name, mi.note from mc_interview mi "
    "join dict_study_year dsy on mi.study_year_id = dsy.study_year_id "
    "left join dict_why_not_study dwns on mi.why_not_study_id = dwns.why_not_study_id "
    "left join dict_school ds on mi.study_school_id = ds.school_id "
    "left join mc_near_school mns on mi.study_school_id = mns.mc_near_school_id "
    "where mi.mc_child_id = :mc_child_id order by dsy.study_year_name";

void throwTranslated(ora::TOracleDataSet*, const ora::EOracleError& error, QString&) {
  throw ora::TOracleErrorEx(error.message(), error.ErrorCode(), error.serverFields());
}

struct FieldLabel {
  const char* name;
  const char* label;
  bool required;
};

void labelFields(ora::TOracleDataSet* ds, std::initializer_list<FieldLabel> labels) {
  // The fields are made at the first open; their labels and required marks are set then.
  QList<FieldLabel> list(labels);
  auto kept = ds->AfterOpen;
  ds->AfterOpen = [list, kept](ora::TOracleDataSet* opened) {
    for (const FieldLabel& l : list)
      if (ora::TField* f = opened->FindField(QString::fromLatin1(l.name))) {
        if (*l.label) f->DisplayLabel = QString::fromUtf8(l.label);
        f->Required = l.required;
      }
    if (kept) kept(opened);
  };
}

} // namespace

void TfrmPupilAnketa::buildDataSets() {
  auto make = [this](const char* name, const char* sql, const char* insert, const char* update,
                     const char* remove, const char* orderBy) {
    auto* ds = new ora::TOracleDataSetEx(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->Session = mainSession();
    const QString text = QString::fromUtf8(sql);
    ds->SQL = QStringList{text};
    if (text.contains(":pupil_id")) ds->DeclareVariable("pupil_id", ora::VarType::String);
    if (text.contains(":order_by")) {
      ds->DeclareVariable("order_by", ora::VarType::Substitution);
      ds->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{orderBy ? orderBy : ""}));
    }
    ds->CachedUpdates = true;
    ds->CommitOnPost = false;
    ora::TOracleDataSetEx::Operations allowed;
    if (insert) {
      ds->SQLInsert = QString::fromUtf8(insert);
      allowed |= ora::TOracleDataSetEx::OpInsert;
    }
    if (update) {
      ds->SQLUpdate = QString::fromUtf8(update);
      allowed |= ora::TOracleDataSetEx::OpUpdate;
    }
    if (remove) {
      ds->SQLDelete = QString::fromUtf8(remove);
      allowed |= ora::TOracleDataSetEx::OpDelete;
    }
    ds->AllowOperations = allowed;
    if (!insert && !update && !remove) ds->ReadOnly = true;
    ds->OnTranslateMessage = throwTranslated;
    return ds;
  };
  odsPupilState = make("odsPupilState", kStateSQL, kStateInsert, nullptr, kStateDelete,
                       "order by hps.actual_from desc");
  // A state added on the card may be changed or dropped before the save; stored ones never.
  odsPupilState->AllowOperations = ora::TOracleDataSetEx::Operations(
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate |
      ora::TOracleDataSetEx::OpDelete);
  labelFields(odsPupilState, {{"PUPIL_STATE_ID", "Стан учня", true},
                              {"PUPIL_STATE_NAME", "Стан", true},
                              {"ACTUAL_FROM", "Дата з", true},
                              {"ACTUAL_TO", "Дата по", false},
                              {"NOTE", "Коментар", false},
                              {"PUPIL_ID", "ІД учня", true}});
  odsPupilParents = make("odsPupilParents", kParentsSQL, kParentsInsert, kParentsUpdate,
                         kParentsDelete, nullptr);
  labelFields(odsPupilParents, {{"PUPIL_ID", "ІД учня", true},
                                {"FIRST_NAME", "Ім'я", true},
                                {"LAST_NAME", "Прізвище", true},
                                {"PARENT_TYPE_ID", "Родич", true},
                                {"PUPIL_PARENT_ID", "ІД Батька", true},
                                {"PARENT_ORDER", "", true}});
  odsPupilDivision = make("odsPupilDivision", kDivisionSQL, nullptr, kDivisionUpdate, nullptr,
                          "order by study_year_name, division_name");
  odsPupilDivision->DeclareVariable("action", ora::VarType::String);
  odsPupilDivision->SetVariable("action", "INS");
  odsPupForwEmp = make("odsPupForwEmp", kForwEmpSQL, kForwEmpInsert, kForwEmpUpdate,
                       kForwEmpDelete, "order by pfe.actual_from desc");
  labelFields(odsPupForwEmp, {{"ACTUAL_FROM", "Дата працевлаштування", true},
                              {"PUPIL_ID", "", true},
                              {"FORWARD_EMPLOYMENT_ID", "Тип працевлаштування", true},
                              {"FORWARD_EMPLOYMENT_NAME", "Тип працевлаштування", false},
                              {"PARALLEL_ID", "Паралель", false},
                              {"PUPIL_FORW_EMP_ID", "", true},
                              {"NOTE", "Коментар", false}});
  odsDictForwEmp = make("odsDictForwEmp", kDictForwEmpSQL, nullptr, nullptr, nullptr, nullptr);
  odsPupilCompetition = make("odsPupilCompetition", kCompetitionSQL, kCompetitionInsert,
                             kCompetitionUpdate, kCompetitionDelete,
                             "order by pc.competition_date desc");
  labelFields(odsPupilCompetition, {{"PUPIL_ID", "", true},
                                    {"COMPETITION_ID", "Тип досягнень", true},
                                    {"COMPETITION_DATE", "Дата", true},
                                    {"PUPIL_COMPETITION_ID", "", true},
                                    {"DISCIPLINE_ID", "Дисципліна", false},
                                    {"NOTE", "Коментар", false}});
  odsPupilDiscLink = make("odsPupilDiscLink", kDiscLinkSQL, nullptr, nullptr, nullptr,
                          "order by over_discipline_id");
  odsPupilDiscLink->ReadOnly = false;
  odsPupilDiscLink->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  // Each changed row is written by its own call (insert, update or delete of the link).
  odsPupilDiscLink->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool& applied,
                                           QString&) { writeLanguageRow(ds, action, applied); };
  odsDictSubDiscipline = make("odsDictSubDiscipline", kSubDisciplineSQL, nullptr, nullptr,
                              nullptr, nullptr);
  odsDictSubDiscipline->DeclareVariable("over_discipline_id", ora::VarType::Integer);
  odsPrivGroup = make("odsPrivGroup", kPrivGroupSQL, nullptr, nullptr, nullptr, nullptr);
  odsPrivileges = make("odsPrivileges", kPrivilegesSQL, nullptr, nullptr, nullptr, nullptr);
  odsPrivileges->DeclareVariable("pup_group_privilege_id", ora::VarType::Integer);
  odsPupilPrivileges = make("odsPupilPrivileges", kPupPrivSQL, kPupPrivInsert, kPupPrivUpdate,
                            kPupPrivDelete, nullptr);
  odsMcInterview = make("odsMcInterview", kInterviewSQL, nullptr, nullptr, nullptr, nullptr);
  odsMcInterview->DeclareVariable("mc_child_id", ora::VarType::String);
  for (ora::TOracleDataSetEx* ds : {odsPupilState, odsPupilParents, odsPupForwEmp,
                                    odsPupilCompetition})
    ds->BeforePost = [](ora::TOracleDataSet* posted) { CheckRequiredFields(posted); };
}

void TfrmPupilAnketa::buildToolbar() {
  bicContainer = new forms::TTBItemContainer("bicContainer", this);
  bicContainer->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](forms::TTBItem*& member, const char* name, const char* caption, int image,
                     void (TfrmPupilAnketa::*handler)()) {
    member = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption), image,
                                bicContainer);
    bicContainer->Add(member);
    member->setEnabled(false);
    forms::TTBItem* created = member;
    connect(created, &QAction::triggered, this, [this, created, handler] {
      if (created->isEnabled()) (this->*handler)();
    });
  };
  item(biSavePupil, "biSavePupil", "Зберегти зміни", 3, &TfrmPupilAnketa::biSavePupilClick);
  biSavePupil->setShortcut(QKeySequence("Ctrl+S"));
  biSavePupil->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biSavePupil);
  item(biChangePhoto, "biChangePhoto", "Змінити фото", 40, &TfrmPupilAnketa::biChangePhotoClick);
  biChangePhoto->setToolTip("Змінити/додати фото");
  item(biDeletePhoto, "biDeletePhoto", "Видалити фото", 41, &TfrmPupilAnketa::biDeletePhotoClick);
  bicContainer->AddSeparator();
  item(biAddParent, "biAddParent", "Додати батька, родича чи опікуна", 0,
       &TfrmPupilAnketa::biAddParentClick);
  item(biDeleteParent, "biDeleteParent", "Видалити батька, родича чи опікуна", forms::kImageDelete,
       &TfrmPupilAnketa::biDeleteParentClick);
  bicContainer->AddSeparator();
  item(biAddState, "biAddState", "Додати стан", 0, &TfrmPupilAnketa::biAddStateClick);
  biAddState->setShortcut(QKeySequence(Qt::Key_Insert));
  biAddState->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  item(biEditState, "biEditState", "Редагувати доданий стан", 1,
       &TfrmPupilAnketa::biEditStateClick);
  item(biDeleteState, "biDeleteState", "Видалити доданий стан", forms::kImageDelete,
       &TfrmPupilAnketa::biDeleteStateClick);
  biDeleteState->setShortcut(QKeySequence(Qt::Key_Delete));
  biDeleteState->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  bicContainer->AddSeparator();
  item(biAddForwEmp, "biAddForwEmp", "Додати дані про працевлаштування випускників", 0,
       &TfrmPupilAnketa::biAddForwEmpClick);
  item(biDeleteForwEmp, "biDeleteForwEmp",
       "Видалити додані дані про працевлаштування випускників", forms::kImageDelete,
       &TfrmPupilAnketa::biDeleteForwEmpClick);
  item(biAddCompetition, "biAddCompetition", "Додати дані про досягнення", 0,
       &TfrmPupilAnketa::biAddCompetitionClick);
  item(biDeleteCompetition, "biDeleteCompetition", "Видалити дані про досягнення",
       forms::kImageDelete, &TfrmPupilAnketa::biDeleteCompetitionClick);
  item(biChangePrivDoc, "biChangePrivDoc", "Редагувати реквізити документу", 1,
       &TfrmPupilAnketa::biChangePrivDocClick);
  bicContainer->AddSeparator();
  item(biPupilRegisterAlien, "biPupilRegisterAlien",
       "Зареєструвати як такого, що проживає в мікрорайоні школи", 0,
       &TfrmPupilAnketa::biPupilRegisterAlienClick);
  item(biPupilDeRegisterAlien, "biPupilDeRegisterAlien",
       "Зняти реєстрацію про проживання в мікрорайоні школи", 2,
       &TfrmPupilAnketa::biPupilDeRegisterAlienClick);
  item(biPupilCopyAlien, "biPupilCopyAlien", "Створити на цього учня анкету дитини мікрорайону",
       0, &TfrmPupilAnketa::biPupilCopyAlienClick);
  item(biPupilMergeAlien, "biPupilMergeAlien",
       "Пов'язати з існуючою анкетою дитини мікрорайону", 0,
       &TfrmPupilAnketa::biPupilMergeAlienClick);
  item(biPupilSplitAlien, "biPupilSplitAlien",
       "Зняти зв'язок між анкетою дитини мікрорайону і цим учнем", 2,
       &TfrmPupilAnketa::biPupilDeRegisterAlienClick);
  item(biEditAlien, "biEditAlien", "Редагувати анкету дитини мікрорайону", 1,
       &TfrmPupilAnketa::biEditAlienClick);
  item(biDeleteAlien, "biDeleteAlien", "Видалити анкету дитини мікрорайону", forms::kImageDelete,
       &TfrmPupilAnketa::biDeleteAlienClick);
  item(biRefreshAlien, "biRefreshAlien", "Оновити історію місць навчання", 5,
       &TfrmPupilAnketa::RefreshAlienState);
  bicContainer->AddSeparator();
  item(biStudentTestResult, "biStudentTestResult", "Табель учня", 42,
       &TfrmPupilAnketa::biStudentTestResultClick);
  biStudentTestResult->setShortcut(QKeySequence("Ctrl+T"));
  item(biHistoryPupil, "biHistoryPupil", "Історія редагування анкети учня", 42,
       &TfrmPupilAnketa::biHistoryPupilClick);
  // The history is a window of its own: hidden until its opener is set (the item then follows
  // the user's rights, RefreshItemsState).
  biHistoryPupil->setVisible(false);
}

void TfrmPupilAnketa::buildPages() {
  auto* layout = new QVBoxLayout(ClientArea());
  pcAnketa = new QTabWidget(ClientArea());
  pcAnketa->setObjectName("pcAnketa");
  pcAnketa->setFocusPolicy(Qt::StrongFocus);
  layout->addWidget(pcAnketa, 1);
  auto page = [this](QWidget*& member, const char* name, const char* caption) {
    member = new QWidget(pcAnketa);
    member->setObjectName(QString::fromLatin1(name));
    pcAnketa->addTab(member, QString::fromUtf8(caption));
  };
  page(tsEducation, "tsEducation", "Навчання");
  page(tsPersonData, "tsPersonData", "Особові дані");
  page(tsParents, "tsParents", "Родичі");
  page(tsDivision, "tsDivision", "ГПД, гуртки, факультативи");
  page(tsPupilState, "tsPupilState", "Стан");
  page(tsPupForwEmp, "tsPupForwEmp", "Попереднє працевлаштування");
  page(tsPrivileges, "tsPrivileges", "Пільги");
  page(tsCompetition, "tsCompetition", "Досягнення");
  page(tsComments, "tsComments", "Нотатки");
  page(tsMicroregion, "tsMicroregion", "Мікрорайон");
  connect(pcAnketa, &QTabWidget::currentChanged, this, [this](int index) {
    if (loading_) return;
    QWidget* page = pcAnketa->widget(index);
    // Leaving the relatives with one half entered is refused.
    if (lastPage_ == tsParents && page != tsParents && !CheckParents()) {
      const QSignalBlocker quiet(pcAnketa);
      pcAnketa->setCurrentWidget(tsParents);
      return;
    }
    lastPage_ = page;
    if (page == tsComments) {
      auto label = [this](const char* name) {
        const prefs::TPreference* preference = GetPreference();
        if (!preference) return QString();
        try {
          return preference->GetStrParamByName(QString::fromLatin1(name));
        } catch (const std::exception&) {
          return QString();
        }
      };
      lblCustom1->setText(label("PUPIL_CST_FLD_1"));
      lblCustom2->setText(label("PUPIL_CST_FLD_2"));
      lblCustom3->setText(label("PUPIL_CST_FLD_3"));
    }
    if (page == tsMicroregion) RefreshAlienState();
    if (page == tsPrivileges) dblPrivileges->setFocus();
    if (page == tsParents) SelectParentTab(tbcParents->currentIndex());
    RefreshItemsState();
  });

  auto* footer = new QHBoxLayout();
  lblActualFrom = new QLabel("Актуальна з", ClientArea());
  lblActualFrom->setObjectName("lblActualFrom");
  dbdtpAnketaDate = new QLineEdit(ClientArea());
  dbdtpAnketaDate->setObjectName("dbdtpAnketaDate");
  dbdtpAnketaDate->setMaximumWidth(110);
  footer->addStretch(1);
  footer->addWidget(lblActualFrom);
  footer->addWidget(dbdtpAnketaDate);
  layout->addLayout(footer);

  buildEducationPage();
  buildPersonPage();
  buildParentsPage();
  buildListPages();
}

void TfrmPupilAnketa::buildEducationPage() {
  QWidget* p = tsEducation;
  auto* layout = new QVBoxLayout(p);
  auto* form = new QGridLayout();
  layout->addLayout(form);
  dbeAnketaCode = lineEdit(p, "dbeAnketaCode", 80);
  dbePupilTicketSeries = lineEdit(p, "dbePupilTicketSeries", 2);
  dbePupilTicketNumber = lineEdit(p, "dbePupilTicketNumber", 6);
  dbeDepartment = lineEdit(p, "dbeDepartment");
  btnDepartment = toolButton(p, "btnDepartment", "…", "Призначити навчальний клас");
  btnDepartmentMinus = toolButton(p, "btnDepartmentMinus", "−", "Видалити навчальний клас");
  dbeStudyPlan = lineEdit(p, "dbeStudyPlan");
  dbcbDepartmentYear = comboBox(p, "dbcbDepartmentYear");
  dbeStudyPlanInd = lineEdit(p, "dbeStudyPlanInd");
  btnStudyPlanInd = toolButton(p, "btnStudyPlanInd", "…", "Призначити навчальний план");
  btnStudyPlanIndMinus = toolButton(p, "btnStudyPlanIndMinus", "−", "Видалити навчальний план");
  dbeSchoolName = lineEdit(p, "dbeSchoolName");
  int r = 0;
  auto row = [&](const char* caption, QWidget* control) {
    form->addWidget(new QLabel(QString::fromUtf8(caption), p), r, 0);
    form->addWidget(control, r, 1);
    ++r;
  };
  row("Код анкети *", dbeAnketaCode);
  auto* ticket = new QWidget(p);
  auto* tl = new QHBoxLayout(ticket);
  tl->setContentsMargins(0, 0, 0, 0);
  dbePupilTicketSeries->setParent(ticket);
  dbePupilTicketNumber->setParent(ticket);
  tl->addWidget(new QLabel("Серія", ticket));
  tl->addWidget(dbePupilTicketSeries);
  tl->addWidget(new QLabel("Номер", ticket));
  tl->addWidget(dbePupilTicketNumber, 1);
  row("Уч. квиток", ticket);
  row("Клас", withButtons(p, dbeDepartment, {btnDepartment, btnDepartmentMinus}));
  row("Навчальний план класу", dbeStudyPlan);
  row("Навчальний рік класу", dbcbDepartmentYear);
  row("Індивідуальний навчальний план",
      withButtons(p, dbeStudyPlanInd, {btnStudyPlanInd, btnStudyPlanIndMinus}));
  row("Школа", dbeSchoolName);
  form->setColumnStretch(1, 1);

  auto* finish = new QGroupBox("Рішення педагогічної ради про закінчення школи", p);
  auto* fl = new QGridLayout(finish);
  dbeSchoolFinishNumber = lineEdit(finish, "dbeSchoolFinishNumber", 30);
  dbcbEducCommissionID = comboBox(finish, "dbcbEducCommissionID");
  dbeSchoolFinishNumber12 = lineEdit(finish, "dbeSchoolFinishNumber12", 30);
  dbcbEducCommissionID12 = comboBox(finish, "dbcbEducCommissionID12");
  auto* minus9 = toolButton(finish, "btnEducCommissionMinus", "−", "Очистити");
  auto* minus11 = toolButton(finish, "btnEducCommission12Minus", "−", "Очистити");
  fl->addWidget(new QLabel("9 клас:", finish), 0, 0);
  fl->addWidget(new QLabel("№", finish), 0, 1);
  fl->addWidget(dbeSchoolFinishNumber, 0, 2);
  fl->addWidget(dbcbEducCommissionID, 0, 3);
  fl->addWidget(minus9, 0, 4);
  fl->addWidget(new QLabel("11 клас:", finish), 1, 0);
  fl->addWidget(new QLabel("№", finish), 1, 1);
  fl->addWidget(dbeSchoolFinishNumber12, 1, 2);
  fl->addWidget(dbcbEducCommissionID12, 1, 3);
  fl->addWidget(minus11, 1, 4);
  fl->setColumnStretch(3, 1);
  layout->addWidget(finish);
  for (auto [button, combo, field] :
       {std::tuple{minus9, dbcbEducCommissionID, "EDUC_COMMISSION_ID_1ST_GRDT"},
        std::tuple{minus11, dbcbEducCommissionID12, "EDUC_COMMISSION_ID_2ND_GRDT"}}) {
    QComboBox* c = combo;
    const QString name = QString::fromLatin1(field);
    connect(button, &QToolButton::clicked, this, [this, c, name] {
      if (!canEdit(anketa_) || anketa_->IsEmpty()) return;
      editRecord();
      anketa_->FieldByName(name)->Clear();
      c->setCurrentIndex(-1);
    });
  }

  auto* last = new QGroupBox("Попереднє навчання", p);
  auto* ll = new QFormLayout(last);
  dbeLastSchoolName = lineEdit(last, "dbeLastSchoolName");
  dbeLastSchoolType = lineEdit(last, "dbeLastSchoolType");
  dbeLastDepartment = lineEdit(last, "dbeLastDepartment");
  ll->addRow("Школа", dbeLastSchoolName);
  ll->addRow("Тип школи", dbeLastSchoolType);
  ll->addRow("Клас", dbeLastDepartment);
  layout->addWidget(last);

  gbLanguages = new QGroupBox("Іноземні мови, що вивчає - використовується при поділі на групи", p);
  gbLanguages->setObjectName("gbLanguages");
  auto* gl = new QVBoxLayout(gbLanguages);
  dbgPupilDiscLink = grid(gbLanguages, "dbgPupilDiscLink", odsPupilDiscLink);
  dbgPupilDiscLink->SetColumns(
      {grids::TColumn("OVER_DISCIPLINE_NAME").Title("Пріоритет").Width(220).ReadOnly(),
       grids::TColumn("SUB_DISCIPLINE_NAME").Title("Іноземна мова").Width(220)});
  gl->addWidget(dbgPupilDiscLink);
  layout->addWidget(gbLanguages, 1);

  connect(btnDepartment, &QToolButton::clicked, this, [this] { dbeDepartmentButtonClick(); });
  connect(btnDepartmentMinus, &QToolButton::clicked, this, [this] { dbeDepartmentMinusClick(); });
  connect(btnStudyPlanInd, &QToolButton::clicked, this, [this] { dbeStudyPlanIndButtonClick(); });
  connect(btnStudyPlanIndMinus, &QToolButton::clicked, this,
          [this] { dbeStudyPlanIndMinusClick(); });
}

void TfrmPupilAnketa::buildPersonPage() {
  QWidget* p = tsPersonData;
  auto* layout = new QHBoxLayout(p);
  auto* form = new QFormLayout();
  layout->addLayout(form, 1);
  dbeLastName = lineEdit(p, "dbeLastName", 30);
  dbcbFirstName = comboBox(p, "dbcbFirstName");
  dbcbMiddleName = comboBox(p, "dbcbMiddleName");
  dbdteBirthdate = lineEdit(p, "dbdteBirthdate");
  dbeIPN = lineEdit(p, "dbeIPN", 10);
  dbeIPN->setToolTip("Введіть \"0000000000\" для тих, в кого ІПН відсутній за дозволом ДПА");
  dbrgSex = new QWidget(p);
  dbrgSex->setObjectName("dbrgSex");
  auto* sl = new QHBoxLayout(dbrgSex);
  sl->setContentsMargins(0, 0, 0, 0);
  rbMale = new QRadioButton("Чоловік", dbrgSex);
  rbMale->setObjectName("rbMale");
  rbFemale = new QRadioButton("Жінка", dbrgSex);
  rbFemale->setObjectName("rbFemale");
  sl->addWidget(rbMale);
  sl->addWidget(rbFemale);
  sl->addStretch(1);
  dbcbCountry = comboBox(p, "dbcbCountry");
  dbchUkranian = new QCheckBox("Українcьке", p);
  dbchUkranian->setObjectName("dbchUkranian");
  dbePassportSeria = lineEdit(p, "dbePassportSeria", 10);
  dbePassportNumber = lineEdit(p, "dbePassportNumber", 10);
  dbePassportOrgan = lineEdit(p, "dbePassportOrgan", 200);
  dbdtePassportDate = lineEdit(p, "dbdtePassportDate");
  dbeBirthCerificateSeria = lineEdit(p, "dbeBirthCerificateSeria", 10);
  dbeBirthCerificateNumber = lineEdit(p, "dbeBirthCerificateNumber", 10);
  dbeBirthCerificateOrgan = lineEdit(p, "dbeBirthCerificateOrgan", 200);
  dbdteBirthCerificateDate = lineEdit(p, "dbdteBirthCerificateDate");
  rgIsCity = comboBox(p, "rgIsCity");
  rgIsCity->addItem("С.М.Т.", QStringLiteral("0"));
  rgIsCity->addItem("Місто", QStringLiteral("1"));
  rgIsCity->addItem("Село", QStringLiteral("2"));
  dbePostCode = lineEdit(p, "dbePostCode", 5);
  dbePostCode->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), dbePostCode));
  dbeAddress = lineEdit(p, "dbeAddress", 120);
  dbePhone = lineEdit(p, "dbePhone", 30);
  dbeEmail = lineEdit(p, "dbeEmail", 50);
  elblEmail = new controls::TEMailLabel(p);
  elblEmail->setObjectName("elblEmail");
  form->addRow("Прізвище *", dbeLastName);
  form->addRow("Ім'я *", dbcbFirstName);
  form->addRow("По батькові", dbcbMiddleName);
  form->addRow("Дата народження *", dbdteBirthdate);
  form->addRow("ІПН", dbeIPN);
  form->addRow("Стать *", dbrgSex);
  auto* citizenship = new QWidget(p);
  auto* cl = new QHBoxLayout(citizenship);
  cl->setContentsMargins(0, 0, 0, 0);
  dbchUkranian->setParent(citizenship);
  dbcbCountry->setParent(citizenship);
  cl->addWidget(dbchUkranian);
  cl->addWidget(dbcbCountry, 1);
  form->addRow("Громадянство", citizenship);
  form->addRow("Серія паспорта", dbePassportSeria);
  form->addRow("Номер паспорта", dbePassportNumber);
  form->addRow("Ким виданий паспорт", dbePassportOrgan);
  form->addRow("Дата видачі паспорта", dbdtePassportDate);
  form->addRow("Серія свідоцтва про народження", dbeBirthCerificateSeria);
  form->addRow("Номер свідоцтва", dbeBirthCerificateNumber);
  form->addRow("Ким видане свідоцтво", dbeBirthCerificateOrgan);
  form->addRow("Дата видачі свідоцтва", dbdteBirthCerificateDate);
  form->addRow("Проживає: тип населеного пункту", rgIsCity);
  form->addRow("Поштовий індекс", dbePostCode);
  form->addRow("Адреса", dbeAddress);
  form->addRow("Телефон", dbePhone);
  form->addRow("E-mail", dbeEmail);
  form->addRow(elblEmail);
  pnlPhoto = new QWidget(p);
  pnlPhoto->setObjectName("pnlPhoto");
  auto* pl = new QVBoxLayout(pnlPhoto);
  imgPhoto = new forms::TumDBImage(pnlPhoto);
  imgPhoto->setObjectName("imgPhoto");
  imgPhoto->setFixedSize(120, 150);
  imgPhoto->setToolTip("Натисніть, щоб редагувати фото");
  pl->addWidget(imgPhoto);
  pl->addStretch(1);
  layout->addWidget(pnlPhoto, 0, Qt::AlignTop);
}

void TfrmPupilAnketa::buildParentsPage() {
  QWidget* p = tsParents;
  auto* layout = new QHBoxLayout(p);
  tbcParents = new QTabBar(p);
  tbcParents->setObjectName("tbcParents");
  tbcParents->setShape(QTabBar::RoundedWest);
  tbcParents->setMovable(true);
  tbcParents->setExpanding(false);
  layout->addWidget(tbcParents, 0, Qt::AlignTop);
  gbParent = new QGroupBox(" Дані про родича ", p);
  gbParent->setObjectName("gbParent");
  auto* form = new QFormLayout(gbParent);
  dbcbParentType = comboBox(gbParent, "dbcbParentType");
  dbeParentLastName = lineEdit(gbParent, "dbeParentLastName", 30);
  dbcbParentFirstName = comboBox(gbParent, "dbcbParentFirstName");
  dbcbParentMiddleName = comboBox(gbParent, "dbcbParentMiddleName");
  dbdteParentBirthDate = lineEdit(gbParent, "dbdteParentBirthDate");
  dbeParentWorkPlace = lineEdit(gbParent, "dbeParentWorkPlace", 80);
  dbcbParentJobPosition = comboBox(gbParent, "dbcbParentJobPosition");
  dbeParentWorkAddress = lineEdit(gbParent, "dbeParentWorkAddress", 120);
  dbeParentWorkPhone = lineEdit(gbParent, "dbeParentWorkPhone", 30);
  form->addRow("Родич *", dbcbParentType);
  form->addRow("Прізвище *", dbeParentLastName);
  form->addRow("Ім'я *", dbcbParentFirstName);
  form->addRow("По батькові", dbcbParentMiddleName);
  form->addRow("Дата народження", dbdteParentBirthDate);
  form->addRow("Місце роботи", dbeParentWorkPlace);
  form->addRow("Посада", dbcbParentJobPosition);
  form->addRow("Адреса роботи", dbeParentWorkAddress);
  form->addRow("Робочий телефон", dbeParentWorkPhone);
  layout->addWidget(gbParent, 1);
}

void TfrmPupilAnketa::buildListPages() {
  auto* dl = new QVBoxLayout(tsDivision);
  dbgPupilDivision = grid(tsDivision, "dbgPupilDivision", odsPupilDivision);
  dbgPupilDivision->SetColumns(
      {grids::TColumn("DIVISION_NAME").Title("ГПД, гурток, факультатив").Width(260).ReadOnly(),
       grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік ГПД, гуртка, факультативу").Width(160).ReadOnly(),
       grids::TColumn("IS_DIVISION").Title("Чи займається").Width(90).CheckBox("1", "0")});
  dl->addWidget(dbgPupilDivision);

  auto* sl = new QVBoxLayout(tsPupilState);
  auto* states = new QGroupBox(" Історія станів учня ", tsPupilState);
  auto* stl = new QVBoxLayout(states);
  dbgPupilState = grid(states, "dbgPupilState", odsPupilState);
  dbgPupilState->SetColumns({grids::TColumn("PUPIL_STATE_NAME").Title("Стан").Width(220).ReadOnly(),
                             grids::TColumn("ACTUAL_FROM").Title("Дата з").Width(100).ReadOnly(),
                             grids::TColumn("ACTUAL_TO").Title("Дата по").Width(100).ReadOnly(),
                             grids::TColumn("NOTE").Title("Коментар").Width(260).ReadOnly()});
  stl->addWidget(dbgPupilState);
  sl->addWidget(states);
  connect(dbgPupilState, &QAbstractItemView::doubleClicked, this, [this] {
    if (listEmpty(odsPupilState)) ShowState(3);
    else if (odsPupilState->FieldByName("IS_OLD_STATE")->AsInteger() == 0) ShowState(2);
  });

  auto* el = new QVBoxLayout(tsPupForwEmp);
  dbgPupForwEmp = grid(tsPupForwEmp, "dbgPupForwEmp", odsPupForwEmp);
  dbgPupForwEmp->SetColumns(
      {grids::TColumn("FORWARD_EMPLOYMENT_NAME").Title("Тип працевлаштування").Width(300),
       grids::TColumn("PARALLEL_ID").Title("Паралель").Width(80),
       grids::TColumn("ACTUAL_FROM").Title("Дата працевлаштування").Width(110),
       grids::TColumn("NOTE").Title("Коментар").Width(200)});
  el->addWidget(dbgPupForwEmp);

  auto* pl = new QVBoxLayout(tsPrivileges);
  auto* list = new QGroupBox(" Список пільг ", tsPrivileges);
  auto* ll = new QVBoxLayout(list);
  dblPrivileges = new controls::TDBCheckListBoxAdv(list);
  dblPrivileges->setObjectName("dblPrivileges");
  dblPrivileges->setFlow(QListView::TopToBottom);
  dblPrivileges->SetDataSetMaster(odsPrivGroup);
  dblPrivileges->SetDataSetDetail(odsPrivileges);
  dblPrivileges->DataSetSource = odsPupilPrivileges;
  dblPrivileges->MasterNameField = "PUP_GROUP_PRIVILEGE_NAME";
  dblPrivileges->DetailIDField = "PUP_PRIVILEGE_ID";
  dblPrivileges->DetailNameField = "PUP_PRIVILEGE_NAME";
  dblPrivileges->DetailGroupField = "SUBGROUP_ID";
  dblPrivileges->SourceResultField = "PRIVILEGE_ID";
  dblPrivileges->IsNeedAddInfoField = "IS_NEED_DOCUMENT";
  ll->addWidget(dblPrivileges);
  pl->addWidget(list, 1);
  auto* doc = new QGroupBox(" Документ ", tsPrivileges);
  auto* docl = new QFormLayout(doc);
  edtDocSeries = lineEdit(doc, "edtDocSeries");
  edtDocNumber = lineEdit(doc, "edtDocNumber");
  edtDocDate = lineEdit(doc, "edtDocDate");
  memDocName = new QPlainTextEdit(doc);
  memDocName->setObjectName("memDocName");
  memDocName->setMaximumHeight(60);
  for (QLineEdit* e : {edtDocSeries, edtDocNumber, edtDocDate}) e->setReadOnly(true);
  memDocName->setReadOnly(true);
  docl->addRow("Серія", edtDocSeries);
  docl->addRow("Номер", edtDocNumber);
  docl->addRow("Дата", edtDocDate);
  docl->addRow("Назва", memDocName);
  pl->addWidget(doc);

  auto* cl = new QVBoxLayout(tsCompetition);
  dbgCompetition = grid(tsCompetition, "dbgCompetition", odsPupilCompetition);
  cl->addWidget(dbgCompetition);

  auto* nl = new QVBoxLayout(tsComments);
  dbmComments = new QPlainTextEdit(tsComments);
  dbmComments->setObjectName("dbmComments");
  nl->addWidget(dbmComments, 1);
  auto* cf = new QFormLayout();
  lblCustom1 = new QLabel(tsComments);
  lblCustom2 = new QLabel(tsComments);
  lblCustom3 = new QLabel(tsComments);
  dbedtCustom1 = lineEdit(tsComments, "dbedtCustom1", 200);
  dbedtCustom2 = lineEdit(tsComments, "dbedtCustom2", 200);
  dbedtCustom3 = lineEdit(tsComments, "dbedtCustom3", 200);
  cf->addRow(lblCustom1, dbedtCustom1);
  cf->addRow(lblCustom2, dbedtCustom2);
  cf->addRow(lblCustom3, dbedtCustom3);
  nl->addLayout(cf);

  auto* ml = new QVBoxLayout(tsMicroregion);
  auto* mg = new QGroupBox("Проживання в мікрорайоні школи (для звітів по всеобучу)", tsMicroregion);
  auto* mgl = new QVBoxLayout(mg);
  lblAlienState = new QLabel(mg);
  lblAlienState->setObjectName("lblAlienState");
  lblAlienState->setWordWrap(true);
  mgl->addWidget(lblAlienState);
  dbgInterview = grid(mg, "dbgInterview", odsMcInterview);
  dbgInterview->SetColumns({grids::TColumn("STUDY_YEAR_NAME").Title("Навчальний рік").Width(110),
                            grids::TColumn("SCHOOL_NAME").Title("Школа").Width(200),
                            grids::TColumn("FORM_NUMBER").Title("Клас").Width(60),
                            grids::TColumn("WHY_NOT_STUDY_NAME").Title("Причина ненавчання").Width(160),
                            grids::TColumn("NOTE").Title("Примітка").Width(200)});
  dbgInterview->SetEditing(false);
  mgl->addWidget(dbgInterview, 1);
  ml->addWidget(mg, 1);
  connect(dbgInterview, &QAbstractItemView::doubleClicked, this, [this] {
    if (biEditAlien->isEnabled()) biEditAlienClick();
  });
}

void TfrmPupilAnketa::bindRecord() {
  using controls::BindComboBox;
  using controls::BindLineEdit;
  ora::TOracleDataSet* ds = anketa_;
  BindLineEdit(dbeAnketaCode, ds, "ANKETA_CODE");
  BindLineEdit(dbePupilTicketSeries, ds, "PUPIL_TICKET_SERIES");
  BindLineEdit(dbePupilTicketNumber, ds, "PUPIL_TICKET_NUMBER");
  BindLineEdit(dbeDepartment, ds, "DEPARTMENT_NAME");
  BindLineEdit(dbeStudyPlan, ds, "STUDY_PLAN_DEP_NAME");
  BindComboBox(dbcbDepartmentYear, ds, "STUDY_YEAR_ID");
  BindLineEdit(dbeStudyPlanInd, ds, "STUDY_PLAN_IND_NAME");
  BindLineEdit(dbeSchoolName, ds, "SCHOOL_NAME");
  BindLineEdit(dbeSchoolFinishNumber, ds, "SCHOOL_FINISH_NUMBER_1ST_GRDT");
  BindComboBox(dbcbEducCommissionID, ds, "EDUC_COMMISSION_ID_1ST_GRDT");
  BindLineEdit(dbeSchoolFinishNumber12, ds, "SCHOOL_FINISH_NUMBER_2ND_GRDT");
  BindComboBox(dbcbEducCommissionID12, ds, "EDUC_COMMISSION_ID_2ND_GRDT");
  BindLineEdit(dbeLastSchoolName, ds, "LAST_SCHOOL_NAME");
  BindLineEdit(dbeLastSchoolType, ds, "LAST_SCHOOL_TYPE_NAME");
  BindLineEdit(dbeLastDepartment, ds, "LAST_DEPARTMENT_NAME");
  BindLineEdit(dbeLastName, ds, "LAST_NAME");
  controls::BindTextCombo(dbcbFirstName, ds, "FIRST_NAME", true);
  controls::BindTextCombo(dbcbMiddleName, ds, "MIDDLE_NAME", true);
  bindDateEdit(dbdteBirthdate, ds, "DATE_OF_BIRTH");
  BindLineEdit(dbeIPN, ds, "IDENTIFICATION_CODE");
  controls::BindRadioGroup(dbrgSex, {{rbMale, 1}, {rbFemale, 0}}, ds, "SEX_ID");
  BindComboBox(dbcbCountry, ds, "COUNTRY_ID");
  BindLineEdit(dbePassportSeria, ds, "PASSPORT_SERIES");
  BindLineEdit(dbePassportNumber, ds, "PASSPORT_NUMBER");
  BindLineEdit(dbePassportOrgan, ds, "PASSPORT_ORGAN");
  bindDateEdit(dbdtePassportDate, ds, "PASSPORT_DATE");
  BindLineEdit(dbeBirthCerificateSeria, ds, "BIRTH_CERTIFICATE_SERIES");
  BindLineEdit(dbeBirthCerificateNumber, ds, "BIRTH_CERTIFICATE_NUMBER");
  BindLineEdit(dbeBirthCerificateOrgan, ds, "BIRTH_CERTIFICATE_ORGAN");
  bindDateEdit(dbdteBirthCerificateDate, ds, "BIRTH_CERTIFICATE_DATE");
  BindComboBox(rgIsCity, ds, "PLACE_TYPE_ID");
  BindLineEdit(dbePostCode, ds, "POSTAL_CODE");
  BindLineEdit(dbeAddress, ds, "ADDRESS_OF_LOCATION");
  BindLineEdit(dbePhone, ds, "PHONE");
  BindLineEdit(dbeEmail, ds, "E_MAIL");
  bindMemo(dbmComments, ds, "NOTE");
  BindLineEdit(dbedtCustom1, ds, "CUSTOM1");
  BindLineEdit(dbedtCustom2, ds, "CUSTOM2");
  BindLineEdit(dbedtCustom3, ds, "CUSTOM3");
  bindDateEdit(dbdtpAnketaDate, ds, "ACTUAL_FROM");
  if (!IsVersion()) {
    imgPhoto->SetDataSource(ds);
    imgPhoto->SetDataField("PHOTO");
  }
  // Relatives.
  ora::TOracleDataSet* pp = odsPupilParents;
  BindComboBox(dbcbParentType, pp, "PARENT_TYPE_ID");
  BindLineEdit(dbeParentLastName, pp, "LAST_NAME");
  controls::BindTextCombo(dbcbParentFirstName, pp, "FIRST_NAME", true);
  controls::BindTextCombo(dbcbParentMiddleName, pp, "MIDDLE_NAME", true);
  bindDateEdit(dbdteParentBirthDate, pp, "DATE_OF_BIRTH");
  BindLineEdit(dbeParentWorkPlace, pp, "WORK_PLACE");
  BindComboBox(dbcbParentJobPosition, pp, "POSITION_JOB_ID");
  BindLineEdit(dbeParentWorkAddress, pp, "WORK_ADDRESS");
  BindLineEdit(dbeParentWorkPhone, pp, "WORK_PHONE");

  // The name lists follow the sex the user chose.
  for (QRadioButton* rb : {rbMale, rbFemale})
    connect(rb, &QRadioButton::clicked, this, [this] {
      ora::TField* f = anketa_->Active() && !anketa_->IsEmpty() ? anketa_->FindField("SEX_ID")
                                                                 : nullptr;
      const int sex = !f || f->IsNull() ? -1 : f->AsInteger();
      if (sex < 0 || sex == pupilSex_) return;
      pupilSex_ = sex;
      FillNameLists(dbcbFirstName, dbcbMiddleName, sex == 0);
    });
  connect(dbcbCountry, &QComboBox::activated, this, [this] { dbcbCountryChange(); });
  connect(dbchUkranian, &QCheckBox::clicked, this, [this] { dbchUkranianClick(); });
  connect(dbeEmail, &QLineEdit::textChanged, elblEmail, &controls::TEMailLabel::SetEMail);
  connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
    if (!f || loading_) return;
    if (f->FieldName.compare("DEPARTMENT_NAME", Qt::CaseInsensitive) == 0) refreshStudyPlan();
  });
  connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
}

void TfrmPupilAnketa::fillPickLists() {
  controls::FillComboFromDictionary(dbcbEducCommissionID, "EDUC_COMMISSION_YEAR");
  controls::FillComboFromDictionary(dbcbEducCommissionID12, "EDUC_COMMISSION_YEAR");
  controls::FillComboFromDictionary(dbcbCountry, "COUNTRY");
  controls::FillComboFromDictionary(dbcbDepartmentYear, "STUDY_YEAR");
  controls::FillComboFromDictionary(dbcbParentType, "PARENT_TYPE");
  controls::FillComboFromDictionary(dbcbParentJobPosition, "POSITION_JOB_EDITOR");
  for (QComboBox* c : {dbcbEducCommissionID, dbcbEducCommissionID12, dbcbCountry,
                       dbcbDepartmentYear, dbcbParentType, dbcbParentJobPosition})
    c->setCurrentIndex(-1);
  QStringList keys, names;
  if (dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection()) {
    auto load = [dictionaries](const char* name, QStringList& k, QStringList& n) {
      k.clear();
      n.clear();
      const TStrings& list = dictionaries->GetDictionary(QString::fromLatin1(name));
      for (int i = 0; i < list.Count(); ++i) {
        k << list.Objects(i).toString();
        n << list.Strings(i);
      }
    };
    QStringList dk, dn;
    load("COMPETITION", keys, names);
    load("DISCIPLINE", dk, dn);
    dbgCompetition->SetColumns(
        {grids::TColumn("COMPETITION_ID").Title("Тип досягнень").Width(260).Keys(keys, names),
         grids::TColumn("COMPETITION_DATE").Title("Дата").Width(100),
         grids::TColumn("DISCIPLINE_ID").Title("Дисципліна").Width(180).Keys(dk, dn),
         grids::TColumn("NOTE").Title("Коментар").Width(200)});
  }
}

// ---- the items ---------------------------------------------------------------------------------

void TfrmPupilAnketa::RefreshItemsState() {
  if (!biSavePupil || !pcAnketa || loading_) return;
  const bool recordEditable = canEdit(anketa_) && anketa_->Active() && !anketa_->IsEmpty();
  btnStudyPlanIndMinus->setVisible(recordEditable &&
                                   !anketa_->FieldByName("STUDY_PLAN_IND_ID")->IsNull());
  btnDepartmentMinus->setVisible(IsVersion() && recordEditable &&
                                 !anketa_->FieldByName("DEPARTMENT_ID")->IsNull());
  if (IsVersion()) return;
  biStudentTestResult->setEnabled(reportCardAllowed() &&
                                  anketa_->state() != ora::TOracleDataSet::dsInsert);
  const bool person = pageIs(tsPersonData);
  biChangePhoto->setEnabled(person && recordEditable);
  biDeletePhoto->setEnabled(person && recordEditable && !anketa_->FieldByName("PHOTO")->IsNull());
  const bool parents = pageIs(tsParents) && canEdit(odsPupilParents);
  biAddParent->setEnabled(parents);
  biDeleteParent->setEnabled(parents && !listEmpty(odsPupilParents));
  const bool states = pageIs(tsPupilState) && canEdit(odsPupilState);
  biAddState->setEnabled(states);
  const bool newState = states && !listEmpty(odsPupilState) &&
                        odsPupilState->FieldByName("IS_OLD_STATE")->AsInteger() == 0;
  biEditState->setEnabled(newState);
  biDeleteState->setEnabled(newState);
  const bool emp = pageIs(tsPupForwEmp) && canEdit(odsPupForwEmp);
  biAddForwEmp->setEnabled(emp);
  biDeleteForwEmp->setEnabled(emp && !listEmpty(odsPupForwEmp));
  const bool comp = pageIs(tsCompetition) && canEdit(odsPupilCompetition);
  biAddCompetition->setEnabled(comp);
  biDeleteCompetition->setEnabled(comp && !listEmpty(odsPupilCompetition));
  const int selected = dblPrivileges->currentRow();
  biChangePrivDoc->setEnabled(pageIs(tsPrivileges) && selected >= 0 &&
                              !dblPrivileges->IsHeader(selected) &&
                              dblPrivileges->item(selected)->checkState() == Qt::Checked &&
                              canEdit(odsPupilPrivileges));
  const bool micro = pageIs(tsMicroregion) && recordEditable;
  const std::pair<forms::TTBItem*, int> bits[] = {
      {biPupilRegisterAlien, 1}, {biPupilDeRegisterAlien, 2}, {biPupilCopyAlien, 4},
      {biPupilMergeAlien, 8},    {biEditAlien, 16},           {biPupilSplitAlien, 32},
      {biDeleteAlien, 64},       {biRefreshAlien, 128}};
  for (const auto& [item, bit] : bits) item->setEnabled(micro && (alienMask_ & bit));
  // The history: an administrator's, of a pupil already saved.
  const prefs::TPreference* preference = GetPreference();
  biHistoryPupil->setVisible(PupilWindows().History && preference &&
                             preference->IsAdministrator());
  biHistoryPupil->setEnabled(biHistoryPupil->isVisible() && anketa_->Active() &&
                             !anketa_->IsEmpty() &&
                             anketa_->state() != ora::TOracleDataSet::dsInsert);
}

void TfrmPupilAnketa::biHistoryPupilClick() {
  if (PupilWindows().History) PupilWindows().History(PupilId());
}

bool TfrmPupilAnketa::reportCardAllowed() {
  if (reportCardAllowed_ < 0 && dmMain && dmMain->ossnMain->Connected()) {
    try {
      reportCardAllowed_ = shell::IsOperationAllowed(5) ? 1 : 0;
    } catch (const ora::Exception&) {
      reportCardAllowed_ = 0;
    }
  }
  return reportCardAllowed_ == 1;
}

void TfrmPupilAnketa::biStudentTestResultClick() {
  ReportCardEditorExecute(anketa_->FieldByName("PUPIL_ID")->AsString(), biStudentTestResult);
}

} // namespace pupils
