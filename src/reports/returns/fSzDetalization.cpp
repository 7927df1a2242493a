#include "fSzDetalization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fDepartmentEditor.h"
#include "fDictionary.h"
#include "fDivideEditor.h"
#include "fDivisionEditor.h"
#include "fSchoolPassportEditor.h"
#include "fSchoolPassportTree.h"
#include "libDialogs.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uOpeners.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uRealizeMainFormInterfaces.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The help of the cell's parameter in the current item's return.
const char kHelperSQL[] =
    "select '  ' || coalesce(dzh.help_name, '') || '. ' || dzh.help_text as text "
    "from dict_znz_help dzh "
    "join znz_link_parameter_help zlph on zlph.help_id = dzh.help_id "
    "join znz_parameter zp on zp.parameter_id = zlph.parameter_id "
    "where dzh.report_id = pck_znz.znz_report_id() "
    "and upper(zp.parameter_name) = upper(:A_CELL_ID) "
    "order by dzh.sort_order";

struct EntityKind {
  const char* column;
  const char* rightText;  // empty: no right beyond the program's
};

// The kinds of what a cell counts: the caption of the value column.
const EntityKind kKinds[] = {
    {"П.І.Б.", "Для перегляду учнів, яких рахує ця комірка, потрібне право «Облік учнів»."},
    {"Назва класу", ""},
    {"Назва гуртка", ""},
    {"Назва кабінету", ""},
    {"П.І.Б.",
     "Для перегляду співробітників, яких рахує ця комірка, потрібне право «Облік "
     "співробітників»."},
    {"Назва будівлі", ""},
    {"Навчальна група", ""},
    {"Загальні параметри", ""},
};

} // namespace

TfrmSzDetalization::TfrmSzDetalization(QWidget* parent) : grids::TfrmTemplGNTavn(parent) {
  setObjectName("frmSzDetalization");
  setWindowTitle("Деталізація комірки");
  resize(520, 420);
  setMinimumSize(320, 200);
  HelpContext = 912;

  odsMain_ = new ora::TOracleDataSet(this);
  odsMain_->setObjectName("odsMain");
  dbgMain()->SetDataSet(odsMain_);
  dbgMain()->SetEditing(false);
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->SetMultiSelect(true);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) {
    try {
      EditEntity();
    } catch (const std::exception& e) {
      if (!HandleCommonExceptions(this, e)) grids::ShowException(this, e);
    }
  };
  if (dbnMain()) dbnMain()->setVisible(false);

  quHelper_ = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, this);
  quHelper_->setObjectName("quHelper");
  quHelper_->SQL = QStringList{kHelperSQL};
  quHelper_->DeclareVariable("A_CELL_ID", ora::VarType::String);

  pnlSchool_ = new QWidget(this);
  pnlSchool_->setObjectName("pnlSchool");
  auto* schoolRow = new QHBoxLayout(pnlSchool_);
  schoolRow->setContentsMargins(4, 2, 4, 2);
  schoolRow->addWidget(new QLabel("Назва школи:", pnlSchool_));
  eSchool_ = new QLineEdit(pnlSchool_);
  eSchool_->setObjectName("eSchool");
  schoolRow->addWidget(eSchool_, 1);
  pnlSchool_->setVisible(false);
  GridAreaLayout()->insertWidget(0, pnlSchool_);

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biEdit_ = new forms::TTBItem("biEdit", "Редагувати", forms::kImageEdit, bicContainer_);
  biHelp_ = new forms::TTBItem("biHelp", "Допомога", -1, bicContainer_);
  bicContainer_->Add(biEdit_);
  bicContainer_->Add(biHelp_);
  biHelp_->setToolTip("Допомога (F1)");
  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, tbtContainer_);

  connect(biEdit_, &QAction::triggered, this, [this] {
    try {
      EditEntity();
    } catch (const std::exception& e) {
      if (!HandleCommonExceptions(this, e)) grids::ShowException(this, e);
    }
  });
  connect(biHelp_, &QAction::triggered, this, [this] {
    if (help_) help_->Show();
  });
}

TfrmSzDetalization::~TfrmSzDetalization() { help_.reset(); }

bool TfrmSzDetalization::Prepare(const QString& parameter, const QString& index,
                                 const QString& caption, int col, int row) {
  ora::TOracleSession* session = dmMain->ossnMain;
  odsMain_->Session = session;
  auto found = OraQueryOpen("select zp.sql, zp.entity_id, zp.counted_indexes from znz_parameter zp "
                            "where zp.parameter_name = :parameter_name",
                            {"parameter_name"}, session, {parameter.toLower()});
  TAVN_DEVELOPER_CHECK(!found->Eof(), "Розробнику, запис про параметр " + parameter +
                                          " в znz_parameter відсутній (fSzDetalization)");
  const QString sql = found->Field("SQL").toString();
  const QVariant kind = found->Field("ENTITY_ID");
  QStringList lines = sql.split(QRegularExpression("\r\n|\n"));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) lines.removeFirst();
  // A parameter that counts only some of its cells: the others are typed, nothing behind them.
  QStringList counted;
  for (const QString& one : found->Field("COUNTED_INDEXES").toString().split(u','))
    if (!one.trimmed().isEmpty()) counted << one.trimmed();
  if (lines.isEmpty() || kind.isNull() || kind.toInt() == -1 ||
      (!counted.isEmpty() && !counted.contains(index, Qt::CaseInsensitive))) {
    klarn::MessageDlg("Цю комірку неможливо деталізувати", klarn::mtInformation, {klarn::mbOK});
    return false;
  }
  if (sql.toLower().contains("order by "))
    throw ora::Exception("СКЛі параметрів не повинні містити order by");
  entityKind_ = kind.toInt();
  if (entityKind_ < 0 || entityKind_ > 7)
    throw ora::Exception("Невідомий код сутності деталізуючих СКЛів");
  // Pupils and staff are shown only to those who may read them; the server answers.
  if (!OraQueryGetValue("select pck_znz.can_detalize(:kind)::integer as ok", {"OK"}, session,
                        {entityKind_}, {"kind"})
           .toBool()) {
    klarn::MessageDlg(QString::fromUtf8(kKinds[entityKind_].rightText), klarn::mtWarning,
                      {klarn::mbOK});
    return false;
  }

  const bool indexed = index.compare("NOINDEX", Qt::CaseInsensitive) != 0;
  QStringList text;
  text << QString("select row_number() over (order by 1) \"ROWNUM\", t.entity_value, "
                  "t.entity_instance_id%1")
              .arg(indexed ? ", t.index_name from (" : " from (");
  text << lines << "order by 1" << ") t";
  odsMain_->Close();
  odsMain_->DeleteVariables();
  odsMain_->SQL = text;
  if (sql.contains(":INDEX_NAME", Qt::CaseInsensitive) || indexed) {
    odsMain_->DeclareVariable("INDEX_NAME", ora::VarType::String);
    odsMain_->SetVariable("INDEX_NAME", indexed ? index : QString());
  }
  try {
    odsMain_->Open();
  } catch (const std::exception& e) {
    int code = 0;
    if (GetOraErrorCode(e, code) && code == 1031) {
      klarn::MessageDlg("Ви не маєте права переглядати дані, які рахує ця комірка.",
                        klarn::mtWarning, {klarn::mbOK});
      return false;
    }
    throw;
  }
  const int fields = odsMain_->FieldCount();
  if (indexed)
    TAVN_DEVELOPER_CHECK(fields == 4, "Iндекс параметра " + parameter +
                                          " не \"noindex\", отже СКЛ має містити рівно 3 поля, а "
                                          "містить " +
                                          QString::number(fields));
  else
    TAVN_DEVELOPER_CHECK(fields == 3, "Розробнику, СКЛ параметра " + parameter +
                                          " має містити рівно 3 поля (fSzDetalization)");
  QList<ora::GridColumn> columns{
      grids::TColumn("ROWNUM").Title("№").Width(40),
      grids::TColumn("ENTITY_VALUE").Title(QString::fromUtf8(kKinds[entityKind_].column)).Width(360),
      grids::TColumn("ENTITY_INSTANCE_ID").Hidden()};
  if (indexed) columns << grids::TColumn("INDEX_NAME").Hidden();
  dbgMain()->SetColumns(columns);
  SetBaseCaption(QString("Деталізація комірки %1%2 форми \"%3\"")
                     .arg(QChar(64 + col))
                     .arg(row)
                     .arg(caption));
  parameter_ = parameter;
  return true;
}

void TfrmSzDetalization::Open(const QString& itemId) {
  itemId_ = itemId;
  help_ = std::make_unique<THelp>(this, quHelper_, itemId, this);
  if (shell::IsNotSchool()) {
    eSchool_->setText(OraQueryGetValue("select ds.school_name as SCHOOL_NAME from znz_item zi "
                                       "join dict_school ds on ds.school_id = zi.school_id "
                                       "where zi.item_id = :item_id",
                                       {"SCHOOL_NAME"}, dmMain->ossnMain, {itemId},
                                       {"item_id"})
                          .toString());
    SetReadOnly({eSchool_}, true);
    pnlSchool_->setVisible(true);
  }
}

void TfrmSzDetalization::EditEntity() {
  if (!odsMain_->Active() || odsMain_->RecordCount() == 0) return;
  const QString id = odsMain_->FieldByName("ENTITY_INSTANCE_ID")->AsString();
  switch (entityKind_) {
    case 0: shell::RunRecordOpener("PupilAnketaExecute", id, biEdit_); break;
    case 1: school::DepartmentEditorExecute(id, biEdit_); break;
    case 2: school::DivisionEditorExecute(id, biEdit_); break;
    case 3: shell::DictionaryExecute("CABINET_EDITOR", biEdit_, shell::IsNotSchool()); break;
    case 4: shell::RunRecordOpener("EmployeeAnketaExecute", id, biEdit_); break;
    case 5: shell::DictionaryExecute("BUILDING_EDITOR", biEdit_, shell::IsNotSchool()); break;
    case 6: school::DivideEditorExecute(biEdit_, id, QString()); break;
    case 7: {
      prefs::TPreference* preference = forms::GetPreference();
      if (!shell::IsNotSchool() && preference)
        school::SchoolPassportEditorExecute(preference->GetIntParamByNam("SCHOOL_ID"), biEdit_);
      else
        school::SchoolPassportTreeExecute(biEdit_);
      break;
    }
    default: throw ora::Exception("Невідомий код сутності деталізуючих СКЛів");
  }
}

bool TfrmSzDetalization::FormKeyDown(QKeyEvent* event) {
  // F1 is the cell help here; Ctrl+F1 the help's contents.
  if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ControlModifier) && help_) {
    help_->Show();
    return true;
  }
  return grids::TfrmTemplGNTavn::FormKeyDown(event);
}

void TfrmSzDetalization::HelpWindowClosed() {
  if (help_) help_->Forget();
}

void TfrmSzDetalization::FormActivate() {
  grids::TfrmTemplGNTavn::FormActivate();
  if (help_) {
    // Not shown here (a message box would take the activation and bring it back); the help
    // makes the item current again before it reads.
    try {
      if (!dmMain->ossnMain->Busy()) help_->MakeItemCurrent();
    } catch (const std::exception&) {
    }
    help_->OwnerActivated(QApplication::activeWindow());
  }
}

void TfrmSzDetalization::FormDeactivate() {
  grids::TfrmTemplGNTavn::FormDeactivate();
  if (help_) help_->OwnerDeactivated(QApplication::activeWindow());
}

TfrmSzDetalization* DetalizationExecute(const QString& itemId, const QString& parameter,
                                        const QString& index, const QString& caption, int col,
                                        int row) {
  if (!dmMain || !dmMain->ossnMain->Connected()) {
    klarn::MessageDlg("Сесія не активна", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmSzDetalization>();
  try {
    if (!form->Prepare(parameter, index, caption, col, row)) {
      delete form;
      return nullptr;
    }
    form->Open(itemId);
  } catch (...) {
    delete form;
    throw;
  }
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace reports
