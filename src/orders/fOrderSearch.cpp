#include "fOrderSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "DBNavigator.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cDBControls.h"
#include "cPreference.h"
#include "cVarsShared.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fOrder.h"
#include "uOrderRights.h"
#include "uRealizeMainFormInterfaces.h"
#include "uString.h"
#include "uTavnUtils.h"
#include "uToolbar.h"
#include "uUtils.h"

namespace orders {

namespace {

// The inner select offers every column the register's tree conditions use.
const char kSearchSQL[] =
    "select * from (select ord.rowid, ord.order_id, ord.school_id, ord.is_internal, "
    "ord.is_template, ord.order_type_id, ord.order_state_id, ord.order_date, ord.order_series, "
    "ord.order_number, dot.order_type_name, dos.order_state_name, ds.district_id, "
    "dd.district_name, coalesce(ds.school_short_name, case when ds.school_number is not null "
    "then ds.school_number || ': ' else '' end || ds.school_name) school_name "
    "from order_tbl ord join dict_order_type dot on dot.order_type_id = ord.order_type_id "
    "join dict_order_state dos on dos.order_state_id = ord.order_state_id "
    "left join dict_school ds on ds.school_id = ord.school_id "
    "left join dict_district dd on dd.district_id = ds.district_id) hf";

// What the user typed into a number or series field as a LIKE pattern that finds it as
// written: "%", "_" and "\" match only themselves (escaped with "\", the server's escape
// of LIKE), "/", "№", blanks and every other character are kept; only the masks' "*" (any
// characters) and "?" (one character) stay wildcards. Blanks at either end are dropped.
QString literalLikePattern(const QString& typed) {
  QString pattern;
  const QString text = typed.trimmed();
  pattern.reserve(text.size() + 2);
  for (const QChar c : text) {
    if (c == u'*')
      pattern += u'%';
    else if (c == u'?')
      pattern += u'_';
    else if (c == u'%' || c == u'_' || c == u'\\') {
      pattern += u'\\';
      pattern += c;
    } else
      pattern += c;
  }
  return pattern;
}

} // namespace

TfrmOrderSearch::TfrmOrderSearch(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmOrderSearch");
  setWindowTitle("Пошук наказів");
  setToolTip("Пошук");
  resize(760, 460);
  setMinimumSize(541, 321);
  odsOrderSearch_ = std::make_unique<ora::TOracleDataSet>();
  odsOrderSearch_->setObjectName("odsOrderSearch");
  odsOrderSearch_->Session = dmMain ? dmMain->ossnMain : nullptr;
  odsOrderSearch_->SQL = QStringList{kSearchSQL, ":filterstring", "order by hf.order_date desc"};
  odsOrderSearch_->DeclareVariable("filterstring", ora::VarType::Substitution);
  odsOrderSearch_->ReadOnly = true;

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  biOrderSearch_ = new forms::TTBItem("biOrderSearch", "Знайти", -1, bicContainer_);
  biOrderEdit_ = new forms::TTBItem("biOrderEdit", "Відкрити наказ", forms::kImageEdit,
                                    bicContainer_);
  biOrderEdit_->setToolTip("Редагувати наказ");
  for (forms::TTBItem* item : {biOrderSearch_, biOrderEdit_}) {
    bicContainer_->Add(item);
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(item);
  }
  connect(biOrderSearch_, &QAction::triggered, this, [this] { Search(); });
  connect(biOrderEdit_, &QAction::triggered, this, [this] { EditOrder(); });

  auto* group = new QGroupBox("Параметри пошуку", ClientArea());
  group->setObjectName("gbSearch");
  auto* grid = new QGridLayout(group);
  edtOrderNumber_ = new QLineEdit(group);
  edtOrderNumber_->setObjectName("edtOrderNumber");
  edtOrderSeries_ = new QLineEdit(group);
  edtOrderSeries_->setObjectName("edtOrderSeries");
  cmbOrderState_ = new QComboBox(group);
  cmbOrderState_->setObjectName("cmbOrderState");
  cmbOrderType_ = new QComboBox(group);
  cmbOrderType_->setObjectName("cmbOrderType");
  for (QComboBox* combo : {cmbOrderState_, cmbOrderType_}) {
    // A list to choose from, with a clear button in its edit.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setClearButtonEnabled(true);
    connect(combo->lineEdit(), &QLineEdit::textChanged, combo, [combo](const QString& text) {
      if (text.isEmpty()) combo->setCurrentIndex(-1);
    });
  }
  dbdteCreatedFrom_ = new QLineEdit(group);
  dbdteCreatedFrom_->setObjectName("dbdteCreatedFrom");
  dbdteCreatedTo_ = new QLineEdit(group);
  dbdteCreatedTo_->setObjectName("dbdteCreatedTo");
  for (QLineEdit* date : {dbdteCreatedFrom_, dbdteCreatedTo_}) {
    date->setPlaceholderText("дд.мм.рррр");
    date->setInputMask(QString());
  }
  cbIsSearchInCurrentNode_ = new QCheckBox("Шукати в поточному вузлі", group);
  cbIsSearchInCurrentNode_->setObjectName("cbIsSearchInCurrentNode");
  cbIsSearchInCurrentNode_->setChecked(true);
  auto place = [&](int row, int column, const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), group);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
  };
  place(0, 0, "Номер наказу:", edtOrderNumber_);
  place(0, 2, "Серія наказу:", edtOrderSeries_);
  place(1, 0, "Стан наказу:", cmbOrderState_);
  place(1, 2, "Тип наказу:", cmbOrderType_);
  auto* dates = new QGroupBox("Дата створення", group);
  auto* datesRow = new QGridLayout(dates);
  auto* fromLabel = new QLabel("Від", dates);
  fromLabel->setBuddy(dbdteCreatedFrom_);
  auto* toLabel = new QLabel("До", dates);
  toLabel->setBuddy(dbdteCreatedTo_);
  datesRow->addWidget(fromLabel, 0, 0);
  datesRow->addWidget(dbdteCreatedFrom_, 0, 1);
  datesRow->addWidget(toLabel, 0, 2);
  datesRow->addWidget(dbdteCreatedTo_, 0, 3);
  grid->addWidget(dates, 2, 0, 1, 4);
  grid->addWidget(cbIsSearchInCurrentNode_, 3, 0, 1, 4);
  GridAreaLayout()->insertWidget(0, group);
  for (QWidget* field : QList<QWidget*>{edtOrderNumber_, edtOrderSeries_, cmbOrderState_,
                                        cmbOrderType_, dbdteCreatedFrom_, dbdteCreatedTo_,
                                        cbIsSearchInCurrentNode_})
    field->installEventFilter(this);
  connect(cbIsSearchInCurrentNode_, &QCheckBox::clicked, this, [this] { UpdateCaption(); });

  dbgMain()->setObjectName("dbgOrderSearch");
  dbgMain()->SetDataSet(odsOrderSearch_.get());
  dbgMain()->SetColumns({grids::TColumn("ORDER_NUMBER").Title("Номер").Width(80).ReadOnly(),
                         grids::TColumn("ORDER_SERIES").Title("Серія").Width(70).ReadOnly(),
                         grids::TColumn("ORDER_TYPE_NAME").Title("Тип").Width(180).ReadOnly(),
                         grids::TColumn("ORDER_STATE_NAME").Title("Стан").Width(110).ReadOnly(),
                         grids::TColumn("ORDER_DATE").Title("Дата створення").Width(110).ReadOnly(),
                         grids::TColumn("DISTRICT_NAME").Title("Район").Width(120).Hidden().ReadOnly(),
                         grids::TColumn("SCHOOL_NAME").Title("Школа").Width(160).Hidden().ReadOnly()});
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgMain()->OnDblClick = [this](grids::TDBGridComboEh*) { EditOrder(); };
  dbnMain()->hide();
}

TfrmOrderSearch::~TfrmOrderSearch() {
  dbgMain()->SetDataSet(nullptr);
}

void TfrmOrderSearch::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  SetObjectName("Пошук");
  SetReadOnly({dbgMain()}, true);
  controls::FillComboFromDictionary(cmbOrderState_, "ORDER_STATE");
  controls::FillComboFromDictionary(cmbOrderType_, "ORDER_TYPE");
  cmbOrderState_->setCurrentIndex(-1);
  cmbOrderType_->setCurrentIndex(-1);
  // Outside a school the list shows whose the orders are.
  if (forms::ApplicationMainForm() && shell::IsNotSchool())
    shell::SetColumnsVisibleByOrgKind(dbgMain(), {"DISTRICT_NAME", "SCHOOL_NAME"}, 0);
  RefreshItemsState();
}

void TfrmOrderSearch::FormActivate() {
  grids::TfrmTemplGN::FormActivate();
  RefreshItemsState();
}

bool TfrmOrderSearch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched != dbgMain()) {
      Search();
      return true;
    }
  }
  return grids::TfrmTemplGN::eventFilter(watched, event);
}

void TfrmOrderSearch::SetNodeCondition(const tree::TTreeCondition& condition) {
  node_ = condition;
  UpdateCaption();
}

void TfrmOrderSearch::UpdateCaption() {
  QString caption = "Пошук наказів.";
  if (cbIsSearchInCurrentNode_->isChecked() && !node_.IsEmpty()) {
    // The state and the type the node names, by the values of its variables.
    const auto named = [this](const QString& column, const QString& dictionary) -> QString {
      QString id;
      for (const tree::TTreeVariableItem& variable : std::as_const(node_.Variables))
        if (variable.FieldName.compare(column, Qt::CaseInsensitive) == 0) id = variable.Value;
      if (id.isEmpty() || id == "0") return QString();
      QString text;
      if (dict::TDictVarCollection* dictionaries = GetDictVarCollection()) {
        try {
          dictionaries->GetValueByIDFromDict(dictionary, id, text);
        } catch (const ora::Exception&) {
          return QString();
        }
      }
      return text;
    };
    const QString state = named("ORDER_STATE_ID", "ORDER_STATE");
    const QString type = named("ORDER_TYPE_ID", "ORDER_TYPE");
    if (!state.isEmpty()) caption += " Стан: " + state + ";";
    if (!type.isEmpty()) caption += " Тип: " + type + ";";
  }
  caption.chop(1);
  SetBaseCaption(caption);
}

bool TfrmOrderSearch::typedDate(QLineEdit* edit, const QString& caption, QDate& date) {
  date = QDate();
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return true;
  if (const std::optional<QDate> typed = util::TryStrToDate(text); typed && typed->isValid()) {
    date = *typed;
    return true;
  }
  // A date that is none ("31.02.2026") would leave the list unfiltered without a word.
  klarn::MessageDlg(QString("«%1» у полі «%2» дати створення — не дата. Введіть дату у вигляді "
                            "дд.мм.рррр, наприклад 01.09.2026.")
                        .arg(text, caption),
                    klarn::mtWarning, {klarn::mbOK});
  edit->setFocus();
  edit->selectAll();
  return false;
}

void TfrmOrderSearch::Search() {
  QDate from;
  QDate to;
  if (!typedDate(dbdteCreatedFrom_, "Від", from) || !typedDate(dbdteCreatedTo_, "До", to)) return;
  QStringList conditions;
  odsOrderSearch_->Close();
  odsOrderSearch_->DeleteVariables();
  odsOrderSearch_->DeclareVariable("filterstring", ora::VarType::Substitution);
  const auto bindText = [this](const QString& name, const QString& value) {
    odsOrderSearch_->DeclareVariable(name, ora::VarType::String);
    odsOrderSearch_->SetVariable(name, value);
  };
  const QString number = literalLikePattern(edtOrderNumber_->text());
  if (!number.isEmpty()) {
    conditions << "upper(hf.order_number) like upper(:p_number)";
    bindText("p_number", "%" + number + "%");
  }
  const QString series = literalLikePattern(edtOrderSeries_->text());
  if (!series.isEmpty()) {
    conditions << "upper(hf.order_series) like upper(:p_series)";
    bindText("p_series", "%" + series + "%");
  }
  if (!util::MaskToLikePattern(cmbOrderState_->currentText()).isEmpty()) {
    // A state typed without choosing one finds nothing.
    bool isNumber = false;
    const int state = cmbOrderState_->currentIndex() < 0
                          ? -1
                          : cmbOrderState_->currentData().toString().toInt(&isNumber);
    conditions << "hf.order_state_id = :p_state";
    odsOrderSearch_->DeclareVariable("p_state", ora::VarType::Integer);
    odsOrderSearch_->SetVariable("p_state", isNumber ? state : -1);
  }
  if (!util::MaskToLikePattern(cmbOrderType_->currentText()).isEmpty()) {
    conditions << "hf.order_type_id = :p_type";
    bindText("p_type", cmbOrderType_->currentIndex() < 0 ? QString()
                                                         : cmbOrderType_->currentData().toString());
  }
  if (from.isValid()) {
    conditions << "hf.order_date >= :p_from";
    odsOrderSearch_->DeclareVariable("p_from", ora::VarType::Date);
    odsOrderSearch_->SetVariable("p_from", QDateTime(from, QTime(0, 0)));
  }
  if (to.isValid()) {
    // The whole last day.
    conditions << "hf.order_date < :p_to";
    odsOrderSearch_->DeclareVariable("p_to", ora::VarType::Date);
    odsOrderSearch_->SetVariable("p_to", QDateTime(to.addDays(1), QTime(0, 0)));
  }
  if (cbIsSearchInCurrentNode_->isChecked() && !node_.IsEmpty()) {
    conditions << "(" + node_.Text + ")";
    node_.DeclareOn(*odsOrderSearch_);
  }
  const QString filter = conditions.isEmpty() ? QString() : " where " + conditions.join(" and ");
  odsOrderSearch_->SetVariable("filterstring", QVariant::fromValue(ora::SqlFragment{filter}));
  dbgMain()->setFocus();
  odsOrderSearch_->Open();
  RefreshItemsState();
}

void TfrmOrderSearch::EditOrder() {
  if (!odsOrderSearch_->Active() || odsOrderSearch_->IsEmpty()) return;
  OrderExecute(odsOrderSearch_->FieldByName("ORDER_ID")->AsString());
}

void TfrmOrderSearch::RefreshItemsState() {
  if (!biOrderEdit_) return;
  const bool found = odsOrderSearch_->Active() && !odsOrderSearch_->IsEmpty();
  bool administrator = false;
  if (prefs::TPreference* preference = GetPreference()) administrator = preference->IsAdministrator();
  biOrderEdit_->setEnabled(found && administrator);
}

TfrmOrderSearch* OrderSearchExecute(const tree::TTreeCondition& condition, QAction* item) {
  if (!OrderRights().read) {
    klarn::MessageDlg(NoOrderReadRightMessage(), klarn::mtWarning, {klarn::mbOK});
    return nullptr;
  }
  auto* form = forms::CreateForm<TfrmOrderSearch>();
  form->SetNodeCondition(condition);
  forms::LoadItemIcon(form, item);
  form->SetFormStyle(forms::fsMDIChild);
  return form;
}

} // namespace orders
