// The report engine of the statistical-return section forms: fills a form's books for one
// report item from the values stored for it or from the school's data, marks the cells that
// differ, locks cells on command and saves the cells back, one server call per cell.
//
// The engine owns nothing of the form: it finds the form's template containers (slcParams,
// slcSQL, slcPlace) and datasets among the form's children by name, makes the datasets it
// lacks ("_<name>", children of the form) and writes through the output device, which the
// form provides by a TcDataPrinter over its books (cF1Book) and its saver query.
#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "cReportFormulaOne.h"
#include "cStoredRegion.h"

namespace ora {
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
}

namespace reports {

class TF1Book;

// What the section form tells the device about itself.
class IReportDataInfo {
 public:
  virtual ~IReportDataInfo() = default;
  virtual int StudyYearId() = 0;
  virtual QString SaverQueryName() = 0;  // the component name of the saver query
  virtual QString ItemId() = 0;
};

class TcDataPrinter : public IDataOutInput {
 public:
  TcDataPrinter(QObject* form, IReportDataInfo* info);

  QString GetValuesSQL() override;
  ora::TOracleDataSet* GetDataSet(const QString& name, const QString& field) override;
  void WriteCell(const QString& book, const CellRef& cell, int kind, const QString& value) override;
  void LockCell(const QString& book, const CellRef& cell) override;
  void UnlockCell(const QString& book, const CellRef& cell) override;
  QString ReadCell(const QString& book, const CellRef& cell) override;
  void SaveValue(const QString& parameter, const QString& index, IAdditionalData* data,
                 const QString& value) override;

 private:
  TF1Book* bookOf(const QString& name, const CellRef& cell) const;

  QObject* form_;
  IReportDataInfo* info_;
  ora::TOracleQuery* saver_;
};

class TcDataOutputOrganizer : public ICommandReceiver {
 public:
  // placeOutput 0 fills the place regions, 1 leaves them to the commands.
  TcDataOutputOrganizer(QObject* form, int placeOutput, const QString& itemId, IDataOutInput* device,
                        ora::TOracleSession* session);
  ~TcDataOutputOrganizer() override;
  TcDataOutputOrganizer(const TcDataOutputOrganizer&) = delete;
  TcDataOutputOrganizer& operator=(const TcDataOutputOrganizer&) = delete;

  // 1: a missing index among the stored values locks its cell instead of failing.
  int Tolerance = 0;

  void Parse();
  void LoadStoredValues();
  void MarkDrillable();
  void LoadFromSchool();
  void RefreshDataSets();
  void SaveValues();
  bool FindCell(const QString& book, int row, int col, QString& parameter, QString& index);
  void MarkDifferences();
  void ExecuteCommand(const QString& name, const QString& line) override;

  // The cell keys of the last comparison.
  QStringList Differences() const { return differences_; }
  // Compares the stored values with the school's data into result (cell keys).
  void Compare(QStringList* result);
  // The names of the datasets the engine registered (without the leading "_").
  QStringList DataSetNames() const { return dataSetOrder_; }

 private:
  void prepare();
  ora::TOracleDataSet* dataSet(const QString& name, const QStringList& sql);
  void outputPlaces();
  void reopenWithoutVariables();
  TcDiapazonObjectListBuilder* placeBuilder();
  // Whether a lock command's query gives no row (its cells are then locked).
  bool lockingQuery(const QString& query);

  QObject* form_;
  ora::TOracleSession* session_;
  std::unique_ptr<ora::TOracleDataSet> parameterReader_;
  IDataOutInput* device_;
  std::unique_ptr<TcDiapazonObjectListBuilder> placeBuilder_, statBuilder_, paramBuilder_;
  QStringList containers_;  // "<name>=<kind>"
  QHash<QString, ora::TOracleDataSet*> dataSets_;  // by name without "_", lower case
  QStringList dataSetOrder_;
  QString itemId_;
  int placeOutput_;
  bool hasQueries_ = false;
  bool parsed_ = false;
  QStringList differences_;
};

} // namespace reports
