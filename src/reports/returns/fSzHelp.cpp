#include "fSzHelp.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "Fields.h"
#include "OracleDataSet.h"
#include "cDBRichEdit30.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "uSzHelp.h"

namespace reports {

namespace {

// The instruction (1) or the glossary (2) of the current item's return, a line per paragraph.
const char kHelperSQL[] =
    "select '  ' || coalesce(dzh.help_name || '. ', '') || dzh.help_text as comments "
    "from dict_znz_help dzh "
    "where dzh.instruction_type_id = :A_INSTRUCTION_TYPE_ID "
    "and dzh.report_id = pck_znz.znz_report_id() "
    "order by dzh.sort_order, dzh.help_name";

const QColor kMoneyGreen(192, 220, 192);

} // namespace

TfrmSzHelp::TfrmSzHelp(QWidget* owner) : forms::TfrmAnyForm(owner) {
  setObjectName("frmSzHelp");
  setWindowTitle("Допомога");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_ShowWithoutActivating);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlFooter_ = new QWidget(this);
  pnlFooter_->setObjectName("pnlFooter");
  auto* footer = new QHBoxLayout(pnlFooter_);
  footer->setContentsMargins(2, 2, 2, 2);
  auto* image = new QLabel(pnlFooter_);
  image->setObjectName("Image2");
  image->setFixedSize(16, 16);
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
  footer->addWidget(image);
  auto button = [this, footer](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(pnlFooter_);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setCheckable(true);
    b->setAutoRaise(true);
    footer->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b] { buttonClicked(b); });
    return b;
  };
  spdHelp_ = button("spdHelp", "Комірка", "Довідка для активної комірки звіту");
  spdInstruction_ =
      button("spdInstruction", "Інструкція", "Інструкція з заповнення звіту; текст повністю");
  spdGlossary_ = button("spdGlossary", "Глосарій",
                        "Глосарій (терміни інструкції в розрізі АС \"Тарвін\"); усі статті "
                        "повністю");
  spdHelp_->setChecked(true);
  footer->addStretch(1);
  pnlFooter_->setVisible(false);
  layout->addWidget(pnlFooter_);

  dbreMain_ = new TDBRichEdit30(this);
  dbreMain_->setObjectName("dbreMain");
  dbreMain_->SetPlainText(true);
  dbreMain_->SetReadOnly(true);
  dbreMain_->SetUndoLimit(0);
  dbreMain_->setFocusPolicy(Qt::ClickFocus);
  QPalette palette = dbreMain_->palette();
  palette.setColor(QPalette::Base, kMoneyGreen);
  dbreMain_->setPalette(palette);
  dbreMain_->installEventFilter(this);
  dbreMain_->viewport()->installEventFilter(this);
  layout->addWidget(dbreMain_, 1);

  odsHelper_ = new ora::TOracleDataSet(this);
  odsHelper_->setObjectName("odsHelper");
  odsHelper_->SQL = QStringList{kHelperSQL};
  odsHelper_->DeclareVariable("A_INSTRUCTION_TYPE_ID", ora::VarType::Integer);
  if (dmMain) odsHelper_->Session = dmMain->ossnMain;

  // 300 pixels wide at the right of the screen, from 100 pixels below its top to 100 above
  // its bottom.
  const QRect screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableGeometry()
                           : QRect(0, 0, 1024, 768);
  setGeometry(screen.right() - 10 - 300, 100, 300, std::max(200, screen.height() - 200));
  SetPosition(forms::poDesigned);
}

TfrmSzHelp::~TfrmSzHelp() {
  if (pipe_) pipe_->HelpWindowClosed();
}

void TfrmSzHelp::SetPipe(IHelpMessagePipe* pipe) {
  TAVN_DEVELOPER_CHECK(pipe, "Розробнику, вікну допомоги не передано його власника (fSzHelp)");
  pipe_ = pipe;
}

void TfrmSzHelp::SetFooterVisible(bool visible) { pnlFooter_->setVisible(visible); }

void TfrmSzHelp::SetCellLines(const QString& key, const QStringList* lines) {
  TAVN_DEVELOPER_CHECK(key.isEmpty() == (lines == nullptr),
                       "Розробнику, ключ допомоги і її рядки передаються разом (fSzHelp)");
  if (!lines || lines->isEmpty())
    cellLines_ = {"Допомога для виділеної комірки відсутня.",
                  "Щоб відобразити допомогу, активуйте комірку з даними."};
  else
    cellLines_ = *lines;
  showText();
}

void TfrmSzHelp::showText() {
  const QStringList* lines = &cellLines_;
  if (spdInstruction_->isChecked()) lines = &instructionLines_;
  if (spdGlossary_->isChecked()) lines = &glossaryLines_;
  dbreMain_->setPlainText(lines->join('\n'));
}

QStringList TfrmSzHelp::readLines(int instructionType) {
  QStringList lines;
  odsHelper_->Close();
  odsHelper_->SetVariable("A_INSTRUCTION_TYPE_ID", instructionType);
  odsHelper_->Open();
  for (odsHelper_->First(); !odsHelper_->Eof(); odsHelper_->Next())
    lines << odsHelper_->FieldByName("COMMENTS")->AsString();
  odsHelper_->Close();
  return lines;
}

void TfrmSzHelp::buttonClicked(QToolButton* clicked) {
  // One button is always down: the one clicked last.
  for (QToolButton* b : {spdHelp_, spdInstruction_, spdGlossary_})
    if (b != clicked) b->setChecked(false);
  clicked->setChecked(true);
  if (clicked == spdInstruction_ && !instructionRead_) {
    instructionLines_ = readLines(1);
    instructionRead_ = true;
  }
  if (clicked == spdGlossary_ && !glossaryRead_) {
    glossaryLines_ = readLines(2);
    glossaryRead_ = true;
  }
  showText();
}

bool TfrmSzHelp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbreMain_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
    return true;  // Esc in the text does not close the window
  if (watched == dbreMain_->viewport() && event->type() == QEvent::MouseButtonPress &&
      dbreMain_->document()->isEmpty())
    showText();
  return forms::TfrmAnyForm::eventFilter(watched, event);
}

} // namespace reports
