// TfrmParagraphAttributeEditor: "Редагування реквізиту", in which the paragraph filling editor
// lets the user change the last characters of a chosen attribute value: the value's last n
// characters are editable, the ones before them fixed; the label above shows the value as it
// will be.
#pragma once

#include "fTemplatePBOkTavn.h"

class QLabel;
class QLineEdit;

namespace orders {

class TfrmParagraphAttributeEditor : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmParagraphAttributeEditor(QWidget* parent = nullptr);

  QLabel* lblFullAttrValue() const { return lblFullAttrValue_; }
  QLineEdit* dbePartAttrValue() const { return dbePartAttrValue_; }

  // The value and the number of its last characters that may change.
  void SetValue(const QString& value, int editable);
  // The value as the label shows it; "[нема даних]" when empty.
  QString Result() const;

  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblFullAttrValue_;
  QLineEdit* dbePartAttrValue_;
  QString value_;
  int start_ = 0;
  int editable_ = 0;
  bool firstShow_ = true;
};

// True and the new value when the user confirms; a negative count is a programming error.
bool CallParagraphAttributeEditor(QString& value, int editable);

} // namespace orders
