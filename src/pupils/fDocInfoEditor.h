// TfrmDocInfoEditor ("Реквізити документу"): series, number, date and name of a document that
// proves a privilege of a pupil or an employee. The date is required, and a series only with a
// number; a number alone and an empty name are taken.
#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

#include "fTemplatePBOkTavn.h"

class QDateEdit;
class QLabel;
class QLineEdit;

namespace pupils {

class TfrmDocInfoEditor : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmDocInfoEditor(QWidget* parent = nullptr);

  QLineEdit* edtSeries() const { return edtSeries_; }
  QLineEdit* edtNumber() const { return edtNumber_; }
  QDateEdit* dcbDate() const { return dcbDate_; }
  QLineEdit* edtName() const { return edtName_; }

  // The date shown; null when the box is empty.
  QDate Date() const;
  void SetDate(const QDate& date);

  void FormCreate() override;
  // "Зберегти": closes with OK only when the checks pass.
  void bbtnSaveClick();

 private:
  QLineEdit* edtSeries_;
  QLineEdit* edtNumber_;
  QDateEdit* dcbDate_;
  QLineEdit* edtName_;
};

// A new document: the dialog with today's date and empty fields; on OK (klarn::mrOk) the four
// values, otherwise they stay as they were. The modal result.
int DocInfoEditorAddExecute(QString& series, QString& number, QDate& date, QString& name);
// A document to change: the dialog with the given values (a null date shows today); on OK the
// edited values. The modal result.
int DocInfoEditorExecute(QString& series, QString& number, QDate& date, QString& name);

} // namespace pupils
