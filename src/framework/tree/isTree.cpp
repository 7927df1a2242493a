#include "isTree.h"

#include <algorithm>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "Klarn.h"
#include "cExceptions.h"
#include "uKeptPictures.h"
#include "uPlainLines.h"
#include "uTreeSQL.h"

namespace tree {

namespace {

constexpr int kNodeItemType = QTreeWidgetItem::UserType + 114;

// The tree's rows drawn as the style draws them, the text as a kept line (uPlainLines.h): the
// style laid each row's text out three times at every repaint, most of a node change's
// repainting in the list windows. The rest (background, choice, picture) is the style's.
class TNodeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget* widget = item.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Focus rectangles and check boxes are placed by the text's size: left to the style.
    if (item.text.isEmpty() || !util::PlainItemStyle(style) ||
        item.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator) ||
        item.state & (QStyle::State_HasFocus | QStyle::State_Editing) ||
        !util::IsOneLine(item.text)) {
      style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
      return;
    }
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                               .adjusted(margin, 0, -margin, 0);
    const util::TPlainLine* line = util::LayOutPlainLine(item, textRect);
    if (!line || !line->drawable) {
      style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
      return;
    }
    const QColor pen = util::PlainLinePen(item);
    const int top = QStyle::alignedRect(Qt::LayoutDirectionAuto,
                                        item.displayAlignment & Qt::AlignVertical_Mask,
                                        line->size, textRect)
                        .top();
    QStyleOptionViewItem bare = item;
    bare.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    painter->save();
    painter->setClipRect(item.rect, Qt::IntersectClip);
    painter->setPen(pen);
    line->layout.draw(painter, QPointF(textRect.x(), top));
    painter->restore();
  }
};

// Keeps a flag set for the life of a scope.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// A picture of the metadata at the tree's size; one without transparency of its own takes
// the colour of its bottom-left pixel as transparent, as the pictures were drawn.
QIcon iconFrom(const QByteArray& bytes, int size) {
  QImage image;
  if (bytes.isEmpty() || !image.loadFromData(bytes)) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  if (!image.hasAlphaChannel())
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
  return QIcon(pixmap.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

TisTreeNode::TisTreeNode(std::unique_ptr<TisFilterNode> node)
    : QTreeWidgetItem(kNodeItemType), filterNode_(std::move(node)) {}

TisTree::TisTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setIndentation(19);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setIconSize(QSize(iconSize_, iconSize_));
  setUniformRowHeights(true);
  util::UseKeptScrollBars(this);
  setItemDelegate(new TNodeDelegate(this));
  // A resized column is repainted with the resize. The view's own way waits for a timer,
  // which comes after the first paint of a window laid out as it is shown: the whole tree was
  // painted a second time at once.
  disconnect(header(), SIGNAL(sectionResized(int, int, int)), this,
             SLOT(columnResized(int, int, int)));
  connect(header(), &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
  connect(this, &QTreeWidget::itemExpanded, this, &TisTree::nodeExpanded);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current) { emit Change(current); });
}

TisTree::~TisTree() {
  // The items go before the pipeline may, and no one hears of the selection leaving.
  blockSignals(true);
  clear();
}

// ---- properties ------------------------------------------------------------------------------

void TisTree::passToPipeline() {
  if (!pipeline_) return;
  pipeline_->SetSQL(sql_);
  pipeline_->TreeID = treeId_;
  pipeline_->Debug = debug_;
  pipeline_->DebugFileName = debugFileName_;
  pipeline_->Options = options_;
}

void TisTree::SetPipeline(TisTreePipeline* value) {
  if (pipeline_ == value) return;
  if (active_) SetActive(false);
  pipeline_ = value;
  passToPipeline();
  if (requested_ && pipeline_) SetActive(true);
}

void TisTree::SetDebug(bool value) {
  debug_ = value;
  if (pipeline_) pipeline_->Debug = value;
}

void TisTree::SetDebugFileName(const QString& value) {
  debugFileName_ = value;
  if (pipeline_) pipeline_->DebugFileName = value;
}

void TisTree::SetOptions(TOptions value) {
  options_ = value;
  if (pipeline_) pipeline_->Options = value;
}

void TisTree::SetIconSize(int value) {
  if (value < 0) throw ora::EAbort();
  iconSize_ = value;
  if (value > 0) setIconSize(QSize(value, value));
}

void TisTree::SetSQL(const QStringList& value) {
  if (value == sql_) return;
  sql_ = value;
  wherePositions_.clear();
  if (pipeline_) pipeline_->SetSQL(value);
  SetActive(false);
}

void TisTree::SetTreeID(int value) {
  if (value != treeId_) {
    const bool wasActive = active_;
    if (wasActive) SetActive(false);
    treeId_ = value;
    if (pipeline_) pipeline_->TreeID = value;
    if (wasActive) SetActive(true);
  }
  if (pipeline_) pipeline_->TreeID = value;
}

void TisTree::clearNodes() {
  clear();
  images_.clear();
  iconFields_.clear();
}

void TisTree::SetActive(bool value) {
  requested_ = value;
  if (!value) {
    if (pipeline_) pipeline_->SetActive(false);
    clearNodes();
    active_ = false;
    return;
  }
  TAVN_DEVELOPER_CHECK(iconSize_ >= 1,
                       QStringLiteral("Необхідно встановити розмір іконки для дерева \"%1\" "
                                      "більше за нуль.\r\n")
                           .arg(objectName()));
  setIconSize(QSize(iconSize_, iconSize_));
  if (!pipeline_) {
    clearNodes();
    throw ora::EAbort();
  }
  if (!active_) {
    passToPipeline();
    if (!pipeline_->Active()) pipeline_->SetActive(true);
    active_ = true;
    if (pipeline_->Active()) {
      try {
        loadIcons();
        loadChildTypes(nullptr);
      } catch (...) {
        clearNodes();
        active_ = false;
        pipeline_->SetActive(false);
        throw;
      }
    }
  }
}

// ---- loading ---------------------------------------------------------------------------------

void TisTree::loadIcons() {
  images_.clear();
  iconFields_.clear();
  QList<int> ids = pipeline_->NodeTypes().keys();
  std::sort(ids.begin(), ids.end());
  for (int id : std::as_const(ids)) {
    const TNodeType type = pipeline_->NodeTypes().value(id);
    const QIcon icon = iconFrom(type.Icon, iconSize_);
    if (icon.isNull()) continue;
    images_ << icon;
    iconFields_ << type.NodeFieldID;
  }
}

QString TisTree::aliasFor(const QString& fieldName) const {
  QString alias = SQLBaseTableAlias;
  for (const QString& pair : nodeAliases_) {
    const qsizetype eq = pair.indexOf(u'=');
    if (eq > 0 && pair.left(eq).trimmed().compare(fieldName, Qt::CaseInsensitive) == 0) {
      alias = pair.mid(eq + 1);
      break;
    }
  }
  alias = alias.trimmed();
  if (!alias.isEmpty() && !alias.endsWith(u'.')) alias += u'.';
  return alias;
}

int TisTree::wherePosOf(const QString& nodeSQL) {
  const auto found = wherePositions_.constFind(nodeSQL);
  if (found != wherePositions_.constEnd()) return *found;
  const int position = pipeline_ ? pipeline_->GetWherePos(nodeSQL) : 0;
  wherePositions_.insert(nodeSQL, position);
  return position;
}

std::unique_ptr<TisFilterNode> TisTree::makeTypeNode(const TNodeType& type) const {
  auto node = std::make_unique<TisFilterNode>();
  node->NodeTypeID = type.NodeTypeID;
  node->NodeText = type.NodeText;
  node->NodeFieldID = type.NodeFieldID;
  node->NodeField = type.NodeField;
  node->NodeTable = type.NodeTable;
  node->OptimizeMethod = type.OptimizeMethod;
  node->IsStringKey = type.IsStringKey;
  node->IsHierarchic = type.IsHierarchic;
  node->ParentField = type.ParentField;
  node->ImageIndex = -1;
  for (int i = 0; i < iconFields_.size() && node->ImageIndex < 0; ++i)
    if (iconFields_.at(i).compare(type.NodeFieldID, Qt::CaseInsensitive) == 0) node->ImageIndex = i;
  node->Alias = aliasFor(type.NodeFieldID);
  node->NodeSQL = WrapNodeSQL(sql_.join(u'\n'), node->Alias);
  node->NodeValue = QString::number(type.NodeTypeID);
  node->IsTypeNode = true;
  node->OneLevel = options_.testFlag(HierarchFilterOneLevel);
  return node;
}

bool TisTree::keyUsedAbove(QTreeWidgetItem* item, const QString& fieldName) const {
  for (QTreeWidgetItem* above = item; above; above = above->parent()) {
    const TisFilterNode* node = GetFilterNode(above);
    if (node && node->IsTypeNode && node->NodeFieldID.compare(fieldName, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

void TisTree::loadChildTypes(QTreeWidgetItem* parent) {
  if (!active_ || !pipeline_) throw ora::EAbort();
  if (OnParentLoading) OnParentLoading(parent);
  const TisFilterNode* parentNode = GetFilterNode(parent);
  const int typeId = parentNode ? parentNode->NodeTypeID : 0;
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> made;
  try {
    for (const TNodeBond& bond : pipeline_->BondsFrom(typeId)) {
      const auto type = pipeline_->NodeTypes().constFind(bond.NodeTo);
      if (type == pipeline_->NodeTypes().constEnd()) continue;
      // A key column is not used twice on one path.
      if (parent && keyUsedAbove(parent->parent(), type->NodeFieldID)) continue;
      std::unique_ptr<TisFilterNode> node = makeTypeNode(*type);
      const bool hierarchyRoot = node->IsHierarchic && node->OneLevel;
      if (parentNode && !parentNode->IsTypeNode) {
        node->InheritVariables(*parentNode);
        node->Key = parentNode->Key;
      }
      // The top level of a one-level hierarchy filters unlike the other levels beside it.
      if (hierarchyRoot) node->Key += QStringLiteral("HIERARCHYROOT");
      if (!options_.testFlag(ShowEmptyParents) && pipeline_->IsNodeEmpty(*node)) continue;
      const auto filter = bond.Values.constFind(node->NodeFieldID.toUpper());
      if (filter != bond.Values.constEnd()) node->SetFilterValue(filter->toString());
      auto* item = new TisTreeNode(std::move(node));
      TisFilterNode* shown = item->FilterNode();
      item->setText(0, shown->NodeText);
      if (shown->ImageIndex >= 0) item->setIcon(0, images_.value(shown->ImageIndex));
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
      made << item;
    }
  } catch (...) {
    qDeleteAll(made);
    setUpdatesEnabled(updates);
    throw;
  }
  if (parent)
    parent->addChildren(made);
  else
    addTopLevelItems(made);
  setUpdatesEnabled(updates);
}

void TisTree::loadValues(QTreeWidgetItem* item, TisFilterNode& node) {
  pipeline_->OpenNodeChilds(node);
  ora::TOracleDataSet* ds = pipeline_->NodeChildsDataset();
  if (!ds || !ds->Active()) return;
  const int keyField = ds->FieldByName(node.NodeFieldID)->Index();
  const int captionField = ds->FieldByName(node.NodeField)->Index();
  const bool hierarchic = node.IsHierarchic;
  const QString scope = node.GetScopeSQL();
  const bool noButton = !hierarchic && options_.testFlag(FullRead) &&
                        keyUsedAbove(item->parent(), node.NodeFieldID);
  QList<QTreeWidgetItem*> made;
  made.reserve(ds->RecordCountRead());
  try {
    for (int row = 0; row < ds->RecordCountRead(); ++row) {
      const QString caption = ds->RecordValue(row, captionField).toString();
      if (!hierarchic && caption.isEmpty()) continue;
      auto value = std::make_unique<TisFilterNode>();
      value->CopyFrom(node, scope);
      value->Alias = aliasFor(value->NodeFieldID);
      value->IsTypeNode = false;
      value->NodeValue = ds->RecordValue(row, keyField).toString();
      value->SetFilterValue(value->NodeValue);
      auto* child = new TisTreeNode(std::move(value));
      child->setText(0, caption);
      if (node.ImageIndex >= 0) child->setIcon(0, images_.value(node.ImageIndex));
      child->setChildIndicatorPolicy(noButton ? QTreeWidgetItem::DontShowIndicator
                                              : QTreeWidgetItem::ShowIndicator);
      made << child;
    }
  } catch (...) {
    qDeleteAll(made);
    ds->Close();
    throw;
  }
  ds->Close();
  item->addChildren(made);
}

void TisTree::reloadChildren(QTreeWidgetItem* item) {
  TisFilterNode* node = GetFilterNode(item);
  if (!node || !pipeline_ || !active_) return;
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  try {
    qDeleteAll(item->takeChildren());
    if (node->IsTypeNode || node->IsHierarchic)
      loadValues(item, *node);
    else
      loadChildTypes(item);
  } catch (...) {
    setUpdatesEnabled(updates);
    throw;
  }
  if (node->IsTypeNode && options_.testFlag(CountChilds))
    item->setText(0, QStringLiteral("%1 [%2]").arg(node->NodeText).arg(item->childCount()));
  if (item->childCount() == 0)
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  setUpdatesEnabled(updates);
}

bool TisTree::ExpandNode(QTreeWidgetItem* node) {
  if (!node) return false;
  FlagScope guard(expanding_);
  bool allow = true;
  if (OnExpanding) OnExpanding(node, allow);
  if (!allow) return false;
  reloadChildren(node);
  node->setExpanded(true);
  setCurrentItem(node);
  return true;
}

void TisTree::nodeExpanded(QTreeWidgetItem* item) {
  if (expanding_) return;
  try {
    FlagScope guard(expanding_);
    bool allow = true;
    if (OnExpanding) OnExpanding(item, allow);
    if (!allow) {
      item->setExpanded(false);
      return;
    }
    reloadChildren(item);
    setCurrentItem(item);
  } catch (const std::exception& error) {
    reportError(error);
  }
}

void TisTree::reportError(const std::exception& error) {
  if (OnError) {
    OnError(error);
    return;
  }
  if (dynamic_cast<const ora::EAbort*>(&error)) return;
  const auto* own = dynamic_cast<const ora::Exception*>(&error);
  klarn::MessageDlg(own ? own->message() : QString::fromUtf8(error.what()), klarn::mtError,
                    {klarn::mbOK});
}

// ---- the selected node -----------------------------------------------------------------------

TisFilterNode* TisTree::GetFilterNode(QTreeWidgetItem* node) {
  if (!node || node->type() != kNodeItemType) return nullptr;
  return static_cast<TisTreeNode*>(node)->FilterNode();
}

QString TisTree::GetFilterCondition() const {
  const TisFilterNode* node = GetSelectedFilterNode();
  return node ? node->GetCondition() : QString();
}

QString TisTree::GetFilterSQL() const {
  const TisFilterNode* node = GetSelectedFilterNode();
  return node ? node->GetSQL() : QString();
}

TTreeCondition TisTree::GetFilterConditionWithValues() const {
  const TisFilterNode* node = GetSelectedFilterNode();
  return node ? node->GetConditionWithValues() : TTreeCondition();
}

QString TisTree::GetParentNodeValue(QTreeWidgetItem* node, const QString& fieldName) const {
  for (QTreeWidgetItem* at = node; at; at = at->parent()) {
    const TisFilterNode* filter = GetFilterNode(at);
    if (filter && filter->NodeFieldID.compare(fieldName, Qt::CaseInsensitive) == 0)
      return filter->FilterValue;
  }
  return {};
}

QString TisTree::GetNodePath(QTreeWidgetItem* node) const {
  QString path;
  for (QTreeWidgetItem* at = node; at; at = at->parent()) {
    const TisFilterNode* filter = GetFilterNode(at);
    if (filter && !filter->IsTypeNode) path.prepend(u'\\' + at->text(0));
  }
  return path;
}

int TisTree::Level(QTreeWidgetItem* node) {
  int level = -1;
  for (QTreeWidgetItem* at = node; at; at = at->parent()) ++level;
  return level;
}

// ---- bookmarks -------------------------------------------------------------------------------

TTreeBookMark TisTree::GetBookmark(QTreeWidgetItem* node) const {
  TTreeBookMark bookmark;
  for (QTreeWidgetItem* at = node; at; at = at->parent()) {
    const TisFilterNode* filter = GetFilterNode(at);
    bookmark.Path.prepend(filter ? filter->NodeValue : QString());
  }
  bookmark.Expanded = node && node->isExpanded();
  return bookmark;
}

void TisTree::GotoBookmark(const TTreeBookMark& bookmark) {
  if (!active_ || topLevelItemCount() == 0) return;
  // The child of parent (null: the first level) whose node has the value.
  auto childWithValue = [this](QTreeWidgetItem* parent, const QString& value) {
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
      QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
      const TisFilterNode* node = GetFilterNode(item);
      if (node && node->NodeValue == value) return item;
    }
    return static_cast<QTreeWidgetItem*>(nullptr);
  };
  QTreeWidgetItem* current =
      bookmark.Path.isEmpty() ? nullptr : childWithValue(nullptr, bookmark.Path.first());
  if (!current) throw ENotValidBookmark();
  for (qsizetype depth = 1; depth < bookmark.Path.size(); ++depth) {
    ExpandNode(current);
    QTreeWidgetItem* next = childWithValue(current, bookmark.Path.at(depth));
    if (!next) break;
    current = next;
  }
  setCurrentItem(current);
  if (bookmark.Expanded) {
    if (!current->isExpanded()) ExpandNode(current);
  } else {
    FlagScope guard(expanding_);
    current->setExpanded(false);
  }
}

bool TisTree::TryGotoBookMark(const TTreeBookMark& bookmark) {
  try {
    GotoBookmark(bookmark);
    return true;
  } catch (const ENotValidBookmark&) {
    if (topLevelItemCount() > 0) setCurrentItem(topLevelItem(0));
    return false;
  }
}

} // namespace tree
