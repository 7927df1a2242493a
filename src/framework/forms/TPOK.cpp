#include "TPOK.h"

#include <algorithm>

#include <QApplication>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "Klarn.h"
#include "uRealizeMainFormInterfaces.h"

namespace forms {

namespace {

// ---- the button kinds: the one table of footer captions, visibility and results -----------

enum class Show { Keep, Shown, Hidden, HiddenDisabled };
constexpr int keepResult = -1;

struct FooterButton {
  const char* caption = nullptr;  // null keeps the caption
  Show show = Show::Keep;
  int result = keepResult;
  bool saves = false;  // the button saves: a view-only window does not offer it
};

struct ButtonKind {
  bool changes = false;  // false: the row leaves every button as it was
  FooterButton save;
  FooterButton cancel;
  FooterButton selectZero;
};

constexpr int none = klarn::mrNone;
constexpr int ok = klarn::mrOk;

const ButtonKind& buttonKind(int kind) {
  static const ButtonKind kinds[] = {
      /* 0 */ {true, {"Так", Show::Shown, ok, true}, {"Відмінити"},
               {nullptr, Show::HiddenDisabled}},
      /* 1 */ {true, {"Поновити", Show::Shown, none}, {"Повернутися"},
               {nullptr, Show::HiddenDisabled}},
      /* 2 */ {true, {"Зберегти", Show::Shown, ok, true}, {"Відмінити"},
               {nullptr, Show::HiddenDisabled}},
      /* 3 */ {true, {"Вибрати", Show::Shown}, {"Повернутися"}, {nullptr, Show::Shown, ok}},
      /* 4 */ {true, {nullptr, Show::HiddenDisabled}, {"Повернутися"},
               {nullptr, Show::HiddenDisabled}},
      /* 5 */ {true, {"Експортувати", Show::Shown, none}, {"Повернутися"},
               {nullptr, Show::HiddenDisabled, none}},
      /* 6 */ {},
      /* 7 */ {},
      /* 8 */ {true, {"Поновити", Show::Shown, none}, {"Повернутися"},
               {"Вибрати", Show::Shown, ok}},
      /* 9 */ {true, {"Поновити", Show::Shown, none}, {"Повернутися"},
               {"Експортувати", Show::Shown, none}},
      /* 10 */ {true, {nullptr, Show::Hidden}, {nullptr, Show::Hidden},
                {nullptr, Show::Hidden}},
      /* 11 */ {},
      /* 12 */ {true, {"Застосувати", Show::Shown, none, true}, {"Відмінити"},
                {"Зберегти", Show::Shown, none, true}},
      /* 13 */ {true, {"Знайти", Show::Shown, none}, {"Повернутися"},
                {"Вибрати", Show::Shown, none}},
  };
  static const ButtonKind unchanged{};
  return kind >= 0 && kind < int(std::size(kinds)) ? kinds[kind] : unchanged;
}

void applyFooterButton(TBitBtn* button, const FooterButton& footer) {
  if (footer.caption) button->setText(footer.caption);
  switch (footer.show) {
    case Show::Keep:
      break;
    case Show::Shown:
      button->setVisible(true);
      button->setEnabled(true);
      break;
    case Show::Hidden:
      button->setVisible(false);
      break;
    case Show::HiddenDisabled:
      button->setVisible(false);
      button->setEnabled(false);
      break;
  }
  if (footer.result != keepResult) button->SetModalResult(footer.result);
}

constexpr int footerHeight = 41;
constexpr int buttonWidth = 75;
constexpr int buttonHeight = 25;
constexpr int buttonStep = 83;
constexpr int rightMargin = 10;

} // namespace

TfrmTemplatePBOk::TfrmTemplatePBOk(QWidget* parent) : TfrmAnyForm(parent) {
  formLayout_ = new QVBoxLayout(this);
  formLayout_->setContentsMargins(0, 0, 0, 0);
  formLayout_->setSpacing(0);
  clientArea_ = new QWidget(this);
  clientArea_->setObjectName("pnlClient");
  formLayout_->addWidget(clientArea_, 1);
  pnlFooter_ = new QWidget(this);
  pnlFooter_->setObjectName("pnlFooter");
  pnlFooter_->setFixedHeight(footerHeight);
  formLayout_->addWidget(pnlFooter_);

  bbtnSelectZero_ = new TBitBtn("bbtnSelectZero", pnlFooter_);
  bbtnSelectZero_->setText("Пусте");
  bbtnSelectZero_->SetModalResult(klarn::mrOk);
  bbtnSave_ = new TBitBtn("bbtnSave", pnlFooter_);
  bbtnSave_->SetModalResult(klarn::mrOk);
  bbtnCancel_ = new TBitBtn("bbtnCancel", pnlFooter_);
  bbtnCancel_->SetModalResult(klarn::mrCancel);
  SetCancelButton(bbtnCancel_);
  // Tab order as designed: save, cancel, then the third button.
  setTabOrder(bbtnSave_, bbtnCancel_);
  setTabOrder(bbtnCancel_, bbtnSelectZero_);
  placeFooterButtons();
}

void TfrmTemplatePBOk::resizeEvent(QResizeEvent* event) {
  TfrmAnyForm::resizeEvent(event);
  placeFooterButtons();
}

void TfrmTemplatePBOk::placeFooterButtons() {
  // Anchored to the right edge: the buttons keep their places when one of them is hidden. A
  // caption wider than the designed 75 pixels widens its button rather than being cut.
  int left = pnlFooter_->width() > 0 ? pnlFooter_->width() : width();
  left -= rightMargin;
  TBitBtn* const order[] = {bbtnCancel_, bbtnSave_, bbtnSelectZero_};
  for (TBitBtn* button : order) {
    const int wide = std::max({buttonWidth, button->minimumWidth(), button->sizeHint().width()});
    left -= wide;
    button->setGeometry(left, 8, wide, buttonHeight);
    left -= buttonStep - buttonWidth;
  }
}

void TfrmTemplatePBOk::FormCreate() {
  TfrmAnyForm::FormCreate();
  MarkRequiredColumns();
  SetButtonsKind(2);
  SetBaseCaption(windowTitle());
}

void TfrmTemplatePBOk::SetButtonsKind(int kind) {
  buttonsKind_ = kind;
  pnlFooter_->setVisible(kind != 11);
  pnlFooter_->setEnabled(kind != 11);
  const ButtonKind& row = buttonKind(kind);
  if (row.changes) {
    // The row sets every button anew: what view-only mode hid before is no longer to restore.
    hiddenByViewOnly_.clear();
    savingButtons_.clear();
    const std::pair<TBitBtn*, const FooterButton&> buttons[] = {
        {bbtnSave_, row.save}, {bbtnCancel_, row.cancel}, {bbtnSelectZero_, row.selectZero}};
    for (const auto& [button, footer] : buttons) {
      applyFooterButton(button, footer);
      if (footer.saves) savingButtons_ << button;
    }
  }
  // A kind that changes nothing (6, 7, 11) keeps the saving buttons of the kind before it.
  hideSavingButtons();
  placeFooterButtons();
}

void TfrmTemplatePBOk::hideSavingButtons() {
  // A window in view-only mode offers nothing that would save; the buttons' own state comes
  // back when the mode ends.
  if (!viewOnly_) return;
  for (TBitBtn* button : std::as_const(savingButtons_)) {
    const bool noted = std::any_of(hiddenByViewOnly_.cbegin(), hiddenByViewOnly_.cend(),
                                   [button](const HiddenButton& h) { return h.button == button; });
    if (!noted) hiddenByViewOnly_.append({button, !button->isHidden(), button->isEnabled()});
    button->setVisible(false);
    button->setEnabled(false);
  }
}

void TfrmTemplatePBOk::showSavingButtons() {
  for (const HiddenButton& hidden : std::as_const(hiddenByViewOnly_)) {
    if (!hidden.button) continue;
    hidden.button->setVisible(hidden.visible);
    hidden.button->setEnabled(hidden.enabled);
  }
  hiddenByViewOnly_.clear();
  placeFooterButtons();
}

// ---- captions ----------------------------------------------------------------------------------

QString TfrmTemplatePBOk::GetModeText() { return viewOnly_ ? QString("Перегляд.") : QString(); }

QString TfrmTemplatePBOk::BuildCaption() {
  QString caption = baseCaption_;
  const QString mode = GetModeText();
  if (!mode.isEmpty()) caption = mode + " " + caption;
  if (!subCaption_.isEmpty()) caption += " " + subCaption_;
  return caption;
}

void TfrmTemplatePBOk::SetBaseCaption(const QString& value) {
  baseCaption_ = value;
  setWindowTitle(BuildCaption());
}

void TfrmTemplatePBOk::SetSubCaption(const QString& value) {
  subCaption_ = value;
  setWindowTitle(BuildCaption());
}

void TfrmTemplatePBOk::SetViewOnly(bool value) {
  for (QObject* component : OwnedComponents(this)) SetControlReadOnly(component, value);
  const bool wasViewOnly = viewOnly_;
  viewOnly_ = value;
  // The footer follows: its saving buttons go, and come back as they were.
  if (value) {
    hideSavingButtons();
    placeFooterButtons();
  } else if (wasViewOnly) {
    showSavingButtons();
  }
  setWindowTitle(BuildCaption());
}

// ---- required columns ----------------------------------------------------------------------

bool TfrmTemplatePBOk::IsRequiredColumn(const TColumnInfo& column) {
  // Flag fields are check boxes: never marked.
  return column.hasField && column.fieldRequired &&
         column.fieldName.left(3).toUpper() != "IS_" &&
         (!column.readOnly || column.hasPickButton);
}

void TfrmTemplatePBOk::MarkRequiredColumns() {
  for (QObject* component : OwnedComponents(this)) {
    auto* grid = dynamic_cast<IMarkableGrid*>(component);
    if (!grid) continue;
    for (int i = 0; i < grid->MarkableColumnCount(); ++i) {
      if (IsRequiredColumn(grid->MarkableColumn(i))) {
        grid->SetColumnTitle(i, grid->ColumnTitle(i) + " *");
      }
    }
  }
}

// ---- the main window -------------------------------------------------------------------------

dict::TDictVarCollection* TfrmTemplatePBOk::GetDictVarCollection() const {
  return forms::GetDictVarCollection();
}

prefs::TPreference* TfrmTemplatePBOk::GetPreference() const { return forms::GetPreference(); }

void TfrmTemplatePBOk::MergeWithMainForm(bool value) { MergeChildToolbars(value); }

void TfrmTemplatePBOk::FormActivate() {
  TfrmAnyForm::FormActivate();
  if (!IsModal()) MergeWithMainForm(true);
}

void TfrmTemplatePBOk::FormDeactivate() {
  TfrmAnyForm::FormDeactivate();
  if (!IsModal()) MergeWithMainForm(false);
}

void TfrmTemplatePBOk::FormClose() {
  TfrmAnyForm::FormClose();
  // The last child's items must leave the main window's toolbars too.
  if (auto* host = MainFormInterface<IMdiHost>()) {
    const QList<QWidget*> children = host->MdiChildren();
    if (children.size() == 1 && children.first() == this) FormDeactivate();
  }
}

// ---- editors -----------------------------------------------------------------------------------

bool TfrmTemplatePBOk::AskCloseEditor(const QString& name) {
  const int answer = klarn::MessageDlg(QString("%1 відкрито у редакторі. Видалити?").arg(name),
                                       klarn::mtWarning, {klarn::mbYes, klarn::mbNo});
  if (answer != klarn::mrYes) return false;
  ConfirmSave = false;
  close();
  return true;
}

bool TfrmTemplatePBOk::CloseOpenedEditors(const QString& className, const QString& keyPrefix,
                                          const QString& name) {
  auto* host = MainFormInterface<IMdiHost>();
  if (!host) return true;
  bool allClosed = true;
  const QList<QWidget*> children = host->MdiChildren();
  for (auto it = children.crbegin(); it != children.crend(); ++it) {
    auto* editor = qobject_cast<TfrmTemplatePBOk*>(*it);
    if (!editor || !editor->InstanceKey.startsWith(keyPrefix) ||
        editor->ClassName() != className) {
      continue;
    }
    if (!editor->AskCloseEditor(name)) {
      allClosed = false;
      break;
    }
  }
  // The closed windows are gone before the caller deletes their record.
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return allClosed;
}

} // namespace forms
