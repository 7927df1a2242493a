// TfrmTeachDiscClassLoadEditor ("Години"): the teaching load of a school for one study year,
// one row per teacher and discipline, one column per class or study group of that year (the
// server builds the statements of the table). A school edits its own load; an education
// department views any school's load.
#pragma once

#include "TPGN.h"

class QComboBox;
class QLabel;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace school {

class TfrmTeachDiscClassLoadEditor : public grids::TfrmTemplGNTavn {
  Q_OBJECT

 public:
  explicit TfrmTeachDiscClassLoadEditor(QWidget* parent = nullptr);

  // Fills the school and year lists from the preferences and loads the table.
  void Prepare();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void FormCreate() override;
  void FormClose() override;

  QComboBox* dbcLoadYear() const { return dbcLoadYear_; }
  QComboBox* dbcSchool() const { return dbcSchool_; }
  QLabel* lblWarningNoClass() const { return lblWarningNoClass_; }
  QLabel* lblNeedOneHour() const { return lblNeedOneHour_; }
  ora::TOracleDataSetEx* odsLoad() const { return odsLoad_; }
  ora::TOracleDataSetEx* odsDeleteLoad() const { return odsDeleteLoad_; }
  forms::TTBItem* biSaveLoad() const { return biSaveLoad_; }
  forms::TTBItem* biAddRecord() const { return biAddRecord_; }
  forms::TTBItem* biEditRecord() const { return biEditRecord_; }
  forms::TTBItem* biDeleteRecord() const { return biDeleteRecord_; }
  QString LoadedYearText() const { return yearText_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void dbcLoadYearChange(QComboBox* changed);
  bool loadTable(int schoolId, int yearId);
  void layOutColumns(const QStringList& groupFields, const QStringList& hints);
  bool saveLoad();
  void odsLoadBeforePost();
  void odsLoadApplyRecord(QChar action);
  void odsDeleteLoadApplyRecord();
  // Refuses (ORA-20010) a row whose cells another user changed since the table read them.
  void checkRow(const QString& employeeId, const QVariant& disciplineId,
                const QVariant& rowVersion);
  void writeCell(const QString& employeeId, const QVariant& disciplineId,
                 const QString& fieldName, const QVariant& hours);
  void recordOldKey();
  void biAddRecordClick();
  void biEditRecordClick();
  void biDeleteRecordClick();
  bool editing() const;
  int chosenSchool() const;
  int chosenYear() const;

  int organizationKind_ = -1;
  QString yearText_;
  int loadedSchool_ = -2;
  int loadedYear_ = -2;
  QComboBox* dbcLoadYear_;
  QComboBox* dbcSchool_;
  QLabel* lblWarningNoClass_;
  QLabel* lblNeedOneHour_;
  ora::TOracleDataSet* odsHeaderBuilder_;
  ora::TOracleDataSetEx* odsLoad_;
  ora::TOracleDataSetEx* odsDeleteLoad_;
  ora::TOracleDataSet* odsShowList_;
  ora::TOracleDataSet* odsNotUsedDiscipline_;
  ora::TOracleDataSet* odsSchool_;
  ora::TOracleQuery* oqrySQLLobs_;
  ora::TOracleQuery* oqryExecute_;
  forms::TTBItemContainer* bicLoad_;
  forms::TTBToolbar* tbtLoad_;
  forms::TTBItem* biSaveLoad_;
  forms::TTBItem* biAddRecord_;
  forms::TTBItem* biEditRecord_;
  forms::TTBItem* biDeleteRecord_;
};

// Opens a new table of the teachers' hours as a child of the main window.
TfrmTeachDiscClassLoadEditor* TeachDiscClassLoadEditorExecute();

} // namespace school
