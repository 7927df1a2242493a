#include "cDBControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "cStrings.h"
#include "cVarsShared.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace controls {

namespace {

// One control's link to its field. The control owns it, so the link goes with the control;
// the dataset may go first (a window's dataset is freed with the window).
class FieldLink : public QObject {
 public:
  FieldLink(QWidget* control, ora::TOracleDataSet* dataSet, const QString& field,
            std::function<void(const ora::TField*)> show)
      : QObject(control), dataSet_(dataSet), field_(field), show_(std::move(show)) {
    BindControlToField(control, dataSet, field);
    auto refresh = [this] { Refresh(); };
    connect(dataSet, &ora::TOracleDataSet::CurrentChanged, this, refresh);
    connect(dataSet, &ora::TOracleDataSet::DataSetReset, this, refresh);
    connect(dataSet, &ora::TOracleDataSet::StateChanged, this, refresh);
    connect(dataSet, &ora::TOracleDataSet::RecordChanged, this, refresh);
    connect(dataSet, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* changed) {
      if (changed && changed->FieldName.compare(field_, Qt::CaseInsensitive) == 0) Refresh();
    });
    Refresh();
  }

  ora::TField* Field() const {
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty()) return nullptr;
    return dataSet_->FindField(field_);
  }

  void Refresh() {
    if (writing_) return;
    show_(Field());
  }

  // Writes a value the user entered; a value the field refuses is shown again as it stands.
  void Write(const QVariant& value) {
    ora::TField* field = Field();
    if (!field) return;
    writing_ = true;
    try {
      if (field->Value() != value) field->SetValue(value);
    } catch (const std::exception& e) {
      writing_ = false;
      Refresh();
      forms::HandleApplicationException(this, e);
      return;
    }
    writing_ = false;
  }

 private:
  QPointer<ora::TOracleDataSet> dataSet_;
  QString field_;
  std::function<void(const ora::TField*)> show_;
  bool writing_ = false;
};

} // namespace

void BindLineEdit(QLineEdit* edit, ora::TOracleDataSet* dataSet, const QString& field) {
  auto* link = new FieldLink(edit, dataSet, field, [edit](const ora::TField* f) {
    const QSignalBlocker block(edit);
    if (f && f->Size > 0) edit->setMaxLength(f->Size);
    const QString text = f ? f->AsString() : QString();
    if (edit->text() != text) edit->setText(text);
  });
  QObject::connect(edit, &QLineEdit::textEdited, link, [link](const QString& text) {
    link->Write(text.isEmpty() ? QVariant() : QVariant(text));
  });
}

void BindComboBox(QComboBox* combo, ora::TOracleDataSet* dataSet, const QString& field) {
  auto* link = new FieldLink(combo, dataSet, field, [combo](const ora::TField* f) {
    const QSignalBlocker block(combo);
    int index = -1;
    if (f && !f->IsNull())
      for (int i = 0; i < combo->count() && index < 0; ++i)
        if (combo->itemData(i).toString() == f->AsString()) index = i;
    combo->setCurrentIndex(index);
  });
  QObject::connect(combo, &QComboBox::activated, link, [link, combo](int index) {
    link->Write(index < 0 ? QVariant() : combo->itemData(index));
  });
}

void BindCheckBox(QCheckBox* box, ora::TOracleDataSet* dataSet, const QString& field) {
  auto* link = new FieldLink(box, dataSet, field, [box](const ora::TField* f) {
    const QSignalBlocker block(box);
    box->setChecked(f && f->AsInteger() == 1);
  });
  QObject::connect(box, &QCheckBox::clicked, link,
                   [link](bool checked) { link->Write(checked ? 1 : 0); });
}

void BindTextCombo(QComboBox* combo, ora::TOracleDataSet* dataSet, const QString& field,
                   bool trim) {
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  auto* link = new FieldLink(combo, dataSet, field, [combo](const ora::TField* f) {
    const QSignalBlocker block(combo);
    if (f && f->Size > 0) combo->lineEdit()->setMaxLength(f->Size);
    const QString text = f ? f->AsString() : QString();
    if (combo->currentText() != text) combo->setEditText(text);
  });
  auto write = [link, combo, trim] {
    const QString text = trim ? combo->currentText().trimmed() : combo->currentText();
    link->Write(text.isEmpty() ? QVariant() : QVariant(text));
  };
  // Typing writes as a line edit does; the text the drop-down completes or the user picks
  // is taken when he picks it or leaves the combo.
  QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, link, write);
  QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, link, [write, combo] {
    if (!combo->lineEdit()->isReadOnly() && combo->isEnabled()) write();
  });
  QObject::connect(combo, &QComboBox::activated, link, write);
}

void BindRadioGroup(QWidget* group, const std::vector<std::pair<QAbstractButton*, int>>& buttons,
                    ora::TOracleDataSet* dataSet, const QString& field) {
  auto* link = new FieldLink(group, dataSet, field, [buttons](const ora::TField* f) {
    for (const auto& [button, value] : buttons) {
      const QSignalBlocker block(button);
      // Exclusive buttons cannot all be unchecked: a null value unchecks every one.
      const bool exclusive = button->autoExclusive();
      button->setAutoExclusive(false);
      button->setChecked(f && !f->IsNull() && f->AsInteger() == value);
      button->setAutoExclusive(exclusive);
    }
  });
  for (const auto& [button, value] : buttons)
    QObject::connect(button, &QAbstractButton::clicked, link,
                     [link, value = value] { link->Write(value); });
}

void FillComboFromDictionary(QComboBox* combo, const QString& dictionary) {
  const QSignalBlocker quiet(combo);
  combo->clear();
  dict::TDictVarCollection* dictionaries = forms::GetDictVarCollection();
  if (!dictionaries) return;
  const TStrings& list = dictionaries->GetDictionary(dictionary);
  for (int i = 0; i < list.Count(); ++i) combo->addItem(list.Strings(i), list.Objects(i).toString());
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void FillComboFromQuery(QComboBox* combo, ora::TOracleQuery& query) {
  combo->clear();
  query.Execute();
  for (; !query.Eof(); query.Next()) combo->addItem(query.Field(1).toString(), query.Field(0));
  query.Close();
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace controls
