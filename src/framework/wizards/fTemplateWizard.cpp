#include "fTemplateWizard.h"

#include <exception>
#include <iterator>

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "cPictures.h"
#include "dmMain.h"
#include "uFileUtils.h"
#include "uGridErrors.h"

namespace wizards {

namespace {

constexpr int kFooterHeight = 45;
constexpr int kButtonTop = 12;
constexpr int kButtonHeight = 25;

// The width a push button needs to show `caption` whole, as its own size hint counts it.
int captionWidth(const QPushButton* button, const QString& caption) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = caption;
  option.icon = button->icon();
  option.iconSize = button->iconSize();
  const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, caption);
  int width = text.width();
  int height = text.height();
  if (!button->icon().isNull()) {
    width += option.iconSize.width() + 4;
    height = qMax(height, option.iconSize.height());
  }
  return button->style()
      ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), button)
      .width();
}

QWidget* newPage(QStackedWidget* pages, const QString& name) {
  auto* page = new QWidget(pages);
  page->setObjectName(name);
  pages->addWidget(page);
  return page;
}

} // namespace

TfrmTemplateWizard::TfrmTemplateWizard(QWidget* parent) : TfrmTemplatePBOk(parent) {
  setObjectName("frmTemplateWizard");
  // A single border and no buttons in the title: the wizard ends through its own buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };

  auto* clientLayout = new QHBoxLayout(ClientArea());
  clientLayout->setContentsMargins(0, 0, 0, 0);
  pnlWizard_ = new QWidget(ClientArea());
  pnlWizard_->setObjectName("pnlWizard");
  clientLayout->addWidget(pnlWizard_);
  auto* wizardLayout = new QHBoxLayout(pnlWizard_);
  wizardLayout->setContentsMargins(3, 3, 3, 3);
  wizardLayout->setSpacing(0);
  imgWizard_ = new forms::TImageJPGRes(pnlWizard_);
  imgWizard_->setObjectName("imgWizard");
  imgWizard_->setScaledContents(true);
  wizardLayout->addWidget(imgWizard_, 0, Qt::AlignLeft | Qt::AlignTop);
  pcWizard_ = new QStackedWidget(pnlWizard_);
  pcWizard_->setObjectName("pcWizard");
  wizardLayout->addWidget(pcWizard_, 1);
  tsStart_ = newPage(pcWizard_, "tsStart");
  tsFinish_ = newPage(pcWizard_, "tsFinish");
  tsResult_ = newPage(pcWizard_, "tsResult");

  pnlFooter()->setFixedHeight(kFooterHeight);
  btnNext_ = new forms::TBitBtn("btnNext", pnlFooter());
  btnNext_->setText("Далі >");
  btnPrevious_ = new forms::TBitBtn("btnPrevious", pnlFooter());
  btnPrevious_->setText("< Повернутися");
  setTabOrder(btnNext_, btnPrevious_);
  setTabOrder(btnPrevious_, bbtnCancel());
  bbtnCancel()->setText("Відмінити");
  bbtnCancel()->SetModalResult(klarn::mrNone);
  connect(btnNext_, &QPushButton::clicked, this, &TfrmTemplateWizard::btnNextClick);
  connect(btnPrevious_, &QPushButton::clicked, this, &TfrmTemplateWizard::btnPreviousClick);
  connect(bbtnCancel(), &QPushButton::clicked, this, &TfrmTemplateWizard::bbtnCancelClick);
  SetWizardSize(470, 331, 140, 280, places_, "WIZ_S1");
}

void TfrmTemplateWizard::SetWizardSize(int width, int height, int pictureWidth,
                                       int pictureHeight, const FooterPlaces& places,
                                       const QString& picture) {
  places_ = places;
  imgWizard_->setFixedSize(pictureWidth, pictureHeight);
  imgWizard_->SetResourseName(picture);
  setFixedSize(width, height);
  placeWizardButtons();
}

void TfrmTemplateWizard::FormCreate() {
  TfrmTemplatePBOk::FormCreate();
  // The wizard's own pages were added before these two: the finish and result pages end it.
  pcWizard_->removeWidget(tsFinish_);
  pcWizard_->removeWidget(tsResult_);
  pcWizard_->addWidget(tsFinish_);
  pcWizard_->addWidget(tsResult_);
  pcWizard_->setCurrentIndex(0);
  imgWizard_->LoadImage();
  SetButtonsKind(10);
  for (forms::TBitBtn* unused : {bbtnSave(), bbtnSelectZero()}) {
    unused->setEnabled(false);
    unused->setFocusPolicy(Qt::NoFocus);
  }
  bbtnCancel()->setVisible(true);
  bbtnCancel()->setEnabled(true);
  btnPrevious_->setEnabled(false);
  useResultPage_ = false;
  IsFinished = false;
  RefreshButtons();
  btnNext_->setFocus();
}

QWidget* TfrmTemplateWizard::AddPage(const QString& name) {
  auto* page = new QWidget(pcWizard_);
  page->setObjectName(name);
  pcWizard_->insertWidget(pcWizard_->indexOf(tsFinish_), page);
  return page;
}

int TfrmTemplateWizard::ActivePageIndex() const { return pcWizard_->currentIndex(); }
QWidget* TfrmTemplateWizard::ActivePage() const { return pcWizard_->currentWidget(); }
void TfrmTemplateWizard::SetActivePageIndex(int index) { pcWizard_->setCurrentIndex(index); }
int TfrmTemplateWizard::PageCount() const { return pcWizard_->count(); }

void TfrmTemplateWizard::SetUseResultPage(bool value) {
  useResultPage_ = value;
  RefreshButtons();
}

bool TfrmTemplateWizard::IsFirstPage() const { return ActivePageIndex() == 0; }

bool TfrmTemplateWizard::IsFinishPage() const { return ActivePage() == tsFinish_; }

bool TfrmTemplateWizard::IsLastPage() const {
  // Without the result page the finish page counts as the last.
  return ActivePageIndex() + (useResultPage_ ? 1 : 2) == PageCount();
}

int TfrmTemplateWizard::GetPreviousPage(int index) { return qMax(index - 1, 0); }

int TfrmTemplateWizard::GetNextPage(int index) { return qMin(index + 1, PageCount() - 1); }

void TfrmTemplateWizard::RefreshButtons() {
  btnPrevious_->setEnabled(!IsFirstPage());
  if (ActivePage() == tsResult_) {
    btnPrevious_->setEnabled(!IsFinished);
    bbtnCancel()->setEnabled(!IsFinished);
    btnNext_->setEnabled(IsFinished);
  }
  if (IsFinishPage())
    btnNext_->setText("Виконати");
  else
    btnNext_->setText(IsLastPage() ? "Завершити" : "Далі >");
  placeWizardButtons();
}

void TfrmTemplateWizard::CompleteWizard() { SetModalResult(klarn::mrOk); }

ora::TOracleSession* TfrmTemplateWizard::session() const {
  if (Session) return Session;
  return dmMain ? dmMain->ossnMain : nullptr;
}

void TfrmTemplateWizard::btnNextClick() {
  if (ActivePage() == tsResult_) {
    CompleteWizard();
    return;
  }
  std::exception_ptr failure;
  if (IsFinishPage()) {
    // Only the operation itself says it succeeded; a failure never leaves it set, and what
    // the failed operation wrote in the open transaction is undone.
    IsFinished = false;
    try {
      FinishWizard();
    } catch (...) {
      failure = std::current_exception();
      IsFinished = false;
      if (ora::TOracleSession* s = session(); s && s->Connected() && s->InTransaction()) {
        try {
          s->Rollback();
        } catch (const std::exception&) {
          // The error of the operation is the one to show.
        }
      }
    }
  }
  if (!IsLastPage()) {
    SetActivePageIndex(GetNextPage(ActivePageIndex()));
    RefreshButtons();
  }
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      grids::ShowException(this, e);
    }
  }
}

void TfrmTemplateWizard::btnPreviousClick() {
  // Back from the result page of a failed operation the user may run it again.
  if (IsFinishPage() || ActivePage() == tsResult_) btnNext_->setEnabled(true);
  SetActivePageIndex(GetPreviousPage(ActivePageIndex()));
  RefreshButtons();
}

void TfrmTemplateWizard::bbtnCancelClick() {
  if (klarn::MessageDlg("Ви впевнені, що хочете перервати роботу майстра?", klarn::mtWarning,
                        {klarn::mbYes, klarn::mbNo}) != klarn::mrYes)
    return;
  if (IsModal())
    SetModalResult(klarn::mrCancel);
  else
    close();
}

void TfrmTemplateWizard::SetFlagForAllRecords(ora::TOracleDataSet* dataSet, bool value,
                                              const QString& fieldName) {
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return;
  const int flag = value ? 1 : 0;
  util::ForEachRecord(dataSet, [&] {
    ora::TField* field = dataSet->FieldByName(fieldName);
    if (field->IsNull() || field->AsInteger() != flag) {
      field->SetValue(flag);
      dataSet->Post();
    }
  });
}

void TfrmTemplateWizard::CheckedRecords(ora::TOracleDataSet* dataSet, const QString& flagField,
                                        const QString& keyField, const QString& nameField,
                                        QStringList& keys, QStringList& names) {
  keys.clear();
  names.clear();
  if (!dataSet || !dataSet->Active()) return;
  if (dataSet->state() == ora::TOracleDataSet::dsEdit) dataSet->Post();
  util::ForEachRecord(dataSet, [&] {
    if (dataSet->FieldByName(flagField)->AsInteger() == 1) {
      keys << dataSet->FieldByName(keyField)->AsString();
      names << dataSet->FieldByName(nameField)->AsString();
    }
  });
}

QLabel* TfrmTemplateWizard::PageLabel(const QString& text, QWidget* parent, bool bold) {
  auto* created = new QLabel(text, parent);
  created->setWordWrap(true);
  if (bold) {
    QFont font = created->font();
    font.setBold(true);
    created->setFont(font);
  }
  return created;
}

QPlainTextEdit* TfrmTemplateWizard::PageMemo(const char* name, QWidget* parent) {
  auto* created = new QPlainTextEdit(parent);
  created->setObjectName(name);
  created->setReadOnly(true);
  return created;
}

void TfrmTemplateWizard::resizeEvent(QResizeEvent* event) {
  TfrmTemplatePBOk::resizeEvent(event);
  placeWizardButtons();
}

void TfrmTemplateWizard::placeWizardButtons() {
  // The designed places, unless a caption needs more: then the button grows to the left and
  // moves its left neighbours along, keeping the designed gaps. "Далі >" is as wide as the
  // widest of the captions it takes on the way, so that it does not jump between pages.
  struct Slot {
    forms::TBitBtn* button;
    int left, width;
    QStringList captions;
  };
  const Slot places[] = {
      {btnPrevious_, places_.previousLeft, places_.previousWidth, {}},
      {btnNext_, places_.nextLeft, places_.nextWidth, {"Далі >", "Виконати", "Завершити"}},
      {bbtnCancel(), places_.cancelLeft, places_.cancelWidth, {}},
  };
  int boundLeft = 0;       // the left edge of the button placed last (the right neighbour)
  int designedLeft = 0;    // and where it was designed
  for (int i = int(std::size(places)) - 1; i >= 0; --i) {
    const Slot& slot = places[i];
    int width = qMax(slot.width, captionWidth(slot.button, slot.button->text()));
    for (const QString& caption : slot.captions)
      width = qMax(width, captionWidth(slot.button, caption));
    int right = slot.left + slot.width;
    if (i + 1 < int(std::size(places)))
      right = qMin(right, boundLeft - qMax(designedLeft - right, 0));
    slot.button->setGeometry(right - width, kButtonTop, width, kButtonHeight);
    boundLeft = right - width;
    designedLeft = slot.left;
  }
}

} // namespace wizards
