// TfrmTestResult ("Успішність учнів"): the school enters this year's report-card marks of many
// pupils. A filter tree of years, parallels, classes and, under a class, its disciplines and
// its pupils (tree 600; 601 outside a school, where the window is view-only); a discipline
// node lists the class's pupils with their marks of that discipline, a pupil node the pupil's
// disciplines with his marks, any other node no list. The marks are cached and written through
// pck_test_result, one call per changed mark, which decides every rule again (rights, state,
// the mark "ВОУ"); a refused save keeps the changes. From a pupil's row the window opens his
// report card and the wizard that imports his marks from the mark history.
#pragma once

#include <functional>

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

class TfrmTestResult : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmTestResult(QWidget* parent = nullptr);
  ~TfrmTestResult() override;

  forms::TTBItem* biSaveTestResult() const { return biSaveTestResult_; }
  forms::TTBItem* biReportCardEdit() const { return biReportCardEdit_; }
  forms::TTBItem* biImportMarks() const { return biImportMarks_; }

  // A node whose own value or an ancestor's is a discipline or a pupil shows a list; a node
  // with a discipline of its own lists pupils.
  bool IsListNode(QTreeWidgetItem* node) const;
  bool IsDisciplineNode(QTreeWidgetItem* node) const;
  // Whether the list shown now is of a discipline node (its rows are pupils).
  bool ShowsDisciplineList() const { return disciplineList_; }

  // With unsaved marks: asks whether to save them (class and discipline, or the pupil).
  void AskSaveMarks();
  bool isSaveChanges() override;
  void ActivateTree();

  void biReportCardEditClick();
  void biImportMarksClick();

  void RefreshItemsState() override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void tmrRefreshTimer() override;
  void OpenList() override;
  void RefreshTree(tree::TisTree* tree) override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;
  void MarkRequiredColumns() override {}
  void SetViewOnly(bool value) override;
  bool CloseQueryNo() override;
  void FormCreate() override;
  void FormClose() override;

 private:
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  // Column 0: the pupil's name on a discipline node, the discipline's otherwise.
  void showFirstColumn(bool pupils);
  // The row being edited loses the mark of the current cell and is posted.
  void clearCurrentMark();
  bool markColumnCurrent() const;
  // Writes the changed marks of the current record of the list (its cached update).
  void applyMarks();
  void guardEdit();

  forms::TTBItem* biSaveTestResult_ = nullptr;
  forms::TTBItem* biReportCardEdit_ = nullptr;
  forms::TTBItem* biImportMarks_ = nullptr;
  ora::TOracleQuery* oqryRateInsert_ = nullptr;
  ora::TOracleQuery* oqryRateUpdate_ = nullptr;
  ora::TOracleQuery* oqryRateDelete_ = nullptr;
  bool disciplineList_ = false;
  bool viewOnlyAtCreate_ = false;
};

// "Успішність учнів" of the main menu: a new window on every call; without a connected session
// "Сесію не відкритo!" and no window.
TfrmTestResult* TestResultExecute(QAction* item);

// The windows the marks window opens that other parts of the pupils' records make; an item
// whose window is not set stays hidden.
struct TTestResultWindows {
  // The wizard that imports the pupil's marks from his mark history into his report card.
  std::function<void(const QString& pupilId, const QString& pupilName)> ImportMarks;
};
TTestResultWindows& TestResultWindows();

} // namespace pupils
