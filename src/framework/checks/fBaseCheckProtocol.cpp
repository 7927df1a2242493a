#include "fBaseCheckProtocol.h"

#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cCLOBParser.h"
#include "cStringsComponent.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "uGridErrors.h"
#include "uOraExceptions.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

namespace checks {

namespace {

// An empty protocol with the columns every finding fills; the reader adds the journal's own.
const char* kProtocolSQL =
    "select rowid,\n"
    "       cast(' ' as varchar(4000)) CHECK_COMMENT,\n"
    "       cast(-1 as integer) MSG_LEVEL,\n"
    "       cast(' ' as varchar(400)) KEY_ID,\n"
    "       cast(' ' as varchar(400)) ANKETA_TYPE\n"
    "  from dual\n"
    " where 1 = 0";

// An Oracle session that may not run a check reports 6550; here a missing right is 1031.
bool isMissingRight(const std::exception& e) {
  int code = 0;
  return GetOraErrorCode(e, code) && (code == 6550 || code == 1031);
}

QCheckBox* levelBox(const QString& name, const QColor& colour, QWidget* parent) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  box->setChecked(true);
  box->setFixedSize(34, 12);
  box->setStyleSheet(QString("QCheckBox { background-color: %1; border: 1px solid gray; }")
                         .arg(colour.name()));
  return box;
}

} // namespace

TfrmBaseCheckProtocol::TfrmBaseCheckProtocol(ora::TOracleSession* session, QWidget* parent)
    : TfrmAnyForm(parent),
      session_(session ? session : (dmMain ? dmMain->ossnMain : nullptr)) {
  setObjectName("frmBaseCheckProtocol");
  setWindowTitle("Перегляд протоколу ");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  resize(441, 239);
  setMinimumSize(200, 100);

  odsProtocol_ = std::make_unique<ora::TOracleDataSet>();
  odsProtocol_->setObjectName("odsProtocol");
  odsProtocol_->Session = session_;
  odsProtocol_->SQL = QStringList{kProtocolSQL};
  odsProtocol_->CachedUpdates = true;
  odsProtocol_->AfterOpen = [this](ora::TOracleDataSet* ds) {
    if (ora::TField* comment = ds->FindField("CHECK_COMMENT")) comment->DisplayLabel = "Коментар";
    ApplyLevelFilter();
  };
  odsCheck_ = std::make_unique<ora::TOracleQuery>(session_);
  odsCheck_->setObjectName("odsCheck");

  strcFieldsInducted_ = new controls::TStringsComponent(this);
  strcFieldsInducted_->setObjectName("strcFieldsInducted");
  strcFieldsInducted_->SetStrings(
      {"MSG_LEVEL=", "KEY_ID=", "ANKETA_TYPE=", "CHECK_COMMENT=DM"});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  dbgViewCheck_ = new grids::TDBGridComboEh(this);
  dbgViewCheck_->setObjectName("dbgViewCheck");
  dbgViewCheck_->SetEditing(false);
  dbgViewCheck_->SetDataSet(odsProtocol_.get());
  dbgViewCheck_->SetColumns({grids::TColumn("MSG_LEVEL").Title(" ").Width(16).ReadOnly().Keys(
                                 {"1", "2", "3"}, {" ", " ", " "}),
                             grids::TColumn("CHECK_COMMENT").Width(384).ReadOnly()});
  // The comment takes what the window's width leaves.
  dbgViewCheck_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(dbgViewCheck_, 1);

  pnlHints_ = new QWidget(this);
  pnlHints_->setObjectName("pnlHints");
  pnlHints_->setFixedHeight(55);
  auto* hints = new QGridLayout(pnlHints_);
  hints->setContentsMargins(8, 2, 8, 2);
  hints->setVerticalSpacing(2);
  cbError_ = levelBox("cbError", QColor(255, 0, 0), pnlHints_);
  cbWarning_ = levelBox("cbWarning", QColor(255, 255, 0), pnlHints_);
  cbHint_ = levelBox("cbHint", QColor(0, 255, 255), pnlHints_);
  lblErrLegend_ = new QLabel("- показувати грубі помилки", pnlHints_);
  lblErrLegend_->setObjectName("lblErrLegend");
  lblWarnLegend_ = new QLabel("- показувати помилки", pnlHints_);
  lblWarnLegend_->setObjectName("lblWarnLegend");
  lblHintLegend_ = new QLabel("- показувати попереждення", pnlHints_);
  lblHintLegend_->setObjectName("lblHintLegend");
  int row = 0;
  for (auto [box, label] : {std::pair{cbError_, lblErrLegend_}, std::pair{cbWarning_, lblWarnLegend_},
                            std::pair{cbHint_, lblHintLegend_}}) {
    hints->addWidget(box, row, 0);
    hints->addWidget(label, row, 1);
    connect(box, &QCheckBox::toggled, this, &TfrmBaseCheckProtocol::cbErrorClick);
    // A click on the legend ticks its box, as beside any check box.
    label->installEventFilter(this);
    ++row;
  }
  hints->setColumnStretch(1, 1);
  layout->addWidget(pnlHints_);

  dbgViewCheck_->OnGetCellParams = [this](grids::TDBGridComboEh* grid, grids::TCellParams& cell) {
    if (!IsProtocolOpen() || odsProtocol_->IsEmpty() || cell.row < 0) return;
    const ora::TField* level = odsProtocol_->FindField("MSG_LEVEL");
    if (!level || grid->Column(cell.column).fieldName != "MSG_LEVEL") return;
    const QVariant value = odsProtocol_->RecordValue(cell.row, level->Index());
    const int kinds[] = {0, 1, 2, 4};
    const int shown = value.isNull() ? 0 : value.toInt();
    if (shown >= 1 && shown <= 3) cell.background = GetColorMsg(kinds[shown]);
  };
  dbgViewCheck_->OnDblClick = [this](grids::TDBGridComboEh*) { dbgViewCheckDblClick(); };
}

TfrmBaseCheckProtocol::~TfrmBaseCheckProtocol() {
  // The grid goes before the dataset it shows.
  delete dbgViewCheck_;
}

void TfrmBaseCheckProtocol::FormCreate() {
  TfrmAnyForm::FormCreate();
  userFlag_ = false;
  if (!parser_) parser_ = CreateCLOBParser();
}

void TfrmBaseCheckProtocol::FormActivate() {
  TfrmAnyForm::FormActivate();
  ApplyLevelFilter();
}

TCLOBParser* TfrmBaseCheckProtocol::Parser() {
  if (!parser_) parser_ = CreateCLOBParser();
  return parser_.get();
}

void TfrmBaseCheckProtocol::SetCheckerManager(std::unique_ptr<TCheckerManager> manager) {
  checkerManager_ = std::move(manager);
}

void TfrmBaseCheckProtocol::HideProtocol() { hide(); }

bool TfrmBaseCheckProtocol::IsProtocolOpen() { return odsProtocol_->Active(); }

bool TfrmBaseCheckProtocol::IsProtocolVisible() { return isVisible(); }

bool TfrmBaseCheckProtocol::LevelShown(int level) const {
  switch (level) {
    case 1: return cbError_->isChecked();
    case 2: return cbWarning_->isChecked();
    case 3: return cbHint_->isChecked();
    default: return false;
  }
}

int TfrmBaseCheckProtocol::GetCurrentMsgLevel() {
  if (!IsProtocolOpen() || odsProtocol_->IsEmpty()) return -1;
  const int current = odsProtocol_->CurrentIndex();
  if (current < 0 || dbgViewCheck_->isRowHidden(current)) return -1;
  const ora::TField* level = odsProtocol_->FindField("MSG_LEVEL");
  return level && !level->IsNull() ? int(level->AsInteger()) : -1;
}

void TfrmBaseCheckProtocol::PrepareCheck() { odsCheck_->Close(); }

QColor TfrmBaseCheckProtocol::GetColorMsg(int kind) {
  switch (kind) {
    case 1: return QColor(255, 0, 0);
    case 2: return QColor(255, 255, 0);
    case 4: return QColor(0, 255, 255);
    default:
      throw ora::Exception("TfrmBaseCheckProtocol.GetColorMsg: Не для всіх типів заданий колір!");
  }
}

void TfrmBaseCheckProtocol::GetLevelFilterText(QString& text) {
  QStringList parts;
  if (cbError_->isChecked()) parts << " (MSG_LEVEL = 1) ";
  if (cbWarning_->isChecked()) parts << " (MSG_LEVEL = 2) ";
  if (cbHint_->isChecked()) parts << " (MSG_LEVEL = 3) ";
  text = parts.isEmpty() ? QString(" (MSG_LEVEL = -1) ") : parts.join(" OR ");
}

void TfrmBaseCheckProtocol::ApplyLevelFilter() {
  if (!IsProtocolOpen()) return;
  const ora::TField* level = odsProtocol_->FindField("MSG_LEVEL");
  if (!level) return;
  // The grid hides the rows of the levels not shown; the records stay as read.
  const int count = odsProtocol_->RecordCount();
  int firstShown = -1;
  for (int row = 0; row < count; ++row) {
    const QVariant value = odsProtocol_->RecordValue(row, level->Index());
    const bool shown = !value.isNull() && LevelShown(value.toInt());
    if (dbgViewCheck_->isRowHidden(row) == shown) dbgViewCheck_->setRowHidden(row, !shown);
    if (shown && firstShown < 0) firstShown = row;
  }
  const int current = odsProtocol_->CurrentIndex();
  if (firstShown >= 0 && current >= 0 && dbgViewCheck_->isRowHidden(current))
    odsProtocol_->SetCurrentIndex(firstShown);
}

void TfrmBaseCheckProtocol::cbErrorClick() { ApplyLevelFilter(); }

int TfrmBaseCheckProtocol::GetActionID() { return 5; }

std::unique_ptr<TCLOBParser> TfrmBaseCheckProtocol::CreateCLOBParser() {
  return std::make_unique<TCLOBParser>(100);
}

void TfrmBaseCheckProtocol::RunCheck() {
  PrepareCheck();
  odsCheck_->Execute();
  if (session_ && session_->InTransaction()) session_->Commit();
}

void TfrmBaseCheckProtocol::loadProtocol() {
  Parser()->Execute(GetActionID(), odsProtocol_.get(), 7, strcFieldsInducted_->Strings());
  dbgViewCheck_->ColumnsChanged();
  if (IsProtocolOpen() && !odsProtocol_->IsEmpty()) odsProtocol_->First();
  ApplyLevelFilter();
}

void TfrmBaseCheckProtocol::ShowProtocol() {
  hide();
  if (UseWaitWindow) forms::ShowWaitForm();
  try {
    loadProtocol();
  } catch (...) {
    if (UseWaitWindow) forms::CloseWaitForm();
    show();
    throw;
  }
  if (UseWaitWindow) forms::CloseWaitForm();
  show();
  raise();
}

void TfrmBaseCheckProtocol::dbgViewCheckDblClick() {
  if (!IsProtocolOpen() || odsProtocol_->IsEmpty() || GetCurrentMsgLevel() < 0) return;
  const ora::TField* key = odsProtocol_->FindField("KEY_ID");
  const ora::TField* kind = odsProtocol_->FindField("ANKETA_TYPE");
  if (!key || !kind || !checkerManager_) return;
  const QString keyId = key->AsString();
  const QString anketaType = kind->AsString();
  if (keyId.isEmpty() || anketaType.isEmpty()) return;
  grids::RunShowingErrors(this, [&] { checkerManager_->ExecAnketa(keyId, anketaType); });
}

void TfrmBaseCheckProtocol::closeEvent(QCloseEvent* event) {
  // The holder shows the window again: closing only hides it.
  event->ignore();
  HideProtocol();
}

void TfrmBaseCheckProtocol::reject() { HideProtocol(); }

bool TfrmBaseCheckProtocol::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == lblErrLegend_) cbError_->toggle();
    if (watched == lblWarnLegend_) cbWarning_->toggle();
    if (watched == lblHintLegend_) cbHint_->toggle();
  }
  return TfrmAnyForm::eventFilter(watched, event);
}

TfrmBaseCheckProtocol* ShowCheckProtocol(std::unique_ptr<TCheckerManager> checkerManager,
                                         const QString& checkSQL, const QString& caption,
                                         const QAction* menuItem, ora::TOracleSession* session) {
  std::unique_ptr<TfrmBaseCheckProtocol> window(
      forms::CreateForm<TfrmBaseCheckProtocol>(session, forms::ApplicationMainForm()));
  window->SetCheckerManager(std::move(checkerManager));
  window->odsCheck()->SQL = QStringList{checkSQL};
  if (menuItem) forms::LoadItemIcon(window.get(), menuItem);
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  try {
    static_cast<forms::IDebugScheduleLoad*>(window.get())->RunCheck();
  } catch (const std::exception& e) {
    if (!isMissingRight(e)) throw;
    klarn::MessageDlg("Бракує прав на операцію", klarn::mtError, {klarn::mbOK});
    return nullptr;
  }
  window->ShowProtocol();
  return window.release();
}

} // namespace checks
