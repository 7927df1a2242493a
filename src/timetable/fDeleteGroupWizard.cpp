#include "fDeleteGroupWizard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cPictures.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"
#include "uParserSQLResult.h"

namespace timetable {

namespace {

// Names joined by commas, a name that holds a blank or a comma in double quotes.
QString commaText(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) {
    if (name.contains(' ') || name.contains(',') || name.contains('"')) {
      QString inner = name;
      inner.replace('"', "\"\"");
      quoted << '"' + inner + '"';
    } else {
      quoted << name;
    }
  }
  return quoted.join(',');
}

QLineEdit* readOnlyField(QWidget* page, QGridLayout* form, const char* name,
                         const QString& caption, int row) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setReadOnly(true);
  form->addWidget(new QLabel(caption, page), row, 0);
  form->addWidget(edit, row, 1);
  return edit;
}

} // namespace

// ---- the deletion wizard ------------------------------------------------------------------

TfrmDeleteGroupWizard::TfrmDeleteGroupWizard(QWidget* parent) : TfrmTemplateWizardLarge(parent) {
  setObjectName("frmDeleteGroupWizard");
  setWindowTitle("Майстер видалення груп");
  imgWizard()->SetResourseName("WIZ_L3");

  auto* start = new QVBoxLayout(tsStart());
  start->setContentsMargins(8, 8, 8, 8);
  start->addWidget(
      PageLabel("Вас вітає майстер видалення уроків для підгруп класу", tsStart(), true));
  start->addWidget(PageLabel(
      "Майстер видалення груп дозволить зручно та правильно видалити уроки, призначені "
      "підгрупам класу. При видаленні уроку однієї з груп необхідно видалити також уроки у "
      "суміжних груп з даної дисципліни",
      tsStart()));
  auto* form = new QGridLayout;
  edChosenGroup = readOnlyField(tsStart(), form, "edChosenGroup", "Вибрана група", 0);
  edLeftGroups = readOnlyField(tsStart(), form, "edLeftGroups",
                               "Необхідно видалити урок групам", 1);
  edDiscipline = readOnlyField(tsStart(), form, "edDiscipline", "Вибрана дисципліна", 2);
  start->addLayout(form);
  start->addStretch(1);

  odsGroups = new ora::TOracleDataSet(this);
  odsGroups->setObjectName("odsGroups");
  // The cells chosen live in memory only.
  odsGroups->CachedUpdates = true;
  odsGroups->SQL = QStringList{
      "select sg.study_group_id, sg.study_group_name,"
      " cast(null as varchar(1)) as dayid, cast(null as varchar(2)) as lessonnumber,"
      " cast(null as varchar(12)) as mainid"
      " from study_group sg"
      " join study_group own on own.study_group_id = :study_group_id"
      " where sg.divide_id = own.divide_id and sg.department_id = own.department_id"
      " order by sg.study_group_name, sg.study_group_id"};
  odsGroups->DeclareVariable("STUDY_GROUP_ID", ora::VarType::String);

  tsGroups = AddPage("tsGroups");
  auto* groups = new QVBoxLayout(tsGroups);
  groups->setContentsMargins(8, 8, 8, 8);
  groups->addWidget(PageLabel("Вибір уроків, котрі необхідно видалити", tsGroups, true));
  dbgGroups = new grids::TDBGridComboEh(tsGroups);
  dbgGroups->setObjectName("dbgGroups");
  dbgGroups->SetDataSet(odsGroups);
  dbgGroups->SetEditing(false);
  dbgGroups->AllowInsert = false;
  dbgGroups->AllowAppend = false;
  dbgGroups->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgGroups->setSelectionMode(QAbstractItemView::SingleSelection);
  groups->addWidget(dbgGroups, 1);
  groups->addWidget(PageLabel(
      "Виберіть уроки для груп, котрі хочете видалити, натиснувши кнопку в рядку навпроти "
      "групи (групи, котрі можливо видалити будуть виділені червоним). Необхідно вибрати "
      "уроки, які будуть видалятися,  для всіх груп даного списку",
      tsGroups));
  // The "..." buttons stand in their rows again whenever the rows are read or change.
  connect(odsGroups, &ora::TOracleDataSet::DataSetReset, this, [this] { pickButtons(); });

  auto* finish = new QVBoxLayout(tsFinish());
  finish->setContentsMargins(8, 8, 8, 8);
  finish->addWidget(PageLabel("Завершення майстра видалення уроків для груп", tsFinish(), true));
  finish->addWidget(
      PageLabel("Щоб видалити вибрані уроки, натисніть \"Завершити\"", tsFinish()));
  finish->addStretch(1);
}

void TfrmDeleteGroupWizard::FormCreate() {
  TfrmTemplateWizardLarge::FormCreate();
  if (dmMain) odsGroups->Session = dmMain->ossnMain;
}

void TfrmDeleteGroupWizard::SetBaseField(const QString& code) {
  baseField_ = code;
  QStringList keys, names;
  if (dict::TDictVarCollection* collection = forms::GetDictVarCollection()) {
    const TStrings& list = collection->GetDictionary(
        code == QLatin1String("E") ? QStringLiteral("EMPLOYEE_PIB")
                                   : QStringLiteral("STUDY_GROUP"));
    for (int i = 0; i < list.Count(); ++i) {
      keys << list.Objects(i).toString();
      names << list.Strings(i);
    }
  }
  dbgGroups->SetColumns({grids::TColumn("STUDY_GROUP_NAME").Title("Група").Width(160),
                         grids::TColumn("DAYID").Title("День").Width(70),
                         grids::TColumn("LESSONNUMBER").Title("№ уроку").Width(70),
                         grids::TColumn("MAINID").Title("Базове поле").Width(180)
                             .Keys(keys, names)});
  pickButtons();
}

void TfrmDeleteGroupWizard::pickButtons() {
  if (!odsGroups->Active()) return;
  for (int row = 0; row < odsGroups->RecordCountRead(); ++row) {
    for (int column = 1; column <= 3 && column < dbgGroups->ColumnCount(); ++column) {
      const QModelIndex index = dbgGroups->model()->index(row, column);
      if (dbgGroups->indexWidget(index)) continue;
      // A transparent strip over the cell: its value shows through, the button stands right.
      auto* holder = new QWidget;
      auto* layout = new QHBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addStretch(1);
      auto* button = new QToolButton(holder);
      button->setObjectName(QString("sbPick%1_%2").arg(row).arg(column));
      button->setText("...");
      button->setFixedWidth(18);
      layout->addWidget(button);
      connect(button, &QToolButton::clicked, this, [this, row] {
        odsGroups->SetCurrentIndex(row);
        pick_ = true;
        SetModalResult(klarn::mrCancel);
      });
      dbgGroups->setIndexWidget(index, holder);
    }
  }
}

void TfrmDeleteGroupWizard::SetCell(const QString& cell) {
  cell_ = cell;
  QString group;
  if (parser_) {
    parser_->SetCell(cell);
    edDiscipline->setText(parser_->GetPartText("DC"));
    group = parser_->GetPart("SG");
  }
  odsGroups->Close();
  odsGroups->SetVariable("STUDY_GROUP_ID", group);
  odsGroups->Open();
  if (!group.isEmpty()) odsGroups->Locate("STUDY_GROUP_ID", {group});
  pickButtons();
}

void TfrmDeleteGroupWizard::SetRowDay(int day) {
  if (day <= 0 || !odsGroups->Active() || odsGroups->IsEmpty()) return;
  odsGroups->Edit();
  odsGroups->FieldByName("DAYID")->SetValue(QString::number(day));
  odsGroups->Post();
}

void TfrmDeleteGroupWizard::SetRowLessonNumber(int number) {
  if (number <= 0 || !odsGroups->Active() || odsGroups->IsEmpty()) return;
  odsGroups->Edit();
  odsGroups->FieldByName("LESSONNUMBER")->SetValue(QString::number(number));
  odsGroups->Post();
}

void TfrmDeleteGroupWizard::SetRowMainID(const QString& id) {
  if (id.isEmpty() || !odsGroups->Active() || odsGroups->IsEmpty()) return;
  odsGroups->Edit();
  odsGroups->FieldByName("MAINID")->SetValue(id);
  odsGroups->Post();
}

QString TfrmDeleteGroupWizard::rowText(const char* field) const {
  if (!odsGroups->Active() || odsGroups->IsEmpty()) return QString();
  return odsGroups->FieldByName(QString::fromLatin1(field))->AsString();
}

int TfrmDeleteGroupWizard::GetRowDay() const {
  if (!odsGroups->Active()) return -1;
  return rowText("DAYID").toInt();
}

int TfrmDeleteGroupWizard::GetRowLessonNumber() const {
  if (!odsGroups->Active()) return -1;
  return rowText("LESSONNUMBER").toInt();
}

QString TfrmDeleteGroupWizard::GetRowMainID() const { return rowText("MAINID"); }
QString TfrmDeleteGroupWizard::GetRowGroupID() const { return rowText("STUDY_GROUP_ID"); }

QString TfrmDeleteGroupWizard::GetCellDiscipline() {
  if (!parser_) return QString();
  parser_->SetCell(cell_);
  return parser_->GetPart("DC");
}

bool TfrmDeleteGroupWizard::AllChosen() const {
  if (!odsGroups->Active()) return false;
  const int field = odsGroups->FieldByName("MAINID")->Index();
  for (int row = 0; row < odsGroups->RecordCountRead(); ++row)
    if (odsGroups->RecordValue(row, field).toString().isEmpty()) return false;
  return true;
}

void TfrmDeleteGroupWizard::fillStartPage() {
  QStringList chosen, left;
  if (odsGroups->Active() && parser_) {
    const int main = odsGroups->FieldByName("MAINID")->Index();
    const int group = odsGroups->FieldByName("STUDY_GROUP_ID")->Index();
    for (int row = 0; row < odsGroups->RecordCountRead(); ++row) {
      const QString name = parser_->GetDictionaryText(
          "STUDY_GROUP", odsGroups->RecordValue(row, group).toString());
      (odsGroups->RecordValue(row, main).toString().isEmpty() ? left : chosen) << name;
    }
  }
  edChosenGroup->setText(commaText(chosen));
  edLeftGroups->setText(commaText(left));
}

void TfrmDeleteGroupWizard::RefreshButtons() {
  TfrmTemplateWizardLarge::RefreshButtons();
  if (ActivePage() == tsStart()) fillStartPage();
  if (ActivePage() != tsResult()) btnNext()->setEnabled(ActivePage() != tsGroups || AllChosen());
}

void TfrmDeleteGroupWizard::btnNextClick() {
  if (!btnNext()->isEnabled()) return;
  TfrmTemplateWizardLarge::btnNextClick();
  RefreshButtons();
}

void TfrmDeleteGroupWizard::btnPreviousClick() {
  TfrmTemplateWizardLarge::btnPreviousClick();
  RefreshButtons();
}

void TfrmDeleteGroupWizard::bbtnCancelClick() {
  pick_ = false;
  TfrmTemplateWizardLarge::bbtnCancelClick();
}

void TfrmDeleteGroupWizard::FinishWizard() {
  IsFinished = true;
  CompleteWizard();
}

void TfrmDeleteGroupWizard::showEvent(QShowEvent* event) {
  TfrmTemplateWizardLarge::showEvent(event);
  if (event->spontaneous()) return;
  pick_ = false;
  pickButtons();
  RefreshButtons();
}

// ---- the sub-discipline picker -----------------------------------------------------------

TfrmSubDisciplineSelect::TfrmSubDisciplineSelect(QWidget* parent) : TfrmTemplGNTavn(parent) {
  setObjectName("frmSubDisciplineSelect");
  setWindowTitle("Вибір дисципліни");
  resize(360, 320);
  setMinimumSize(300, 220);
  odsSubDiscipline = new ora::TOracleDataSet(this);
  odsSubDiscipline->setObjectName("odsSubDiscipline");
  odsSubDiscipline->ReadOnly = true;
  odsSubDiscipline->SQL = QStringList{
      "select dd.discipline_id, dd.discipline_name"
      " from dict_discipline_link dl"
      " join dict_discipline dd on dd.discipline_id = dl.sub_discipline_id"
      " where dl.over_discipline_id = :over_discipline_id and dd.is_used = 1"
      " and dd.discipline_id > 0"
      " order by dd.discipline_name"};
  odsSubDiscipline->DeclareVariable("OVER_DISCIPLINE_ID", ora::VarType::Integer);
  dbgMain()->SetDataSet(odsSubDiscipline);
  dbgMain()->SetColumns({grids::TColumn("DISCIPLINE_NAME").Title("Назва дисципліни").Width(300),
                         grids::TColumn("DISCIPLINE_ID").Hidden()});
  dbgMain()->SetEditing(false);
}

void TfrmSubDisciplineSelect::FormCreate() {
  TfrmTemplGNTavn::FormCreate();
  if (dmMain) odsSubDiscipline->Session = dmMain->ossnMain;
  SetButtonsKind(0);
  dbnMain()->hide();
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { SetModalResult(klarn::mrOk); };
}

void TfrmSubDisciplineSelect::Open(const QString& overDisciplineId) {
  odsSubDiscipline->Close();
  bool ok = false;
  const int id = overDisciplineId.trimmed().toInt(&ok);
  odsSubDiscipline->SetVariable("OVER_DISCIPLINE_ID", ok ? QVariant(id) : QVariant());
  odsSubDiscipline->Open();
}

bool SubDisciplineSelectExecute(const QString& overDisciplineId, QString& subDisciplineId) {
  std::unique_ptr<TfrmSubDisciplineSelect> picker(
      forms::CreateForm<TfrmSubDisciplineSelect>());
  picker->Open(overDisciplineId);
  if (picker->odsSubDiscipline->IsEmpty()) return false;
  if (picker->ShowModal() != klarn::mrOk) return false;
  subDisciplineId = picker->odsSubDiscipline->FieldByName("DISCIPLINE_ID")->AsString();
  return true;
}

} // namespace timetable
