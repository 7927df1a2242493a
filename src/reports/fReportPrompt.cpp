#include "fReportPrompt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"

namespace reports {

namespace {

const char kKind[] = "promptControl";
const char kRow[] = "rowTag";
const char kListProperty[] = "listDataSet";

} // namespace

TfrmReportPrompt::TfrmReportPrompt(QWidget* parent) : forms::TfrmAnyForm(parent) {
  setObjectName("frmReportPrompt");
  setWindowTitle(QStringLiteral("Звіт"));
  setSizeGripEnabled(true);
  btnRun_ = new QPushButton(QStringLiteral("Переглянути"), this);
  btnRun_->setObjectName("btnRun");
  btnRun_->setDefault(true);
  btnBack_ = new QPushButton(QStringLiteral("Повернутися"), this);
  btnBack_->setObjectName("btnBack");
  SetCancelButton(btnBack_);
  connect(btnBack_, &QPushButton::clicked, this, [this] {
    SetModalResult(klarn::mrCancel);
    hide();
  });
}

void TfrmReportPrompt::FormCreate() { forms::TfrmAnyForm::FormCreate(); }

QLabel* TfrmReportPrompt::AddLabel(int row, const QString& caption) {
  auto* label = new QLabel(caption, this);
  label->setProperty(kRow, row);
  label->adjustSize();
  rows_.append(label);
  return label;
}

void TfrmReportPrompt::AddControl(QWidget* control, TPromptControl kind, int row, int varType,
                                  int typeDigit, const QString& variableId,
                                  const QString& variableName) {
  control->setParent(this);
  control->setProperty(kKind, int(kind));
  control->setProperty(kRow, row);
  control->setProperty("varType", varType);
  control->setProperty("typeDigit", typeDigit);
  control->setProperty("variableId", variableId);
  control->setProperty("variableName", variableName);
  control->setToolTip(variableName);
  rows_.append(control);
}

TPromptControl TfrmReportPrompt::ControlKind(const QWidget* control) {
  return TPromptControl(control->property(kKind).toInt());
}

int TfrmReportPrompt::RowOf(const QWidget* control) { return control->property(kRow).toInt(); }

void TfrmReportPrompt::SetListDataSet(QWidget* control, ora::TOracleDataSet* dataSet) {
  control->setProperty(kListProperty, QVariant::fromValue(static_cast<QObject*>(dataSet)));
}

ora::TOracleDataSet* TfrmReportPrompt::ListDataSet(const QWidget* control) const {
  return qobject_cast<ora::TOracleDataSet*>(control->property(kListProperty).value<QObject*>());
}

void TfrmReportPrompt::FillFromList(QWidget* control) {
  ora::TOracleDataSet* list = ListDataSet(control);
  if (!list || !list->Active()) return;
  const QString keyField = control->property("keyField").toString();
  const QString textField = control->property("textField").toString();
  const ora::TOracleDataSet::ControlsGuard guard(list);
  const int current = list->RecNo();
  switch (ControlKind(control)) {
    case pcCombo: {
      auto* combo = static_cast<QComboBox*>(control);
      const QString text = combo->currentText();
      const QSignalBlocker block(combo);
      combo->clear();
      for (list->First(); !list->Eof(); list->Next()) combo->addItem(list->FieldByName(textField)->AsString());
      combo->setEditText(text);
      break;
    }
    case pcLookup: {
      auto* combo = static_cast<QComboBox*>(control);
      const QVariant key = LookupKey(combo);
      const QSignalBlocker block(combo);
      combo->clear();
      for (list->First(); !list->Eof(); list->Next())
        combo->addItem(list->FieldByName(textField)->AsString(), list->FieldByName(keyField)->Value());
      combo->setCurrentIndex(key.isNull() ? -1 : combo->findData(key));
      break;
    }
    case pcCheckList: {
      auto* box = static_cast<QListWidget*>(control);
      const QStringList checked = CheckedKeys(box);
      const QSignalBlocker block(box);
      box->clear();
      for (list->First(); !list->Eof(); list->Next()) {
        auto* item = new QListWidgetItem(list->FieldByName(textField)->AsString(), box);
        // An item is keyed by the first 12 characters of its key.
        const QString key = list->FieldByName(keyField)->AsString().left(12);
        item->setData(Qt::UserRole, key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(key) ? Qt::Checked : Qt::Unchecked);
      }
      break;
    }
    default:
      break;
  }
  if (current > 0) list->SetRecNo(current);
  else list->First();
}

QVariant TfrmReportPrompt::LookupKey(const QWidget* control) {
  const auto* combo = static_cast<const QComboBox*>(control);
  return combo->currentIndex() < 0 ? QVariant() : combo->currentData();
}

void TfrmReportPrompt::SetLookupKey(QWidget* control, const QVariant& key) {
  auto* combo = static_cast<QComboBox*>(control);
  combo->setCurrentIndex(combo->findData(key));
  // The list stands on the chosen row, as a lookup's list does.
  if (ora::TOracleDataSet* list = ListDataSet(control); list && list->Active() && combo->currentIndex() >= 0)
    list->SetRecNo(combo->currentIndex() + 1);
}

QStringList TfrmReportPrompt::CheckedKeys(const QWidget* control) {
  QStringList keys;
  const auto* box = static_cast<const QListWidget*>(control);
  for (int i = 0; i < box->count(); ++i)
    if (box->item(i)->checkState() == Qt::Checked) keys.append(box->item(i)->data(Qt::UserRole).toString());
  return keys;
}

bool TfrmReportPrompt::IsAsking() const { return IsModal() || FormStyle() == forms::fsMDIChild; }

void TfrmReportPrompt::resizeEvent(QResizeEvent* event) {
  forms::TfrmAnyForm::resizeEvent(event);
  if (fieldsLeft_ <= 0) return;
  for (const QPointer<QWidget>& w : rows_)
    if (w && !qobject_cast<QLabel*>(w.data()) && RowOf(w) > 0)
      w->setGeometry(fieldsLeft_, w->y(), std::max(width() - fieldsLeft_ - 20, 40), w->height());
  const int buttonWidth = btnRun_->width();
  btnRun_->move(width() - 2 * buttonWidth - 40, btnRun_->y());
  btnBack_->move(width() - buttonWidth - 20, btnBack_->y());
}

void TfrmReportPrompt::closeEvent(QCloseEvent* event) {
  // Closing only hides the window: it lives as long as its reporter.
  forms::TfrmAnyForm::closeEvent(event);
  if (event->isAccepted() && !IsModal()) {
    event->ignore();
    hide();
  }
}

} // namespace reports
