// TfrmTemplateTreeGridDataset: the template of every list window. A filter tree at the left, a
// splitter, and the grid over the list dataset odsList, whose query takes the selected node's
// condition. Choosing a node starts a 500 ms timer; when it fires while the window is the
// active one and the node's key differs from the one last applied, the list is opened again
// with the node's condition (so moving through the tree does not reopen the list at every
// node). The template keeps per window class the tree's width, whether it is shown, the
// selected node and the check items of its view menu; it can show the number of rows in the
// grid's footer ("Усього: %d") and reloads the tree in place on "Поновити дані".
//
// A list window:
//   class TfrmClassList : public grids::TfrmTemplateTreeGridDataset {
//    public:
//     TfrmClassList() {
//       setObjectName("frmClassList");
//       ftFilterTree()->SetTreeID(400);                 // its rows in treenode_bond
//       ftFilterTree()->SQLBaseTableAlias = "d";
//       ftFilterTree()->SetSQL({"select * from v_department"});
//       odsList()->SQL = {"select d.* from v_department d", ":filter_str", ":order_by"};
//       dbgMain()->SetColumns({...});
//     }
//     void FormCreate() override {
//       TfrmTemplateTreeGridDataset::FormCreate();
//       isTreePipelineDOA()->SetVariable("SCHOOL_ID", schoolId);  // the query's own variables
//       odsList()->SetVariable("SCHOOL_ID", schoolId);
//       ftFilterTree()->SetActive(true);
//       RestoreTreePosition(ftFilterTree());
//     }
//   };
#pragma once

#include <functional>
#include <memory>
#include <typeinfo>

#include <QPointer>
#include <QSplitter>
#include <QTreeWidgetItem>

#include "OracleSession.h"
#include "TPGN.h"
#include "cFooterRefresh.h"
#include "isFilterNode.h"

class QSplitter;
class QTimer;
class QTreeWidgetItem;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace tree {
class TisTree;
class TisTreePipelineDOA;
} // namespace tree

namespace grids {

class TfrmTemplateTreeGridDataset : public TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmTemplateTreeGridDataset(QWidget* parent = nullptr);
  ~TfrmTemplateTreeGridDataset() override;

  tree::TisTree* ftFilterTree() const { return ftFilterTree_; }
  tree::TisTreePipelineDOA* isTreePipelineDOA() const { return pipeline_; }
  QSplitter* splVertical() const { return splVertical_; }
  QTimer* tmrRefresh() const { return tmrRefresh_; }
  // The list: "select ... from ...", ":filter_str", ":order_by" (derived windows replace the
  // text and keep both substitutions); read on demand.
  ora::TOracleDataSetEx* odsList() const { return odsList_; }
  forms::TTBItemContainer* bicContainer() const { return bicContainer_; }
  forms::TTBItemContainer* bicView() const { return bicView_; }
  forms::TTBItem* biRefreshTree() const { return biRefreshTree_; }
  forms::TTBItem* biShowHideTree() const { return biShowHideTree_; }
  forms::TTBItem* biOpenNearestLeaf() const { return biOpenNearestLeaf_; }
  forms::TTBItem* biRefreshFooterWithCount() const { return biRefreshFooterWithCount_; }

  bool TreeVisible() const { return treeVisible_; }
  // Nodes deeper than this level read their whole list at once and total the grid's footer
  // sums; no tree reaches it unless a window lowers it.
  int FullFetchLevel = 65000;
  bool RefreshingTree() const { return refreshingTree_; }
  // The key of the node whose condition the list shows ("#" until the first one).
  QString LastNodeKey() const { return lastNodeKey_; }
  TcFooterRefresher* FooterRefresher() const { return footerRefresher_.get(); }
  // The list of the node the window opens on is sent for as soon as the tree's position is
  // restored (TOracleSession::SendAhead); off for a window whose list is more than the
  // template's reading of its node.
  bool ReadListAhead = true;
  // The opening's reads are recorded on to the end of the list's first reading, the reads that
  // the list's arrival makes for its current row included, also when it leaves them for the
  // next turn of the event loop (AfterListArrival): a window that shows the current row's
  // details beside the list. The next opening sends them ahead with the rest. What the session
  // is asked in between (while the window waits for its list, then for that turn) is not.
  bool RecordOpeningThroughList = false;

  // ---- operations ------------------------------------------------------------------------
  // Reloads the tree keeping its selected node; the list follows at once when the window is
  // active.
  virtual void RefreshTree(tree::TisTree* tree);
  // Opens odsList; a window sets its own variables first.
  virtual void OpenList();
  // The 500 ms start anew (not while the tree reloads).
  virtual void RestartRefreshTimer();
  virtual void RefreshFooter();
  virtual void ShowFooterCount();
  virtual void HideFooterCount();
  virtual bool CanRefreshFooter();
  virtual TFooterRefresherClass GetFooterRefresherClass();
  // The grid is shown and no column has footer values of its own.
  virtual bool IsFooterCountAllowed();

  void RestoreTreePosition(tree::TisTree* tree);
  void SaveTreePosition(tree::TisTree* tree);
  void SetTreeVisible(bool value);

  // ---- handlers ----------------------------------------------------------------------------
  virtual void ftFilterTreeChange(QTreeWidgetItem* node);
  virtual void tmrRefreshTimer();
  virtual void odsListBeforeOpen();
  virtual void odsListAfterOpen();
  virtual void odsListFilteredChanged();
  virtual void dbgMainColumnMoved();
  virtual void dbgMainColVisibleChanged();
  void biRefreshTreeClick();
  void biShowHideTreeClick();
  void biOpenNearestLeafClick();
  void biRefreshFooterWithCountClick();

  void RefreshItemsState() override;
  void PrepareShowModal() override;
  void dbgMainSortMarkingChanged(TDBGridComboEh* grid) override;
  void FormCreate() override;
  void FormClose() override;
  void setVisible(bool visible) override;

 protected:
  // Work the list's arrival leaves for the next turn of the event loop, once its rows are
  // painted (what the window shows beside them); read within the opening's recording.
  void AfterListArrival(std::function<void()> work);
  // The session of the list and the tree: the program's.
  virtual ora::TOracleSession* ListSession() const;
  void showEvent(QShowEvent* event) override;

 private:
  void applySelectedNode();
  void sendListAhead();
  // The list's filter and variables for a node's condition, as its opening needs them.
  void setListFilter(const tree::TTreeCondition& condition);
  void declareListFilter(const tree::TTreeCondition& condition, int level);
  // Closes the list at once when the filter tree has no node to list; true when it did.
  bool closeListWithoutNode();
  void restoreViewItems();
  void makeToolbars();
  // The reads of this opening are known once its list's read went (sendOpeningAhead).
  void finishOpeningRecording();
  // The recording held while the window waits for its list goes on (applySelectedNode), or is
  // given up without a word (the window closed first).
  void resumeOpeningRecording();
  void dropOpeningRecording();
  // Holds the opening's recording (PauseRecording); false when there was none to hold.
  bool holdOpeningRecording();
  QList<forms::TTBItem*> storedViewItems() const;

  tree::TisTree* ftFilterTree_;
  tree::TisTreePipelineDOA* pipeline_;
  QSplitter* splVertical_;
  QTimer* tmrRefresh_;
  ora::TOracleDataSetEx* odsList_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItemContainer* bicView_;
  forms::TTBItem* biRefreshTree_;
  forms::TTBItem* biShowHideTree_;
  forms::TTBItem* biOpenNearestLeaf_;
  forms::TTBItem* biRefreshFooterWithCount_;
  QWidget* toolbars_ = nullptr;
  // The items of bicContainer and bicView when the template had made them: the toolbars'.
  QList<QList<QPointer<QAction>>> toolbarItems_;
  bool treeVisible_ = true;
  bool refreshingTree_ = false;
  QString lastNodeKey_;
  int treeWidth_ = 200;
  std::unique_ptr<TcFooterRefresher> footerRefresher_;
  // The condition in odsList's filter_str: its variables are the ones declared at every open
  // (the selected node may already be another one).
  tree::TTreeCondition appliedCondition_;
  int appliedLevel_ = 0;
  // This opening's reads as the session records them, and whether they were sent ahead of it.
  QPointer<ora::TOracleSession> recordingSession_;
  quint64 recording_ = 0;
  bool recordingHeld_ = false;
  bool arrivalLater_ = false; // the list's arrival left work for the next turn
  QByteArray openingSentAhead_;
  // The node this opening restored (RestoreTreePosition), as its bookmark.
  bool restored_ = false;
  QStringList restoredPath_;
  bool restoredExpanded_ = false;
};

// A list window made for its opening. Once a window of the class is gone, the next one is made
// while the program is idle, and the class's next opening takes it: the user does not wait for
// its views to be built. Only the views are made ahead: the window reads its settings, its
// tree and its list at the opening, in FormCreate and after, as a new window does, so what
// it shows is as current as a new window's. A window made ahead is taken only on the session
// and the logon it was made on (another logon drops it) and is made only while connected.
// The window's constructor must therefore depend on nothing but the program itself.
TfrmTemplateTreeGridDataset* TakeMadeAhead(const char* type);
void MakeNextAhead(TfrmTemplateTreeGridDataset* form, const char* type,
                   std::function<TfrmTemplateTreeGridDataset*()> make);

template <typename Form>
Form* CreateListWindow() {
  forms::FormOpening(Form::staticMetaObject);
  Form* form = static_cast<Form*>(TakeMadeAhead(typeid(Form).name()));
  if (!form) form = new Form();
  form->AfterConstruction();
  MakeNextAhead(form, typeid(Form).name(), [] { return new Form(); });
  return form;
}

} // namespace grids
