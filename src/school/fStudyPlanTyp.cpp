#include "fStudyPlanTyp.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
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
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace school {

namespace {

const QString kName = QStringLiteral("DISCIPLINE_NAME");
const QString kDisciplineId = QStringLiteral("DISCIPLINE_ID");
const QString kOldDisciplineId = QStringLiteral("OLD_DISCIPLINE_ID");
// Physical education: its row comes last and is left out of the first total.
constexpr int kPhysicalEducation = 12;
// The order of the title row of the pupils' maximum load in the lower grid.
constexpr double kMaxLoadOrd = -1;
constexpr double kUpperLimit = 48;
constexpr double kLowerLimit = 20;

const char kHeaderSQL[] =
    "select spt.rowid, spt.study_plan_typical_name, dsy.study_year_id, dsy.study_year_name, "
    "spt.study_plan_typical_id, '1' as res, spt.xmin::text row_version "
    "from STUDY_PLAN_TYPICAL spt, Dict_Study_Year dsy "
    "where spt.study_year_id = dsy.study_year_id "
    "and spt.study_plan_typical_id = :STUDY_PLAN_TYPICAL_ID";

// One row per discipline of the plan (physical education after the others), two columns per
// parallel: the sums of the lower and of the upper bounds of that parallel's row.
const char kDisciplinesSQL[] =
    "select a.* from ("
    "select case when sptd.discipline_id = 12 then -6.9 else -8 end as ord, "
    "sptd.discipline_id, dd.discipline_name, max(sptd.rowid)::text as rid, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 1) as class1l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 1) as class1u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 2) as class2l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 2) as class2u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 3) as class3l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 3) as class3u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 4) as class4l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 4) as class4u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 5) as class5l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 5) as class5u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 6) as class6l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 6) as class6u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 7) as class7l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 7) as class7u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 8) as class8l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 8) as class8u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 9) as class9l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 9) as class9u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 10) as class10l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 10) as class10u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 11) as class11l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 11) as class11u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 12) as class12l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 12) as class12u, "
    "sptd.discipline_id as old_discipline_id, "
    "string_agg(sptd.study_plan_typ_disc_id || ':' || sptd.xmin::text, ',' "
    "order by sptd.study_plan_typ_disc_id) as row_version "
    "from study_plan_typ_discipline sptd, dict_discipline dd "
    "where sptd.study_plan_typical_id = :TYPPLAN_ID and sptd.discipline_id > 0 "
    "and dd.discipline_id = sptd.discipline_id "
    "group by sptd.discipline_id, dd.discipline_name) a "
    "order by a.ord, a.discipline_name";

// The additional time (a row even when the plan has none of its hours) and the pupils'
// maximum load of parallels 1 to 12 in both columns of each parallel.
const char kAdditionalSQL[] =
    "select a.* from ("
    "select -3 as ord, dd.discipline_id, dd.discipline_name, p.rid, p.class1l, p.class1u, "
    "p.class2l, p.class2u, p.class3l, p.class3u, p.class4l, p.class4u, p.class5l, p.class5u, "
    "p.class6l, p.class6u, p.class7l, p.class7u, p.class8l, p.class8u, p.class9l, p.class9u, "
    "p.class10l, p.class10u, p.class11l, p.class11u, p.class12l, p.class12u, "
    "dd.discipline_id as old_discipline_id, p.row_version "
    "from dict_discipline dd left join ("
    "select max(sptd.rowid)::text as rid, "
    "string_agg(sptd.study_plan_typ_disc_id || ':' || sptd.xmin::text, ',' "
    "order by sptd.study_plan_typ_disc_id) as row_version, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 1) as class1l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 1) as class1u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 2) as class2l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 2) as class2u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 3) as class3l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 3) as class3u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 4) as class4l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 4) as class4u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 5) as class5l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 5) as class5u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 6) as class6l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 6) as class6u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 7) as class7l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 7) as class7u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 8) as class8l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 8) as class8u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 9) as class9l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 9) as class9u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 10) as class10l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 10) as class10u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 11) as class11l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 11) as class11u, "
    "sum(sptd.lower_bound) filter (where sptd.parallel_id = 12) as class12l, "
    "sum(sptd.upper_bound) filter (where sptd.parallel_id = 12) as class12u "
    "from study_plan_typ_discipline sptd "
    "where sptd.study_plan_typical_id = :TYPPLAN_ID and sptd.discipline_id = -2) p on true "
    "where dd.discipline_id = -2 "
    "union all "
    "select -1, dd.discipline_id, dd.discipline_name, null, "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 1), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 1), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 2), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 2), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 3), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 3), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 4), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 4), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 5), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 5), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 6), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 6), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 7), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 7), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 8), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 8), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 9), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 9), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 10), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 10), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 11), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 11), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 12), "
    "max(dp.study_load_max_hour) filter (where dp.parallel_id = 12), "
    "dd.discipline_id, null::text "
    "from dict_discipline dd, dict_parallel dp "
    "where dd.discipline_id = -3 and dp.parallel_id between 1 and 12 "
    "group by dd.discipline_id, dd.discipline_name) a "
    "order by a.ord, a.discipline_name";

const char kUsedByPlansSQL[] =
    "select count(*) as plans from study_plan sp where study_plan_typical_id = :id";

const char kSptInsert[] =
    "begin pck_study_plan_typ_discipline.spt_insert(i_spt_id => :spt_id, "
    "i_year_id => :year_id, i_spt_name => :spt_name, o_row_version => :new_version); end;";
const char kSptUpdate[] =
    "begin pck_study_plan_typ_discipline.spt_update(i_spt_id => :spt_id, "
    "i_year_id => :year_id, i_spt_name => :spt_name, i_row_version => :row_version, "
    "o_row_version => :new_version); end;";
const char kSptDelete[] =
    "begin pck_study_plan_typ_discipline.spt_delete(i_spt_id => :spt_id, "
    "i_row_version => :row_version); end;";

const char kSptdInsert[] =
    "begin :res := pck_study_plan_typ_discipline.sptd_insert(i_spt_id => :spt_id, "
    "i_discipline_id => :discipline_id, i_lower_bounds => :lower_bounds, "
    "i_upper_bounds => :upper_bounds); end;";
const char kSptdUpdate[] =
    "begin pck_study_plan_typ_discipline.sptd_update_also_by_old(i_spt_id => :spt_id, "
    "i_discipline_id => :discipline_id, i_old_discipline_id => :old_discipline_id, "
    "i_lower_bounds => :lower_bounds, i_upper_bounds => :upper_bounds, "
    "i_row_version => :row_version); end;";
const char kSptdDelete[] =
    "begin pck_study_plan_typ_discipline.sptd_delete(i_spt_id => :spt_id, "
    "i_discipline_id => :discipline_id, i_row_version => :row_version); end;";

// Numbers as the footers show them: up to 15 significant digits, no trailing zeros, "."
QString general(double value) { return QString::number(value, 'g', 15); }

double footerNumber(const grids::TDBGridComboEh* grid, int column, int row) {
  return grid->FooterText(column, row).toDouble();
}

// A bound as the server's array reads it.
QString arrayItem(const QVariant& value) {
  return value.isNull() || !value.isValid() ? QStringLiteral("NULL")
                                            : QString::number(value.toDouble(), 'g', 15);
}

void addFields(ora::TOracleDataSet* ds, bool nameReadOnly) {
  ds->AddField("ORD", ora::FieldType::Float)->Visible = false;
  ds->AddField(kDisciplineId, ora::FieldType::Float)->DisplayLabel = "Код дисципліни";
  ora::TField* name = ds->AddField(kName, ora::FieldType::String, ora::FieldKind::Data, 210);
  name->DisplayLabel = "Назва дисципліни";
  name->Required = true;
  name->ReadOnly = nameReadOnly;
  for (const QString& field : TfrmStudyPlanTyp::HourFields()) {
    ora::TField* hours = ds->AddField(field, ora::FieldType::Float);
    hours->MinValue = 0;
    hours->MaxValue = 9999;
  }
  ds->AddField("RID", ora::FieldType::String, ora::FieldKind::Data, 18);
  ds->AddField(kOldDisciplineId, ora::FieldType::Float);
}

} // namespace

QStringList TfrmStudyPlanTyp::HourFields() {
  static const QStringList fields = [] {
    QStringList list;
    for (int n = 1; n <= 12; ++n)
      list << QString("CLASS%1L").arg(n) << QString("CLASS%1U").arg(n);
    return list;
  }();
  return fields;
}

TfrmStudyPlanTyp::TfrmStudyPlanTyp(QWidget* parent) : TfrmTemplGNTavn(parent) {
  setObjectName("frmStudyPlanTyp");
  setWindowTitle("Типовий навчальний план");
  SetBaseCaption("Типовий навчальний план");
  resize(1000, 560);
  buildControls();
}

TfrmStudyPlanTyp::~TfrmStudyPlanTyp() = default;

void TfrmStudyPlanTyp::buildControls() {
  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* headerLayout = new QHBoxLayout(header);
  headerLayout->setContentsMargins(4, 4, 4, 4);
  dbeName_ = new QLineEdit(header);
  dbeName_->setObjectName("dbeStudyPlanTyp_Nm");
  dbcbYear_ = new QComboBox(header);
  dbcbYear_->setObjectName("dbcbStudyPlanTyp_Year");
  dbcbYear_->setMinimumWidth(110);
  headerLayout->addWidget(new QLabel("Назва типового плану*", header));
  headerLayout->addWidget(dbeName_, 1);
  headerLayout->addSpacing(12);
  headerLayout->addWidget(new QLabel("Навчальний рік*", header));
  headerLayout->addWidget(dbcbYear_);
  GridAreaLayout()->insertWidget(0, header);

  odsHeader_ = new ora::TOracleDataSetEx(this);
  odsHeader_->setObjectName("odsStudyPlanTypHeader");
  odsHeader_->CachedUpdates = true;
  odsHeader_->SQL = QStringList{kHeaderSQL};
  odsHeader_->DeclareVariable("STUDY_PLAN_TYPICAL_ID", ora::VarType::String);
  {
    ora::TField* f = odsHeader_->AddField("STUDY_PLAN_TYPICAL_NAME", ora::FieldType::String,
                                          ora::FieldKind::Data, 200);
    f->DisplayLabel = "Назва типового плану";
    f->Required = true;
    f = odsHeader_->AddField("STUDY_YEAR_ID", ora::FieldType::Float);
    f->DisplayLabel = "Навчальний рік";
    f->Required = true;
    f = odsHeader_->AddField("STUDY_YEAR_NAME", ora::FieldType::String, ora::FieldKind::Data, 9);
    f->DisplayLabel = "Назва навчального року";
    f->Required = true;
    f = odsHeader_->AddField("STUDY_PLAN_TYPICAL_ID", ora::FieldType::String,
                             ora::FieldKind::Data, 12);
    f->Required = true;
  }
  odsHeader_->BeforeInsert = [this](ora::TOracleDataSet*) {
    if (id_.trimmed().isEmpty()) id_ = tavn::GenerateRecordKey(kRecordKeyLength);
  };
  odsHeader_->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied,
                                     QString&) {
    applyHeader(action);
    applied = true;
  };
  controls::BindLineEdit(dbeName_, odsHeader_, "STUDY_PLAN_TYPICAL_NAME");
  controls::BindComboBox(dbcbYear_, odsHeader_, "STUDY_YEAR_ID");
  connect(dbeName_, &QLineEdit::textEdited, this, [this](const QString& text) {
    nameText_ = text;
    updateCaption();
  });
  connect(dbcbYear_, &QComboBox::activated, this, [this] { yearChosen(); });

  auto detail = [this](const char* name, bool nameReadOnly) {
    auto* ds = new ora::TOracleDataSetEx(this);
    ds->setObjectName(QString::fromLatin1(name));
    ds->CachedUpdates = true;
    ds->DeclareVariable("TYPPLAN_ID", ora::VarType::String);
    addFields(ds, nameReadOnly);
    ds->OnApplyRecord = [this, ds](ora::TOracleDataSet*, QChar action, bool& applied, QString&) {
      applyDisciplineRow(ds, action);
      applied = true;
    };
    connect(ds, &ora::TOracleDataSetEx::IsModifiedChange, this, [this] { RefreshItemsState(); });
    return ds;
  };
  odsMain_ = detail("odsMain", false);
  odsMain_->SQL = QStringList{kDisciplinesSQL};
  odsMain_->BeforePost = [this](ora::TOracleDataSet*) { odsMainBeforePost(); };
  odsMain_->AfterPost = [this](ora::TOracleDataSet*) { refreshLists(); };
  odsMain_->AfterDelete = [this](ora::TOracleDataSet*) {
    refreshLists();
    RefreshTotals();
  };
  odsAdditional_ = detail("odsAdditional", true);
  odsAdditional_->SQL = QStringList{kAdditionalSQL};
  odsAdditional_->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  odsAdditional_->AfterScroll = [this](ora::TOracleDataSet*) { additionalScrolled(); };
  odsAdditional_->AfterOpen = [this](ora::TOracleDataSet*) { additionalScrolled(); };
  odsAdditional_->AfterDelete = [this](ora::TOracleDataSet*) { RefreshTotals(false); };
  connect(odsHeader_, &ora::TOracleDataSetEx::IsModifiedChange, this,
          [this] { RefreshItemsState(); });
  for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsHeader_),
                                  static_cast<ora::TOracleDataSet*>(odsMain_),
                                  static_cast<ora::TOracleDataSet*>(odsAdditional_)})
  {
    connect(ds, &ora::TOracleDataSet::StateChanged, this, [this] { RefreshItemsState(); });
    connect(ds, &ora::TOracleDataSet::FieldChanged, this, [this] { RefreshItemsState(); });
  }

  oqryApplyUpdates_ = new ora::TOracleQuery(nullptr, this);
  oqryApplyUpdates_->setObjectName("oqryApplyUpdates");

  dbgMain()->SetDataSet(odsMain_);
  dbgAdditional_ = new grids::TDBGridComboEh(this);
  dbgAdditional_->setObjectName("dbgDiscpAdditional");
  dbgAdditional_->SetDataSet(odsAdditional_);
  dbgAdditional_->AllowInsert = false;
  dbgAdditional_->AllowAppend = false;
  BindGridKeyboard(dbgAdditional_);
  // The grids one over the other, the splitter between them.
  auto* splitter = new QSplitter(Qt::Vertical, pnlGrid());
  splitter->setObjectName("splGrids");
  QLayout* gridLayout = pnlGrid()->layout();
  gridLayout->removeWidget(dbgMain());
  splitter->addWidget(dbgMain());
  splitter->addWidget(dbgAdditional_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  splitter->setChildrenCollapsible(false);
  gridLayout->addWidget(splitter);
  prepareColumns();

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
  for (forms::TTBItem* item : {biSaveData_, biAddProfDisc_, biDelDiscpl_}) {
    bicContainer_->Add(item);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    item->setEnabled(false);
    addAction(item);
  }
  connect(biSaveData_, &QAction::triggered, this, [this] { isSaveChanges(); });
  connect(biAddProfDisc_, &QAction::triggered, this, [this] { biAddProfDiscClick(); });
  connect(biDelDiscpl_, &QAction::triggered, this, [this] { biDelDiscplClick(); });
  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, tbtContainer_);

  for (grids::TDBGridComboEh* grid : {dbgMain(), dbgAdditional_}) {
    grid->installEventFilter(this);
    connect(grid, &grids::TDBGridComboEh::DataSetChanged, this, [this] { RefreshItemsState(); });
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && (now == dbgMain() || now == dbgAdditional_ || dbgMain()->isAncestorOf(now) ||
                dbgAdditional_->isAncestorOf(now)))
      RefreshItemsState();
  });
}

void TfrmStudyPlanTyp::prepareColumns() {
  // An hour column shows its bold total whole ("31,5"), and the window every column.
  QFont bold = dbgMain()->font();
  bold.setBold(true);
  const int hourWidth =
      qMax(34, QFontMetrics(bold).horizontalAdvance(QStringLiteral("888,5")) + 10);
  resize(qMax(width(), 220 + int(HourFields().size()) * hourWidth + 60), height());
  const auto columns = [hourWidth](bool upper) {
    QList<ora::GridColumn> list;
    grids::TColumn name(kName);
    name.Title("Дисципліни").Width(220);
    name.Footer(ora::FooterKind::StaticText, "Разом");
    name.FooterRow(1, ora::FooterKind::StaticText,
                   upper ? "Разом + фізкультура" : "Разом (без урахування поділу)");
    if (!upper) name.ReadOnly();
    list << name;
    const QStringList fields = HourFields();
    for (int i = 0; i < fields.size(); ++i) {
      grids::TColumn hours(fields[i]);
      hours.Title(QString("Кількість годин | %1 | %2").arg(i / 2 + 1).arg(i % 2 ? "в" : "н"))
          .Width(hourWidth)
          .TitleAlignment(Qt::AlignCenter)
          .Footer(ora::FooterKind::StaticText, "0")
          .FooterRow(1, ora::FooterKind::StaticText, "0");
      list << hours;
    }
    return list;
  };
  for (grids::TDBGridComboEh* grid : {dbgMain(), dbgAdditional_}) {
    const bool upper = grid == dbgMain();
    grid->SetColumns(columns(upper));
    grid->SetUseMultiTitle(true);
    grid->SetFooterRowCount(2);
    QFont bold = grid->font();
    bold.setBold(true);
    grid->SetFooterFont(bold);
    grid->CellHints = true;
    // The totals stand to the right, as numbers do.
    for (int column = 1; column < grid->ColumnCount(); ++column) {
      for (int row = 0; row < 2; ++row) {
        ora::GridFooter cell = grid->FooterCell(column, row);
        cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
        grid->SetFooterCell(column, row, cell);
      }
    }
    grid->OnUpdateData = [this](grids::TDBGridComboEh* g, int column, const QString& text,
                                QVariant& value, bool&) {
      if (column > 0) hoursEntered(g, column, text, value);
    };
  }
  // The discipline is chosen from the list only; hours are typed.
  dbgMain()->OnCanShowComboBox = [](const QString& field, const QVariant&, bool& accept) {
    accept = field.compare(kName, Qt::CaseInsensitive) == 0;
  };
  dbgMain()->OnKeyColumnFilter = [](int column, QChar, bool& accept) {
    if (column == 0) accept = false;
  };
  // The maximum load is painted read-only and bold.
  const grids::TDBGridComboEh::CellParamsHandler inherited = dbgAdditional_->OnGetCellParams;
  dbgAdditional_->OnGetCellParams = [this, inherited](grids::TDBGridComboEh* grid,
                                                      grids::TCellParams& params) {
    if (inherited) inherited(grid, params);
    const int ord = odsAdditional_->FieldByName("ORD")->Index();
    if (odsAdditional_->Active() && params.row >= 0 &&
        params.row < odsAdditional_->RecordCountRead() &&
        odsAdditional_->RecordValue(params.row, ord).toDouble() == kMaxLoadOrd) {
      params.background = GetReadOnlyColor();
      params.font.setBold(true);
    }
  };
}

// ---- opening --------------------------------------------------------------------------------

void TfrmStudyPlanTyp::FormCreate() {
  TfrmTemplGNTavn::FormCreate();
  if (dmMain) {
    for (ora::TOracleDataSet* ds : {static_cast<ora::TOracleDataSet*>(odsHeader_),
                                    static_cast<ora::TOracleDataSet*>(odsMain_),
                                    static_cast<ora::TOracleDataSet*>(odsAdditional_)})
      ds->Session = dmMain->ossnMain;
    oqryApplyUpdates_->Session = dmMain->ossnMain;
  }
  const prefs::TPreference* preference = GetPreference();
  if (shell::IsNotSchool() || !preference || !preference->IsAdministrator()) SetReadOnlyPlan();
  SetButtonsKind(11);
  if (bbtnCancel()) bbtnCancel()->setText("Закрити");
}

void TfrmStudyPlanTyp::SetReadOnlyPlan() {
  SetViewOnly(true);
  for (forms::TTBItem* item : {biSaveData_, biAddProfDisc_, biDelDiscpl_}) item->setVisible(false);
  SetReadOnly({dbeName_, dbcbYear_, dbgMain()}, true);
}

void TfrmStudyPlanTyp::OpenData(const QString& id, bool isNew) {
  id_ = id;
  for (ora::TOracleDataSetEx* ds : {odsMain_, odsAdditional_}) {
    ds->Close();
    ds->SetVariable("TYPPLAN_ID", id_);
    ds->Open();
  }
  lists_ = std::make_unique<TNoCrossStringLists>("DISCIPLINE", kName, kDisciplineId, odsMain_);
  odsHeader_->Close();
  odsHeader_->SetVariable("STUDY_PLAN_TYPICAL_ID", id_);
  odsHeader_->Open();
  if (isNew) {
    odsHeader_->Insert();
    odsHeader_->FieldByName("STUDY_PLAN_TYPICAL_ID")->SetValue(id_);
  } else if (odsHeader_->IsEmpty()) {
    // A stored plan that is gone: every change of it would be refused.
    throw ora::Exception("Типовий план не знайдено: його видалено іншим користувачем.");
  }
  refreshLists();
}

void TfrmStudyPlanTyp::SetCaptionTexts(const TCaptionTypicalPlan& caption) {
  nameText_ = caption.Name;
  yearText_ = caption.Year;
  updateCaption();
}

void TfrmStudyPlanTyp::updateCaption() {
  SetSubCaption(nameText_ + " (" + yearText_ + ")");
}

void TfrmStudyPlanTyp::fillYears() {
  controls::FillComboFromDictionary(dbcbYear_, "STUDY_YEAR");
  const QSignalBlocker block(dbcbYear_);
  // Shows the header's year again.
  const QVariant year = odsHeader_->Active() && !odsHeader_->IsEmpty()
                            ? odsHeader_->FieldByName("STUDY_YEAR_ID")->Value()
                            : QVariant();
  dbcbYear_->setCurrentIndex(
      year.isNull() ? -1 : dbcbYear_->findData(QString::number(year.toInt())));
}

void TfrmStudyPlanTyp::showEvent(QShowEvent* event) {
  tbtContainer_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplGNTavn::showEvent(event);
  if (shown_) return;
  shown_ = true;
  limits_.clear();
  for (const QString& field : HourFields()) limits_.append({0, field});
  fillYears();
  if (const prefs::TPreference* preference = GetPreference()) {
    if (auto* splitter = findChild<QSplitter*>("splGrids"))
      forms::SetSplitterColor(
          splitter, util::ColorToQColor(preference->GetIntParamByNam("CL_SPLITTER")));
  }
  // The lower grid shows its two rows and two footers under its titles.
  dbgAdditional_->setMinimumHeight(dbgAdditional_->horizontalHeader()->sizeHint().height() +
                                   5 * dbgAdditional_->RowHeight() +
                                   dbgAdditional_->horizontalScrollBar()->sizeHint().height());
  RefreshItemsState();
  refreshLists();
  RefreshTotals();
}

// ---- lists and totals ---------------------------------------------------------------------

void TfrmStudyPlanTyp::refreshLists() {
  if (!lists_ || !odsMain_->Active()) return;
  lists_->Refresh(odsMain_, kDisciplineId, false, kName);
  dbgMain()->Column(0).pickList = lists_->FreeList().Texts();
  dbgMain()->ColumnsChanged();
  RefreshItemsState();
}

TStudentsLimitLoad* TfrmStudyPlanTyp::limitOf(const QString& fieldName) {
  for (TStudentsLimitLoad& limit : limits_)
    if (limit.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return &limit;
  return nullptr;
}

void TfrmStudyPlanTyp::recolour(int column) {
  const TStudentsLimitLoad* limit = limitOf(dbgAdditional_->Column(column).fieldName);
  const bool over = limit && footerNumber(dbgAdditional_, column, 1) > limit->maxLoad;
  dbgAdditional_->SetFooterTextColor(column, 1, over ? QColor(Qt::blue) : QColor());
}

void TfrmStudyPlanTyp::RefreshTotals(bool upper) {
  const QStringList fields = HourFields();
  const int columns = int(fields.size());
  if (upper && odsMain_->Active()) {
    // Physical education is summed apart, wherever its row stands (a new row is last until
    // the plan is read again).
    QList<double> total(columns, 0), pe(columns, 0);
    const int discipline = odsMain_->FieldByName(kDisciplineId)->Index();
    for (int row = 0; row < odsMain_->RecordCountRead(); ++row) {
      const bool isPe = odsMain_->RecordValue(row, discipline).toInt() == kPhysicalEducation;
      for (int i = 0; i < columns; ++i) {
        const double value =
            odsMain_->RecordValue(row, odsMain_->FieldByName(fields[i])->Index()).toDouble();
        (isPe ? pe : total)[i] += value;
      }
    }
    for (int i = 0; i < columns; ++i) {
      dbgMain()->SetFooterText(i + 1, 0, general(total[i]));
      dbgMain()->SetFooterText(i + 1, 1, general(total[i] + pe[i]));
    }
  }
  if (!odsAdditional_->Active()) return;
  QList<double> additional(columns, 0);
  const int ord = odsAdditional_->FieldByName("ORD")->Index();
  for (int row = 0; row < odsAdditional_->RecordCountRead(); ++row) {
    const bool maxLoad = odsAdditional_->RecordValue(row, ord).toDouble() == kMaxLoadOrd;
    for (int i = 0; i < columns; ++i) {
      const QVariant value =
          odsAdditional_->RecordValue(row, odsAdditional_->FieldByName(fields[i])->Index());
      if (!maxLoad) {
        additional[i] += value.toDouble();
        dbgAdditional_->SetFooterText(i + 1, 0, general(additional[i]));
      } else {
        dbgAdditional_->SetFooterText(
            i + 1, 1, general(additional[i] + footerNumber(dbgMain(), i + 1, 1)));
        if (TStudentsLimitLoad* limit = limitOf(fields[i])) limit->maxLoad = value.toDouble();
        recolour(i + 1);
      }
    }
  }
}

// ---- hours -------------------------------------------------------------------------------------

void TfrmStudyPlanTyp::hoursEntered(grids::TDBGridComboEh* grid, int column, const QString& text,
                                    QVariant& value) {
  ora::TField* field = grid->ColumnField(column);
  if (!field) return;
  // Empty: no hours (null, counted as 0); what is no number, or is negative, is 0.
  double hours = 0;
  if (text.trimmed().isEmpty()) {
    value = QVariant();
  } else {
    bool ok = false;
    hours = text.trimmed().toDouble(&ok);
    if (!ok || hours < 0) hours = 0;
    hours = qMin(hours, grid == dbgMain() ? kUpperLimit : kLowerLimit);
    value = hours;
  }
  const double difference = hours - field->Value().toDouble();
  if (const TStudentsLimitLoad* limit = limitOf(field->FieldName);
      limit && footerNumber(dbgAdditional_, column, 1) + difference > limit->maxLoad)
    klarn::MessageDlg("Встановлюване навантаження для заняття\n\rбільше гранично допустимого",
                      klarn::mtInformation, {klarn::mbOK});
  if (grid == dbgMain()) {
    const bool pe =
        odsMain_->FieldByName(kDisciplineId)->AsInteger() == kPhysicalEducation;
    if (!pe) grid->SetFooterText(column, 0, general(footerNumber(grid, column, 0) + difference));
    grid->SetFooterText(column, 1, general(footerNumber(grid, column, 1) + difference));
  } else {
    grid->SetFooterText(column, 0, general(footerNumber(grid, column, 0) + difference));
  }
  dbgAdditional_->SetFooterText(column, 1,
                                general(footerNumber(dbgAdditional_, column, 1) + difference));
  recolour(column);
}

// ---- discipline rows ------------------------------------------------------------------------

void TfrmStudyPlanTyp::odsMainBeforePost() {
  const QString name = odsMain_->FieldByName(kName)->AsString();
  QString id = QStringLiteral("-1");
  if (lists_ && !lists_->IdByName(name, false, id)) lists_->IdByName(name, true, id);
  odsMain_->FieldByName(kDisciplineId)->SetValue(id.toInt());
  CheckRequiredFields(odsMain_);
}

bool TfrmStudyPlanTyp::upperGridActive() const {
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == dbgMain() || dbgMain()->isAncestorOf(focused));
}

void TfrmStudyPlanTyp::biAddProfDiscClick() {
  if (!biAddProfDisc_->isEnabled()) return;
  dbgMain()->setFocus();
  if (!dbgMain()->PostEdit()) return;
  odsMain_->Insert();
}

void TfrmStudyPlanTyp::biDelDiscplClick() {
  if (ViewOnly() || !upperGridActive() || !odsMain_->Active() || odsMain_->IsEmpty()) return;
  const QString name = odsMain_->FieldByName(kName)->AsString();
  if (klarn::ConfirmDeleteDlg("дисципліну " + name) != klarn::mrYes) return;
  odsMain_->Delete();
}

bool TfrmStudyPlanTyp::HandleShortCut(const QKeyEvent& key) {
  if (key.key() != Qt::Key_Delete) return false;
  QWidget* focused = QApplication::focusWidget();
  if (!focused || focused == dbgMain() || !dbgMain()->isAncestorOf(focused) ||
      !focused->isVisible())
    return false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, key.modifiers());
  QApplication::sendEvent(focused, &press);
  return true;
}

bool TfrmStudyPlanTyp::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  // In the lower grid Enter takes the row's values.
  if (grid == dbgAdditional_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
      key->modifiers() == Qt::NoModifier) {
    grid->PostEdit();
    return true;
  }
  return TfrmTemplGNTavn::dbgMainKeyDown(grid, key);
}

void TfrmStudyPlanTyp::additionalScrolled() {
  if (!odsAdditional_->Active() || odsAdditional_->IsEmpty()) return;
  const bool maxLoad = odsAdditional_->FieldByName("ORD")->AsFloat() == kMaxLoadOrd;
  dbgAdditional_->SetEditing(!maxLoad && !ViewOnly());
}

// ---- header --------------------------------------------------------------------------------

void TfrmStudyPlanTyp::yearChosen() {
  yearText_ = dbcbYear_->currentText();
  if (!yearText_.isEmpty() && odsHeader_->Active()) {
    bool ok = false;
    const int year = yearText_.left(4).toInt(&ok);
    if (ok) odsHeader_->FieldByName("STUDY_YEAR_ID")->SetValue(year);
  }
  updateCaption();
}

// ---- saving -----------------------------------------------------------------------------------

// The version the record was read with goes back to the server, which refuses the write
// when another user changed the rows since (docs/concurrent-edits.md).
void TfrmStudyPlanTyp::rowVersion(ora::TOracleDataSet* ds) {
  oqryApplyUpdates_->DeclareVariable("row_version", ora::VarType::String);
  oqryApplyUpdates_->SetVariable("row_version", ds->FieldByName("ROW_VERSION")->OldValue());
}

void TfrmStudyPlanTyp::applyHeader(QChar action) {
  oqryApplyUpdates_->DeleteVariables();
  oqryApplyUpdates_->SQL =
      QStringList{action == 'I' ? kSptInsert : action == 'U' ? kSptUpdate : kSptDelete};
  oqryApplyUpdates_->DeclareVariable("spt_id", ora::VarType::String);
  oqryApplyUpdates_->SetVariable("spt_id", id_);
  if (action != 'D') {
    oqryApplyUpdates_->DeclareVariable("year_id", ora::VarType::Integer);
    oqryApplyUpdates_->DeclareVariable("spt_name", ora::VarType::String);
    oqryApplyUpdates_->SetVariable("year_id",
                                   int(odsHeader_->FieldByName("STUDY_YEAR_ID")->AsInteger()));
    oqryApplyUpdates_->SetVariable("spt_name",
                                   odsHeader_->FieldByName("STUDY_PLAN_TYPICAL_NAME")->Value());
  }
  if (action == 'U' || action == 'D') {
    // The plan's own save gave it a new version, which the next save sends.
    rowVersion(odsHeader_);
    if (!headerVersion_.isEmpty()) oqryApplyUpdates_->SetVariable("row_version", headerVersion_);
  }
  if (action != 'D') oqryApplyUpdates_->DeclareVariable("new_version", ora::VarType::String);
  oqryApplyUpdates_->Execute();
  if (action != 'D')
    savedHeaderVersion_ = oqryApplyUpdates_->GetVariable("new_version").toString();
}

// A row of either grid: the discipline with the bounds of parallels 1 to 12 as two arrays. A
// deleted or changed row is found by the discipline it was read with.
void TfrmStudyPlanTyp::applyDisciplineRow(ora::TOracleDataSetEx* ds, QChar action) {
  QStringList lower, upper;
  for (int n = 1; n <= 12; ++n) {
    lower << arrayItem(ds->FieldByName(QString("CLASS%1L").arg(n))->Value());
    upper << arrayItem(ds->FieldByName(QString("CLASS%1U").arg(n))->Value());
  }
  const QVariant discipline = ds->FieldByName(kDisciplineId)->Value();
  QVariant old = ds->FieldByName(kOldDisciplineId)->Value();
  if (old.isNull()) old = discipline;
  oqryApplyUpdates_->DeleteVariables();
  oqryApplyUpdates_->SQL =
      QStringList{action == 'I' ? kSptdInsert : action == 'U' ? kSptdUpdate : kSptdDelete};
  oqryApplyUpdates_->DeclareVariable("spt_id", ora::VarType::String);
  oqryApplyUpdates_->DeclareVariable("discipline_id", ora::VarType::Integer);
  oqryApplyUpdates_->SetVariable("spt_id", id_);
  oqryApplyUpdates_->SetVariable("discipline_id",
                                 action == 'D' ? old.toInt() : discipline.toInt());
  if (action != 'D') {
    oqryApplyUpdates_->DeclareVariable("lower_bounds", ora::VarType::String);
    oqryApplyUpdates_->DeclareVariable("upper_bounds", ora::VarType::String);
    oqryApplyUpdates_->SetVariable("lower_bounds", "{" + lower.join(',') + "}");
    oqryApplyUpdates_->SetVariable("upper_bounds", "{" + upper.join(',') + "}");
  }
  if (action == 'I') oqryApplyUpdates_->DeclareVariable("res", ora::VarType::Integer);
  if (action == 'U') {
    oqryApplyUpdates_->DeclareVariable("old_discipline_id", ora::VarType::Integer);
    oqryApplyUpdates_->SetVariable("old_discipline_id", old.toInt());
  }
  if (action != 'I') rowVersion(ds);
  oqryApplyUpdates_->Execute();
  RefreshItemsState();
}

bool TfrmStudyPlanTyp::isSaveChanges() {
  if (!odsHeader_->Active()) return false;
  if (!odsHeader_->IsEmpty() && odsHeader_->FieldByName("STUDY_YEAR_NAME")->IsNull() &&
      !yearText_.isEmpty())
    odsHeader_->FieldByName("STUDY_YEAR_NAME")->SetValue(yearText_);
  // The control with the focus gives up what it holds.
  QPointer<QWidget> focused = QApplication::focusWidget();
  for (grids::TDBGridComboEh* grid : {dbgMain(), dbgAdditional_})
    if (focused && focused != grid && grid->isAncestorOf(focused)) {
      grid->setFocus();
      focused = grid;
    }

  QList<ora::TOracleDataSet*> all{odsHeader_, odsMain_, odsAdditional_};
  QList<ora::TOracleDataSet::Bookmark> rows;
  for (ora::TOracleDataSet* ds : all) {
    rows << (ds->Active() ? ds->GetBookmark() : 0);
    ds->DisableControls();
  }
  bool saved = false;
  bool reopen = false;
  const auto restore = [&] {
    for (int i = 0; i < all.size(); ++i) {
      if (all[i]->Active() && all[i]->BookmarkValid(rows[i])) all[i]->GotoBookmark(rows[i]);
      all[i]->EnableControls();
    }
  };
  try {
    CheckRequiredFields(odsHeader_);
    for (ora::TOracleDataSet* ds : all)
      if (ds->state() == ora::TOracleDataSet::dsEdit ||
          ds->state() == ora::TOracleDataSet::dsInsert)
        ds->Post();
    ora::TOracleSession* session = odsHeader_->Session;
    try {
      savedHeaderVersion_.clear();
      ApplyDataSetUpdates(all, false, false);
      session->Commit();
      if (!savedHeaderVersion_.isEmpty()) headerVersion_ = savedHeaderVersion_;
      SetDataSetsModified(all, false);
      saved = true;
      reopen = true;
    } catch (const ora::EAbort&) {
      throw;
    } catch (const ora::EOracleError& e) {
      if (session->InTransaction()) session->Rollback();
      if (!ShowSuspectedError(e, {"cnstErrBoundZero", "cnstErrorExternDepartment"})) {
        if (!ShowSuspectedError(e, {"CH_TNP_LOWER_LESS_UPPPER", "CH_ST_PL_IS_NEED_DISCIPLINE",
                                    "CH_TNP_LOWER_BOUND_POSITIVE", "CH_TNP_LOW_STEP_05",
                                    "CH_TNP_UPPER_BOUND_POSITIVE", "CH_TNP_UP_STEP_05",
                                    "CH_TNP_UPPER_BOUND_NOTZERO", "CH_TNP_LOWER_BOUND_NOTZERO",
                                    "cnstErrEmptyMark", "AK_STUDY_PLAN_TYPE_YR_NAME"}))
          if (!HandleCommonExceptions(this, e)) throw;
        // The message is read on the session too: nothing of the save may stay open.
        if (session->InTransaction()) session->Rollback();
        restore();
        FocusControlOnPage(dbeName_);
        RefreshItemsState();
        return false;
      }
    } catch (...) {
      if (session->InTransaction()) session->Rollback();
      throw;
    }
  } catch (const ora::EAbort&) {
    // A field the user must fill was named to him.
  } catch (...) {
    restore();
    RefreshItemsState();
    throw;
  }
  restore();
  if (reopen) {
    // The rows as stored: each row now knows the discipline it was saved with.
    for (ora::TOracleDataSetEx* ds : {odsMain_, odsAdditional_}) {
      const QVariant discipline = ds->Active() && !ds->IsEmpty()
                                      ? ds->FieldByName(kDisciplineId)->Value()
                                      : QVariant();
      ds->Close();
      ds->Open();
      if (!discipline.isNull()) ds->Locate(kDisciplineId, {discipline});
    }
    refreshLists();
    RefreshTotals();
  }
  if (focused) focused->setFocus();
  RefreshItemsState();
  return saved;
}

void TfrmStudyPlanTyp::RefreshItemsState() {
  if (!biSaveData_) return;
  const bool editable = !ViewOnly();
  // A value typed into the header or a row counts before it is posted; a new plan is to be
  // saved as it stands.
  biSaveData_->setEnabled(editable && (HasUnsavedChanges(odsHeader_) ||
                                       HasUnsavedChanges(odsMain_) ||
                                       HasUnsavedChanges(odsAdditional_) ||
                                       odsHeader_->state() == ora::TOracleDataSet::dsInsert));
  const bool upperActive = dbgMain()->isEnabled() && upperGridActive();
  biAddProfDisc_->setEnabled(upperActive && editable && lists_ &&
                             lists_->FreeList().Count() > 0);
  biDelDiscpl_->setEnabled(upperActive && editable && odsMain_->Active() && !odsMain_->IsEmpty());
}

bool TfrmStudyPlanTyp::CloseQueryCancel() { return false; }

bool TfrmStudyPlanTyp::IsShowConfirmSaveDlg() {
  // The header and the lower grid count too, not only the upper grid's rows.
  return grids::TfrmTemplateEditor::IsShowConfirmSaveDlg() && biSaveData_->isEnabled();
}

// ---- opener ----------------------------------------------------------------------------------

TfrmStudyPlanTyp* StudyPlanTypExecute(const QString& id, const TCaptionTypicalPlan& caption,
                                      const QIcon& icon, bool readOnly) {
  if (!id.isEmpty() && ShowOpenedForm(id)) return nullptr;
  std::unique_ptr<TfrmStudyPlanTyp> form(forms::CreateForm<TfrmStudyPlanTyp>());
  if (!icon.isNull()) form->setWindowIcon(icon);
  const bool isNew = id.isEmpty();
  const QString key = isNew ? tavn::GenerateRecordKey(kRecordKeyLength) : id;
  form->OpenData(key, isNew);
  if (!isNew) form->SetCaptionTexts(caption);
  const int plans = OraQueryGetValue(kUsedByPlansSQL, {"plans"}, dmMain->ossnMain, {key},
                                     {"id"})
                        .toInt();
  if (plans > 0 && !form->ViewOnly()) {
    form->SetReadOnlyPlan();
    klarn::MessageDlg("На основі цього типового плану\r\nвже було створено навчальний план,\r\n"
                      "тому типовий план відкривається лише для перегляду",
                      klarn::mtInformation, {klarn::mbOK});
  }
  form->InstanceKey = key;
  TfrmStudyPlanTyp* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  if (readOnly) shown->SetReadOnlyPlan();
  shown->RefreshItemsState();
  return shown;
}

} // namespace school
