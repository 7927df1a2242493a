// A modal prompt for a date: a date picker with a drop-down calendar, starting at today.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include "TPOK.h"

class QDateEdit;
class QLabel;

namespace controls {

class TfrmAskDate : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmAskDate(QWidget* parent = nullptr);

  QLabel* lblDate() const { return lblDate_; }
  QDateEdit* dcbDate() const { return dcbDate_; }

  void FormCreate() override;

 private:
  QLabel* lblDate_;
  QDateEdit* dcbDate_;
};

// The window's modal result (klarn::mrOk when the user saved); date gets the picker's date
// in either case.
int AskDate(const QString& caption, const QString& label, QDate& date);

} // namespace controls
