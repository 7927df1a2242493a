#include "fStudyPlanEditor.h"

#include <QApplication>
#include <QScopeGuard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "dmStadyPlan.h"
#include "fStudyPlanTyp.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uColors.h"
#include "uDB.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uNoCrossStringLists.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRecordKey.h"
#include "uTavnUtils.h"
#include "uGridErrors.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace school {

namespace {

const QString kName = QStringLiteral("DISCIPLINE_NAME");
const QString kDisciplineId = QStringLiteral("DISCIPLINE_ID");
const QString kHour1 = QStringLiteral("HOUR_HALF_YEAR1");
const QString kHour2 = QStringLiteral("HOUR_HALF_YEAR2");
// The typical plan's row of additional time: its upper bound limits the variative hours.
constexpr int kAdditionalTime = -2;
constexpr double kVariativeLimit = 48;

const char kHeaderSQL[] =
    "select sp.rowid, sp.study_plan_id, sp.study_plan_typical_id, sp.study_plan_name, "
    "sp.study_year_id, sp.parallel_id, sp.xmin::text row_version from study_plan sp "
    "where sp.study_plan_id = :p_study_plan_id";
// A save begins by checking that the plan (its header and its disciplines) is still the
// version the editor read; each write of it gives it a new one (docs/concurrent-edits.md).
const char kBeginSave[] =
    "begin pck_study_plan.begin_save(i_study_plan_id => :study_plan_id, "
    "i_row_version => :row_version); end;";
const char kPlanVersionSQL[] =
    "select xmin::text row_version from study_plan where study_plan_id = :study_plan_id";
const char kHeaderInsert[] =
    "begin pck_study_plan.study_plan_insert(o_doa__rowid => :o_doa__rowid, "
    "i_study_plan_id => :study_plan_id, i_study_plan_name => :study_plan_name, "
    "i_study_plan_typical_id => :study_plan_typical_id, i_study_year_id => :study_year_id, "
    "i_parallel_id => :parallel_id); end;";
const char kHeaderUpdate[] =
    "begin pck_study_plan.study_plan_update(i_study_plan_id => :study_plan_id, "
    "i_study_plan_name => :study_plan_name, i_study_year_id => :study_year_id, "
    "i_parallel_id => :parallel_id); end;";

// The invariant rows with the bounds that the typical plan sets for the plan's parallel.
const char kNeedSQL[] =
    "select spd.rowid, spd.study_plan_discipline_id, spd.study_plan_id, spd.discipline_id, "
    "spd.discipline_id || '' as sdiscipline_id, "
    "(select dd.discipline_name from dict_discipline dd "
    "where dd.discipline_id = spd.discipline_id) as discipline_name, "
    "spd.hour_half_year1, spd.hour_half_year2, "
    "coalesce((select sptd.lower_bound from study_plan_typ_discipline sptd "
    "where sptd.study_plan_typical_id = sp.study_plan_typical_id "
    "and sptd.discipline_id = spd.discipline_id and sptd.parallel_id = sp.parallel_id), 0) "
    "as lower_bound, "
    "coalesce((select sptd.upper_bound from study_plan_typ_discipline sptd "
    "where sptd.study_plan_typical_id = sp.study_plan_typical_id "
    "and sptd.discipline_id = spd.discipline_id and sptd.parallel_id = sp.parallel_id), 0) "
    "as upper_bound "
    "from study_plan_discipline spd, study_plan sp "
    "where sp.study_plan_id = spd.study_plan_id and spd.study_plan_id = :P_STUDY_PLAN_ID "
    "and spd.hour_half_year1 is not null and spd.discipline_id > 0 "
    "order by discipline_name";
const char kNeedInsert[] =
    "begin pck_study_plan.STUDY_PLAN_DISPL_INS_INV(o_doa__rowid => :o_doa__rowid, "
    "i_study_plan_discipline_id => :study_plan_discipline_id, "
    "i_study_plan_id => :study_plan_id, i_discipline_id => :discipline_id, "
    "i_hour_half_year1 => :hour_half_year1, i_hour_half_year2 => :hour_half_year2); end;";
const char kNeedUpdate[] =
    "begin pck_study_plan.study_plan_displ_upd_inv("
    "i_study_plan_discipline_id => :study_plan_discipline_id, "
    "i_hour_half_year1 => :hour_half_year1, i_hour_half_year2 => :hour_half_year2); end;";

// The variative rows: a discipline row's extra hours.
const char kFreeSQL[] =
    "select spd.rowid, spd.study_plan_discipline_id, spd.study_plan_id, spd.discipline_id, "
    "spd.discipline_id as old_discipline_id, spd.discipline_id || '' as sdiscipline_id, "
    "(select dd.discipline_name from dict_discipline dd "
    "where dd.discipline_id = spd.discipline_id) as discipline_name, "
    "spd.extra_hour_half_year1 as hour_half_year1, spd.extra_hour_half_year2 as hour_half_year2 "
    "from study_plan_discipline spd, study_plan sp "
    "where sp.study_plan_id = spd.study_plan_id and spd.study_plan_id = :P_STUDY_PLAN_ID "
    "and spd.extra_hour_half_year1 is not null and spd.discipline_id > 0 "
    "order by discipline_name";
const char kFreeInsert[] =
    "begin pck_study_plan.study_plan_displ_upsert_var(i_study_plan_id => :study_plan_id, "
    "i_old_discipline_id => null, i_discipline_id => :discipline_id, "
    "i_hour1 => :hour_half_year1, i_hour2 => :hour_half_year2); end;";
const char kFreeUpdate[] =
    "begin pck_study_plan.study_plan_displ_upsert_var(i_study_plan_id => :study_plan_id, "
    "i_old_discipline_id => :old_discipline_id, i_discipline_id => :discipline_id, "
    "i_hour1 => :hour_half_year1, i_hour2 => :hour_half_year2); end;";
const char kFreeDelete[] =
    "begin pck_study_plan.study_plan_displ_del_var(i_study_plan_id => :study_plan_id, "
    "i_discipline_id => :old_discipline_id); end;";

const char kTypicalSQL[] =
    "select spdt.rowid, spdt.study_plan_typ_disc_id, spdt.study_plan_typical_id, "
    "spdt.discipline_id, spdt.lower_bound, spdt.upper_bound, spt.study_year_id, "
    "dd.discipline_name from study_plan_typ_discipline spdt, study_plan_typical spt, "
    "dict_discipline dd where spt.study_plan_typical_id = :P_STUDY_PLAN_ID "
    "and spdt.study_plan_typical_id = spt.study_plan_typical_id "
    "and spdt.parallel_id = :P_PARALEL_ID and dd.discipline_id = spdt.discipline_id "
    "order by dd.discipline_name";

const char kDeleteCheckSQL[] =
    "select stext from (select PCK_STUDY_PLAN.IS_CAN_STUDY_PLAN_DISPL_DELETE("
    ":ID_STUDY_PLAN_DISC) stext from dual) s where stext is not null ";
const char kNameCheckSQL[] =
    "select sp.STUDY_PLAN_NAME isExists from study_plan sp "
    "where sp.STUDY_YEAR_ID = :ID_STUDY_YEAR "
    "and UPPER(sp.STUDY_PLAN_NAME) = UPPER(:NAME_STUDY_PLAN) and sp.SCHOOL_ID = :ID_SCHOOL";
const char kCheckBounds[] =
    "begin :ERROR_MSG := pck_study_plan.check_bounds(:STUDY_PLAN_ID, "
    ":STUDY_PLAN_DISCIPLINE_ID); end;";
// The parallels other than 0 that the typical plan has no row for, and 0.
const char kMissingParallelsSQL[] =
    "select dp.parallel_id from dict_parallel dp where dp.parallel_id <> 0 "
    "and not exists (select 1 from study_plan_typ_discipline sptd "
    "where sptd.study_plan_typical_id = :id and sptd.parallel_id = dp.parallel_id) "
    "union select 0";
const char kTypicalNameSQL[] =
    "select spt.study_plan_typical_name from study_plan_typical spt "
    "where spt.study_plan_typical_id = :ID_STUDY_PLAN_TYPICAL";
const char kTypicalYearSQL[] =
    "select dsy.study_year_name from study_plan_typical spt, dict_study_year dsy "
    "where spt.study_year_id = dsy.study_year_id "
    "and spt.study_plan_typical_id = :ID_STUDY_PLAN_TYPICAL";
const char kMarkSQL[] =
    "select pck_study_plan.has_marks(:id_study_plan, :id_discipline) as is_mark";
const char kScheduleSQL[] =
    "select pck_study_plan.is_in_schedule(:id_stady_plan, :id_discipline) as in_schedule";

// Sums as the footers and the load label show them: two decimals.
QString fixed(double value) { return QString::number(value, 'f', 2); }
// Numbers in the save questions: up to 15 significant digits, no trailing zeros.
QString general(double value) { return QString::number(value, 'g', 15); }

void addDetailFields(ora::TOracleDataSet* ds, bool variative) {
  ds->AddField("STUDY_PLAN_DISCIPLINE_ID", ora::FieldType::String, ora::FieldKind::Data, 12)
      ->Required = true;
  ora::TField* f =
      ds->AddField("STUDY_PLAN_ID", ora::FieldType::String, ora::FieldKind::Data, 12);
  f->Required = true;
  f->DisplayLabel = "Навчальний план";
  f = ds->AddField(kDisciplineId, ora::FieldType::Float);
  f->Required = true;
  f->DisplayLabel = "Дисципліна";
  if (variative) ds->AddField("OLD_DISCIPLINE_ID", ora::FieldType::Float);
  for (const auto& [name, label] :
       {std::pair{kHour1, "Навчальний план | Півріччя | Перше"},
        std::pair{kHour2, "Навчальний план | Півріччя | Друге"}}) {
    f = ds->AddField(name, ora::FieldType::Float);
    f->Required = true;
    f->DisplayLabel = QString::fromUtf8(label);
    f->MinValue = 0;
    f->MaxValue = 9999;
  }
  ds->AddField("SDISCIPLINE_ID", ora::FieldType::String, ora::FieldKind::Data, 40);
  f = ds->AddField(kName, ora::FieldType::String, ora::FieldKind::Data, 160);
  f->DisplayLabel = variative ? "Дисципліна" : "Назва дисципліни";
  f->Required = variative;
  if (!variative) {
    ds->AddField("LOWER_BOUND", ora::FieldType::Float)->DisplayLabel = "Мін";
    ds->AddField("UPPER_BOUND", ora::FieldType::Float)->DisplayLabel = "Макс";
  }
}

} // namespace

TfrmStudyPlanEditor::TfrmStudyPlanEditor(QWidget* parent) : TfrmTemplGNTavn(parent) {
  setObjectName("frmStudyPlanEditor");
  setWindowTitle("Навчальний план");
  SetBaseCaption("Навчальний план");
  resize(760, 600);
  buildControls();
}

TfrmStudyPlanEditor::~TfrmStudyPlanEditor() = default;

void TfrmStudyPlanEditor::buildControls() {
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* headerLayout = new QGridLayout(header);
  headerLayout->setContentsMargins(4, 4, 4, 4);
  dbcbYear_ = new QComboBox(header);
  dbcbYear_->setObjectName("dbcbStudyPlanYear");
  dbcbParallel_ = new QComboBox(header);
  dbcbParallel_->setObjectName("dbcbStudyPlanParallel");
  dbeName_ = new QLineEdit(header);
  dbeName_->setObjectName("dbeStudyPlanNm");
  lblTypical_ = new QLabel(header);
  lblTypical_->setObjectName("lblOnTemplateTypycalNm");
  headerLayout->addWidget(new QLabel("Навчальний рік *", header), 0, 0);
  headerLayout->addWidget(dbcbYear_, 0, 1);
  headerLayout->addWidget(new QLabel("Паралель плану *", header), 0, 2);
  headerLayout->addWidget(dbcbParallel_, 0, 3);
  headerLayout->addWidget(new QLabel("Назва *", header), 1, 0);
  headerLayout->addWidget(dbeName_, 1, 1, 1, 3);
  auto* typicalLine = new QHBoxLayout();
  typicalLine->addWidget(new QLabel("Створений на основі типового плану ", header));
  typicalLine->addWidget(lblTypical_, 1);
  headerLayout->addLayout(typicalLine, 2, 0, 1, 4);
  headerLayout->setColumnStretch(1, 1);
  GridAreaLayout()->insertWidget(0, header);

  odsStudyPlan_ = new ora::TOracleDataSetEx(this);
  odsStudyPlan_->setObjectName("odsStudyPlan");
  odsStudyPlan_->CachedUpdates = true;
  odsStudyPlan_->UpdatingTable = "study_plan";
  odsStudyPlan_->SQL = QStringList{kHeaderSQL};
  odsStudyPlan_->SQLInsert = kHeaderInsert;
  odsStudyPlan_->SQLUpdate = kHeaderUpdate;
  odsStudyPlan_->AllowOperations =
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate;
  odsStudyPlan_->DeclareVariable("P_STUDY_PLAN_ID", ora::VarType::String);
  {
    const std::pair<const char*, const char*> fields[] = {
        {"STUDY_PLAN_ID", "Навчальний план"},
        {"STUDY_PLAN_NAME", "Назва навчального плану"},
        {"STUDY_YEAR_ID", "Навчальний рік"},
        {"PARALLEL_ID", "Паралель"},
        {"STUDY_PLAN_TYPICAL_ID", "Типовий план"}};
    for (const auto& [name, label] : fields) {
      const QString field = QString::fromLatin1(name);
      const bool number = field == "STUDY_YEAR_ID" || field == "PARALLEL_ID";
      ora::TField* f = odsStudyPlan_->AddField(
          field, number ? ora::FieldType::Float : ora::FieldType::String, ora::FieldKind::Data,
          number ? 0 : (field == "STUDY_PLAN_NAME" ? 80 : 12));
      f->DisplayLabel = QString::fromUtf8(label);
      f->Required = true;
    }
  }
  odsStudyPlan_->AfterInsert = [this](ora::TOracleDataSet*) {
    if (studyPlanId_.isEmpty()) studyPlanId_ = tavn::GenerateRecordKey(kRecordKeyLength);
    odsStudyPlan_->FieldByName("STUDY_PLAN_ID")->SetValue(studyPlanId_);
    if (odsStudyPlan_->FieldByName("STUDY_PLAN_TYPICAL_ID")->IsNull())
      odsStudyPlan_->FieldByName("STUDY_PLAN_TYPICAL_ID")->SetValue(typicalPlanId_);
  };
  odsStudyPlan_->BeforePost = [this](ora::TOracleDataSet*) { odsStudyPlanBeforePost(); };
  controls::BindComboBox(dbcbYear_, odsStudyPlan_, "STUDY_YEAR_ID");
  controls::BindComboBox(dbcbParallel_, odsStudyPlan_, "PARALLEL_ID");
  controls::BindLineEdit(dbeName_, odsStudyPlan_, "STUDY_PLAN_NAME");
  connect(dbcbYear_, &QComboBox::activated, this, [this] { updateCaption(); });
  connect(dbeName_, &QLineEdit::textEdited, this, [this] { updateCaption(); });

  auto detail = [this](const char* name, bool variative) {
    auto* ds = new ora::TOracleDataSetEx(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->CachedUpdates = true;
    ds->UpdatingTable = "study_plan_discipline";
    ds->DeclareVariable("P_STUDY_PLAN_ID", ora::VarType::String);
    addDetailFields(ds, variative);
    ds->BeforePost = [this, ds](ora::TOracleDataSet*) { detailBeforePost(ds); };
    ds->AfterPost = [this](ora::TOracleDataSet*) {
      refreshLists();
      RefreshSums();
    };
    connect(ds, &ora::TOracleDataSetEx::IsModifiedChange, this, [this] { RefreshItemsState(); });
    return ds;
  };
  odsNeedSubj_ = detail("odsNeedSubj", false);
  odsNeedSubj_->SQL = QStringList{kNeedSQL};
  odsNeedSubj_->SQLInsert = kNeedInsert;
  odsNeedSubj_->SQLUpdate = kNeedUpdate;
  odsNeedSubj_->AllowOperations =
      ora::TOracleDataSetEx::OpInsert | ora::TOracleDataSetEx::OpUpdate;
  // The invariant rows sent in this save: their bounds are checked before the commit.
  odsNeedSubj_->OnApplyRecord = [this](ora::TOracleDataSet* ds, QChar action, bool&, QString&) {
    if (action == 'I' || action == 'U')
      savedIds_ << ds->FieldByName("STUDY_PLAN_DISCIPLINE_ID")->AsString();
  };
  odsFreeSubj_ = detail("odsFreeSubj", true);
  odsFreeSubj_->SQL = QStringList{kFreeSQL};
  odsFreeSubj_->SQLInsert = kFreeInsert;
  odsFreeSubj_->SQLUpdate = kFreeUpdate;
  odsFreeSubj_->SQLDelete = kFreeDelete;
  odsFreeSubj_->BeforeDelete = [this](ora::TOracleDataSet*) { odsFreeSubjBeforeDelete(); };
  odsFreeSubj_->AfterDelete = [this](ora::TOracleDataSet*) {
    refreshLists();
    RefreshSums();
  };
  connect(odsStudyPlan_, &ora::TOracleDataSetEx::IsModifiedChange, this,
          [this] { RefreshItemsState(); });
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsStudyPlan_),
                                  static_cast<ora::TOracleDataSet*>(odsNeedSubj_),
                                  static_cast<ora::TOracleDataSet*>(odsFreeSubj_)}) {
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
  }

  odsTypicalPlan_ = new ora::TOracleDataSet(this);
  odsTypicalPlan_->setObjectName("odsTypicalPlan");
  odsTypicalPlan_->ReadOnly = true;
  odsTypicalPlan_->SQL = QStringList{kTypicalSQL};
  odsTypicalPlan_->DeclareVariable("P_STUDY_PLAN_ID", ora::VarType::String);
  odsTypicalPlan_->DeclareVariable("P_PARALEL_ID", ora::VarType::Integer);
  odsTypicalPlan_->SetVariable("P_PARALEL_ID", -1);
  odsCheckData_ = new ora::TOracleDataSet(this);
  odsCheckData_->setObjectName("odsCheckData");
  odsCheckData_->ReadOnly = true;
  oqryCheckBounds_ = new ora::TOracleQuery(nullptr, this);
  oqryCheckBounds_->setObjectName("oqryCheckBounds");
  oqryCheckBounds_->SQL = QStringList{kCheckBounds};
  for (const char* name : {"ERROR_MSG", "STUDY_PLAN_ID", "STUDY_PLAN_DISCIPLINE_ID"})
    oqryCheckBounds_->DeclareVariable(QString::fromLatin1(name), ora::VarType::String);

  dbgMain()->SetDataSet(odsNeedSubj_);
  dbgMain()->AllowInsert = false;
  dbgMain()->AllowAppend = false;
  dbgMain()->SetColumns({grids::TColumn(kName)
                             .Title("Дисципліни | Інваріантні")
                             .Width(220)
                             .ReadOnly()
                             .Footer(ora::FooterKind::StaticText),
                         grids::TColumn("LOWER_BOUND").Width(50).ReadOnly(),
                         grids::TColumn("UPPER_BOUND").Width(50).ReadOnly(),
                         grids::TColumn(kHour1).Width(80).Footer(ora::FooterKind::StaticText),
                         grids::TColumn(kHour2).Width(80).Footer(ora::FooterKind::StaticText)});
  dbgMain()->SetUseMultiTitle(true);
  dbgMain()->SetFooterRowCount(1);
  // The columns that cannot be edited look so.
  const grids::TDBGridComboEh::CellParamsHandler inherited = dbgMain()->OnGetCellParams;
  dbgMain()->OnGetCellParams = [this, inherited](grids::TDBGridComboEh* grid,
                                                 grids::TCellParams& params) {
    if (inherited) inherited(grid, params);
    if (params.column >= 0 && params.column < grid->ColumnCount() &&
        grid->Column(params.column).readOnly)
      params.background = GetReadOnlyColor();
  };
  dbgMain()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  dbgFree_ = new grids::TDBGridComboEh(this);
  dbgFree_->setObjectName("dbgDiscpFree");
  dbgFree_->SetDataSet(odsFreeSubj_);
  dbgFree_->SetColumns(
      {grids::TColumn(kName)
           .Title("Варіативні")
           .Width(220)
           .Footer(ora::FooterKind::StaticText)
           .FooterRow(1, ora::FooterKind::StaticText),
       grids::TColumn(kHour1)
           .Title("Перше")
           .Width(80)
           .Footer(ora::FooterKind::StaticText)
           .FooterRow(1, ora::FooterKind::StaticText),
       grids::TColumn(kHour2)
           .Title("Друге")
           .Width(80)
           .Footer(ora::FooterKind::StaticText)
           .FooterRow(1, ora::FooterKind::StaticText)});
  dbgFree_->SetFooterRowCount(2);
  dbgFree_->setEnabled(false);
  // The discipline comes from the list only; hours are typed.
  dbgFree_->OnCanShowComboBox = [](const QString& field, const QVariant&, bool& accept) {
    accept = field.compare(kName, Qt::CaseInsensitive) == 0;
  };
  dbgFree_->OnKeyColumnFilter = [](int column, QChar, bool& accept) {
    if (column == 0) accept = false;
  };
  dbgFree_->OnUpdateData = [this](grids::TDBGridComboEh*, int column, const QString& text,
                                  QVariant& value, bool& handled) {
    if (column == 0) {
      disciplineChosen(text, handled);
      return;
    }
    // Variative hours: what is no number, or is negative, is 0; at most 48.
    bool ok = false;
    const double hours = text.trimmed().toDouble(&ok);
    value = !ok || hours < 0 ? 0.0 : qMin(hours, kVariativeLimit);
  };
  BindGridKeyboard(dbgFree_);

  auto* splitter = new QSplitter(Qt::Vertical, pnlGrid());
  splitter->setObjectName("splGrids");
  QLayout* gridLayout = pnlGrid()->layout();
  gridLayout->removeWidget(dbgMain());
  splitter->addWidget(dbgMain());
  splitter->addWidget(dbgFree_);
  gridLayout->addWidget(splitter);

  auto* norms = new QWidget(this);
  norms->setObjectName("pnlNorms");
  auto* normsLayout = new QGridLayout(norms);
  normsLayout->setContentsMargins(4, 2, 4, 2);
  lbGDNU_ = new QLabel(norms);
  lbGDNU_->setObjectName("lbGDNU");
  lblGDVar_ = new QLabel(norms);
  lblGDVar_->setObjectName("lblGDVar");
  normsLayout->addWidget(new QLabel("Гранично допустиме навантаження на учня", norms), 0, 0);
  normsLayout->addWidget(lbGDNU_, 0, 1);
  normsLayout->addWidget(new QLabel("Гранична сума варіативних годин", norms), 1, 0);
  normsLayout->addWidget(lblGDVar_, 1, 1);
  normsLayout->setColumnStretch(2, 1);
  GridAreaLayout()->addWidget(norms);

  tmrParalelChange_ = new QTimer(this);
  tmrParalelChange_->setObjectName("tmrParalelChange");
  tmrParalelChange_->setSingleShot(true);
  tmrParalelChange_->setInterval(500);
  connect(tmrParalelChange_, &QTimer::timeout, this, [this] { tmrParalelChangeTimer(); });
  connect(dbcbParallel_, &QComboBox::activated, tmrParalelChange_, qOverload<>(&QTimer::start));

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biSaveData_ = new forms::TTBItem("biSaveData", "Зберегти", 3, bicContainer_);
  biSaveData_->setToolTip("Збереження");
  biSaveData_->setShortcut(QKeySequence("Ctrl+S"));
  biAddProfDisc_ =
      new forms::TTBItem("biAddProfDisc", "Додати профільну дисципліну", 5, bicContainer_);
  biAddProfDisc_->setShortcut(QKeySequence(Qt::Key_Insert));
  biDelDiscpl_ = new forms::TTBItem("biDelDiscpl", "Видалити дисципліну", 6, bicContainer_);
  biDelDiscpl_->setToolTip("Видалити дисципліну");
  biDelDiscpl_->setShortcut(QKeySequence(Qt::Key_Delete));
  biTP_ = new forms::TTBItem("biTP", "Типовий план, на якому базується", -1, bicContainer_);
  for (forms::TTBItem* item : {biSaveData_, biAddProfDisc_, biDelDiscpl_}) {
    bicContainer_->Add(item);
    item->setEnabled(false);
  }
  bicContainer_->AddSeparator();
  bicContainer_->Add(biTP_);
  for (forms::TTBItem* item : {biSaveData_, biAddProfDisc_, biDelDiscpl_, biTP_}) {
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biAddProfDisc_, &QAction::triggered, this, [this] { biAddProfDiscClick(); });
  connect(biDelDiscpl_, &QAction::triggered, this, [this] { biDelDiscplClick(); });
  connect(biTP_, &QAction::triggered, this, [this] { biTPClick(); });
  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, tbtContainer_);

  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    for (QWidget* w : {old, now})
      if (w && (w == dbgMain() || w == dbgFree_ || dbgMain()->isAncestorOf(w) ||
                dbgFree_->isAncestorOf(w))) {
        RefreshItemsState();
        return;
      }
  });
}

// ---- opening --------------------------------------------------------------------------------

void TfrmStudyPlanEditor::FormCreate() {
  TfrmTemplGNTavn::FormCreate();
  ora::TOracleSession* session = dmMain ? dmMain->ossnMain : nullptr;
  dm_ = std::make_unique<TdmStadyPlan>(session);
  for (ora::TOracleDataSet* ds :
       {static_cast<ora::TOracleDataSet*>(odsStudyPlan_),
        static_cast<ora::TOracleDataSet*>(odsNeedSubj_),
        static_cast<ora::TOracleDataSet*>(odsFreeSubj_), odsTypicalPlan_, odsCheckData_})
    ds->Session = session;
  oqryCheckBounds_->Session = session;
  reportMissingField_ = false;
  if (shell::IsNotSchool()) SetViewOnly(true);
  isNew_ = false;
  SetButtonsKind(11);
}

void TfrmStudyPlanEditor::Prepare(const QString& studyPlanId, const QString& typicalPlanId,
                                  bool isNew) {
  parallelLocked_ = !isNew;
  typicalPlanId_ = typicalPlanId;
  isNew_ = isNew;
  studyPlanId_ = studyPlanId;
  openHeader();
  if (studyPlanId_.isEmpty()) studyPlanId_ = tavn::GenerateRecordKey(kRecordKeyLength);
  // Opened with the plan only (from a class): the typical plan is the plan's own.
  if (typicalPlanId_.isEmpty() && !odsStudyPlan_->IsEmpty())
    typicalPlanId_ = odsStudyPlan_->FieldByName("STUDY_PLAN_TYPICAL_ID")->AsString();
}

void TfrmStudyPlanEditor::openHeader() {
  odsStudyPlan_->Close();
  odsStudyPlan_->SetVariable("P_STUDY_PLAN_ID", studyPlanId_);
  odsStudyPlan_->Open();
  planVersion_ = odsStudyPlan_->IsEmpty()
                     ? QString()
                     : odsStudyPlan_->FieldByName("ROW_VERSION")->AsString();
  if (!odsStudyPlan_->IsEmpty()) return;
  // A stored plan that is gone is no new one to fill in (its parallel would stay locked).
  if (!isNew_ && !studyPlanId_.isEmpty())
    throw ora::Exception("Навчальний план не знайдено: його видалено іншим користувачем.");
  if (!ViewOnly()) odsStudyPlan_->Insert();
}

void TfrmStudyPlanEditor::openDetails() {
  for (ora::TOracleDataSetEx* ds : {odsNeedSubj_, odsFreeSubj_}) {
    if (ds->Active() && ds->UpdatesPending()) ds->CancelUpdates();
    ds->Close();
    ds->SetVariable("P_STUDY_PLAN_ID", studyPlanId_);
    ds->Open();
    ds->SetModified(false);
  }
  lists_ = std::make_unique<TNoCrossStringLists>("DISCIPLINE", kName, kDisciplineId,
                                                 odsFreeSubj_);
  refreshLists();
}

void TfrmStudyPlanEditor::fillCombos() {
  controls::FillComboFromDictionary(dbcbYear_, "STUDY_YEAR");
  controls::FillComboFromDictionary(dbcbParallel_, "PARALLEL");
  if (!parallelLocked_) {
    // Only the parallels the typical plan has hours for, never parallel 0.
    const std::unique_ptr<ora::TOracleQuery> missing =
        OraQueryOpen(kMissingParallelsSQL, {"id"}, dmMain->ossnMain, {typicalPlanId_});
    const QSignalBlocker block(dbcbParallel_);
    for (; missing && !missing->Eof(); missing->Next()) {
      const int index = dbcbParallel_->findData(missing->Field(0).toString());
      if (index >= 0) dbcbParallel_->removeItem(index);
    }
  } else {
    SetReadOnly({dbcbParallel_}, true);
  }
  // The combos show the fields' values again.
  for (QComboBox* combo : {dbcbYear_, dbcbParallel_}) {
    const QString field = combo == dbcbYear_ ? "STUDY_YEAR_ID" : "PARALLEL_ID";
    const QVariant value = odsStudyPlan_->Active() && !odsStudyPlan_->IsEmpty()
                               ? odsStudyPlan_->FieldByName(field)->Value()
                               : QVariant();
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(value.isNull() ? -1
                                          : combo->findData(QString::number(value.toInt())));
  }
}

void TfrmStudyPlanEditor::showEvent(QShowEvent* event) {
  tbtContainer_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplGNTavn::showEvent(event);
  if (shown_) return;
  shown_ = true;
  dbgFree_->setEnabled(!isNew_);
  if (const prefs::TPreference* preference = GetPreference()) {
    if (auto* splitter = findChild<QSplitter*>("splGrids"))
      forms::SetSplitterColor(
          splitter, util::ColorToQColor(preference->GetIntParamByNam("CL_SPLITTER")));
  }
  if (!odsStudyPlan_->Active()) openHeader();
  openDetails();
  fillCombos();
  RefreshItemsState();
  // A saved plan gets its labels and sums at once.
  tmrParalelChangeTimer();
}

int TfrmStudyPlanEditor::chosenParallel() const {
  if (dbcbParallel_->currentIndex() < 0) return -1;
  bool ok = false;
  const int parallel = dbcbParallel_->currentData().toString().toInt(&ok);
  return ok ? parallel : -1;
}

// ---- the parallel and the typical plan ------------------------------------------------------

void TfrmStudyPlanEditor::tmrParalelChangeTimer() {
  tmrParalelChange_->stop();
  if (dbcbParallel_->count() == 0 || dbcbParallel_->currentIndex() < 0) return;
  const int parallel = chosenParallel();
  if (odsStudyPlan_->Active() && !odsStudyPlan_->IsEmpty() &&
      odsStudyPlan_->FieldByName("PARALLEL_ID")->AsInteger() != parallel && parallel >= 0)
    odsStudyPlan_->FieldByName("PARALLEL_ID")->SetValue(parallel);
  lbGDNU_->setText(fixed(parallel >= 0 ? dm_->MaxLoad(parallel) : 0));
  if (odsStudyPlan_->Active()) {
    if (isNew_ && parallel >= 0) fillFromTypicalPlan(parallel);
    showTypicalPlan(parallel);
    updateCaption();
  }
  RefreshSums();
  RefreshItemsState();
}

void TfrmStudyPlanEditor::openTypicalRows(int parallelId) {
  odsTypicalPlan_->Close();
  odsTypicalPlan_->SetVariable("P_STUDY_PLAN_ID", typicalPlanId_);
  odsTypicalPlan_->SetVariable("P_PARALEL_ID", parallelId);
  odsTypicalPlan_->Open();
}

void TfrmStudyPlanEditor::fillFromTypicalPlan(int parallelId) {
  dbgFree_->setEnabled(false);
  const auto enable = qScopeGuard([this] {
    dbgFree_->setEnabled(true);
    RefreshItemsState();
  });
  openTypicalRows(parallelId);
  openDetails();
  RefreshSums();
  QVariant year;
  {
    const ora::TOracleDataSet::ControlsGuard quiet(odsNeedSubj_);
    for (odsTypicalPlan_->First(); !odsTypicalPlan_->Eof(); odsTypicalPlan_->Next()) {
      if (year.isNull()) year = odsTypicalPlan_->FieldByName("STUDY_YEAR_ID")->Value();
      if (odsTypicalPlan_->FieldByName(kDisciplineId)->AsInteger() <= 0) continue;
      const QVariant lower = odsTypicalPlan_->FieldByName("LOWER_BOUND")->Value();
      odsNeedSubj_->Append();
      odsNeedSubj_->FieldByName(kDisciplineId)
          ->SetValue(odsTypicalPlan_->FieldByName(kDisciplineId)->Value());
      odsNeedSubj_->FieldByName(kHour1)->SetValue(lower);
      odsNeedSubj_->FieldByName(kHour2)->SetValue(lower);
      odsNeedSubj_->FieldByName(kName)->SetValue(odsTypicalPlan_->FieldByName(kName)->Value());
      odsNeedSubj_->FieldByName("LOWER_BOUND")->SetValue(lower);
      odsNeedSubj_->FieldByName("UPPER_BOUND")
          ->SetValue(odsTypicalPlan_->FieldByName("UPPER_BOUND")->Value());
      odsNeedSubj_->Post();
    }
    odsNeedSubj_->First();
  }
  if (!odsFreeSubj_->IsEmpty()) odsFreeSubj_->First();
  if (!odsTypicalPlan_->IsEmpty()) odsTypicalPlan_->First();
  if (dbeName_->text().trimmed().isEmpty() && !year.isNull())
    odsStudyPlan_->FieldByName("STUDY_PLAN_NAME")
        ->SetValue(QString("НП на %1 рік").arg(year.toInt()));
}

void TfrmStudyPlanEditor::showTypicalPlan(int parallelId) {
  openTypicalRows(parallelId);
  const QString name = OraQueryGetValue(kTypicalNameSQL, {"STUDY_PLAN_TYPICAL_NAME"},
                                        dmMain->ossnMain, {typicalPlanId_},
                                        {"ID_STUDY_PLAN_TYPICAL"})
                           .toString();
  const QString year = OraQueryGetValue(kTypicalYearSQL, {"STUDY_YEAR_NAME"}, dmMain->ossnMain,
                                        {typicalPlanId_}, {"ID_STUDY_PLAN_TYPICAL"})
                           .toString();
  lblTypical_->setText("\"" + name + "\" (" + year + ")");
  if (odsTypicalPlan_->Active()) lblGDVar_->setText(general(VariativeLimit()));
}

double TfrmStudyPlanEditor::VariativeLimit() const {
  if (!odsTypicalPlan_->Active()) return 0;
  const int discipline = odsTypicalPlan_->FieldByName(kDisciplineId)->Index();
  const int upper = odsTypicalPlan_->FieldByName("UPPER_BOUND")->Index();
  for (int row = 0; row < odsTypicalPlan_->RecordCountRead(); ++row)
    if (odsTypicalPlan_->RecordValue(row, discipline).toInt() == kAdditionalTime)
      return odsTypicalPlan_->RecordValue(row, upper).toDouble();
  return 0;
}

void TfrmStudyPlanEditor::updateCaption() {
  SetSubCaption(dbeName_->text() + " " + dbcbYear_->currentText() + " " +
                dbcbParallel_->currentText());
}

// ---- lists and sums ---------------------------------------------------------------------------

void TfrmStudyPlanEditor::refreshLists() {
  if (!lists_ || !odsFreeSubj_->Active()) return;
  lists_->Refresh(odsFreeSubj_, kDisciplineId, false, kName);
  const QStringList free = lists_->FreeList().Texts();
  for (grids::TDBGridComboEh* grid : {dbgMain(), dbgFree_}) {
    grid->Column(0).pickList = free;
    grid->ColumnsChanged();
  }
  RefreshItemsState();
}

void TfrmStudyPlanEditor::RefreshSums() {
  const auto sum = [](ora::TOracleDataSet* ds, double& first, double& second) {
    first = second = 0;
    if (!ds->Active()) return;
    const int one = ds->FieldByName(kHour1)->Index();
    const int two = ds->FieldByName(kHour2)->Index();
    for (int row = 0; row < ds->RecordCountRead(); ++row) {
      first += ds->RecordValue(row, one).toDouble();
      second += ds->RecordValue(row, two).toDouble();
    }
  };
  sum(odsNeedSubj_, footer_.need1, footer_.need2);
  sum(odsFreeSubj_, footer_.free1, footer_.free2);
  dbgMain()->SetFooterText(0, 0, "Разом за інваріантною складовою");
  dbgMain()->SetFooterText(3, 0, fixed(footer_.need1));
  dbgMain()->SetFooterText(4, 0, fixed(footer_.need2));
  dbgFree_->SetFooterText(0, 0, "Разом за варіативною складовою");
  dbgFree_->SetFooterText(1, 0, fixed(footer_.free1));
  dbgFree_->SetFooterText(2, 0, fixed(footer_.free2));
  dbgFree_->SetFooterText(0, 1, "Разом за навчальним планом");
  dbgFree_->SetFooterText(1, 1, fixed(footer_.need1 + footer_.free1));
  dbgFree_->SetFooterText(2, 1, fixed(footer_.need2 + footer_.free2));
}

// ---- editing -------------------------------------------------------------------------------------

bool TfrmStudyPlanEditor::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if ((enter || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
    grid->PostEdit();
    if (enter) return true;
  }
  return TfrmTemplGNTavn::dbgMainKeyDown(grid, key);
}

void TfrmStudyPlanEditor::disciplineChosen(const QString& name, bool& handled) {
  handled = true;
  ora::TField* discipline = odsFreeSubj_->FieldByName(kDisciplineId);
  if (!discipline->IsNull()) {
    const int marks = OraQueryGetValue(kMarkSQL, {"IS_MARK"}, dmMain->ossnMain,
                                       {studyPlanId_, int(discipline->AsInteger())},
                                       {"id_study_plan", "id_discipline"})
                          .toInt();
    if (marks > 0) {
      klarn::MessageDlg(QString("Зміна дисципліни недопустима - є оцінки по дисципліні \r\n "
                                "\"%1\" цього навчального плану")
                            .arg(odsFreeSubj_->FieldByName(kName)->AsString()),
                        klarn::mtError, {klarn::mbOK});
      return;
    }
  }
  QString id;
  if (!lists_ || !lists_->IdByName(name, false, id)) return;
  if (odsFreeSubj_->state() == ora::TOracleDataSet::dsBrowse) odsFreeSubj_->Edit();
  discipline->SetValue(id.toInt());
  odsFreeSubj_->FieldByName("SDISCIPLINE_ID")->SetValue(id);
  odsFreeSubj_->FieldByName(kName)->SetValue(name);
}

void TfrmStudyPlanEditor::detailBeforePost(ora::TOracleDataSetEx* ds) {
  ds->FieldByName("STUDY_PLAN_ID")->SetValue(studyPlanId_);
  if (ds->FieldByName("STUDY_PLAN_DISCIPLINE_ID")->IsNull())
    ds->FieldByName("STUDY_PLAN_DISCIPLINE_ID")
        ->SetValue(tavn::GenerateRecordKey(kRecordKeyLength));
  for (const ora::TField* field : ds->Fields()) {
    if (!field->Required || !field->IsNull()) continue;
    if (std::exchange(reportMissingField_, false))
      klarn::MessageDlg(QString("Поле \"%1\" не заповнене").arg(field->displayName()),
                        klarn::mtError, {klarn::mbOK});
    throw ora::EAbort();
  }
}

void TfrmStudyPlanEditor::odsStudyPlanBeforePost() {
  CheckRequiredFields(odsStudyPlan_);
  if (!isNew_) return;
  const prefs::TPreference* preference = GetPreference();
  odsCheckData_->Close();
  odsCheckData_->SQL = QStringList{kNameCheckSQL};
  odsCheckData_->DeleteVariables();
  odsCheckData_->DeclareVariable("ID_STUDY_YEAR", ora::VarType::Integer);
  odsCheckData_->DeclareVariable("NAME_STUDY_PLAN", ora::VarType::String);
  odsCheckData_->DeclareVariable("ID_SCHOOL", ora::VarType::Integer);
  odsCheckData_->SetVariable("ID_STUDY_YEAR",
                             int(odsStudyPlan_->FieldByName("STUDY_YEAR_ID")->AsInteger()));
  odsCheckData_->SetVariable("NAME_STUDY_PLAN",
                             odsStudyPlan_->FieldByName("STUDY_PLAN_NAME")->AsString().trimmed());
  odsCheckData_->SetVariable("ID_SCHOOL",
                             preference ? preference->GetIntParamByNam("SCHOOL_ID") : -1);
  odsCheckData_->Open();
  if (odsCheckData_->IsEmpty()) return;
  klarn::MessageDlg(odsCheckData_->Fields().first()->AsString() +
                        " вже існує.\n\rЗмініть назву або рік плану",
                    klarn::mtError, {klarn::mbOK});
  throw ora::EAbort();
}

bool TfrmStudyPlanEditor::freeGridActive() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == dbgFree_ || dbgFree_->isAncestorOf(focused));
}

void TfrmStudyPlanEditor::biAddProfDiscClick() {
  if (!biAddProfDisc_->isEnabled()) return;
  dbgFree_->setFocus();
  if (!dbgFree_->PostEdit()) return;
  odsFreeSubj_->Insert();
}

void TfrmStudyPlanEditor::biDelDiscplClick() {
  if (ViewOnly() || !dbgFree_->isEnabled() || !freeGridActive() || !odsFreeSubj_->Active() ||
      odsFreeSubj_->IsEmpty())
    return;
  if (klarn::ConfirmDeleteDlg("профільну дисципліну") != klarn::mrYes) return;
  grids::RunShowingErrors(dbgFree_, [this] { odsFreeSubj_->Delete(); });
}

void TfrmStudyPlanEditor::odsFreeSubjBeforeDelete() {
  odsCheckData_->Close();
  odsCheckData_->SQL = QStringList{kDeleteCheckSQL};
  odsCheckData_->DeleteVariables();
  odsCheckData_->DeclareVariable("ID_STUDY_PLAN_DISC", ora::VarType::String);
  odsCheckData_->SetVariable("ID_STUDY_PLAN_DISC",
                             odsFreeSubj_->FieldByName("STUDY_PLAN_DISCIPLINE_ID")->AsString());
  odsCheckData_->Open();
  if (!odsCheckData_->IsEmpty()) {
    klarn::MessageDlg(odsCheckData_->FieldByName("STEXT")->AsString(), klarn::mtError,
                      {klarn::mbOK});
    throw ora::EAbort();
  }
  const QVariant discipline = odsFreeSubj_->FieldByName(kDisciplineId)->Value();
  if (discipline.isNull()) return;
  const int inSchedule = OraQueryGetValue(kScheduleSQL, {"IN_SCHEDULE"}, dmMain->ossnMain,
                                          {studyPlanId_, discipline.toInt()},
                                          {"id_stady_plan", "id_discipline"})
                             .toInt();
  if (inSchedule > 0 &&
      klarn::MessageDlg(QString("Дисципліна '%1' входить до розкладу уроків. Продовжити "
                                "видалення?")
                            .arg(odsFreeSubj_->FieldByName(kName)->AsString()),
                        klarn::mtConfirmation, {klarn::mbNo, klarn::mbOK}) != klarn::mrOk)
    throw ora::EAbort();
}

void TfrmStudyPlanEditor::biTPClick() {
  StudyPlanTypExecute(typicalPlanId_, {lblTypical_->text(), QString()}, windowIcon(), true);
}

// ---- saving -----------------------------------------------------------------------------------

bool TfrmStudyPlanEditor::askToSave(const QString& question) {
  return klarn::MessageDlg(question, klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) ==
         klarn::mrYes;
}

bool TfrmStudyPlanEditor::isSaveChanges() {
  if (!odsStudyPlan_->Active()) return false;
  // The control with the focus gives up what it holds.
  QPointer<QWidget> focused = QApplication::focusWidget();
  for (grids::TDBGridComboEh* grid : {dbgMain(), dbgFree_})
    if (focused && focused != grid && grid->isAncestorOf(focused)) grid->setFocus();
  if (focused == dbeName_ || focused == dbcbYear_) dbgMain()->setFocus();

  const QList<ora::TOracleDataSetEx*> details{odsNeedSubj_, odsFreeSubj_};
  QList<ora::TOracleDataSet::Bookmark> rows;
  for (ora::TOracleDataSetEx* ds : details) {
    rows << (ds->Active() ? ds->GetBookmark() : 0);
    ds->DisableControls();
  }
  const auto finish = [&] {
    for (int i = 0; i < details.size(); ++i) {
      if (details[i]->Active() && details[i]->BookmarkValid(rows[i]))
        details[i]->GotoBookmark(rows[i]);
      details[i]->EnableControls();
    }
    if (focused) focused->setFocus();
    RefreshItemsState();
  };
  reportMissingField_ = true;
  const QList<ora::TOracleDataSet*> all{odsStudyPlan_, odsNeedSubj_, odsFreeSubj_};
  try {
    for (ora::TOracleDataSet* ds : all) {
      if (ds->state() != ora::TOracleDataSet::dsEdit &&
          ds->state() != ora::TOracleDataSet::dsInsert)
        continue;
      if (ds->Modified())
        ds->Post();
      else
        ds->Cancel();
    }
  } catch (const ora::EAbort&) {
    // The post said what stopped it.
    reportMissingField_ = false;
    finish();
    return false;
  }
  reportMissingField_ = false;
  if (!odsStudyPlan_->IsEmpty()) {
    for (const ora::TField* field : odsStudyPlan_->Fields()) {
      if (!field->Required || !field->IsNull()) continue;
      klarn::MessageDlg(QString("Необхідно заповнити поле \"%1\" !").arg(field->displayName()),
                        klarn::mtError, {klarn::mbOK});
      QWidget* control = field->FieldName == "STUDY_YEAR_ID" ? static_cast<QWidget*>(dbcbYear_)
                         : field->FieldName == "PARALLEL_ID"
                             ? static_cast<QWidget*>(dbcbParallel_)
                             : static_cast<QWidget*>(dbeName_);
      finish();
      FocusControlOnPage(control);
      return false;
    }
  }

  ora::TOracleSession* session = odsStudyPlan_->Session;
  savedIds_.clear();
  bool saved = false;
  // A refused question or a failure: nothing stays; the changes wait in the window.
  const auto undo = [&] {
    SetDataSetsModified(all, true);
    if (session->InTransaction()) session->Rollback();
    savedIds_.clear();
  };
  try {
    if (!planVersion_.isEmpty()) {
      ora::TOracleQuery check(session);
      check.SQL = QStringList{kBeginSave};
      check.DeclareVariable("study_plan_id", ora::VarType::String);
      check.DeclareVariable("row_version", ora::VarType::String);
      check.SetVariable("study_plan_id", studyPlanId_);
      check.SetVariable("row_version", planVersion_);
      check.Execute();
    }
    ApplyDataSetUpdates(all, false, false);
    SetDataSetsModified({odsNeedSubj_, odsFreeSubj_}, false);
    bool accepted = true;
    const double variative = footer_.free1 + footer_.free2;
    const double limit = VariativeLimit();
    if (variative > 2 * limit)
      accepted = askToSave("Середнє сумарне навантаження для варіативної\n\rчастини " +
                           general(variative / 2) +
                           " більше за дозволену верхню межу для додаткових занять " +
                           general(limit) + "\n\r" + " Зберегти?");
    if (accepted) {
      const double load = lbGDNU_->text().toDouble();
      if (footer_.need1 + footer_.free1 > load || footer_.need2 + footer_.free2 > load)
        accepted = askToSave("Встановлюване навантаження більше за гранично допустиме. "
                             "\n\rЗберегти?");
    }
    if (accepted && !savedIds_.isEmpty()) {
      oqryCheckBounds_->SetVariable("STUDY_PLAN_ID", studyPlanId_);
      oqryCheckBounds_->SetVariable("STUDY_PLAN_DISCIPLINE_ID", savedIds_.join(','));
      oqryCheckBounds_->SetVariable("ERROR_MSG", QVariant());
      oqryCheckBounds_->Execute();
      const QString message = oqryCheckBounds_->GetVariable("ERROR_MSG").toString();
      if (!message.isEmpty()) accepted = askToSave(message + "Зберегти?");
    }
    if (accepted) {
      session->Commit();
      planVersion_ = OraQueryGetValue(kPlanVersionSQL, {"ROW_VERSION"}, session, {studyPlanId_},
                                      {"study_plan_id"})
                         .toString();
      SetDataSetsModified(all, false);
      const QVariant discipline = !odsFreeSubj_->IsEmpty()
                                      ? odsFreeSubj_->FieldByName(kDisciplineId)->Value()
                                      : QVariant();
      odsFreeSubj_->Close();
      odsFreeSubj_->Open();
      if (!discipline.isNull()) odsFreeSubj_->Locate(kDisciplineId, {discipline});
      rows[1] = odsFreeSubj_->GetBookmark();
      parallelLocked_ = true;
      SetReadOnly({dbcbParallel_}, true);
      isNew_ = false;
      savedIds_.clear();
      saved = true;
    } else {
      undo();
    }
  } catch (const ora::EOracleError& e) {
    undo();
    if (!ShowSuspectedError(e, {"CH_STDPLNDSC_NOTZERO", "CH_IS_NEED_DISCIPLINE",
                                "cnstErrOtherParallel", "AK_STUDY_PLAN"}) &&
        !HandleCommonExceptions(this, e)) {
      finish();
      throw;
    }
    if (session->InTransaction()) session->Rollback();
  } catch (...) {
    undo();
    finish();
    throw;
  }
  showTypicalPlan(chosenParallel());
  refreshLists();
  RefreshSums();
  finish();
  return saved;
}

void TfrmStudyPlanEditor::RefreshItemsState() {
  if (!biSaveData_) return;
  const bool editable = !ViewOnly();
  const bool freeEnabled = dbgFree_->isEnabled();
  biAddProfDisc_->setEnabled(freeEnabled && editable && lists_ &&
                             lists_->FreeList().Count() > 0);
  biDelDiscpl_->setEnabled(freeEnabled && editable && freeGridActive() &&
                           odsFreeSubj_->Active() && !odsFreeSubj_->IsEmpty());
  // A value typed into the plan or a row counts before it is posted. A new plan's own values
  // are set by the window (its key, its typical plan): it has something to save once its
  // parallel has filled its subjects.
  const bool planChanged = odsStudyPlan_->state() == ora::TOracleDataSet::dsInsert
                               ? odsStudyPlan_->IsModified()
                               : HasUnsavedChanges(odsStudyPlan_);
  biSaveData_->setEnabled(editable && (planChanged ||
                                       HasUnsavedChanges(odsNeedSubj_) ||
                                       HasUnsavedChanges(odsFreeSubj_)));
}

bool TfrmStudyPlanEditor::CloseQueryCancel() { return false; }

bool TfrmStudyPlanEditor::IsShowConfirmSaveDlg() {
  return TfrmTemplGNTavn::IsShowConfirmSaveDlg() ||
         (ConfirmSave && biSaveData_->isEnabled());
}

// ---- opener -----------------------------------------------------------------------------------

TfrmStudyPlanEditor* StudyPlanEditorExecute(const QString& studyPlanId,
                                            const QString& typicalPlanId, bool isNew,
                                            const QIcon& icon) {
  if (!studyPlanId.isEmpty() && ShowOpenedForm(studyPlanId)) return nullptr;
  std::unique_ptr<TfrmStudyPlanEditor> form(forms::CreateForm<TfrmStudyPlanEditor>());
  form->Prepare(studyPlanId, typicalPlanId, isNew);
  form->InstanceKey = form->StudyPlanId();
  if (!icon.isNull()) form->setWindowIcon(icon);
  TfrmStudyPlanEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  if (isNew)
    klarn::MessageDlg("Щоб почати роботу з планом,\r\nвиберіть зі списку паралель",
                      klarn::mtInformation, {klarn::mbOK});
  return shown;
}

} // namespace school
