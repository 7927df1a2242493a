// TfrmOrderParamForTableEditor: "Параметри таблиці", the paragraph editors' question of the
// number of columns and rows of a table to insert: whole numbers from 1 to 200, both 1 at
// first.
#pragma once

#include "fTemplatePBOkTavn.h"

class QSpinBox;

namespace orders {

class TfrmOrderParamForTableEditor : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderParamForTableEditor(QWidget* parent = nullptr);

  QSpinBox* edCol() const { return edCol_; }
  QSpinBox* edLine() const { return edLine_; }
  int Columns() const;
  int Rows() const;

  void FormCreate() override;

 private:
  QSpinBox* edCol_;
  QSpinBox* edLine_;
};

// Asks the size of a new table; true on OK with the columns and rows.
bool OrderParamForTableModalExecute(int& columns, int& rows);

} // namespace orders
