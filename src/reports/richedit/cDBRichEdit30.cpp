#include "cDBRichEdit30.h"

#include <QApplication>
#include <QKeyEvent>

#include "Fields.h"
#include "OracleDataSet.h"
#include "uRealizeMainFormInterfaces.h"

namespace reports {

TDBRichEdit30::TDBRichEdit30(QWidget* parent) : TCustomRichEdit30(parent) {
  // The control's own read-only state follows the editing state: on until the field's content
  // is in it and may be changed.
  setReadOnly(true);
}

ora::TField* TDBRichEdit30::Field() const {
  if (!dataSet_ || field_.isEmpty() || !dataSet_->Active()) return nullptr;
  return dataSet_->FindField(field_);
}

bool TDBRichEdit30::IsBlob(const ora::TField* field) const {
  return field && (field->DataType == ora::FieldType::Blob || field->DataType == ora::FieldType::Memo);
}

bool TDBRichEdit30::Editing() const {
  return dataSet_ && (dataSet_->state() == ora::TOracleDataSet::dsEdit ||
                      dataSet_->state() == ora::TOracleDataSet::dsInsert);
}

void TDBRichEdit30::SetDataSource(ora::TOracleDataSet* dataSet) {
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  dataSet_ = dataSet;
  if (dataSet) {
    auto change = [this] { DataChange(); };
    connections_ << connect(dataSet, &ora::TOracleDataSet::CurrentChanged, this, change)
                 << connect(dataSet, &ora::TOracleDataSet::DataSetReset, this, change)
                 << connect(dataSet, &ora::TOracleDataSet::RecordChanged, this, change)
                 << connect(dataSet, &ora::TOracleDataSet::StateChanged, this, [this] {
                      if (!Editing()) DataChange();
                      EditingChange();
                    })
                 << connect(dataSet, &ora::TOracleDataSet::FieldChanged, this, [this](ora::TField* f) {
                      if (!writing_ && f && f->FieldName.compare(field_, Qt::CaseInsensitive) == 0) DataChange();
                    });
  }
  DataChange();
}

void TDBRichEdit30::SetDataField(const QString& field) {
  field_ = field;
  DataChange();
}

void TDBRichEdit30::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  if (!dataSet_) setReadOnly(readOnly);
  else EditingChange();
}

void TDBRichEdit30::SetAutoDisplay(bool on) {
  if (autoDisplay_ == on) return;
  autoDisplay_ = on;
  if (on) LoadMemo();
}

void TDBRichEdit30::SetPlainText(bool plain) {
  if (plain == PlainText()) return;
  TCustomRichEdit30::SetPlainText(plain);
  // The field's content is read again in the new mode.
  if (loaded_ && dataSet_) {
    loaded_ = false;
    DataChange();
  }
}

void TDBRichEdit30::DataChange() {
  const bool wasLoading = loading_;
  loading_ = true;
  ora::TField* field = Field();
  if (!dataSet_) {
    // The program writes the text itself.
    loading_ = wasLoading;
    return;
  }
  if (!field) {
    clear();
    loaded_ = false;
  } else if (IsBlob(field)) {
    if (autoDisplay_ || (Editing() && loaded_)) {
      loaded_ = false;
      LoadMemo();
    } else {
      QTextEdit::setPlainText(u'(' + field->displayName() + u')');
      loaded_ = false;
    }
  } else {
    if (!PlainText()) TCustomRichEdit30::SetPlainText(true);
    QTextEdit::setPlainText(field->AsString());
    loaded_ = true;
  }
  document()->setModified(false);
  loading_ = wasLoading;
  EditingChange();
}

void TDBRichEdit30::LoadMemo() {
  ora::TField* field = Field();
  if (loaded_ || !IsBlob(field)) return;
  loading_ = true;
  try {
    const QVariant value = field->Value();
    const QByteArray data = value.metaType().id() == QMetaType::QByteArray ? value.toByteArray()
                                                                            : value.toString().toUtf8();
    if (data.isEmpty()) clear();
    else LoadFromStream(data);
    loaded_ = true;
  } catch (const ERichEditError& e) {
    QTextEdit::setPlainText(u'(' + e.message() + u')');
  }
  loading_ = false;
  EditingChange();
}

void TDBRichEdit30::EditingChange() {
  if (!dataSet_) {
    setReadOnly(readOnly_);
    return;
  }
  // The user types into the content of a field he may change; the first key puts the dataset
  // into edit state (EditCanModify).
  const ora::TField* field = Field();
  const bool canModify = field && !readOnly_ && !field->ReadOnly && !dataSet_->ReadOnly;
  setReadOnly(!(loaded_ && canModify));
}

bool TDBRichEdit30::EditCanModify() {
  if (!dataSet_ || !Field()) return false;
  if (!Editing()) {
    try {
      dataSet_->Edit();
    } catch (const std::exception& e) {
      forms::HandleApplicationException(this, e);
      return false;
    }
  }
  return Editing();
}

void TDBRichEdit30::UpdateData() {
  ora::TField* field = Field();
  if (!field || !loaded_ || !Editing() || !document()->isModified()) return;
  writing_ = true;
  try {
    if (IsBlob(field) && field->DataType == ora::FieldType::Blob) field->SetValue(SaveToStream());
    else if (IsBlob(field)) field->SetValue(QString::fromUtf8(SaveToStream()));
    else field->SetValue(toPlainText());
  } catch (...) {
    writing_ = false;
    throw;
  }
  writing_ = false;
  document()->setModified(false);
}

void TDBRichEdit30::keyPressEvent(QKeyEvent* event) {
  if (!dataSet_) {
    TCustomRichEdit30::keyPressEvent(event);
    return;
  }
  const int key = event->key();
  if (!loaded_) {
    // The label in parentheses: Enter brings the content, every other key is dropped.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsBlob(Field())) LoadMemo();
    event->accept();
    return;
  }
  if (key == Qt::Key_Escape && Editing()) {
    // The field's value comes back.
    dataSet_->Cancel();
    loaded_ = false;
    DataChange();
    event->accept();
    return;
  }
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool changes = key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Clear ||
                       (key == Qt::Key_Insert && (event->modifiers() & Qt::ShiftModifier)) ||
                       (ctrl && (key == Qt::Key_V || key == Qt::Key_X)) || key == Qt::Key_Return ||
                       key == Qt::Key_Enter || key == Qt::Key_Tab ||
                       (!ctrl && !event->text().isEmpty() && event->text().at(0).isPrint());
  const ora::TField* field = Field();
  const bool mayChange = field && !readOnly_ && !field->ReadOnly && !dataSet_->ReadOnly;
  if (changes && mayChange && !Editing()) {
    if (!EditCanModify()) {
      event->accept();
      return;
    }
    EditingChange();
  }
  TCustomRichEdit30::keyPressEvent(event);
}

void TDBRichEdit30::mouseDoubleClickEvent(QMouseEvent* event) {
  if (dataSet_ && !loaded_ && IsBlob(Field())) {
    LoadMemo();
    event->accept();
    return;
  }
  TCustomRichEdit30::mouseDoubleClickEvent(event);
}

void TDBRichEdit30::focusOutEvent(QFocusEvent* event) {
  // Leaving the control writes what the user typed into the field.
  if (dataSet_ && !isReadOnly()) {
    try {
      UpdateData();
    } catch (const std::exception& e) {
      // The text stays; the user comes back to it.
      forms::HandleApplicationException(this, e);
    }
  }
  TCustomRichEdit30::focusOutEvent(event);
}

void TDBRichEdit30::insertFromMimeData(const QMimeData* source) {
  if (dataSet_ && !Editing() && !EditCanModify()) return;
  TCustomRichEdit30::insertFromMimeData(source);
}

} // namespace reports
