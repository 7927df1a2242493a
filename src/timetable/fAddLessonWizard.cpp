// The lesson wizard's common part: pages, lists, working keys, page flow, busy rows, wishes,
// the finish and multiple mode. The teacher and group variants are in fAddLesWizards.cpp.
#include "fAddLessonWizard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "cPictures.h"
#include "cPreference.h"
#include "dmMain.h"
#include "uColors.h"
#include "uForms.h"
#include "uOracleDOA.h"
#include "uParserSQLResult.h"
#include "uTimeTableSQLGenerator.h"

namespace timetable {

namespace {

const char kRedefined[] = "Спроба перевизначити контролер запитів у майстрі призначення уроків";
const char kWishWarning[] = "Призначення уроку суперечить побажанням!";

// The names of a list's rows joined with "; ", each row kept by the predicate.
QString namesOf(ora::TOracleDataSet* ds, const QString& field,
                const std::function<bool()>& keep) {
  QString text;
  if (!ds->Active()) return text;
  const bool filtered = ds->Filtered();
  const auto bookmark = ds->IsEmpty() ? 0 : ds->GetBookmark();
  ora::TOracleDataSet::ControlsGuard guard(ds);
  ds->SetFiltered(false);
  for (ds->First(); !ds->Eof(); ds->Next())
    if (keep()) text += ds->FieldByName(field)->AsString() + "; ";
  ds->SetFiltered(filtered);
  if (bookmark && ds->BookmarkValid(bookmark)) ds->GotoBookmark(bookmark);
  return text;
}

} // namespace

// ---- the result list ---------------------------------------------------------------------------

QString TLessonResult::Value(const QString& key) const {
  for (const auto& [k, v] : values_)
    if (k == key) return v;
  return QString();
}

bool TLessonResult::Has(const QString& key) const {
  for (const auto& entry : values_)
    if (entry.first == key) return true;
  return false;
}

void TLessonResult::Set(const QString& key, const QString& value) {
  for (int i = 0; i < values_.size(); ++i) {
    if (values_[i].first != key) continue;
    if (value.isEmpty())
      values_.removeAt(i);
    else
      values_[i].second = value;
    return;
  }
  if (!value.isEmpty()) values_ << qMakePair(key, value);
}

QStringList TLessonResult::Lines() const {
  QStringList lines;
  for (const auto& [k, v] : values_) lines << k + "=" + v;
  return lines;
}

// ---- the wizard --------------------------------------------------------------------------------

QWidget* TfrmAddLessonWizard::pageWithTitle(const QString& name, const QString& title) {
  QWidget* page = AddPage(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(PageLabel(title, page, true));
  return page;
}

grids::TDBGridComboEh* TfrmAddLessonWizard::makeList(QWidget* page, const char* gridName,
                                                     ora::TOracleDataSet* dataSet,
                                                     const QString& caption, QCheckBox* all) {
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  auto* header = new QHBoxLayout;
  auto* label = new QLabel(caption, page);
  header->addWidget(label, 1);
  if (all) {
    all->setParent(page);
    all->setChecked(true);
    header->addWidget(all);
  }
  layout->addLayout(header);
  auto* grid = new grids::TDBGridComboEh(page);
  grid->setObjectName(QString::fromLatin1(gridName));
  grid->SetDataSet(dataSet);
  grid->SetEditing(false);
  grid->AllowInsert = false;
  grid->AllowAppend = false;
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(grid, 1);
  label->setBuddy(grid);
  // A double click on a row goes on as "Далі >" does, with the same checks.
  grid->OnDblClick = [this](grids::TDBGridComboEh*) {
    if (btnNext()->isEnabled()) btnNextClick();
  };
  return grid;
}

static ora::TOracleDataSet* listDataSet(QObject* owner, const char* name) {
  auto* ds = new ora::TOracleDataSet(owner);
  ds->setObjectName(QString::fromLatin1(name));
  // Rows are taken out and marked in memory only: nothing is ever written.
  ds->CachedUpdates = true;
  return ds;
}

TfrmAddLessonWizard::TfrmAddLessonWizard(QWidget* parent, bool teacherPage)
    : TfrmTemplateWizardLarge(parent) {
  setObjectName("frmAddLessonWizard");
  setWindowTitle("frmAddLessonWizard");
  imgWizard()->SetResourseName("WIZ_L4");
  ownResult_ = std::make_unique<TLessonResult>();
  result_ = ownResult_.get();

  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(8, 8, 8, 8);
  start->addWidget(
      PageLabel("Майстер призначення уроків додає 1 урок до навантаження", tsStart(), true));
  start->addWidget(PageLabel("Сумарна інформація, яку вибирає майстер:\n- дисципліна;\n"
                             "- [піддисципліни];\n- день;\n- № уроку;\n- клас;\n- [група];\n"
                             "- кабінет.",
                             tsStart()));
  start->addStretch(1);

  odsDiscipline = listDataSet(this, "odsDiscipline");
  odsSubDiscipline = listDataSet(this, "odsSubDiscipline");
  odsTeacher = listDataSet(this, "odsTeacher");
  odsGroup = listDataSet(this, "odsGroup");
  odsCabinet = listDataSet(this, "odsCabinet");

  tsDiscipline = pageWithTitle("tsDiscipline", "Вибір дисципліни");
  chbAllDiscipline = new QCheckBox("Відображати усі");
  chbAllDiscipline->setObjectName("chbAllDiscipline");
  dbgDiscipline = makeList(tsDiscipline, "dbgDiscipline", odsDiscipline, "Список дисциплін",
                           chbAllDiscipline);

  tsMultiGroup = pageWithTitle("tsMultiGroup", "Майстер призначення уроків для груп класу");
  {
    auto* form = new QGridLayout;
    const auto field = [&](const char* name, const QString& caption, int row) {
      auto* edit = new QLineEdit(tsMultiGroup);
      edit->setObjectName(QString::fromLatin1(name));
      edit->setReadOnly(true);
      form->addWidget(new QLabel(caption, tsMultiGroup), row, 0);
      form->addWidget(edit, row, 1);
      return edit;
    };
    edChosenGroups = field("edChosenGroups", "Обрані групи", 0);
    edLeftGroups = field("edLeftGroups", "Залишилось призначити уроки групам", 1);
    edChosenDiscipline = field("edChosenDiscipline", "Обрана дисципліна", 2);
    static_cast<QVBoxLayout*>(tsMultiGroup->layout())->addLayout(form);
    static_cast<QVBoxLayout*>(tsMultiGroup->layout())->addStretch(1);
  }

  tsSubDiscipline = pageWithTitle("tsSubDiscipline", "Вибір \"під\"дисципліни");
  dbgSubDiscipline = makeList(tsSubDiscipline, "dbgSubDiscipline", odsSubDiscipline,
                              "Список \"під\"дисциплін", nullptr);
  lblSubDisciplineOf = new QLabel(tsSubDiscipline);
  lblSubDisciplineOf->setObjectName("lblSubDisciplineOf");
  lblSubDisciplineOf->setAlignment(Qt::AlignRight);
  static_cast<QVBoxLayout*>(tsSubDiscipline->layout())->insertWidget(1, lblSubDisciplineOf);

  tsGetCell = pageWithTitle("tsGetCell", "Вибір уроку");
  {
    auto* layout = static_cast<QVBoxLayout*>(tsGetCell->layout());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Обрати урок", tsGetCell));
    edGetCell = new QLineEdit(tsGetCell);
    edGetCell->setObjectName("edGetCell");
    edGetCell->setReadOnly(true);
    row->addWidget(edGetCell, 1);
    sbGetCell = new QToolButton(tsGetCell);
    sbGetCell->setObjectName("sbGetCell");
    sbGetCell->setText("...");
    row->addWidget(sbGetCell);
    layout->addLayout(row);
    lblCellDay = new QLabel("День тижня: ", tsGetCell);
    lblCellDay->setObjectName("lblCellDay");
    lblCellLesson = new QLabel("Номер уроку: ", tsGetCell);
    lblCellLesson->setObjectName("lblCellLesson");
    layout->addWidget(lblCellDay);
    layout->addWidget(lblCellLesson);
    layout->addWidget(PageLabel(
        "Натисніть кнопку з \"...\", що розташована нижче, аби обрати клітину на основній "
        "формі, що відповідатиме уроку. Урок, на якому обраний навчальний клас або його "
        "підгрупа навчаються, обрати неможливо.",
        tsGetCell));
    layout->addStretch(1);
    // The window's picker chooses the cell; the wizard waits for it closed.
    connect(sbGetCell, &QToolButton::clicked, this, [this] {
      pick_ = true;
      SetModalResult(klarn::mrCancel);
    });
  }
  if (teacherPage) {
    tsTeacher = pageWithTitle("tsTeacher", "Вибір викладача");
    chbAllTeacher = new QCheckBox("Відображати усіх");
    chbAllTeacher->setObjectName("chbAllTeacher");
    dbgTeacher = makeList(tsTeacher, "dbgTeacher", odsTeacher, "Список викладачів",
                          chbAllTeacher);
  }
  tsGroup = pageWithTitle("tsGroup", "Вибір класу/групи");
  chbAllGroup = new QCheckBox("Відображати усі");
  chbAllGroup->setObjectName("chbAllGroup");
  dbgGroup = makeList(tsGroup, "dbgGroup", odsGroup, "Список груп", chbAllGroup);
  static_cast<QVBoxLayout*>(tsGroup->layout())
      ->addWidget(PageLabel("Якщо обрати групу,  а не клас, майстер допоможе призначити уроки "
                            "усім групам даного об'єднання",
                            tsGroup));
  tsCabinet = pageWithTitle("tsCabinet", "Вибір кабінету");
  chbAllCabinet = new QCheckBox("Відображати усі");
  chbAllCabinet->setObjectName("chbAllCabinet");
  dbgCabinet = makeList(tsCabinet, "dbgCabinet", odsCabinet, "Список кабінетів", chbAllCabinet);
  dbgCabinet->SetColumns({grids::TColumn("CABINET_NAME").Title("Кабінет").Width(110),
                          grids::TColumn("CABINET_SPEC_NAME").Title("Спеціалізація").Width(150),
                          grids::TColumn("PUPIL_COUNT").Title("Кількість учнів").Width(60),
                          grids::TColumn("CAB_DISC").Title("Призначений дисципліні").Width(80)
                              .CheckBox(),
                          grids::TColumn("CABINET_ID").Hidden()});

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(8, 8, 8, 8);
  finish->addWidget(PageLabel("Завершення введення інформації для уроку", tsFinish(), true));
  auto* form = new QGridLayout;
  int row = 0;
  const auto field = [&](const char* name, const QString& caption) {
    auto* edit = new QLineEdit(tsFinish());
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    form->addWidget(new QLabel(caption, tsFinish()), row, 0);
    form->addWidget(edit, row++, 1);
    return edit;
  };
  edFinishTeacher = field("edFinishTeacher", "Вчитель");
  edFinishDiscipline = field("edFinishDiscipline", "Дисципліна");
  edFinishGroup = field("edFinishGroup", "Класи(підгрупи)");
  edFinishCabinet = field("edFinishCabinet", "Аудиторія");
  edFinishDay = field("edFinishDay", "День тижня");
  edFinishLesson = field("edFinishLesson", "Номер уроку");
  finish->addLayout(form);
  lblWarning = new QLabel(tsFinish());
  lblWarning->setObjectName("lblWarning");
  lblWarning->setWordWrap(true);
  QPalette red = lblWarning->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblWarning->setPalette(red);
  finish->addWidget(lblWarning);
  finish->addStretch(1);
  auto* result = new QVBoxLayout(tsResult());
  result->addWidget(PageLabel("Результат виконання", tsResult(), true));
  result->addStretch(1);

}

TfrmAddLessonWizard::~TfrmAddLessonWizard() = default;

void TfrmAddLessonWizard::FormCreate() {
  TfrmTemplateWizardLarge::FormCreate();
  if (dmMain)
    for (ora::TOracleDataSet* ds : {odsDiscipline, odsSubDiscipline, odsTeacher, odsGroup,
                                    odsCabinet})
      ds->Session = dmMain->ossnMain;
  const auto box = [this](QCheckBox* check, ora::TOracleDataSet* list,
                          ora::TOracleDataSet::RecordFilter filter) {
    if (filter) list->SetFilter(std::move(filter));
    connect(check, &QCheckBox::toggled, this, [this, check, list] {
      if (list == odsGroup) {
        ApplyGroupFilter();
      } else {
        list->SetFiltered(!check->isChecked());
      }
      RefreshButtons();
    });
  };
  connect(chbAllDiscipline, &QCheckBox::toggled, this, [this] {
    odsDiscipline->SetFiltered(!chbAllDiscipline->isChecked());
    RefreshButtons();
  });
  box(chbAllCabinet, odsCabinet,
      [](const ora::TOracleDataSet::RecordView& r) { return r.Text("IS_BUSY") == "0"; });
  box(chbAllGroup, odsGroup,
      [](const ora::TOracleDataSet::RecordView& r) { return r.Text("IS_LINK_DISC") == "1"; });
  if (chbAllTeacher)
    box(chbAllTeacher, odsTeacher, [](const ora::TOracleDataSet::RecordView& r) {
      return r.Text("EMP_DISC") == "1" || r.Text("EMP_EDUC") == "1" ||
             r.Text("REAL_WORK") == "1";
    });
  LoadWishColors();
  RefreshButtons();
}

// ---- configuration -----------------------------------------------------------------------------

void TfrmAddLessonWizard::SetBaseDate(const QDateTime& date) {
  if (controller_ && !controller_->Dated()) throw EUkrException(QString::fromUtf8(kRedefined));
  baseDate_ = date;
  if (!controller_) controller_ = MakeController(true);
}

void TfrmAddLessonWizard::SetCatalogID(const QString& id) {
  if (controller_ && controller_->Dated()) throw EUkrException(QString::fromUtf8(kRedefined));
  catalogId_ = id;
  if (!controller_) controller_ = MakeController(false);
}

TFilterLessSch* TfrmAddLessonWizard::LessonFilter() {
  if (!filter_) filter_ = std::make_unique<TFilterLessSch>();
  return filter_.get();
}

void TfrmAddLessonWizard::SetFilterField(ora::TField* field) {
  filterField_ = field;
  LessonFilter()->Prepare(field, parser_);
}

void TfrmAddLessonWizard::SetResult(const QString& cell) {
  result_->Set("Res", cell);
  if (!parser_) return;
  parser_->SetCell(cell);
  const auto take = [this](const char* code) {
    const QString value = parser_->GetPart(QString::fromLatin1(code));
    if (!value.isEmpty()) result_->Set(QString::fromLatin1(code), value);
  };
  take("C");
  result_->Set("E", parser_->GetPart("E"));
  if (!multiple_) {
    take("SG");
    take("DC");
    take("SD");
  }
}

void TfrmAddLessonWizard::SetDay(int day) {
  if (day > 0) result_->Set("DAY", QString::number(day));
  lblCellDay->setText("День тижня: " + (day > 0 ? DayName(day) : QString(" ")));
}

void TfrmAddLessonWizard::SetLessonNumber(int number) {
  if (number > 0) result_->Set("LesNum", QString::number(number));
  lblCellLesson->setText("Номер уроку: " + (number > 0 ? QString::number(number) : QString(" ")));
}

void TfrmAddLessonWizard::SetMainID(const QString& id) {
  if (!id.isEmpty()) result_->Set("MainID", id);
}

QString TfrmAddLessonWizard::GetMainID() const { return result_->Value("MainID"); }
QString TfrmAddLessonWizard::GetResult() const { return result_->Value("Res"); }
int TfrmAddLessonWizard::GetLessonNumber() const { return result_->Value("LesNum").toInt(); }
int TfrmAddLessonWizard::GetDay() const { return result_->Value("DAY").toInt(); }

const TLessonResult* TfrmAddLessonWizard::GetLessonList(int index) const {
  return multiple_ ? multiple_->List(index) : nullptr;
}

QString TfrmAddLessonWizard::PartValue(const QString& code) const { return result_->Value(code); }

void TfrmAddLessonWizard::SetPartValue(const QString& code, const QString& value) {
  result_->Set(code, value);
}

void TfrmAddLessonWizard::TakePartFromResult(const QString& code) {
  const QString value = parser_ ? parser_->GetPart(code) : QString();
  if (!value.isEmpty()) result_->Set(code, value);
}

void TfrmAddLessonWizard::ApplyPart(const QString& code) {
  const QString value = result_->Value(code);
  if (value.isEmpty() || !parser_) return;
  result_->Set("Res", parser_->SetPart(code, result_->Value("Res"), 0, value));
}

QString TfrmAddLessonWizard::GetDisciplineID() const {
  return subStep_ ? result_->Value("SD") : result_->Value("DC");
}

void TfrmAddLessonWizard::LoadWishColors() {
  wishColors_.clear();
  prefs::TPreference* preference = GetPreference();
  if (!preference) return;
  const char* const names[] = {"CL_SCDL_PREFER_DESIRABLE", "CL_SCDL_PREFER_UNDESIRABLE",
                               "CL_SCDL_PREFER_IMPOSSIBLE"};
  // A colour not set (or settings not read yet) leaves that wish's rows as they are.
  for (int i = 0; i < 3; ++i) try {
      wishColors_.insert(QString::number(i + 1),
                         util::ColorToQColor(preference->GetIntParamByNam(names[i])));
    } catch (const prefs::EIncompatibeType&) {
    }
}

void TfrmAddLessonWizard::paintWish(grids::TDBGridComboEh* grid) {
  grid->OnGetCellParams = [this, grid](grids::TDBGridComboEh*, grids::TCellParams& params) {
    ora::TOracleDataSet* ds = grid->DataSet();
    if (!ds || !ds->Active() || params.column < 0 || params.column >= grid->ColumnCount() ||
        grid->Column(params.column).fieldName.compare("DESIRED_STATUS_NAME",
                                                      Qt::CaseInsensitive) != 0)
      return;
    const ora::TField* status = ds->FindField("DESIRED_STATUS_ID");
    if (!status) return;
    const QString key = ds->RecordValue(params.row, status->Index()).toString();
    const QColor color = wishColors_.value(key);
    if (color.isValid()) params.background = color;
  };
}

bool TfrmAddLessonWizard::HasSubDisciplines(const QString& disciplineId) {
  if (disciplineId.isEmpty() || !dmMain) return false;
  return OraQueryGetValue("select count(*) as c from dict_discipline_link dl "
                          "where dl.over_discipline_id = :over_disc",
                          {"C"}, dmMain->ossnMain, {disciplineId.toInt()}, {"over_disc"})
             .toInt() > 0;
}

bool TfrmAddLessonWizard::IsClassGroup(const QString& groupId) {
  if (groupId.isEmpty() || !odsGroup->Active()) return false;
  const QVariant value =
      odsGroup->Lookup("STUDY_GROUP_ID", {groupId}, "IS_DEPARTMENT");
  if (!value.isNull()) return value.toInt() == 1;
  // The row may be filtered out of sight: the group itself says.
  return dmMain && OraQueryGetValue("select count(*) as c from study_group sg "
                                    "where sg.study_group_id = :id and sg.is_department = 1",
                                    {"C"}, dmMain->ossnMain, {groupId}, {"id"})
                           .toInt() > 0;
}

bool TfrmAddLessonWizard::IsGroupLinked(const QString& groupId, const QString& disciplineId) {
  if (groupId.isEmpty() || disciplineId.isEmpty() || !dmMain) return false;
  return OraQueryGetValue("select count(*) as c from study_group_discipline sgd "
                          "where sgd.study_group_id = :id and sgd.discipline_id = :disc",
                          {"C"}, dmMain->ossnMain, {groupId, disciplineId.toInt()},
                          {"id", "disc"})
             .toInt() > 0;
}

// ---- lists -------------------------------------------------------------------------------------

void TfrmAddLessonWizard::LocateKey(ora::TOracleDataSet* list, const QString& keyField,
                                    const QString& code) {
  const QString key = result_->Value(code);
  if (!list->Active() || list->IsEmpty()) return;
  if (key.isEmpty() || !list->Locate(keyField, {key})) list->First();
}

void TfrmAddLessonWizard::DropMissingKey(ora::TOracleDataSet* list, const QString& code,
                                         const QString& keyField) {
  const QString key = result_->Value(code);
  if (key.isEmpty() || !list->Active()) return;
  const auto bookmark = list->IsEmpty() ? 0 : list->GetBookmark();
  const bool there = list->Locate(keyField, {key});
  if (!there) {
    result_->Set(code, QString());
    if (bookmark && list->BookmarkValid(bookmark)) list->GotoBookmark(bookmark);
  }
}

QString TfrmAddLessonWizard::OwnPart(const QString& code) {
  if (!parser_) return QString();
  parser_->SetCell(result_->Value("Res"));
  return parser_->GetPart(code);
}

void TfrmAddLessonWizard::AfterListOpen(ora::TOracleDataSet* list, const QString& code) {
  QString keyField, markField;
  if (code == QLatin1String("SG")) keyField = "STUDY_GROUP_ID";
  if (code == QLatin1String("E")) keyField = "EMPLOYEE_ID";
  if (code == QLatin1String("C")) {
    keyField = "CABINET_ID";
    markField = "IS_BUSY";
  }
  // The lesson's own value (as the cell holds it) is no collision with itself.
  const QString own = OwnPart(code);
  if (filterField_ && parser_) {
    LessonFilter()->RemoveContradictions(
        code, list->FieldByName(keyField),
        markField.isEmpty() ? nullptr : list->FieldByName(markField),
        own.isEmpty() ? QStringList() : QStringList{own});
    if (!markField.isEmpty()) list->Refilter();
  }
  LocateKey(list, keyField, code);
  DropMissingKey(list, code, keyField);
  RefreshButtons();
}

void TfrmAddLessonWizard::BindContext(ora::TOracleDataSet* list) {
  if (list->VariableIndex("CATALOG_ID") >= 0) list->SetVariable("CATALOG_ID", catalogId_);
  if (list->VariableIndex("BASE_DATE") >= 0) list->SetVariable("BASE_DATE", baseDate_.date());
}

void TfrmAddLessonWizard::OpenCabinets() {
  odsCabinet->Close();
  odsCabinet->SQL = QStringList{
      "select c.cabinet_id, c.cabinet_name, cs.cabinet_spec_name, c.pupil_count,"
      " case when exists (select 1 from cabinet_discipline cd"
      "   where cd.cabinet_id = c.cabinet_id and (cd.discipline_id = :discipline_id"
      "     or cd.discipline_id in (select dl.over_discipline_id from dict_discipline_link dl"
      "                              where dl.sub_discipline_id = :discipline_id)))"
      "  then 1 else 0 end as cab_disc,"
      " 0 as is_busy"
      " from cabinet c"
      " left join dict_cabinet_specialization cs on cs.cabinet_spec_id = c.cabinet_spec_id"
      " where c.is_used = 1 and c.cabinet_id <> '0'"
      " order by cab_disc desc, c.cabinet_name"};
  if (odsCabinet->VariableIndex("DISCIPLINE_ID") < 0)
    odsCabinet->DeclareVariable("DISCIPLINE_ID", ora::VarType::Integer);
  const QString discipline = GetDisciplineID();
  odsCabinet->SetVariable("DISCIPLINE_ID",
                          discipline.isEmpty() ? QVariant() : QVariant(discipline.toInt()));
  odsCabinet->SetFiltered(!chbAllCabinet->isChecked());
  odsCabinet->Open();
  AfterListOpen(odsCabinet, "C");
}

void TfrmAddLessonWizard::ApplyGroupFilter() {
  const bool all = chbAllGroup->isChecked();
  if (multiple_) {
    odsGroup->SetFilter([all](const ora::TOracleDataSet::RecordView& r) {
      return r.Text("SELECTED") == "0" && (all || r.Text("IS_LINK_DISC") == "1");
    });
    odsGroup->SetFiltered(true);
  } else {
    odsGroup->SetFilter(
        [](const ora::TOracleDataSet::RecordView& r) { return r.Text("IS_LINK_DISC") == "1"; });
    odsGroup->SetFiltered(!all);
  }
}

grids::TDBGridComboEh* TfrmAddLessonWizard::ListOf(QWidget* page) const {
  if (page == tsDiscipline) return dbgDiscipline;
  if (page == tsSubDiscipline) return dbgSubDiscipline;
  if (page == tsTeacher) return dbgTeacher;
  if (page == tsGroup) return dbgGroup;
  if (page == tsCabinet) return dbgCabinet;
  return nullptr;
}

// ---- page flow ---------------------------------------------------------------------------------

bool TfrmAddLessonWizard::SkipPage(QWidget* page) const {
  if (page == tsSubDiscipline) return !subStep_;
  if (page == tsDiscipline) return bool(multiple_);
  if (page == tsMultiGroup || page == tsGetCell) return !multiple_;
  return false;
}

void TfrmAddLessonWizard::PageLeft(QWidget* page) {
  if (page == tsDiscipline && !multiple_ && odsDiscipline->Active() && !odsDiscipline->IsEmpty()) {
    result_->Set("DC", odsDiscipline->FieldByName("DISCIPLINE_ID")->AsString());
    edChosenDiscipline->setText(odsDiscipline->FieldByName("DISCIPLINE_NAME")->AsString());
  } else if (page == tsSubDiscipline && odsSubDiscipline->Active() &&
             !odsSubDiscipline->IsEmpty()) {
    result_->Set("SD", odsSubDiscipline->FieldByName("DISCIPLINE_ID")->AsString());
  } else if (page == tsGroup && odsGroup->Active() && !odsGroup->IsEmpty()) {
    result_->Set("SG", odsGroup->FieldByName("STUDY_GROUP_ID")->AsString());
  } else if (page == tsTeacher && odsTeacher->Active() && !odsTeacher->IsEmpty()) {
    result_->Set("E", odsTeacher->FieldByName("EMPLOYEE_ID")->AsString());
  } else if (page == tsCabinet && odsCabinet->Active() && !odsCabinet->IsEmpty()) {
    result_->Set("C", odsCabinet->FieldByName("CABINET_ID")->AsString());
  }
}

bool TfrmAddLessonWizard::ConfirmWish(QWidget*) { return true; }

void TfrmAddLessonWizard::PageShown(QWidget* page) {
  if (page == tsSubDiscipline && subStep_) {
    subStep_->OpenList();
  } else if (page == tsCabinet) {
    OpenCabinets();
  } else if (page == tsFinish()) {
    FillFinishPage();
  } else if (page == tsMultiGroup) {
    FillMultiPage();
  } else if (page == tsGetCell) {
    edGetCell->setText(result_->Has("DAY") && result_->Has("LesNum")
                           ? QString("%1 / %2").arg(GetDay()).arg(GetLessonNumber())
                           : QString());
  }
  if (grids::TDBGridComboEh* list = ListOf(page)) list->setFocus();
}

void TfrmAddLessonWizard::btnNextClick() {
  QWidget* left = ActivePage();
  if (!btnNext()->isEnabled()) return;
  if (!ConfirmWish(left)) return;
  if (left == tsFinish()) {
    // The finish adds the lesson; in multiple mode it goes on with the next group (on the
    // multiple-mode page) or closes the wizard when every group has its lesson.
    FinishWizard();
    if (ActivePage() != tsFinish()) PageShown(ActivePage());
    RefreshButtons();
    return;
  }
  PageLeft(left);
  SetActivePageIndex(GetNextPage(ActivePageIndex()));
  if (left == tsDiscipline && subDisciplines_) {
    if (HasSubDisciplines(result_->Value("DC"))) {
      if (!subStep_) subStep_ = std::make_unique<TSubDisciplineChose>(this);
    } else {
      subStep_.reset();
      result_->Set("SD", QString());
    }
  }
  if (left == tsSubDiscipline && subStep_ && multiple_) multiple_->ReloadForDiscipline();
  while (SkipPage(ActivePage()) && ActivePage() != tsFinish())
    SetActivePageIndex(GetNextPage(ActivePageIndex()));
  PageShown(ActivePage());
  RefreshButtons();
}

void TfrmAddLessonWizard::btnPreviousClick() {
  TfrmTemplateWizardLarge::btnPreviousClick();
  while (!IsFirstPage() && ((ActivePage() == tsSubDiscipline && !subStep_) ||
                            ((ActivePage() == tsMultiGroup || ActivePage() == tsGetCell) &&
                             !multiple_)))
    SetActivePageIndex(GetPreviousPage(ActivePageIndex()));
  if (ActivePage() == tsDiscipline && multiple_) {
    btnNext()->setEnabled(true);
    btnNextClick();
    return;
  }
  PageShown(ActivePage());
  RefreshButtons();
}

void TfrmAddLessonWizard::bbtnCancelClick() {
  pick_ = false;
  TfrmTemplateWizardLarge::bbtnCancelClick();
}

void TfrmAddLessonWizard::showEvent(QShowEvent* event) {
  TfrmTemplateWizardLarge::showEvent(event);
  if (event->spontaneous()) return;
  pick_ = false;
  // Shown again after a cell was picked: on the page where it was left.
  PageShown(ActivePage());
  RefreshButtons();
}

void TfrmAddLessonWizard::RefreshButtons() {
  TfrmTemplateWizardLarge::RefreshButtons();
  if (!tsGroup) return;
  QWidget* page = ActivePage();
  const auto empty = [](ora::TOracleDataSet* ds) { return !ds->Active() || ds->IsEmpty(); };
  bool next = true;
  if ((page == tsDiscipline && empty(odsDiscipline)) || (page == tsGroup && empty(odsGroup)) ||
      (page == tsCabinet && empty(odsCabinet)) ||
      (page == tsSubDiscipline && empty(odsSubDiscipline)) ||
      (page == tsTeacher && empty(odsTeacher)) || (page == tsGetCell && !result_->Has("DAY")))
    next = false;
  if (page != tsResult()) btnNext()->setEnabled(next);
  if (page == tsStart() || page == tsMultiGroup) btnPrevious()->setEnabled(false);
}

// ---- the finish --------------------------------------------------------------------------------

void TfrmAddLessonWizard::FillFinishPage() {
  const auto nameOf = [](ora::TOracleDataSet* ds, const QString& keyField, const QString& key,
                         const QString& nameField) {
    if (key.isEmpty() || !ds->Active()) return QString();
    const bool filtered = ds->Filtered();
    ds->SetFiltered(false);
    const QString name = ds->Lookup(keyField, {key}, nameField).toString();
    ds->SetFiltered(filtered);
    return name;
  };
  edFinishTeacher->setText(FinishTeacherText());
  QString discipline = nameOf(odsDiscipline, "DISCIPLINE_ID", result_->Value("DC"),
                              "DISCIPLINE_NAME");
  if (discipline.isEmpty()) discipline = edChosenDiscipline->text();
  if (subStep_)
    discipline += " \\ " + nameOf(odsSubDiscipline, "DISCIPLINE_ID", result_->Value("SD"),
                                  "DISCIPLINE_NAME");
  edFinishDiscipline->setText(discipline);
  edFinishGroup->setText(
      nameOf(odsGroup, "STUDY_GROUP_ID", result_->Value("SG"), "STUDY_GROUP_NAME"));
  edFinishCabinet->setText(
      nameOf(odsCabinet, "CABINET_ID", result_->Value("C"), "CABINET_NAME"));
  edFinishDay->setText(DayName(result_->Value("DAY").toInt()));
  edFinishLesson->setText(result_->Value("LesNum"));
  CheckGroupDiscipline();
}

void TfrmAddLessonWizard::CheckGroupDiscipline() {
  const QString group = result_->Value("SG");
  if (IsClassGroup(group) || IsGroupLinked(group, GetDisciplineID()))
    lblWarning->clear();
  else
    lblWarning->setText("Обраній групі не призначено даної дисципліни. Ви впевнені, що "
                        "бажаєте призначити групі даний урок?");
}

void TfrmAddLessonWizard::FinishWizard() {
  for (const char* code : {"DC", "E", "C", "SG"}) ApplyPart(QString::fromLatin1(code));
  if (subStep_) ApplyPart("SD");
  if (!multiple_ && !IsClassGroup(result_->Value("SG")))
    multiple_ = std::make_unique<TMultipleLes>(this);
}

void TfrmAddLessonWizard::FillMultiPage() {
  edChosenGroups->setText(
      namesOf(odsGroup, "STUDY_GROUP_NAME",
              [this] { return odsGroup->FieldByName("SELECTED")->AsString() == "1"; }));
  edLeftGroups->setText(
      namesOf(odsGroup, "STUDY_GROUP_NAME",
              [this] { return odsGroup->FieldByName("SELECTED")->AsString() == "0"; }));
}

// ---- what the window asks while a run is open ------------------------------------------------

QStringList TfrmAddLessonWizard::GetSelectedGroups() {
  scratch_.clear();
  if (!multiple_) {
    scratch_ << result_->Value("SG");
    return scratch_;
  }
  const QString all = namesOf(odsGroup, "STUDY_GROUP_ID", [this] {
    return odsGroup->FieldByName("SELECTED")->AsString() == "1";
  });
  for (const QString& id : all.split("; ", Qt::SkipEmptyParts)) scratch_ << id;
  return scratch_;
}

QString TfrmAddLessonWizard::GetDepartmentID() const {
  if (!multiple_ || !odsGroup->Active() || odsGroup->IsEmpty()) return QString();
  return odsGroup->FieldByName("DEPARTMENT_ID")->AsString();
}

bool TfrmAddLessonWizard::LookupPlannedLesson(int day, int lessonNumber, const QString& rowId,
                                              QString& cell) const {
  if (!multiple_ || multiple_->Count() < 2) return false;
  for (int i = 0; i <= multiple_->Count() - 2; ++i) {
    const TLessonResult* list = multiple_->List(i);
    if (list->Value("DAY").toInt() == day && list->Value("LesNum").toInt() == lessonNumber &&
        list->Value("MainID") == rowId) {
      cell = list->Value("Res");
      return true;
    }
  }
  return false;
}

// ---- multiple mode -----------------------------------------------------------------------------

TMultipleLes::TMultipleLes(TfrmAddLessonWizard* wizard) : wizard_(wizard) {
  auto first = std::make_shared<TLessonResult>(*wizard->result_);
  lists_ << first;
  wizard->result_ = first.get();
  wizard->edChosenDiscipline->setText(wizard->edFinishDiscipline->text().section(" \\ ", 0, 0));
  ora::TOracleDataSet* groups = wizard->odsGroup;
  groups->Close();
  wizard->PrepareMultipleGroupGrid();
  groups->SQL = QStringList{
      "select sg.study_group_id, sg.study_group_name, sg.is_department,"
      " case when sg.study_group_id = :study_group_id then 1 else 0 end as selected,"
      " pck_schedule.Get_Dep_Group_By_Group_id(sg.study_group_id) as department_id,"
      " case when exists (select 1 from study_group_discipline sgd"
      "   where sgd.study_group_id = sg.study_group_id and sgd.discipline_id = :discipline_id)"
      "  then 1 else 0 end as is_link_disc,"
      " 0 as desired_status_id, ' ' as desired_status_name"
      " from study_group sg"
      " join study_group own on own.study_group_id = :study_group_id"
      " where sg.department_id = own.department_id and sg.divide_id = own.divide_id"
      " order by sg.study_group_name"};
  groups->DeleteVariables();
  groups->DeclareVariable("STUDY_GROUP_ID", ora::VarType::String);
  groups->DeclareVariable("DISCIPLINE_ID", ora::VarType::String);
  groups->SetVariable("STUDY_GROUP_ID", wizard->result_->Value("SG"));
  groups->SetVariable("DISCIPLINE_ID", wizard->result_->Value("DC"));
  groups->SetFilter([](const ora::TOracleDataSet::RecordView& r) {
    return r.Text("SELECTED") == "0";
  });
  groups->SetFiltered(true);
  groups->Open();
}

TLessonResult* TMultipleLes::List(int index) const {
  return index >= 0 && index < lists_.size() ? lists_[index].get() : nullptr;
}

void TMultipleLes::MarkCurrentGroup() {
  if (!armed_) {
    // The first group is marked by the division's query.
    armed_ = true;
    return;
  }
  ora::TOracleDataSet* groups = wizard_->odsGroup;
  const QString group = wizard_->result_->Value("SG");
  const bool filtered = groups->Filtered();
  groups->SetFiltered(false);
  if (groups->Locate("STUDY_GROUP_ID", {group})) {
    groups->Edit();
    groups->FieldByName("SELECTED")->SetValue(1);
    groups->Post();
  }
  groups->SetFiltered(filtered);
}

void TMultipleLes::NextGroup() {
  MarkCurrentGroup();
  wizard_->ApplyGroupFilter();
  ora::TOracleDataSet* groups = wizard_->odsGroup;
  if (groups->IsEmpty()) {
    wizard_->CompleteWizard();
    return;
  }
  for (QLineEdit* edit : {wizard_->edFinishTeacher, wizard_->edFinishDiscipline,
                          wizard_->edFinishGroup, wizard_->edFinishCabinet,
                          wizard_->edFinishDay, wizard_->edFinishLesson})
    edit->setText(" ");
  wizard_->lblCellDay->setText("День тижня:  ");
  wizard_->lblCellLesson->setText("Номер уроку:  ");
  auto next = std::make_shared<TLessonResult>();
  next->Set("DC", wizard_->result_->Value("DC"));
  lists_ << next;
  wizard_->result_ = next.get();
  wizard_->SetActivePageIndex(wizard_->pcWizard()->indexOf(wizard_->tsMultiGroup));
  wizard_->RefreshButtons();
}

void TMultipleLes::ReloadForDiscipline() {
  ora::TOracleDataSet* groups = wizard_->odsGroup;
  QStringList shown;
  for (groups->First(); !groups->Eof(); groups->Next())
    shown << groups->FieldByName("STUDY_GROUP_ID")->AsString();
  groups->Close();
  groups->SetVariable("DISCIPLINE_ID", wizard_->GetDisciplineID());
  groups->Open();
  const bool filtered = groups->Filtered();
  groups->SetFiltered(false);
  for (groups->First(); !groups->Eof(); groups->Next()) {
    if (shown.contains(groups->FieldByName("STUDY_GROUP_ID")->AsString())) continue;
    groups->Edit();
    groups->FieldByName("SELECTED")->SetValue(1);
    groups->Post();
  }
  groups->SetFiltered(filtered);
  groups->First();
}

// ---- the sub-discipline step -------------------------------------------------------------------

TSubDisciplineChose::TSubDisciplineChose(TfrmAddLessonWizard* wizard) : wizard_(wizard) {
  if (TParserSQLResult* parser = wizard->parser_) {
    parser->SetCell(wizard->result_->Value("Res"));
    const QString sd = parser->GetPart("SD");
    if (!sd.isEmpty()) wizard->result_->Set("SD", sd);
  }
}

void TSubDisciplineChose::OpenList() {
  ora::TOracleDataSet* list = wizard_->odsSubDiscipline;
  list->Close();
  list->SQL = QStringList{
      "select dd.discipline_id, dd.discipline_name, dd.discipline_short_name"
      " from dict_discipline dd"
      " join dict_discipline_link dl on dl.sub_discipline_id = dd.discipline_id"
      " where dl.is_used = 1 and dl.over_discipline_id = :over_disc"
      " order by dd.discipline_name"};
  if (list->VariableIndex("OVER_DISC") < 0)
    list->DeclareVariable("OVER_DISC", ora::VarType::Integer);
  list->SetVariable("OVER_DISC", wizard_->result_->Value("DC").toInt());
  list->Open();
  wizard_->LocateKey(list, "DISCIPLINE_ID", "SD");
  wizard_->lblSubDisciplineOf->setText(wizard_->edChosenDiscipline->text());
  wizard_->RefreshButtons();
}

} // namespace timetable
