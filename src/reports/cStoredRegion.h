// The region objects of the report engine: one per tagged cell or range of a section form's
// books, bound to a dataset by name. TStoredRegion fills a range from a query of the form,
// TStoredRegionEx one parameter cell from the values stored for the report item, and
// TStoredRegionStatEx one parameter cell from the parameter's own SQL over the school's data.
// They reach the books only through the output device (IDataOutInput).
#pragma once

#include <QString>

#include "cWorkbook.h"

namespace ora {
class TOracleDataSet;
}

namespace reports {

// Kinds of a written cell, with their fills.
enum CellKind {
  kCellPlain = 0,        // value, fill unchanged
  kCellDrillable = 1,    // light green, value
  kCellNoSql = 2,        // light yellow, contents kept
  kCellLocked = 3,       // light grey, value
  kCellDifference = 4,   // red, contents kept
};
QRgb CellKindColor(int kind);

// The name of the dataset of the values stored for the report item.
inline const QString kStoredValuesDataSet = QStringLiteral("_BFADA965BE838E9F0337B");

class IAdditionalData {
 public:
  virtual ~IAdditionalData() = default;
  virtual QString Book() const = 0;
  virtual QString Parameter() const = 0;
  virtual QString Index() const = 0;
  virtual CellRef Cell() const = 0;
};

class IAdditionalDataWriter {
 public:
  virtual ~IAdditionalDataWriter() = default;
  virtual void SetData(const QString& book, const QString& parameter, const CellRef& cell,
                       const QString& index) = 0;
};

class TIAdditionalData : public IAdditionalData, public IAdditionalDataWriter {
 public:
  QString Book() const override { return book_; }
  QString Parameter() const override { return parameter_; }
  QString Index() const override { return index_; }
  CellRef Cell() const override { return cell_; }
  void SetData(const QString& book, const QString& parameter, const CellRef& cell,
               const QString& index) override {
    book_ = book;
    parameter_ = parameter;
    cell_ = cell;
    index_ = index;
  }

 private:
  QString book_, parameter_, index_;
  CellRef cell_{-1, -1};
};

// What the engine writes and reads through: the section form's books and datasets.
class IDataOutInput {
 public:
  virtual ~IDataOutInput() = default;
  virtual QString GetValuesSQL() = 0;
  virtual ora::TOracleDataSet* GetDataSet(const QString& name, const QString& field) = 0;
  virtual void WriteCell(const QString& book, const CellRef& cell, int kind, const QString& value) = 0;
  virtual void LockCell(const QString& book, const CellRef& cell) = 0;
  virtual void UnlockCell(const QString& book, const CellRef& cell) = 0;
  virtual QString ReadCell(const QString& book, const CellRef& cell) = 0;
  virtual void SaveValue(const QString& parameter, const QString& index, IAdditionalData* data,
                         const QString& value) = 0;
};

class TStoredRegion {
 public:
  // From the text "<item>.<field>" of a tag: book before the first "_", dataset name prefix +
  // the rest up to ".", field after ".".
  TStoredRegion(const QString& text, int course, const CellRef& cell, const QString& prefix);
  TStoredRegion() = default;
  virtual ~TStoredRegion() = default;

  QString Book;
  int FCourse = 0;
  QString DataSetName;
  QString Field;
  CellRef Start{-1, -1}, Current{-1, -1}, End{-1, -1};
  bool EndLatch = false;
  QString Prefix;
  TIAdditionalData Additional;
  bool Drillable = false;
  int Tolerance = 0;

  bool EndSet() const { return End.row > 0 && End.col > 0; }
  void SetEnd(const CellRef& end);
  // The walk over the region's cells: Reset, use Current, Step, until AtEnd answers true.
  void Reset();
  void Step();
  bool AtEnd();
  // The parameter name: the dataset name without a leading "_".
  QString ParameterName() const;

  virtual void LockCells(IDataOutInput* device, bool lock);
  virtual void CopyTo(TStoredRegion* region) const;
  virtual void Output(IDataOutInput* device);
  virtual QString ReadValue(IDataOutInput* device);
  virtual QString GetValue(ora::TOracleDataSet* dataSet);
  virtual bool IsDrillable() const { return Drillable; }
  virtual void Save(IDataOutInput* device);
  virtual void MarkDrillable(IDataOutInput*) {}

 protected:
  void checkCourse() const;
  // Writes one value at the region's single cell and checks that it was one.
  void writeSingle(IDataOutInput* device, int kind, const QString& value);
};

class TStoredRegionEx : public TStoredRegion {
 public:
  using TStoredRegion::TStoredRegion;
  void LockCells(IDataOutInput* device, bool lock) override;
  void Output(IDataOutInput* device) override;
  QString ReadValue(IDataOutInput* device) override;
  QString GetValue(ora::TOracleDataSet* dataSet) override;
};

class TStoredRegionStatEx : public TStoredRegionEx {
 public:
  using TStoredRegionEx::TStoredRegionEx;
  void Output(IDataOutInput* device) override;
  QString ReadValue(IDataOutInput* device) override;
  QString GetValue(ora::TOracleDataSet* dataSet) override;
  void MarkDrillable(IDataOutInput* device) override;
};

} // namespace reports
