// TfrmHistTestResult: the marks of past study years (hist_test_result) under the mark-history
// tree (1800 in a school, 1801 in an education department). A node that names a discipline
// lists its pupils, one that names a pupil lists the pupil's disciplines, one row per pupil,
// study year and discipline with a column per result type. The history is only browsed and
// thinned out: an administrator of a school may clear marks, and a save deletes them on the
// server (which also checks the right); nothing may be entered.
#pragma once

#include <QString>
#include <QTreeWidgetItem>

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;
class QTreeWidgetItem;

namespace forms {
class TTBItem;
} // namespace forms

namespace ora {
class TOracleQuery;
} // namespace ora

namespace pupils {

class TfrmHistTestResult : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmHistTestResult(QWidget* parent = nullptr);
  ~TfrmHistTestResult() override;

  forms::TTBItem* biSaveTestResult() const { return biSaveTestResult_; }
  ora::TOracleQuery* oqryRateDelete() const { return oqryRateDelete_; }
  // The deletion warning was accepted in this window.
  bool Warned() const { return warned_; }

  // A node lists rows when it or a node above it names a discipline or a pupil (no node
  // selected counts as one); a discipline node lists pupils.
  bool IsListNode(QTreeWidgetItem* node) const;
  bool IsDisciplineNode(QTreeWidgetItem* node) const;

  // With unsaved deletions: "Зберегти зміни в історії успішності учня [...]?" Yes saves, No
  // throws them away. False only when the save failed (the deletions stay cached).
  bool AskSaveHistoryMarks();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void MarkRequiredColumns() override {}
  void FormCreate() override;
  void OpenList() override;
  void RefreshTree(tree::TisTree* tree) override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void tmrRefreshTimer() override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;

 protected:
  // Left arrow in a mark's open list clears the mark, as Delete does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void currentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void showColumnZero();
  void fillMarkColumns();
  // Clears the current cell's mark and posts the row (the keys that delete a mark).
  void clearCurrentMark();
  bool isMarkField(const QString& fieldName) const;
  void applyRow(ora::TOracleDataSet* ds);

  forms::TTBItem* biSaveTestResult_ = nullptr;
  ora::TOracleQuery* oqryRateDelete_ = nullptr;
  bool warned_ = false;
  bool reverting_ = false;
};

// "Історія успішності учнів": a new window on every call; without a connected session
// "Сесію не відкритo!" and no window.
TfrmHistTestResult* HistTestResultExecute(QAction* item);

} // namespace pupils
