// TfrmGroupTeacherDisc ("Навчальні групи - Вчителі - Дисципліни"): which teacher teaches which
// discipline to which class or study group, as automatic timetabling needs it. Three tabs show
// the same links from three sides: the teachers of a group and discipline ("Вчителі"), the
// disciplines of a group and teacher ("Дисципліни"), the groups of a discipline and teacher
// ("Навчальні групи"). A tick per row says whether the three are linked; a save links or
// unlinks each changed row on the server (each a delta, so two users' ticks never overwrite
// each other). Leaving a node with unsaved ticks asks; switching tabs saves them unasked.
// Fired teachers and the scientific and auxiliary staff can be hidden; both choices are kept.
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

class TfrmGroupTeacherDisc : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  enum class TMode { Teachers = 0, Disciplines = 1, Groups = 2 };

  explicit TfrmGroupTeacherDisc(QWidget* parent = nullptr);
  ~TfrmGroupTeacherDisc() override;

  QTabBar* tcMode = nullptr;
  forms::TTBItem* biSave = nullptr;
  forms::TTBItem* biNoShowFiredEmp = nullptr;
  forms::TTBItem* biNoShowPersonal = nullptr;

  TMode Mode() const { return mode_; }
  // Switches the tab: saves what was ticked, unasked, then shows the tab's tree and list.
  void SetMode(TMode mode);
  bool NoShowFiredEmp() const { return noShowFired_; }
  bool NoShowPersonal() const { return noShowPersonal_; }
  void SetNoShowFiredEmp(bool value);
  void SetNoShowPersonal(bool value);
  // Activates the tree; at the bookmark's node when given (and found), else the first node.
  void ActivateTree(const tree::TTreeBookMark* bookmark);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  void ftFilterTreeChange(QTreeWidgetItem* node) override;
  void OpenList() override;
  void RefreshTree(tree::TisTree* tree) override;
  void FormCreate() override;
  void FormClose() override;

 private:
  // The selected node lists rows: it lies three levels down or deeper (a value under a value).
  bool listNode() const;
  // The list holds ticks not yet saved (also one being made).
  bool pending() const;
  // The node yields the key the tab's rows are edited under.
  bool editableNode() const;
  void askToSave();
  void applyFilters();
  void setupMode();
  void writeLink(ora::TOracleDataSet* list);

  TMode mode_ = TMode::Teachers;
  bool noShowFired_ = false;
  bool noShowPersonal_ = false;
  bool created_ = false;
  // The node the list was read for.
  QTreeWidgetItem* listItem_ = nullptr;
  ora::TOracleQuery* oqLink_ = nullptr;
  ora::TOracleQuery* oqUnlink_ = nullptr;
};

// "Навчальні групи-вчителі-дисципліни" of the main menu, or the timetabling error list with a
// bookmark of a group and a discipline: a new window each time.
TfrmGroupTeacherDisc* GroupTeacherDiscExecute(QAction* item = nullptr,
                                              const tree::TTreeBookMark* bookmark = nullptr);

} // namespace timetable
