#include "fZnzSelector.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "cExceptions.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

namespace reports {

namespace {

// The fixed fields of the rows: the school's number and name shown, the keys hidden (the rows'
// ROWID is their locator, no field).
const char* const kFixedFields[][2] = {{"SCHOOL_ID", ""},
                                       {"SCHOOL_NUMBER", "Номер школи"},
                                       {"SCHOOL_NAME", "Назва школи"},
                                       {"ACCREDITATION_LEVEL_ID", ""},
                                       {"DISTRICT_ID", ""},    {"ITEM_ID", ""}};

const char kHelpSQL[] = "select h.line from pck_znz.znz_column_help(:A_CELL_ID) h (line)";

ora::TOracleSession* session() { return dmMain->ossnMain; }

} // namespace

TfrmZnzSelector::TfrmZnzSelector(QWidget* parent) : grids::TfrmTemplGNTavn(parent) {
  setObjectName("frmZnzSelector");
  setWindowTitle("Вибірки по ЗНЗ-1");
  resize(900, 460);
  setMinimumSize(480, 240);

  toolbar_ = new forms::TTBToolbar("tbtSelector", this);
  toolbar_->SetImages(forms::dmImagesShared().ilMain);
  auto* container = new forms::TTBItemContainer("bicSelector", this);
  biHelp_ = new forms::TTBItem("biHelp", "Допомога", -1, container);
  biHelp_->setShortcut(QKeySequence(Qt::Key_F1));
  biHelp_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  container->Add(biHelp_);
  addAction(biHelp_);
  toolbar_->ShowItems(container);

  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 4, 4, 4);
  dbcLoadYear_ = new QComboBox(bar);
  dbcLoadYear_->setObjectName("dbcLoadYear");
  dbcLoadYear_->setMinimumWidth(120);
  dbcZNZ1Part_ = new QComboBox(bar);
  dbcZNZ1Part_->setObjectName("dbcZNZ1Part");
  dbcZNZ1Part_->setMinimumWidth(380);
  auto* yearLabel = new QLabel("Рік:", bar);
  yearLabel->setBuddy(dbcLoadYear_);
  auto* partLabel = new QLabel("Розділ ЗНЗ 1:", bar);
  partLabel->setBuddy(dbcZNZ1Part_);
  row->addWidget(yearLabel);
  row->addWidget(dbcLoadYear_);
  row->addSpacing(12);
  row->addWidget(partLabel);
  row->addWidget(dbcZNZ1Part_, 1);
  GridAreaLayout()->insertWidget(0, bar);
  GridAreaLayout()->insertWidget(0, toolbar_);

  odsLoad_ = std::make_unique<ora::TOracleDataSetEx>();
  odsLoad_->setObjectName("odsLoad");
  odsLoad_->Session = session();
  odsLoad_->ReadOnly = true;
  odsLoad_->AllowOperations = {};
  odsLoad_->DeclareVariable("year_id", ora::VarType::Integer);
  odsLoad_->DeclareVariable("order_by", ora::VarType::Substitution);
  dbgMain()->SetDataSet(odsLoad_.get());
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;

  quHelp_ = new ora::TOracleQuery(session(), this);
  quHelp_->setObjectName("quHelp");
  quHelp_->SQL = QStringList{kHelpSQL};
  quHelp_->DeclareVariable("A_CELL_ID", ora::VarType::String);
  help_ = std::make_unique<THelp>(this, quHelp_, this);

  connect(dbcLoadYear_, &QComboBox::currentIndexChanged, this, [this] { selectionChanged(); });
  connect(dbcZNZ1Part_, &QComboBox::currentIndexChanged, this, [this] { selectionChanged(); });
  connect(biHelp_, &QAction::triggered, this, [this] {
    grids::RunShowingErrors(this, [this] { help_->Show(); });
  });
}

TfrmZnzSelector::~TfrmZnzSelector() {
  QObject::disconnect(columnWatch_);
  help_.reset();
  dbgMain()->SetDataSet(nullptr);
}

void TfrmZnzSelector::Open(int reportId, QAction* item) {
  reportId_ = reportId;
  if (item) forms::LoadItemIcon(this, item);
  const QSignalBlocker quietParts(dbcZNZ1Part_);
  const QSignalBlocker quietYears(dbcLoadYear_);
  // The general parameters and the codes of languages (chapters 0 and 11 of ЗНЗ-1) are no sums.
  auto chapters = OraQueryOpen(
      "select dh.chapter_id, dh.chapter_number, dh.chapter_name from dict_znz_chapter dh "
      "where dh.report_id = :REPORT_ID "
      "and not (:REPORT_ID = 0 and dh.chapter_number in (11, 0)) order by dh.chapter_number",
      {"REPORT_ID"}, session(), {reportId});
  for (; !chapters->Eof(); chapters->Next())
    dbcZNZ1Part_->addItem(chapters->Field("CHAPTER_NAME").toString(),
                          chapters->Field("CHAPTER_NUMBER"));
  dbcZNZ1Part_->setCurrentIndex(dbcZNZ1Part_->findData(1));
  auto years = OraQueryOpen(
      "select dse.study_year_id, dse.study_year_name from dict_study_year dse "
      "where dse.is_used = 1 and exists (select 1 from znz_item zi "
      "where zi.study_year_id = dse.study_year_id and zi.report_id = :REPORT_ID) "
      "order by dse.study_year_id",
      {"REPORT_ID"}, session(), {reportId});
  for (; !years->Eof(); years->Next())
    dbcLoadYear_->addItem(years->Field("STUDY_YEAR_NAME").toString(),
                          years->Field("STUDY_YEAR_ID"));
  const prefs::TPreference* preference = GetPreference();
  const int year = preference ? preference->GetStrParamByName("STUDY_YEAR").toInt() : 0;
  const int index = dbcLoadYear_->findData(year);
  dbcLoadYear_->setCurrentIndex(index >= 0 ? index : dbcLoadYear_->count() - 1);
  SetFormStyle(forms::fsMDIChild);
  selectionChanged();
}

void TfrmZnzSelector::selectionChanged() {
  if (dbcLoadYear_->count() == 0 || dbcZNZ1Part_->count() == 0 ||
      dbcLoadYear_->currentIndex() < 0 || dbcZNZ1Part_->currentIndex() < 0)
    return;
  grids::RunShowingErrors(this, [this] {
    forms::TWaitFormScope wait;
    odsLoad_->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{QString()}));
    LoadSelection();
  });
  help_->CellChanged();
}

void TfrmZnzSelector::LoadSelection() {
  ora::TOracleQuery call(session());
  call.SQL = QStringList{"begin pck_znz.get_rajono_query_sql(i_report_id => :REPORT_ID, "
                         "i_chapter_id => :CHAPTER_ID, i_header_sql => :HEADER_SQL, "
                         "i_body_sql => :BODY_SQL); end;"};
  call.DeclareVariable("REPORT_ID", ora::VarType::Integer);
  call.DeclareVariable("CHAPTER_ID", ora::VarType::Integer);
  call.DeclareVariable("HEADER_SQL", ora::VarType::String);
  call.DeclareVariable("BODY_SQL", ora::VarType::String);
  call.SetVariable("REPORT_ID", reportId_);
  call.SetVariable("CHAPTER_ID", dbcZNZ1Part_->currentData());
  call.Execute();
  const QString headerSql = call.GetVariable("HEADER_SQL").toString();
  QString bodySql = call.GetVariable("BODY_SQL").toString();

  odsLoad_->Close();
  if (!bodySql.contains(":order_by", Qt::CaseInsensitive)) bodySql += "\n:order_by";
  odsLoad_->SQL = bodySql.split('\n');
  odsLoad_->SetVariable("year_id", dbcLoadYear_->currentIndex() >= 0
                                       ? dbcLoadYear_->currentData()
                                       : QVariant(-1));
  odsLoad_->Open();
  ora::TOracleQuery header(session());
  header.SQL = headerSql.split('\n');
  labelColumns(header);
}

void TfrmZnzSelector::labelColumns(ora::TOracleQuery& header) {
  header.Execute();
  QList<ora::GridColumn> columns;
  for (const auto& fixed : kFixedFields) {
    const QString name = QString::fromLatin1(fixed[0]);
    TAVN_DEVELOPER_CHECK(odsLoad_->FindField(name),
                         "Поля " + name + " немає в запиті PCK_ZNZ.get_rajono_query_sql");
    grids::TColumn column(name);
    if (*fixed[1] == '\0')
      column.Hidden();
    else
      column.Title(QString::fromUtf8(fixed[1])).Width(name == "SCHOOL_NAME" ? 210 : 70);
    columns << column.ReadOnly();
  }
  int parameters = 0;
  if (!header.Eof()) {
    for (const char* field : {"COL_NAME", "COL_HINT"})
      TAVN_DEVELOPER_CHECK(header.FieldIndex(field) >= 0,
                           QString("Поля %1 немає в запиті заголовка PCK_ZNZ.get_rajono_query_sql")
                               .arg(field));
  }
  for (; !header.Eof(); header.Next()) {
    const QString name = header.Field("COL_NAME").toString().toUpper();
    TAVN_DEVELOPER_CHECK(odsLoad_->FindField(name),
                         "Поля " + name + " немає в запиті PCK_ZNZ.get_rajono_query_sql");
    odsLoad_->FieldByName(name)->DisplayLabel = header.Field("COL_HINT").toString();
    columns << grids::TColumn(name)
                   .Title(header.Field("COL_HINT").toString())
                   .VerticalTitle()
                   .Width(30)
                   .ReadOnly()
                   .Footer(ora::FooterKind::Sum);
    ++parameters;
  }
  if (parameters == 0) {
    // Every parameter of the section hidden: nothing to compare.
    odsLoad_->Close();
    dbgMain()->SetColumns({});
    return;
  }
  dbgMain()->SetColumns(columns);
  dbgMain()->SetFooterRowCount(1);
  dbgMain()->SetFrozenCols(2);
  QObject::disconnect(columnWatch_);
  if (QItemSelectionModel* selection = dbgMain()->selectionModel())
    columnWatch_ = connect(selection, &QItemSelectionModel::currentColumnChanged, this,
                           [this] { help_->CellChanged(); });
}

QString TfrmZnzSelector::CurrentHelpKey() {
  if (!odsLoad_->Active()) return {};
  const int column = dbgMain()->SelectedIndex();
  if (column < 0) return {};
  return dbgMain()->Column(column).fieldName;
}

void TfrmZnzSelector::HelpWindowClosed() { help_->Forget(); }

void TfrmZnzSelector::FormActivate() {
  grids::TfrmTemplGNTavn::FormActivate();
  if (help_) help_->OwnerActivated(QApplication::activeWindow());
}

void TfrmZnzSelector::FormDeactivate() {
  grids::TfrmTemplGNTavn::FormDeactivate();
  if (help_) help_->OwnerDeactivated(QApplication::activeWindow());
}

void TfrmZnzSelector::FormClose() {
  odsLoad_->Close();
  grids::TfrmTemplGNTavn::FormClose();
}

TfrmZnzSelector* ZnzSelectorExecute(int reportId, QAction* item) {
  std::unique_ptr<TfrmZnzSelector> form(forms::CreateForm<TfrmZnzSelector>());
  form->Open(reportId, item);
  return form.release();
}

} // namespace reports
