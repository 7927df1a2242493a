// TcFooterRefresher: "Усього: <n>" in the footer of a list grid, under its first visible
// column. It works only for a grid whose columns show no footer values of their own; the
// count is read once and kept until Reset (a new open of the list, another filter), and it
// follows the first visible column when columns move or hide. The rows of a grid filtered by
// its filter row are counted as the grid shows them, every row otherwise.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>

namespace grids {

class TDBGridComboEh;

class TcFooterRefresher {
 public:
  explicit TcFooterRefresher(TDBGridComboEh* grid);
  // Clears the footer it wrote and gives the grid back its footer rows.
  virtual ~TcFooterRefresher();
  TcFooterRefresher(const TcFooterRefresher&) = delete;
  TcFooterRefresher& operator=(const TcFooterRefresher&) = delete;

  // Writes the count under the first visible column (counting when the count is not valid).
  void Refresh();
  // The count is read again at the next Refresh.
  void Reset() { valid_ = false; }

  bool CanWork() const { return canWork_; }
  // The field of the column that carries the count (empty before the first Refresh).
  QString CountFieldName() const { return fieldName_; }

 protected:
  // The number of rows to show.
  virtual int CountRecords();
  TDBGridComboEh* Grid() const { return grid_; }

 private:
  void clearFooter(int column);

  QPointer<TDBGridComboEh> grid_;
  bool canWork_ = false;
  QString fieldName_;
  int oldFooterRowCount_ = 0;
  int count_ = 0;
  bool valid_ = false;
};

// Makes the refresher of a grid (a window may count in its own way).
using TFooterRefresherClass =
    std::function<std::unique_ptr<TcFooterRefresher>(TDBGridComboEh* grid)>;

} // namespace grids
