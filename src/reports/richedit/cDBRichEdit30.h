// TDBRichEdit30: the rich-text memo bound to a field of a dataset. A blob or memo field is
// shown as rich or plain text (its content loaded through the stream format), any other field
// as its text. Typing into it puts the dataset into edit state; Esc gives the field's value
// back; leaving the control writes the record. With AutoDisplay off a blob field shows its
// label in parentheses until the user double-clicks or presses Enter. Without a dataset it
// keeps what the program writes into it, and with ReadOnly on the user cannot change it.
#pragma once

#include <QPointer>

#include "OracleDataSet.h"
#include "cRichEdit30.h"

namespace ora {
class TField;
} // namespace ora

namespace reports {

class TDBRichEdit30 : public TCustomRichEdit30 {
  Q_OBJECT

 public:
  explicit TDBRichEdit30(QWidget* parent = nullptr);

  void SetDataSource(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSource() const { return dataSet_; }
  void SetDataField(const QString& field);
  QString DataField() const { return field_; }
  // The link's read-only state: the user cannot change the field (or, without a dataset, the
  // text).
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  bool AutoDisplay() const { return autoDisplay_; }
  void SetAutoDisplay(bool on);
  void SetPlainText(bool plain) override;

  // Whether the field's content is in the control.
  bool ContentLoaded() const { return loaded_; }
  // Puts the dataset into edit state if it may be; whether it is editing now.
  virtual bool EditCanModify();
  // The field's content into the control (a blob field not loaded yet).
  virtual void LoadMemo();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  ora::TField* Field() const;
  bool IsBlob(const ora::TField* field) const;
  bool Editing() const;
  // The field's value shown again (the dataset's record moved, changed or reset).
  void DataChange();
  void EditingChange();
  // The control's text into the field.
  void UpdateData();

  QPointer<ora::TOracleDataSet> dataSet_;
  QString field_;
  bool readOnly_ = false;
  bool autoDisplay_ = true;
  bool loaded_ = false;
  bool loading_ = false;
  bool writing_ = false;
  QList<QMetaObject::Connection> connections_;
};

} // namespace reports
