#include "DBNavigator.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "Klarn.h"
#include "uDB.h"
#include "uGridErrors.h"

using ora::TOracleDataSet;

namespace grids {

namespace {

struct ButtonRow {
  TDBNavigator::Button button;
  const char* name;
  const char* glyph;
  const char* hint;
};

// In the order shown.
const ButtonRow kButtons[] = {
    {TDBNavigator::nbFirst, "nbFirst", "⏮", "Перший запис"},
    {TDBNavigator::nbPrior, "nbPrior", "◀", "Попередній запис"},
    {TDBNavigator::nbNext, "nbNext", "▶", "Наступний запис"},
    {TDBNavigator::nbLast, "nbLast", "⏭", "Останній запис"},
    {TDBNavigator::nbInsert, "nbInsert", "+", "Вставити запис"},
    {TDBNavigator::nbDelete, "nbDelete", "−", "Знищити запис"},
    {TDBNavigator::nbEdit, "nbEdit", "▲", "Редагувати запис"},
    {TDBNavigator::nbPost, "nbPost", "✔", "Зберегти запис"},
    {TDBNavigator::nbCancel, "nbCancel", "✖", "Відмінити редагування"},
    {TDBNavigator::nbRefresh, "nbRefresh", "↻", "Поновити данні"},
};

int indexOf(TDBNavigator::Button button) {
  for (int i = 0; i < int(std::size(kButtons)); ++i)
    if (kButtons[i].button == button) return i;
  return -1;
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (const ButtonRow& entry : kButtons) {
    auto* button = new QToolButton(this);
    button->setObjectName(entry.name);
    button->setText(QString::fromUtf8(entry.glyph));
    button->setToolTip(QString::fromUtf8(entry.hint));
    button->setAutoRaise(true);
    const Button which = entry.button;
    connect(button, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
    layout->addWidget(button, 1);
    buttons_ << button;
  }
  SetVisibleButtons(Buttons(0x1ff)); // all but refresh
}

void TDBNavigator::SetDataSet(TOracleDataSet* dataSet) {
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet_) {
    for (auto signal : {&TOracleDataSet::StateChanged, &TOracleDataSet::DataSetReset})
      connect(dataSet_, signal, this, &TDBNavigator::UpdateButtons);
    connect(dataSet_, &TOracleDataSet::CurrentChanged, this, &TDBNavigator::UpdateButtons);
    connect(dataSet_, &TOracleDataSet::RecordInserted, this, &TDBNavigator::UpdateButtons);
    connect(dataSet_, &TOracleDataSet::RecordRemoved, this, &TDBNavigator::UpdateButtons);
  }
  UpdateButtons();
}

void TDBNavigator::SetVisibleButtons(Buttons buttons) {
  visible_ = buttons;
  for (int i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setVisible(visible_.testFlag(kButtons[i].button));
}

QToolButton* TDBNavigator::ButtonOf(Button button) const {
  return buttons_.value(indexOf(button));
}

void TDBNavigator::UpdateButtons() {
  TOracleDataSet* ds = dataSet_;
  const bool active = ds && ds->Active();
  const bool browsing = active && ds->state() == TOracleDataSet::dsBrowse;
  const bool editing = active && !browsing;
  const bool rows = active && !ds->IsEmpty();
  const int current = active ? ds->CurrentIndex() : -1;
  const bool atFirst = !rows || current <= 0;
  const bool atLast = !rows || (current + 1 >= ds->RecordCountRead() && !ds->FetchPending());
  const bool writable = active && !ds->ReadOnly;
  ButtonOf(nbFirst)->setEnabled(rows && !atFirst);
  ButtonOf(nbPrior)->setEnabled(rows && !atFirst);
  ButtonOf(nbNext)->setEnabled(rows && !atLast);
  ButtonOf(nbLast)->setEnabled(rows && !atLast);
  ButtonOf(nbInsert)->setEnabled(writable);
  ButtonOf(nbDelete)->setEnabled(writable && rows);
  ButtonOf(nbEdit)->setEnabled(writable && browsing && rows);
  ButtonOf(nbPost)->setEnabled(editing);
  ButtonOf(nbCancel)->setEnabled(editing);
  ButtonOf(nbRefresh)->setEnabled(active);
}

void TDBNavigator::BtnClick(Button button) {
  TOracleDataSet* ds = dataSet_;
  if (!ds) return;
  RunShowingErrors(this, [&] {
    if (BeforeAction) BeforeAction(button);
    switch (button) {
      case nbFirst:
        ds->First();
        break;
      case nbPrior:
        ds->Prior();
        break;
      case nbNext:
        ds->Next();
        break;
      case nbLast:
        ds->Last();
        break;
      case nbInsert:
        ds->Insert();
        break;
      case nbDelete:
        if (!ConfirmDelete || klarn::MessageDlg("Видалити запис?", klarn::mtConfirmation,
                                                {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
          ds->Delete();
        break;
      case nbEdit:
        ds->Edit();
        break;
      case nbPost:
        ds->Post();
        break;
      case nbCancel:
        ds->Cancel();
        break;
      case nbRefresh:
        ReopenDataSet(ds);
        break;
    }
  });
  UpdateButtons();
}

} // namespace grids
