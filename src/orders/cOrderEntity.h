// The paragraph template model shared by the template editor and the paragraph filling editor.
//
// A template's text holds keyword items (RichViewEditLayout.h): places that stand for one
// attribute of one entity instance ("Учень1.ПІБ": the full name of the first pupil). The
// instances of a template (pupil 1, pupil 2, employee 1 ...) and their attributes are shown in
// the editor's instance tree; each tree item owns the data of its node (CDataNodeWithChild). An
// attribute's key is the tag of its keyword items, and its occurrence counter the number of
// its items in the text (only attributes that occur are saved). New keys come from the
// server in batches of 20 (CManagerUniqueNumber), and each entity kind numbers its instances.
//
// COrderEntity builds the instances of a template from its instance dataset, or a new one from
// an entity of the catalogue tree; CTreeRunner walks an instance's data and CBuilderInstanceTree
// adds it to the instance tree; the visitors of tree items find a node by its tag, count the
// occurrences, free the data of deleted nodes and save the instances.
#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace ora {
class TField;
class TOracleDataSet;
class TOracleQuery;
} // namespace ora

namespace orders {

class TDBRichViewEditLayout;
class TRVStyle;

// The style sheet of the paragraph editors ("rvsKeyword"): text styles 0 "Normal text",
// 1 "Heading", 2 "Subheading", 3 "Keywords" (the keyword items' style), 4 "Jump 1",
// 5 "Jump 2", all in Arial; paragraph styles 0 "Paragraph Style" and 1 "Centered".
TRVStyle* CreateKeywordStyleSheet(QObject* owner);
constexpr int kKeywordStyleNo = 3;

// The payload of a node: an entity id or a parameter id, and whether the node is an entity or
// instance (root) or an attribute.
struct TWrapperPStringObject {
  TWrapperPStringObject(const QString& value, bool root) : Value(value.left(12)), Root(root) {}
  // A copy of another payload (a missing one is a programming error).
  explicit TWrapperPStringObject(const TWrapperPStringObject* other);
  QString Value;
  bool Root = false;
};

// The value chosen for an attribute.
struct CInstanceAttributeValue {
  QString ValueId;
  QString ValueText;
};

class CCustomManagerNumber;

// The data of one node of the instance tree: an instance (root payload), or an attribute of
// one. Children (only instances have them) are shared by a node and its copies.
class CDataNodeWithChild {
 public:
  // From data: an instance's caption gets its number; an attribute's counter is the number.
  CDataNodeWithChild(const QString& caption, const TWrapperPStringObject* payload, int number,
                     const QString& id, CCustomManagerNumber* manager);
  // From a node of the catalogue: an instance gets the next number of its entity and a new key,
  // an attribute a new key and counter 0.
  CDataNodeWithChild(const QString& caption, const TWrapperPStringObject* payload,
                     CCustomManagerNumber* manager);
  // A copy: caption, id, payload, the same children, manager, number and counter; the value and
  // the three texts of the attribute's definition are not copied.
  explicit CDataNodeWithChild(const CDataNodeWithChild* other);

  bool IsInstance() const { return payload_.Root; }
  const TWrapperPStringObject& Payload() const { return payload_; }
  // The entity id of an instance / the parameter id of an attribute (asked of the other kind,
  // a programming error).
  int EntityId() const;
  int ParameterId() const;
  QString Caption;
  QString Id() const { return id_; }
  int Number() const { return number_; }
  int OutPrecenceCounter() const { return counter_; }
  // Adds diff to an attribute's counter; below 0 is refused (ERangeError) and nothing changes.
  void ChangeOutPrecenceCounter(int diff);
  CCustomManagerNumber* Manager() const { return manager_; }

  using Children = QList<QPair<QString, std::shared_ptr<CDataNodeWithChild>>>;
  const Children& Childs() const { return children_; }
  void AddChild(const QString& id, std::shared_ptr<CDataNodeWithChild> child);

  // The attribute's value (made on first use).
  CInstanceAttributeValue& Value();
  bool HasValue() const { return bool(value_); }
  // From the attribute's definition: the value query's id and text columns, the dictionary.
  QString SqlIdField;
  QString SqlValueField;
  QString EditorName;

 private:
  TWrapperPStringObject payload_;
  QString id_;
  Children children_;
  CCustomManagerNumber* manager_ = nullptr;
  int number_ = 0;
  int counter_ = 0;
  std::unique_ptr<CInstanceAttributeValue> value_;
};

struct CPairDataNodeWithChild {
  CDataNodeWithChild* Parent = nullptr;
  CDataNodeWithChild* Child = nullptr;
};

// A node of an instance tree: a tree item that owns the data it shows.
class TInstanceTreeItem;
// The data of a tree item; null for an item without data.
CDataNodeWithChild* NodeData(QTreeWidgetItem* item);
// Gives the item data (the item owns it).
void SetNodeData(QTreeWidgetItem* item, std::unique_ptr<CDataNodeWithChild> data);
// Frees the item's data.
void FreeNodeData(QTreeWidgetItem* item);
// A tree item that can own data.
QTreeWidgetItem* NewInstanceTreeItem(const QString& text);
// The payload of a node of an editor's catalogue tree (the entity kinds and their attributes
// that the paragraph type offers); none for a node without one.
void SetCataloguePayload(QTreeWidgetItem* item, const TWrapperPStringObject& payload);
std::optional<TWrapperPStringObject> CataloguePayload(QTreeWidgetItem* item);
// An attribute's text after its counter changed: up to its first "(", then "(counter)".
QString AttributeNodeText(const QString& text, int counter);

// ---- interfaces the editors implement --------------------------------------------------------

class IMainFormMetod {
 public:
  virtual ~IMainFormMetod() = default;
  virtual TDBRichViewEditLayout* GetRichEdit() = 0;
};

class ITreeNodeInstanceCreator {
 public:
  virtual ~ITreeNodeInstanceCreator() = default;
  virtual void CreateInstanceNodes(CDataNodeWithChild* instance) = 0;
  virtual int GetCountEnterAttrInTempl(const QString& tag) = 0;
  virtual void OpenInstanceDataSet(ora::TOracleDataSet* dataSet) = 0;
};

class ICacheUniqueID {
 public:
  virtual ~ICacheUniqueID() = default;
  virtual void AddUniqueIDToCache(QStringList* cache) = 0;
  virtual void InfillCache(QStringList* cache) = 0;
};

// A visitor of the instance tree's items.
class ITreeExecute {
 public:
  virtual ~ITreeExecute() = default;
  virtual void Execute(QTreeWidgetItem* node) = 0;
  virtual bool Stopped() const { return false; }
};

// A visitor of (parent, child) pairs of an instance's data.
class IPairExecute {
 public:
  virtual ~IPairExecute() = default;
  virtual void Execute(const CPairDataNodeWithChild& pair) = 0;
};

// ---- key pool ------------------------------------------------------------------------------------

class CCustomManagerNumber {
 public:
  virtual ~CCustomManagerNumber() = default;
  virtual void GetFreeNumber(QString& key) = 0;
  virtual void ReturnFreeNumber(const QString& key) = 0;
  virtual int GetNumberInstance(int entityId, bool peek) = 0;
};

class CManagerUniqueNumber : public CCustomManagerNumber {
 public:
  // Fills the pool with one batch at once.
  CManagerUniqueNumber(ICacheUniqueID* cache, const QHash<QString, int>& counters = {});

  void GetFreeNumber(QString& key) override;
  void ReturnFreeNumber(const QString& key) override;
  int GetNumberInstance(int entityId, bool peek) override;
  void SetMaxNumberInstance(int entityId, int value);
  int FreeCount() const { return int(free_.size()); }

 private:
  ICacheUniqueID* cache_;
  QStringList free_;
  QStringList handedOut_;
  QHash<QString, int> counters_;
};

// The key batch as both editors fetch it: 20 keys of the server in one query.
void FetchUniqueIDs(QStringList* cache, const char* editor);

// ---- building instances ------------------------------------------------------------------------

struct TFieldEntity {
  ora::TField* ORDER_ENTITY_ID = nullptr;
  ora::TField* INSTANCE_ENTITY_ID = nullptr;
  ora::TField* INSTANCE_NAME = nullptr;
  ora::TField* NUMBER_INSTANCE = nullptr;
  ora::TField* ORDER_PAR_ORDER_PRM_ID = nullptr;
  ora::TField* ORDER_PARAMETER_NAME = nullptr;
  ora::TField* SQL_ID_FIELD = nullptr;
  ora::TField* SQL_VALUE_FIELD = nullptr;
  ora::TField* EDITOR_NAME = nullptr;
  ITreeNodeInstanceCreator* Creator = nullptr;
};

class COrderEntity {
 public:
  COrderEntity(QTreeWidget* tree, const QString& templateId, CManagerUniqueNumber* manager);
  ~COrderEntity();

  // Every instance of the instance dataset (an instance row, then its attributes' rows), each
  // handed to the creator.
  void GetDataFromParentNode(const TFieldEntity& fields);
  // A new instance of the catalogue's entity node: the next number of the entity, new keys for
  // it and every attribute. The data stays this object's.
  CDataNodeWithChild* CreateFromEntityNode(QTreeWidgetItem* entityNode);

 private:
  void copyChildren(QTreeWidgetItem* node, CDataNodeWithChild* parent);

  QTreeWidget* tree_;
  QString templateId_;
  CManagerUniqueNumber* manager_;
  std::unique_ptr<CDataNodeWithChild> root_;
};

// Walks an instance's data in pre-order: (none, root), then (parent, child) for each child,
// depth first.
class CTreeRunner {
 public:
  CTreeRunner(CDataNodeWithChild* root, IPairExecute* executer);
  void Run();

 private:
  void walk(CDataNodeWithChild* parent);
  CDataNodeWithChild* root_;
  IPairExecute* executer_;
};

// Adds an instance's data to the instance tree: a copy of each node, the instance at the end
// of the top level, each attribute under its instance with "caption(number)".
class CBuilderInstanceTree : public IPairExecute {
 public:
  CBuilderInstanceTree(QTreeWidget* tree, QHash<QString, QTreeWidgetItem*>* index);
  void Execute(const CPairDataNodeWithChild& pair) override;

 private:
  QTreeWidget* tree_;
  QHash<QString, QTreeWidgetItem*>* index_;
};

// ---- visitors of the instance tree ---------------------------------------------------------

class CAccountingAttrForTreeNode : public ITreeExecute {
 public:
  void Execute(QTreeWidgetItem* node) override;
  bool HasPresence() const { return sum_ != 0; }
  int Sum() const { return sum_; }

 private:
  int sum_ = 0;
};

class CTreeNodeFinder : public ITreeExecute {
 public:
  explicit CTreeNodeFinder(const QString& id);
  void Execute(QTreeWidgetItem* node) override;
  bool Stopped() const override { return found_ != nullptr; }
  void Reset() { found_ = nullptr; }
  QTreeWidgetItem* FoundNode() const { return found_; }

 private:
  QString id_;
  QTreeWidgetItem* found_ = nullptr;
};

class CDeleteDataInstanceTreeNode : public ITreeExecute {
 public:
  void Execute(QTreeWidgetItem* node) override;
};

// Saves the instances of a template: an instance node, and an attribute node whose counter is
// above 0 with its parent instance. The statements' texts are the editor's.
class CSaveDataInstanceTreeNode : public ITreeExecute {
 public:
  CSaveDataInstanceTreeNode(ora::TOracleQuery* instance, ora::TOracleQuery* attribute,
                            ora::TOracleQuery* deleteAll, const QString& templateId);
  void Execute(QTreeWidgetItem* node) override;
  void DeleteAllInstances();

 private:
  ora::TOracleQuery* instance_;
  ora::TOracleQuery* attribute_;
  ora::TOracleQuery* deleteAll_;
  QString templateId_;
};

// Walks the attribute nodes of the tree (every node, with instances), in tree order, until the
// visitor stops; true when it stopped.
bool WalkInstanceTree(QTreeWidget* tree, ITreeExecute* visitor, bool withInstances);

} // namespace orders
