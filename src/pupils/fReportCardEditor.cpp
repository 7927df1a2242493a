#include "fReportCardEditor.h"

#include <memory>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "DBGridEh.h"
#include "DBGridEhParts.h"
#include "Fields.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cGridCommander.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fRightsSetComponent.h"
#include "libDOA.h"
#include "libDialogs.h"
#include "uDB.h"
#include "uForms.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uTavnUtils.h"
#include "uGridErrors.h"
#include "uToolbar.h"
#include "uUnsavedChanges.h"

namespace pupils {

namespace {

const char kInstanceSuffix[] = "ReportCardEdit";

// The plan a pupil studies by: his own, else his class's.
const char kStudyPlanSQL[] =
    "select concat(p.last_name, ' ', p.first_name, ' ', p.middle_name) as full_name, "
    "sp.study_plan_name, dsy.study_year_name, sp.study_year_id "
    "from pupil p left join department d on d.department_id = p.department_id "
    "join study_plan sp on sp.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id) "
    "join dict_study_year dsy on dsy.study_year_id = sp.study_year_id "
    "where p.pupil_id = :pupil_id";

// One row per discipline of that plan with the pupil's mark of each result type (1 to 6, in
// the order of the fields).
const char kReportCardSQL[] =
    "select spd.study_plan_discipline_id, dd.discipline_name, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 1) as i_halfyear, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 2) as ii_halfyear, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 3) as yearrate, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 4) as statetest, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 5) as practice, "
    "(select tr.test_rate_id from test_result tr where tr.pupil_id = p.pupil_id "
    "and tr.study_plan_discipline_id = spd.study_plan_discipline_id "
    "and tr.test_result_type_id = 6) as total_optional, dd.rowid "
    "from pupil p left join department d on d.department_id = p.department_id "
    "join study_plan_discipline spd "
    "on spd.study_plan_id = coalesce(p.study_plan_id, d.study_plan_id) "
    "join dict_discipline dd on dd.discipline_id = spd.discipline_id "
    "where p.pupil_id = :pupil_id "
    "order by dd.discipline_name";

const char kRateInsert[] =
    "begin pck_test_result.test_result_insert(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :test_rate_id); end;";
// A changed or cleared mark carries the mark the window read: the server refuses it when
// another user changed or removed that mark meanwhile (a new mark where another user gave one
// meanwhile is refused likewise), so a save never overwrites what another user saved.
const char kRateUpdate[] =
    "begin pck_test_result.test_result_update(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :test_rate_id, :old_test_rate_id); end;";
const char kRateDelete[] =
    "begin pck_test_result.test_result_delete(:pupil_id, :study_plan_discipline_id, "
    ":test_result_type_id, :old_test_rate_id); end;";

const char kLatestStateSQL[] =
    "select hps.pupil_state_id, dps.pupil_state_name "
    "from hist_pupil_state hps join dict_pupil_state dps "
    "on dps.pupil_state_id = hps.pupil_state_id "
    "where hps.pupil_id = :pupil_id and hps.actual_from = "
    "(select max(h.actual_from) from hist_pupil_state h where h.pupil_id = :pupil_id)";

const char kHasStudyPlanSQL[] = "select pck_pupil.has_study_plan(:pupil_id) as result from dual";

// The mark fields in the order of the dataset's fields, with their result types.
struct MarkField {
  const char* field;
  int resultType;
};
constexpr MarkField kMarkFields[] = {{"I_HALFYEAR", 1}, {"II_HALFYEAR", 2}, {"YEARRATE", 3},
                                     {"STATETEST", 4},  {"PRACTICE", 5},    {"TOTAL_OPTIONAL", 6}};

const QString kDiscipline = QStringLiteral("DISCIPLINE_NAME");
const QString kDisciplineId = QStringLiteral("STUDY_PLAN_DISCIPLINE_ID");

int resultTypeOf(const QString& fieldName) {
  for (const MarkField& mark : kMarkFields)
    if (fieldName.compare(QLatin1String(mark.field), Qt::CaseInsensitive) == 0)
      return mark.resultType;
  return 0;
}

bool sameMark(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toString() == b.toString();
}

ora::TOracleQuery* makeQuery(QObject* owner, const char* name, const char* sql,
                             const QStringList& variables) {
  auto* query = new ora::TOracleQuery(nullptr, owner);
  query->setObjectName(QString::fromLatin1(name));
  query->SQL = QStringList{QString::fromUtf8(sql)};
  for (const QString& variable : variables) query->DeclareVariable(variable, ora::VarType::String);
  return query;
}

} // namespace

TfrmReportCardEditor::TfrmReportCardEditor(QWidget* parent) : grids::TfrmTemplGNTavn(parent) {
  setObjectName("frmReportCardEditor");
  setWindowTitle("Табель успішності учня");
  setToolTip("Табель");
  setMinimumSize(520, 500);
  resize(640, 520);
  HelpContext = 10;
  FormKey = "BTK9ISP3II9O";

  auto* header = new QWidget(this);
  header->setObjectName("pnlHeader");
  auto* headerLayout = new QFormLayout(header);
  headerLayout->setContentsMargins(6, 6, 6, 6);
  auto plainEdit = [header](const char* name) {
    auto* edit = new QLineEdit(header);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    return edit;
  };
  edtStudyPlan_ = plainEdit("edtStudyPlan");
  edtStudyYear_ = plainEdit("edtStudyYear");
  headerLayout->addRow(new QLabel("Навчальний план:", header), edtStudyPlan_);
  headerLayout->addRow(new QLabel("Навчальний рік:", header), edtStudyYear_);
  GridAreaLayout()->insertWidget(0, header);

  odsStudyPlan_ = new ora::TOracleDataSet(this);
  odsStudyPlan_->setObjectName("odsStudyPlan");
  odsStudyPlan_->ReadOnly = true;
  odsStudyPlan_->SQL = QStringList{kStudyPlanSQL};
  odsStudyPlan_->DeclareVariable("pupil_id", ora::VarType::String);

  odsReportCard_ = new ora::TOracleDataSetEx(this);
  odsReportCard_->setObjectName("odsReportCard");
  odsReportCard_->SQL = QStringList{kReportCardSQL};
  odsReportCard_->DeclareVariable("pupil_id", ora::VarType::String);
  odsReportCard_->CachedUpdates = true;
  odsReportCard_->CommitOnPost = false;
  odsReportCard_->AllowOperations = ora::TOracleDataSetEx::OpUpdate;
  odsReportCard_->AfterOpen = [](ora::TOracleDataSet* opened) {
    auto label = [opened](const QString& name, const char* text, bool required, bool readOnly) {
      ora::TField* field = opened->FieldByName(name);
      field->DisplayLabel = QString::fromUtf8(text);
      field->Required = required;
      field->ReadOnly = readOnly;
    };
    opened->FieldByName(kDisciplineId)->Required = true;
    label(kDiscipline, "  Дисципліна  ", true, true);
    label("I_HALFYEAR", "  І півріччя  ", false, false);
    label("II_HALFYEAR", "  ІІ півріччя  ", false, false);
    label("YEARRATE", "  Річна  ", false, false);
    label("STATETEST", "  ДПА  ", false, false);
    label("PRACTICE", "  Практика  ", false, false);
    label("TOTAL_OPTIONAL", " Підсумкова", false, false);
  };
  odsReportCard_->OnApplyRecord = [this](ora::TOracleDataSet*, QChar action, bool& applied,
                                         QString&) {
    // Rows are only changed: the plan's disciplines are not the window's to add or remove.
    if (action == 'U') applyRow();
    applied = true;
  };
  connect(odsReportCard_, &ora::TOracleDataSetEx::IsModifiedChange, this,
          [this] { RefreshItemsState(); });
  // A mark chosen in a row counts before the row is posted.
  connect(odsReportCard_, &ora::TOracleDataSet::FieldChanged, this,
          [this] { RefreshItemsState(); });
  connect(odsReportCard_, &ora::TOracleDataSet::StateChanged, this,
          [this] { RefreshItemsState(); });

  oqryRateInsert_ = makeQuery(this, "oqryRateInsert", kRateInsert,
                              {"pupil_id", "study_plan_discipline_id", "test_result_type_id",
                               "test_rate_id"});
  oqryRateUpdate_ = makeQuery(this, "oqryRateUpdate", kRateUpdate,
                              {"pupil_id", "study_plan_discipline_id", "test_result_type_id",
                               "test_rate_id", "old_test_rate_id"});
  oqryRateDelete_ = makeQuery(this, "oqryRateDelete", kRateDelete,
                              {"pupil_id", "study_plan_discipline_id", "test_result_type_id",
                               "old_test_rate_id"});

  grids::TDBGridComboEh* grid = dbgMain();
  grid->SetDataSet(odsReportCard_);
  grid->AllowInsert = false;
  grid->AllowAppend = false;
  grid->SetMultiSelect(false);
  grid->SetUseMultiTitle(true);
  grid->SetTitleLines(3);
  // The cell editor is a child of the viewport: its keys are watched (Left clears the mark).
  grid->viewport()->installEventFilter(this);

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biRefreshReportCard_ =
      new forms::TTBItem("biRefreshReportCard", "Поновити дані", 4, bicContainer_);
  biRefreshReportCard_->setShortcut(QKeySequence("Ctrl+R"));
  biSaveReportCard_ = new forms::TTBItem("biSaveReportCard", "Зберегти зміни", 3, bicContainer_);
  biSaveReportCard_->setShortcut(QKeySequence("Ctrl+S"));
  bicContainer_->Add(biRefreshReportCard_);
  bicContainer_->Add(biSaveReportCard_);
  for (forms::TTBItem* item : {biRefreshReportCard_, biSaveReportCard_}) {
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  connect(biRefreshReportCard_, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] { RefreshReportCard(); });
  });
  connect(biSaveReportCard_, &QAction::triggered, this, [this] {
    if (!biSaveReportCard_->isEnabled()) return;
    grids::RunShowingErrors(this, [this] {
      SaveIfModified();
      if (odsStudyPlan_->Active() && !odsStudyPlan_->IsEmpty())
        SetSubCaption(odsStudyPlan_->FieldByName("FULL_NAME")->AsString());
    });
  });
  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, tbtContainer_);

  rcResultCardEditor_ = new shell::TRightsSetComponent(this);
  rcResultCardEditor_->setObjectName("rcResultCardEditor");
}

TfrmReportCardEditor::~TfrmReportCardEditor() {
  // The grid's model goes before the dataset it shows.
  dbgMain()->SetDataSet(nullptr);
}

void TfrmReportCardEditor::FormCreate() {
  grids::TfrmTemplGNTavn::FormCreate();
  SetBaseCaption("Табель успішності учня");
  SetObjectName("Табель");
  ConfirmSave = true;
  if (dmMain) {
    odsStudyPlan_->Session = dmMain->ossnMain;
    odsReportCard_->Session = dmMain->ossnMain;
    for (ora::TOracleQuery* query : {oqryRateInsert_, oqryRateUpdate_, oqryRateDelete_})
      query->Session = dmMain->ossnMain;
    rcResultCardEditor_->SetOraSession(dmMain->ossnMain);
  }
  biSaveReportCard_->setEnabled(false);
  layOutColumns();
}

void TfrmReportCardEditor::layOutColumns() {
  QStringList names, ids;
  if (dict::TDictVarCollection* dictionaries = GetDictVarCollection())
    SplitIntIDList(names, ids, dictionaries->GetDictionary("TEST_RATE"));
  auto mark = [&](const char* field, const char* title) {
    return grids::TColumn(QString::fromLatin1(field))
        .Title(QString::fromUtf8(title))
        .Width(60)
        .Keys(ids, names);
  };
  dbgMain()->SetColumns(
      {grids::TColumn(kDiscipline).Title("Дисципліна").Width(220).ReadOnly(),
       mark("I_HALFYEAR", "Бали|За семестр|І"), mark("II_HALFYEAR", "Бали|За семестр|ІІ"),
       mark("YEARRATE", "Бали|Річні").VerticalTitle(),
       mark("PRACTICE", "Бали|Практика/екскурсії").VerticalTitle(),
       mark("STATETEST", "Бали|ДПА").VerticalTitle(),
       mark("TOTAL_OPTIONAL", "Бали|Підсумкові").VerticalTitle().Hidden()});
  // A report card whose dictionary has no "absent" mark still shows it by name.
  if (!ids.contains(QStringLiteral("0")))
    for (const MarkField& field : kMarkFields)
      dbgMain()->IncludeExceptionFieldData(QString::fromLatin1(field.field), "0", "Відсутня", 0,
                                           false);
  dbgMain()->SetAutoFitColWidths(true);
}

void TfrmReportCardEditor::SetupGridCommander() {
  // The rows keep the order of the disciplines: the titles sort nothing.
  if (grids::TGridCommander* commander = grids::GridCommanderOf(dbgMain()))
    commander->UnRegister(dbgMain(), forms::gcSort);
}

void TfrmReportCardEditor::showEvent(QShowEvent* event) {
  tbtContainer_->setVisible(FormStyle() != forms::fsMDIChild);
  grids::TfrmTemplGNTavn::showEvent(event);
}

void TfrmReportCardEditor::FormClose() {
  grids::TfrmTemplGNTavn::FormClose();
  odsReportCard_->Close();
  odsStudyPlan_->Close();
}

QVariant TfrmReportCardEditor::Study_Year_ID() const {
  if (!odsStudyPlan_->Active() || odsStudyPlan_->IsEmpty()) return -1;
  return odsStudyPlan_->FieldByName("STUDY_YEAR_ID")->Value();
}

void TfrmReportCardEditor::SetPupil(const QString& pupilId) {
  pupilId_ = pupilId.left(12);
  odsReportCard_->Close();
  odsStudyPlan_->Close();
  odsStudyPlan_->SetVariable("pupil_id", pupilId_);
  odsReportCard_->SetVariable("pupil_id", pupilId_);
  odsStudyPlan_->Open();
  odsReportCard_->Open();
  const bool hasPlan = !odsStudyPlan_->IsEmpty();
  edtStudyPlan_->setText(hasPlan ? odsStudyPlan_->FieldByName("STUDY_PLAN_NAME")->AsString()
                                 : QString());
  edtStudyYear_->setText(hasPlan ? odsStudyPlan_->FieldByName("STUDY_YEAR_NAME")->AsString()
                                 : QString());
  SetSubCaption(hasPlan ? odsStudyPlan_->FieldByName("FULL_NAME")->AsString() : QString());
  if (shell::IsNotSchool()) SetViewOnly(true);
  for (ora::TOracleQuery* query : {oqryRateInsert_, oqryRateUpdate_, oqryRateDelete_})
    query->SetVariable("pupil_id", pupilId_);
  RefreshItemsState();
}

// ---- saving --------------------------------------------------------------------------------

void TfrmReportCardEditor::writeMark(const QVariant& disciplineId, int resultType,
                                     const QVariant& oldValue, const QVariant& newValue) {
  ora::TOracleQuery* query = oldValue.isNull()   ? oqryRateInsert_
                             : newValue.isNull() ? oqryRateDelete_
                                                 : oqryRateUpdate_;
  query->SetVariable("study_plan_discipline_id", disciplineId.toString());
  query->SetVariable("test_result_type_id", QString::number(resultType));
  if (query != oqryRateDelete_) query->SetVariable("test_rate_id", newValue.toString());
  if (query != oqryRateInsert_) query->SetVariable("old_test_rate_id", oldValue.toString());
  query->Execute();
}

// A changed row: each mark whose value changed, in the order of the fields, is inserted,
// deleted or updated by a call of its own.
void TfrmReportCardEditor::applyRow() {
  const QVariant disciplineId = odsReportCard_->FieldByName(kDisciplineId)->OldValue();
  for (const MarkField& mark : kMarkFields) {
    const ora::TField* field = odsReportCard_->FieldByName(QString::fromLatin1(mark.field));
    if (!sameMark(field->OldValue(), field->Value()))
      writeMark(disciplineId, mark.resultType, field->OldValue(), field->Value());
  }
}

bool TfrmReportCardEditor::isSaveChanges() {
  if (!odsReportCard_->Active()) return false;
  dbgMain()->CommitEditor();
  if (editing()) odsReportCard_->Post();
  try {
    // A failure rolls the whole save back; the marks stay entered for another try.
    ApplyDataSetUpdates({odsReportCard_}, true, true);
  } catch (const ora::EAbort&) {
    throw;
  } catch (const std::exception& e) {
    // The server's rules of a mark, each in its own words.
    if (ShowSuspectedError(e, {QStringLiteral("cnstErrVOURate"),
                               QStringLiteral("cnstErrorBadState"),
                               QStringLiteral("cnstErrTestResultNoRight"),
                               QStringLiteral("cnstErrTestResultOtherSchool"),
                               QStringLiteral("cnstErrTestResultPlan"),
                               QStringLiteral("cnstErrTestResultRate")})) {
      FocusControlOnPage(dbgMain());
      RefreshItemsState();
      return false;
    }
    if (HandleCommonExceptions(this, e)) {
      RefreshItemsState();
      return false;
    }
    throw;
  }
  odsReportCard_->SetModified(false);
  ConfirmSave = true;
  RefreshItemsState();
  return true;
}

bool TfrmReportCardEditor::SaveIfModified() {
  dbgMain()->CommitEditor();
  const bool modified =
      odsReportCard_->IsModified() || (editing() && odsReportCard_->Modified());
  return modified && isSaveChanges();
}

void TfrmReportCardEditor::RefreshReportCard() {
  if (!odsReportCard_->Active()) return;
  dbgMain()->CommitEditor();
  if (!GridHoldsChanges(dbgMain())) {
    ReopenDataSet(odsReportCard_);
    return;
  }
  // "Так" saves and reads anew only when the save went through; "Ні" drops the changes.
  const bool resolved =
      ResolveGridChanges(dbgMain(), [this] { return klarn::ConfirmSaveDlg(windowTitle()); });
  if (!resolved) return;
  odsReportCard_->SetModified(false);
  ReopenDataSet(odsReportCard_);
  RefreshItemsState();
}

// ---- the grid --------------------------------------------------------------------------------

bool TfrmReportCardEditor::editing() const {
  return odsReportCard_->state() == ora::TOracleDataSet::dsEdit ||
         odsReportCard_->state() == ora::TOracleDataSet::dsInsert;
}

bool TfrmReportCardEditor::markColumnCurrent() const {
  if (!odsReportCard_->Active() || odsReportCard_->IsEmpty() || ViewOnly() ||
      odsReportCard_->ReadOnly)
    return false;
  const ora::TField* field = dbgMain()->ColumnField(dbgMain()->SelectedIndex());
  return field && resultTypeOf(field->FieldName) > 0;
}

void TfrmReportCardEditor::clearCurrentMark(QComboBox* editor) {
  // The open list's own choice is not taken: the cell is emptied.
  if (editor) editor->setCurrentIndex(-1);
  dbgMain()->CommitEditor();
  ora::TField* field = dbgMain()->ColumnField(dbgMain()->SelectedIndex());
  if (!field) return;
  if (!editing()) odsReportCard_->Edit();
  field->Clear();
  odsReportCard_->Post();
  dbgMain()->viewport()->update();
}

bool TfrmReportCardEditor::dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) {
  const bool used = grids::TfrmTemplGNTavn::dbgMainKeyDown(grid, key);
  if (grid != dbgMain() || !markColumnCurrent()) return used;
  const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                           Qt::AltModifier));
  if (key->key() == Qt::Key_Backspace && plain) {
    if (editing()) clearCurrentMark();
    return true;
  }
  if (key->key() == Qt::Key_Delete && plain) {
    clearCurrentMark();
    return true;
  }
  return used;
}

bool TfrmReportCardEditor::eventFilter(QObject* watched, QEvent* event) {
  // A cell's editor is announced while it is still being made: its keys are looked at once
  // it is a list.
  if (watched == dbgMain()->viewport() && event->type() == QEvent::ChildAdded) {
    static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
  } else if (event->type() == QEvent::KeyPress) {
    auto* editor = qobject_cast<grids::TDBGridInplaceEdit2*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (editor && key->key() == Qt::Key_Left && key->modifiers() == Qt::NoModifier &&
        markColumnCurrent()) {
      grids::RunShowingErrors(this, [this, editor] { clearCurrentMark(editor); });
      return true;
    }
  }
  return grids::TfrmTemplGNTavn::eventFilter(watched, event);
}

void TfrmReportCardEditor::dbgMainSortMarkingChanged(grids::TDBGridComboEh* grid) {
  grid->RestoreSortMarking();
}

void TfrmReportCardEditor::RefreshItemsState() {
  biSaveReportCard_->setEnabled(HasUnsavedChanges(odsReportCard_));
  biRefreshReportCard_->setEnabled(odsReportCard_->Active());
}

// ---- the opener ------------------------------------------------------------------------------

TfrmReportCardEditor* ReportCardEditorExecute(const QString& pupilId, QAction* item) {
  const QString id = pupilId.left(12);
  if (ShowOpenedForm(id + kInstanceSuffix)) return nullptr;
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесію не відкрито", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  ora::TOracleSession* session = dmMain->ossnMain;
  // The pupil's latest state, whatever its date: a state dated ahead already decides.
  const QVariantList state =
      OraQueryGetValue(kLatestStateSQL, {"PUPIL_STATE_ID", "PUPIL_STATE_NAME"}, session, {id},
                       {"pupil_id"})
          .toList();
  const int stateId = state.value(0).toInt();
  const QString stateName = state.value(1).toString();
  const QString refusal =
      QString("Табель не може бути завантажений для учня в стані [%1].").arg(stateName);
  switch (stateId) {
    case 1:
    case 6:
    case 8:
    case 14:
    case 15:
      break;
    case 5:
    case 18:
      klarn::MessageDlg(refusal + "\r\nОцінки випускників можна передивитися у модулі "
                                  "\"Історія успішності учнів\"",
                        klarn::mtError, {klarn::mbOK});
      return nullptr;
    default:
      klarn::MessageDlg(refusal, klarn::mtError, {klarn::mbOK});
      return nullptr;
  }
  if (OraQueryGetValue(kHasStudyPlanSQL, {"RESULT"}, session, {id}, {"pupil_id"}).toInt() == 0) {
    klarn::MessageDlg("Неможливо завантажити табель учня поки не встановлено навчальний план",
                      klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  std::unique_ptr<TfrmReportCardEditor> form(forms::CreateForm<TfrmReportCardEditor>());
  if (item) forms::LoadItemIcon(form.get(), item);
  form->InstanceKey = id + kInstanceSuffix;
  form->SetPupil(id);
  TfrmReportCardEditor* shown = form.release();
  shown->SetFormStyle(forms::fsMDIChild);
  return shown;
}

} // namespace pupils
