#include "TGDTree.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QShowEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "DBNavigator.h"
#include "OpeningReads.h"
#include "OracleSession.h"
#include "Statement.h"
#include "cExceptions.h"
#include "cPreference.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "isTree.h"
#include "isTreePipelineDOA.h"
#include "uColors.h"
#include "uFormComponents.h"
#include "uForms.h"
#include "uGridErrors.h"
#include "uRealizeMainFormInterfaces.h"
#include "uToolbar.h"

using ora::TOracleDataSet;

namespace grids {

namespace {

constexpr int kImageRefresh = 4;
constexpr int kImageShowTree = 9;
constexpr int kImageHideTree = 10;
constexpr int kImageOpenLeaf = 66;
constexpr int kImageFooterCount = 68;
constexpr int kRefreshDelayMs = 500;

// What the openings of a list window class asked of the server before the list's read went:
// the tree's reads (whether its levels have rows, the values down to the node restored) and
// the list's read of that node (also when it could not go ahead yet, its length not known),
// not what the session reads once and keeps (the tree's levels). The next opening sends them
// all at once, before the window is even made (the opening hook of CreateForm and
// CreateListWindow), after the first opening of the class on the session or on a node the user
// moved to, and after two openings in a row that asked for the same: the server reads while
// the window builds its views and shows itself, and each read is taken by the call that asks
// for it, the very same statement with the very same values. An opening that asks for
// anything else drops what was sent (read to its end, and only a short read goes); a class
// whose openings went otherwise twice sends nothing ahead again (ora::TOpeningReads, trusted
// when repeated). Kept by window class, on the session the class last opened on.
QHash<QByteArray, ora::TOpeningReads>& openingReads() {
  static QHash<QByteArray, ora::TOpeningReads> reads;
  return reads;
}

// The class of the window CreateForm is making when its opening's reads went ahead.
QByteArray& classSentAhead() {
  static QByteArray sent;
  return sent;
}

void sendOpeningAhead(const QMetaObject& form) {
  classSentAhead().clear();
  if (!form.inherits(&TfrmTemplateTreeGridDataset::staticMetaObject)) return;
  const QByteArray name(form.className());
  const auto found = openingReads().constFind(name);
  if (found != openingReads().constEnd() && found->SendAhead(found->Session()))
    classSentAhead() = name;
}

// The list windows made ahead, one by class: on the session it was made on.
struct MadeAhead {
  QPointer<TfrmTemplateTreeGridDataset> form;
  QPointer<ora::TOracleSession> session;
  QMetaObject::Connection dropOnLogOn;
};
QHash<QByteArray, MadeAhead>& madeAhead() {
  static QHash<QByteArray, MadeAhead> made;
  return made;
}

ora::TOracleSession* mainSession() {
  return dmMain && dmMain->ossnMain && dmMain->ossnMain->Connected() ? dmMain->ossnMain
                                                                      : nullptr;
}

} // namespace

TfrmTemplateTreeGridDataset* TakeMadeAhead(const char* type) {
  const MadeAhead made = madeAhead().take(QByteArray(type));
  QObject::disconnect(made.dropOnLogOn);
  if (!made.form) return nullptr;
  if (made.session && made.session == mainSession()) return made.form;
  delete made.form.data();
  return nullptr;
}

void MakeNextAhead(TfrmTemplateTreeGridDataset* form, const char* type,
                   std::function<TfrmTemplateTreeGridDataset*()> make) {
  const QByteArray key(type);
  QObject::connect(form, &QObject::destroyed, qApp, [key, make = std::move(make)] {
    // Made once the closing is over and the program is idle again.
    QTimer::singleShot(0, qApp, [key, make] {
      ora::TOracleSession* session = mainSession();
      if (!session || madeAhead().value(key).form) return;
      TfrmTemplateTreeGridDataset* made = nullptr;
      try {
        made = make();
      } catch (const std::exception&) {
        return; // the next opening makes its window itself, and says what is wrong
      }
      // Another logon opens windows of its own: dropped at once, so that no opening after
      // the logon can take it.
      const QMetaObject::Connection drop = QObject::connect(
          session, &ora::TOracleSession::AfterLogOn, made, [made] { delete made; });
      madeAhead().insert(key, MadeAhead{made, session, drop});
    });
  });
}

TfrmTemplateTreeGridDataset::TfrmTemplateTreeGridDataset(QWidget* parent)
    : TfrmTemplGN(parent) {
  static const bool hooked = [] {
    forms::AddFormOpeningHook(sendOpeningAhead);
    return true;
  }();
  Q_UNUSED(hooked);
  openingSentAhead_ = std::exchange(classSentAhead(), QByteArray());
  pipeline_ = new tree::TisTreePipelineDOA(this);
  pipeline_->setObjectName("isTreePipelineDOA");

  splVertical_ = new QSplitter(Qt::Horizontal, ClientArea());
  splVertical_->setObjectName("splVertical");
  splVertical_->setHandleWidth(4);
  splVertical_->setChildrenCollapsible(false);
  ftFilterTree_ = new tree::TisTree(splVertical_);
  ftFilterTree_->setObjectName("ftFilterTree");
  ftFilterTree_->setMinimumWidth(50);
  ftFilterTree_->resize(281, ftFilterTree_->height());
  ftFilterTree_->SetIconSize(16);
  ftFilterTree_->SetTreeID(100);
  ftFilterTree_->SetPipeline(pipeline_);
  ftFilterTree_->OnError = [this](const std::exception& error) { ShowException(this, error); };
  GridAreaLayout()->removeWidget(pnlGrid());
  splVertical_->addWidget(ftFilterTree_);
  splVertical_->addWidget(pnlGrid());
  splVertical_->setStretchFactor(0, 0);
  splVertical_->setStretchFactor(1, 1);
  GridAreaLayout()->addWidget(splVertical_, 1);

  odsList_ = new ora::TOracleDataSetEx(this);
  odsList_->setObjectName("odsList");
  odsList_->SQL = {QStringLiteral("select "), QStringLiteral("from "),
                   QStringLiteral(":filter_str"), QStringLiteral(":order_by")};
  odsList_->DeclareVariable(QStringLiteral("filter_str"), ora::VarType::Substitution);
  odsList_->DeclareVariable(QStringLiteral("order_by"), ora::VarType::Substitution);
  odsList_->QueryAllRecords = false;
  odsList_->CommitOnPost = false;
  odsList_->BeforeOpen = [this](TOracleDataSet*) { odsListBeforeOpen(); };
  odsList_->AfterOpen = [this](TOracleDataSet*) { odsListAfterOpen(); };
  dbgMain()->SetDataSet(odsList_);
  dbgMain()->SetAutoFitColWidths(true);
  dbnMain()->ConfirmDelete = false;

  tmrRefresh_ = new QTimer(this);
  tmrRefresh_->setObjectName("tmrRefresh");
  tmrRefresh_->setInterval(kRefreshDelayMs);
  connect(tmrRefresh_, &QTimer::timeout, this, [this] { tmrRefreshTimer(); });

  forms::TImageList* images = forms::dmImagesShared().ilMain;
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(images);
  biRefreshTree_ = new forms::TTBItem("biRefreshTree", "Поновити дані", kImageRefresh,
                                      bicContainer_);
  biRefreshTree_->setToolTip(biRefreshTree_->text());
  biRefreshTree_->setShortcut(QKeySequence("Ctrl+R"));
  bicContainer_->Add(biRefreshTree_);
  bicContainer_->AddSeparator()->setObjectName("biSeparator");

  bicView_ = new forms::TTBItemContainer("bicView", this);
  bicView_->SetImages(images);
  biShowHideTree_ = new forms::TTBItem("biShowHideTree", "Сховати дерево", kImageHideTree,
                                       bicView_);
  biShowHideTree_->setCheckable(true);
  biShowHideTree_->setChecked(true);
  biOpenNearestLeaf_ = new forms::TTBItem("biOpenNearestLeaf", "Розгорнути першу гілку",
                                          kImageOpenLeaf, bicView_);
  biOpenNearestLeaf_->setEnabled(false);
  biRefreshFooterWithCount_ = new forms::TTBItem(
      "biRefreshFooterWithCount", "Показувати загальну кількість", kImageFooterCount, bicView_);
  biRefreshFooterWithCount_->setCheckable(true);
  for (forms::TTBItem* item : {biShowHideTree_, biOpenNearestLeaf_, biRefreshFooterWithCount_})
    bicView_->Add(item);
  for (forms::TTBItem* item :
       {biRefreshTree_, biShowHideTree_, biOpenNearestLeaf_, biRefreshFooterWithCount_})
    addAction(item); // the keys work in the window itself too
  connect(biRefreshTree_, &QAction::triggered, this, [this] { biRefreshTreeClick(); });
  connect(biShowHideTree_, &QAction::triggered, this, [this] { biShowHideTreeClick(); });
  connect(biOpenNearestLeaf_, &QAction::triggered, this, [this] { biOpenNearestLeafClick(); });
  connect(biRefreshFooterWithCount_, &QAction::triggered, this,
          [this] { biRefreshFooterWithCountClick(); });

  // A window that is no child of the main window shows these items in toolbars of its own,
  // made when it is first shown so (toolbarItems).
  for (forms::TTBItemContainer* container : {bicContainer_, bicView_}) {
    QList<QPointer<QAction>> items;
    for (QAction* item : container->Items()) items << item;
    toolbarItems_ << items;
  }

  connect(ftFilterTree_, &tree::TisTree::Change, this,
          [this](QTreeWidgetItem* node) { ftFilterTreeChange(node); });
  connect(dbgMain(), &TDBGridComboEh::ColumnMoved, this, [this] { dbgMainColumnMoved(); });
  connect(dbgMain(), &TDBGridComboEh::ColVisibleChanged, this,
          [this] { dbgMainColVisibleChanged(); });
  connect(dbgMain(), &TDBGridComboEh::FilterChanged, this, [this] { odsListFilteredChanged(); });
  connect(splVertical_, &QSplitter::splitterMoved, this, [this] {
    if (treeVisible_) treeWidth_ = ftFilterTree_->width();
  });
}

TfrmTemplateTreeGridDataset::~TfrmTemplateTreeGridDataset() {
  // The tree's nodes go before the pipeline and the list they name.
  ftFilterTree_->blockSignals(true);
  footerRefresher_.reset();
}

ora::TOracleSession* TfrmTemplateTreeGridDataset::ListSession() const {
  return dmMain ? dmMain->ossnMain : nullptr;
}

void TfrmTemplateTreeGridDataset::setVisible(bool visible) {
  // Made before the window lays itself out for showing, so that it is shown with them.
  if (visible && !toolbars_ && FormStyle() != forms::fsMDIChild) makeToolbars();
  TfrmTemplGN::setVisible(visible);
}

void TfrmTemplateTreeGridDataset::makeToolbars() {
  forms::TImageList* images = forms::dmImagesShared().ilMain;
  toolbars_ = new QWidget(this);
  toolbars_->setObjectName("pnlToolbars");
  auto* row = new QHBoxLayout(toolbars_);
  row->setContentsMargins(0, 0, 0, 0);
  const forms::TTBItemContainer* containers[] = {bicContainer_, bicView_};
  for (int i = 0; i < 2; ++i) {
    auto* bar = new forms::TTBToolbar(
        QStringLiteral("tbt") + containers[i]->objectName().mid(3), toolbars_);
    bar->SetImages(images);
    // The items the template had put in the container when it made them.
    for (const QPointer<QAction>& item : std::as_const(toolbarItems_[i]))
      if (item) bar->addAction(item);
    row->addWidget(bar);
  }
  row->addStretch(1);
  FormLayout()->insertWidget(0, toolbars_);
}

void TfrmTemplateTreeGridDataset::showEvent(QShowEvent* event) {
  if (toolbars_) toolbars_->setVisible(FormStyle() != forms::fsMDIChild);
  TfrmTemplGN::showEvent(event);
}

// ---- creation and closing ----------------------------------------------------------------------

void TfrmTemplateTreeGridDataset::FormCreate() {
  // What the opening asks of the server from here to its list's read.
  if (ora::TOracleSession* session = ListSession()) {
    recordingSession_ = session;
    recording_ = session->StartRecording();
  }
  TfrmTemplGN::FormCreate();
  SetButtonsKind(11);
  bbtnSave()->setEnabled(false);
  odsList_->Session = ListSession();
  pipeline_->SetSession(ListSession());
  treeWidth_ = qMax(ftFilterTree_->minimumWidth(), ReadRegInteger(QStringLiteral("TREE_WIDTH"), 200));
  splVertical_->setSizes({treeWidth_, qMax(1, splVertical_->width() - treeWidth_)});
  SetTreeVisible(ReadRegInteger(QStringLiteral("SHOW_TREE"), 1) > 0);
  biRefreshFooterWithCount_->setVisible(IsFooterCountAllowed());
  restoreViewItems();
  QColor splitter(Qt::blue);
  if (prefs::TPreference* preference = GetPreference()) {
    try {
      const QColor stored =
          util::ColorToQColor(preference->GetIntParamByNam(QStringLiteral("CL_SPLITTER")));
      if (stored.isValid()) splitter = stored;
    } catch (const ora::Exception&) {
      // Preferences not read yet: the designed colour.
    }
  }
  forms::SetSplitterColor(splVertical_, splitter);
  refreshingTree_ = false;
  RestartRefreshTimer();
  lastNodeKey_ = QStringLiteral("#");
}

QList<forms::TTBItem*> TfrmTemplateTreeGridDataset::storedViewItems() const {
  QList<forms::TTBItem*> items;
  for (QAction* action : bicView_->Items()) {
    auto* item = qobject_cast<forms::TTBItem*>(action);
    if (item && item->isCheckable() && item != biShowHideTree_) items << item;
  }
  return items;
}

void TfrmTemplateTreeGridDataset::restoreViewItems() {
  for (forms::TTBItem* item : storedViewItems()) {
    const int stored = ReadRegInteger(item->objectName(), 2);
    if (stored == 2 || (stored == 1) == item->isChecked()) continue;
    // As a click: the item's handler runs (an item not yet enabled included).
    item->setChecked(!item->isChecked());
    emit item->triggered(item->isChecked());
  }
}

void TfrmTemplateTreeGridDataset::FormClose() {
  // Closed before its list was read: the opening's reads are not known.
  dropOpeningRecording();
  TfrmTemplGN::FormClose();
  for (forms::TTBItem* item : storedViewItems())
    WriteRegInteger(item->objectName(), item->isChecked() ? 1 : 0);
  if (treeVisible_) treeWidth_ = ftFilterTree_->width();
  WriteRegInteger(QStringLiteral("TREE_WIDTH"), treeWidth_);
  if (!IsModal()) WriteRegInteger(QStringLiteral("SHOW_TREE"), treeVisible_ ? 1 : 0);
  SaveTreePosition(ftFilterTree_);
  ftFilterTree_->SetActive(false);
}

void TfrmTemplateTreeGridDataset::PrepareShowModal() {
  SetTreeVisible(true);
  TfrmTemplGN::PrepareShowModal();
}

// ---- the tree ----------------------------------------------------------------------------------

void TfrmTemplateTreeGridDataset::SetTreeVisible(bool value) {
  ftFilterTree_->setVisible(value);
  treeVisible_ = value;
  biShowHideTree_->setChecked(value);
  biShowHideTree_->setText(value ? QStringLiteral("Сховати дерево")
                                 : QStringLiteral("Показати дерево"));
  biShowHideTree_->SetImageIndex(value ? kImageHideTree : kImageShowTree);
}

void TfrmTemplateTreeGridDataset::biShowHideTreeClick() { SetTreeVisible(!treeVisible_); }

void TfrmTemplateTreeGridDataset::biOpenNearestLeafClick() {
  RunShowingErrors(this, [this] { OpenNearestLeaf(ftFilterTree_); });
}

void TfrmTemplateTreeGridDataset::RestoreTreePosition(tree::TisTree* tree) {
  const QString id = QString::number(tree->TreeID());
  const QString path = ReadRegString(QStringLiteral("TREE_NODE_") + id, QString());
  tree::TTreeBookMark bookmark;
  if (!path.isEmpty()) bookmark.Path = path.split(u'\n');
  bookmark.Expanded = ReadRegInteger(QStringLiteral("NODE_EXPANDED_") + id, -1) > 0;
  if (tree == ftFilterTree_) {
    restored_ = true;
    restoredPath_ = bookmark.Path;
    restoredExpanded_ = bookmark.Expanded;
  }
  tree->TryGotoBookMark(bookmark);
  if (!tree->Selected() && tree->topLevelItemCount() > 0)
    tree->setCurrentItem(tree->topLevelItem(0));
  if (tree != ftFilterTree_) return;
  const bool listed = !closeListWithoutNode();
  if (listed) sendListAhead();
  // What the session is asked while the window waits for its list is no part of the opening:
  // another window's reads, a paint's dictionary.
  if (listed && RecordOpeningThroughList && holdOpeningRecording()) return;
  finishOpeningRecording();
}

bool TfrmTemplateTreeGridDataset::holdOpeningRecording() {
  if (!recordingSession_ || recordingHeld_) return false;
  recordingSession_->PauseRecording();
  recordingHeld_ = true;
  return true;
}

void TfrmTemplateTreeGridDataset::AfterListArrival(std::function<void()> work) {
  arrivalLater_ = true;
  QTimer::singleShot(0, this, [this, work = std::move(work)] {
    resumeOpeningRecording();
    const auto finish = qScopeGuard([this] { finishOpeningRecording(); });
    work();
  });
}

void TfrmTemplateTreeGridDataset::resumeOpeningRecording() {
  if (!std::exchange(recordingHeld_, false)) return;
  if (recordingSession_) recordingSession_->ResumeRecording();
}

void TfrmTemplateTreeGridDataset::dropOpeningRecording() {
  resumeOpeningRecording();
  ora::TOracleSession* session = recordingSession_;
  recordingSession_.clear();
  if (session) session->StopRecording(recording_);
}

void TfrmTemplateTreeGridDataset::finishOpeningRecording() {
  ora::TOracleSession* session = recordingSession_;
  if (!session) return;
  recordingSession_.clear();
  std::optional<QList<ora::BoundStatement>> reads = session->StopRecording(recording_);
  // Recorded through the list's reading, the list's read is there twice, as sent ahead and as
  // taken: it goes ahead once.
  if (reads)
    reads->erase(std::unique(reads->begin(), reads->end(),
                             [](const ora::BoundStatement& a, const ora::BoundStatement& b) {
                               return ora::SameReads({a}, {b});
                             }),
                 reads->end());
  const QByteArray name = metaObject()->className();
  // A window that read its list on another session than its tree is not sent ahead for.
  if (session != ListSession()) return;
  ora::TOpeningReads& kept = openingReads()[name];
  kept.Opened(session, reads, openingSentAhead_ == name && kept.Session() == session);
}

// The list of the node the window opens on is sent for at once: the server reads it while the
// window is shown and the pause runs out, and the list's opening takes the rows it read. A
// window that sets its list otherwise by then has it read again, the rows sent for dropped.
void TfrmTemplateTreeGridDataset::sendListAhead() {
  if (!ReadListAhead || odsList_->Active() || !odsList_->Session) return;
  QTreeWidgetItem* selected = ftFilterTree_->Selected();
  const tree::TisFilterNode* node = tree::TisTree::GetFilterNode(selected);
  if (!node || node->Key == lastNodeKey_) return;
  const tree::TTreeCondition condition = node->GetConditionWithValues();
  const QVariant filter = odsList_->GetVariable(QStringLiteral("filter_str"));
  const bool whole = odsList_->QueryAllRecords;
  setListFilter(condition);
  declareListFilter(condition, tree::TisTree::Level(selected));
  try {
    odsList_->SendAhead();
  } catch (const ora::Exception&) {
    // Whatever keeps the read from going now stops the list's opening as well, and is shown
    // there.
  }
  // The list keeps the filter it has until the node is applied: a window that opens its list
  // by other ways first (a search) reads it as before.
  odsList_->SetVariable(QStringLiteral("filter_str"), filter);
  declareListFilter(appliedCondition_, appliedLevel_);
  odsList_->QueryAllRecords = whole;
}

void TfrmTemplateTreeGridDataset::setListFilter(const tree::TTreeCondition& condition) {
  odsList_->SetVariable(QStringLiteral("filter_str"),
                        QVariant::fromValue(ora::SqlFragment{
                            condition.IsEmpty() ? QString()
                                                : QStringLiteral(" where ") + condition.Text}));
}

void TfrmTemplateTreeGridDataset::declareListFilter(const tree::TTreeCondition& condition,
                                                    int level) {
  odsList_->QueryAllRecords = level > FullFetchLevel;
  tree::TisTreePipelineDOA::RemoveFilterVariables(*odsList_);
  condition.DeclareOn(*odsList_);
}

void TfrmTemplateTreeGridDataset::SaveTreePosition(tree::TisTree* tree) {
  const QString id = QString::number(tree->TreeID());
  const tree::TTreeBookMark bookmark = tree->GetBookmark(tree->Selected());
  // The next opening goes to another node: it asks for other reads than this one did.
  if (tree == ftFilterTree_ && restored_ &&
      (bookmark.Path != restoredPath_ || bookmark.Expanded != restoredExpanded_))
    if (auto kept = openingReads().find(metaObject()->className());
        kept != openingReads().end() && kept->Session() == ListSession())
      kept->Forget();
  WriteRegString(QStringLiteral("TREE_NODE_") + id, bookmark.Path.join(u'\n'));
  WriteRegInteger(QStringLiteral("NODE_EXPANDED_") + id, bookmark.Expanded ? 1 : 0);
}

void TfrmTemplateTreeGridDataset::ftFilterTreeChange(QTreeWidgetItem* node) {
  RestartRefreshTimer();
  SetSubCaption(ftFilterTree_->GetNodePath(node));
}

void TfrmTemplateTreeGridDataset::RestartRefreshTimer() {
  if (refreshingTree_) return;
  tmrRefresh_->stop();
  tmrRefresh_->start();
}

void TfrmTemplateTreeGridDataset::tmrRefreshTimer() {
  // Only the active window reads; a timer firing inside a long call of the session waits too.
  // A read put off keeps the timer asking until the window is active again: a refresh asked
  // for while a question still held the activation must not be dropped.
  const bool busy = [this] {
    ora::TOracleSession* session = ListSession();
    return session && session->Busy();
  }();
  if (forms::ScreenActiveForm() != this || busy) {
    if (!refreshingTree_ && !tmrRefresh_->isActive()) tmrRefresh_->start();
    return;
  }
  tmrRefresh_->stop();
  RunShowingErrors(this, [this] { applySelectedNode(); });
}

void TfrmTemplateTreeGridDataset::applySelectedNode() {
  // An opening recorded through its list ends with the list's reading, however it went.
  resumeOpeningRecording();
  arrivalLater_ = false;
  const auto finish = qScopeGuard([this] {
    // What the list's arrival left for the next turn of the event loop ends it (AfterListArrival);
    // the rest of the list's rows, a paint, meanwhile are no part of it.
    if (!arrivalLater_ || !holdOpeningRecording()) finishOpeningRecording();
  });
  if (!treeVisible_ && !ftFilterTree_->Selected() && ftFilterTree_->topLevelItemCount() > 0)
    ftFilterTree_->setCurrentItem(ftFilterTree_->topLevelItem(0));
  if (closeListWithoutNode()) return;
  QTreeWidgetItem* selected = ftFilterTree_->Selected();
  const tree::TisFilterNode* node = tree::TisTree::GetFilterNode(selected);
  TAVN_DEVELOPER_CHECK(node, QStringLiteral("Розробнику, до вузла дерева не прив'язано вузол "
                                            "фільтра"));
  if (node->Key == lastNodeKey_) return;
  odsList_->Close();
  appliedCondition_ = node->GetConditionWithValues();
  appliedLevel_ = tree::TisTree::Level(selected);
  setListFilter(appliedCondition_);
  OpenList();
  lastNodeKey_ = node->Key;
  RefreshItemsState();
}

bool TfrmTemplateTreeGridDataset::closeListWithoutNode() {
  if (ftFilterTree_->Selected()) return false;
  // A hidden tree lists its first node (applySelectedNode chooses it).
  if (!treeVisible_ && ftFilterTree_->topLevelItemCount() > 0) return false;
  // A tree left without a node lists nothing: the old rows belong to a node that is gone. This
  // is no read, so it does not wait for the window to be active; and the read the timer may
  // still be waiting for has nothing to read until a node is chosen again.
  tmrRefresh_->stop();
  if (odsList_->Active()) odsList_->Close();
  lastNodeKey_.clear();
  RefreshItemsState();
  return true;
}

void TfrmTemplateTreeGridDataset::OpenList() { odsList_->Open(); }

void TfrmTemplateTreeGridDataset::odsListBeforeOpen() {
  declareListFilter(appliedCondition_, appliedLevel_);
  dbgMain()->ClearRowSelection();
}

void TfrmTemplateTreeGridDataset::odsListAfterOpen() {
  dbgMain()->Model()->SetSumsActive(appliedLevel_ > FullFetchLevel);
  if (footerRefresher_) footerRefresher_->Reset();
}

void TfrmTemplateTreeGridDataset::RefreshTree(tree::TisTree* tree) {
  if (refreshingTree_) return;
  refreshingTree_ = true;
  auto finish = [this, tree] {
    refreshingTree_ = false;
    lastNodeKey_.clear();
    if (tree == ftFilterTree_ && closeListWithoutNode()) return;
    tmrRefreshTimer();
  };
  try {
    if (tree->Active()) {
      const tree::TTreeBookMark bookmark = tree->GetBookmark(tree->Selected());
      tree->setUpdatesEnabled(false);
      try {
        tree->SetActive(false);
        tree->SetActive(true);
        tree->TryGotoBookMark(bookmark);
      } catch (...) {
        tree->setUpdatesEnabled(true);
        throw;
      }
      tree->setUpdatesEnabled(true);
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TfrmTemplateTreeGridDataset::biRefreshTreeClick() {
  RunShowingErrors(this, [this] { RefreshTree(ftFilterTree_); });
  RefreshItemsState();
}

// ---- the grid and its footer -------------------------------------------------------------------

void TfrmTemplateTreeGridDataset::dbgMainSortMarkingChanged(TDBGridComboEh* grid) {
  // The list is about to be opened for another node anyway.
  if (tmrRefresh_->isActive()) {
    grid->RestoreSortMarking();
    return;
  }
  TfrmTemplGN::dbgMainSortMarkingChanged(grid);
}

void TfrmTemplateTreeGridDataset::RefreshItemsState() {
  TfrmTemplGN::RefreshItemsState();
  biOpenNearestLeaf_->setEnabled(ftFilterTree_->Selected() != nullptr);
  biRefreshFooterWithCount_->setEnabled(biRefreshFooterWithCount_->isVisible() &&
                                        CanRefreshFooter());
  RefreshFooter();
}

bool TfrmTemplateTreeGridDataset::CanRefreshFooter() {
  const TOracleDataSet* ds = dbgMain()->DataSet();
  return dbgMain()->isEnabled() && ds && ds->Active();
}

bool TfrmTemplateTreeGridDataset::IsFooterCountAllowed() {
  if (dbgMain()->isHidden()) return false;
  for (int i = 0; i < dbgMain()->ColumnCount(); ++i)
    if (dbgMain()->Column(i).footer != ora::FooterKind::None) return false;
  return true;
}

TFooterRefresherClass TfrmTemplateTreeGridDataset::GetFooterRefresherClass() {
  return [](TDBGridComboEh* grid) { return std::make_unique<TcFooterRefresher>(grid); };
}

void TfrmTemplateTreeGridDataset::RefreshFooter() {
  if (footerRefresher_ && CanRefreshFooter())
    RunShowingErrors(this, [this] { footerRefresher_->Refresh(); });
}

void TfrmTemplateTreeGridDataset::ShowFooterCount() {
  TAVN_DEVELOPER_CHECK(!footerRefresher_, QStringLiteral("Assertion failure"));
  footerRefresher_ = GetFooterRefresherClass()(dbgMain());
  biRefreshFooterWithCount_->setText(QStringLiteral("Сховати загальну кількість"));
  RefreshFooter();
}

void TfrmTemplateTreeGridDataset::HideFooterCount() {
  footerRefresher_.reset();
  biRefreshFooterWithCount_->setText(QStringLiteral("Показувати загальну кількість"));
}

void TfrmTemplateTreeGridDataset::biRefreshFooterWithCountClick() {
  if (biRefreshFooterWithCount_->isChecked())
    ShowFooterCount();
  else
    HideFooterCount();
}

void TfrmTemplateTreeGridDataset::dbgMainColumnMoved() { RefreshFooter(); }

void TfrmTemplateTreeGridDataset::dbgMainColVisibleChanged() { RefreshFooter(); }

void TfrmTemplateTreeGridDataset::odsListFilteredChanged() {
  if (!footerRefresher_) return;
  footerRefresher_->Reset();
  RefreshFooter();
}

} // namespace grids
