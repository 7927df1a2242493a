// Removal of imported school data: an education department's list of the schools whose
// packages it received, searched by district, name, post index and number; an administrator
// marks schools and deletes all their data with their package records in one transaction.
#pragma once

#include <memory>

#include "fTemplatePBOkTavn.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ora {
class TOracleDataSet;
}
namespace grids {
class TDBGridComboEh;
}
namespace forms {
class TTBItem;
class TTBItemContainer;
}

namespace exchange {

class TfrmDataImportEditor : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmDataImportEditor(QWidget* parent = nullptr);
  ~TfrmDataImportEditor() override;

  QComboBox* cbDistrict() const { return cbDistrict_; }
  QLineEdit* edSchoolName() const { return edSchoolName_; }
  QLineEdit* edPostIndex() const { return edPostIndex_; }
  QLineEdit* edSchoolNumber() const { return edSchoolNumber_; }
  QCheckBox* chbDeleteAll() const { return chbDeleteAll_; }
  grids::TDBGridComboEh* dbgDataImport() const { return dbgDataImport_; }
  forms::TTBItem* biRefresh() const { return biRefresh_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  ora::TOracleDataSet* odsDataImport() const { return odsDataImport_.get(); }
  int RowCount() const { return rowCount_; }
  int MarkedCount() const { return markedCount_; }

  // Reads the list without a filter and builds the districts' list (once, on opening).
  void Open();
  // "Поновити": the list read anew by the search fields; no row stays marked unless
  // "Видалити усі" is ticked.
  void RefreshList();
  // "Видалити": the marked schools' data deleted in one transaction, after the question.
  void DeleteMarked();
  void RefreshItemsState();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildDistricts();
  void countRows();
  void recountMarks();
  void showMarked();
  void markAll(bool marked);

  QComboBox* cbDistrict_;
  QLineEdit* edSchoolName_;
  QLineEdit* edPostIndex_;
  QLineEdit* edSchoolNumber_;
  QCheckBox* chbDeleteAll_;
  grids::TDBGridComboEh* dbgDataImport_ = nullptr;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biRefresh_ = nullptr;
  forms::TTBItem* biDelete_ = nullptr;
  std::unique_ptr<ora::TOracleDataSet> odsDataImport_;
  int rowCount_ = 0;
  int markedCount_ = 0;
  bool marking_ = false;
};

// The text of a search field as the search takes it: characters other than blanks, double
// quotes, commas, hyphens, full stops, digits, Latin and Cyrillic letters and "№" dropped; "*"
// becomes "%" and "?" becomes "_" (the patterns of "like"). A single quote stays a character of
// the value: the value is bound, never put into the statement's text.
QString CleanSearchText(const QString& text);

// Opens a new window of the removal as a child of the main window (every call a new one).
TfrmDataImportEditor* ShowDataImportEditor(QAction* item);

} // namespace exchange
