// The pupil card's controls over its datasets: the bindings the framework's data-aware
// controls leave to the card (dates typed as text, notes) and the small makers of its pages'
// controls.
#pragma once

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "DBGridEh.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "uDBDateEdit.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace pupils::card {

// A date typed as "dd.mm.yyyy", written into its field when the user leaves the edit; the card
// puts its row into edit state itself rather than leave it to the dataset.
inline void bindDateEdit(QLineEdit* edit, ora::TOracleDataSet* ds, const QString& field) {
  TDateEditOptions options;
  options.rowEdit = TDateEditOptions::TRowEdit::Edit;
  BindDateEdit(edit, ds, field, options);
}

inline void bindMemo(QPlainTextEdit* memo, ora::TOracleDataSet* ds, const QString& field) {
  BindControlToField(memo, ds, field);
  auto show = [memo, ds, field] {
    const QSignalBlocker quiet(memo);
    ora::TField* f = ds->Active() && !ds->IsEmpty() ? ds->FindField(field) : nullptr;
    const QString text = f ? f->AsString() : QString();
    if (memo->toPlainText() != text) memo->setPlainText(text);
  };
  QObject::connect(ds, &ora::TOracleDataSet::CurrentChanged, memo, show);
  QObject::connect(ds, &ora::TOracleDataSet::DataSetReset, memo, show);
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, ds, field] {
    if (!ds->Active() || ds->IsEmpty() || memo->isReadOnly() || ds->ReadOnly) return;
    ora::TField* f = ds->FieldByName(field);
    const QString text = memo->toPlainText();
    if (f->AsString() == text) return;
    if (ds->state() == ora::TOracleDataSet::dsBrowse) ds->Edit();
    f->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
  });
}

inline QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

inline QComboBox* comboBox(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  return combo;
}

inline QToolButton* toolButton(QWidget* parent, const char* name, const char* text, const char* hint) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromUtf8(text));
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

inline grids::TDBGridComboEh* grid(QWidget* parent, const char* name, ora::TOracleDataSet* ds) {
  auto* created = new grids::TDBGridComboEh(parent);
  created->setObjectName(QString::fromLatin1(name));
  created->SetDataSet(ds);
  created->AllowInsert = false;
  return created;
}

inline QWidget* withButtons(QWidget* parent, QLineEdit* edit, std::initializer_list<QToolButton*> buttons) {
  auto* box = new QWidget(parent);
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  edit->setParent(box);
  layout->addWidget(edit, 1);
  for (QToolButton* b : buttons) {
    b->setParent(box);
    layout->addWidget(b);
  }
  return box;
}


} // namespace pupils::card
