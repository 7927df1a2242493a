// TfrmCabinetDiscipline (Довідник "Кабінети-дисципліни"): in which cabinets each discipline may
// be taught, as automatic timetabling needs it. Two tabs show the links from both sides: the
// disciplines of a cabinet chosen in the tree of buildings, floors and cabinets ("Кабінети"),
// and the cabinets of a discipline ("Дисципліни"). A tick per row says whether the pair is
// linked; a save links or unlinks each changed row on the server (each a delta, so two users'
// ticks never overwrite each other). Leaving a node or a tab with unsaved ticks asks.
#pragma once

#include "fTemplateTreeGridDatasetTavn.h"

class QAction;
class QTabBar;

namespace ora {
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace tree {
struct TTreeBookMark;
} // namespace tree

namespace timetable {

// The ticks of a tab's list: all set or cleared at once (the rows the filter shows), and the
// list narrowed to the ticked or the unticked rows.
class TController {
 public:
  TController(ora::TOracleDataSet* dataSet, const QString& checkField)
      : dataSet_(dataSet), checkField_(checkField) {}
  virtual ~TController() = default;
  // Every row shown whose tick is not null and differs gets the value; the current row stays.
  void SetAll(int value);
  void MarkAll() { SetAll(1); }
  void UnmarkAll() { SetAll(0); }
  void ShowOnlyMarked(bool on);
  void ShowOnlyUnmarked(bool on);

 private:
  void showOnly(bool on, int value);
  ora::TOracleDataSet* dataSet_;
  QString checkField_;
};

class TCabinetController : public TController {
 public:
  using TController::TController;
};

class TDisciplineController : public TController {
 public:
  using TController::TController;
};

class TfrmCabinetDiscipline : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  enum class TTab { Cabinets = 0, Disciplines = 1 };

  explicit TfrmCabinetDiscipline(QWidget* parent = nullptr);
  ~TfrmCabinetDiscipline() override;

  QTabBar* tcTabs = nullptr;
  forms::TTBItem* biSave = nullptr;
  forms::TTBItem* biSelectAll = nullptr;
  forms::TTBItem* biUnselectAll = nullptr;
  forms::TTBItem* biFilterMark = nullptr;
  forms::TTBItem* biFilterUnmark = nullptr;

  TTab Tab() const { return tab_; }
  // Switches the tab: unsaved ticks are asked about first.
  void SetTab(TTab tab);
  TController* Controller() const;
  // The tree activated at its stored node, or with a bookmark the disciplines' tab at the
  // bookmarked node.
  void Prepare(const tree::TTreeBookMark* bookmark);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void OpenList() override;
  void RefreshTree(tree::TisTree* tree) override;
  void FormCreate() override;
  void FormClose() override;

 private:
  bool keyNode() const;
  bool modified() const;
  void askToSave();
  void setupTab();
  void writeLink(ora::TOracleDataSet* list);
  void filterMarkClick(bool marked);

  TTab tab_ = TTab::Cabinets;
  bool created_ = false;
  bool readOnly_ = false;
  TCabinetController* cabinets_ = nullptr;
  TDisciplineController* disciplines_ = nullptr;
  // The node the list was read for.
  QTreeWidgetItem* listItem_ = nullptr;
  ora::TOracleQuery* oqLink_ = nullptr;
  ora::TOracleQuery* oqUnlink_ = nullptr;
};

// "Кабінети-дисципліни" of the main menu, or the timetabling error list with a bookmark of a
// discipline: a new window each time.
TfrmCabinetDiscipline* CabinetDisciplineExecute(QAction* item = nullptr,
                                                const tree::TTreeBookMark* bookmark = nullptr);

} // namespace timetable
