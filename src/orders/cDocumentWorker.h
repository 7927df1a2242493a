// The keyword worker of the paragraph editors: the only code that changes keyword items
// (RichViewEditLayout.h), so that the text and the editor's instance tree stay in step. It
// inserts an item at the caret when the user adds an attribute, deletes the one at the caret
// (and tells the editor its tag, whose counter falls), deletes every item of an instance's
// attributes when the instance is deleted, and writes a chosen value into the items of a tag;
// table cells included. Tags compare on their first 12 characters everywhere.
//
// The routines work on any rich-text control; CDocumentWorker carries them for one editor. The
// user's own edits never touch an item (the control refuses them); the worker's changes leave
// nothing to undo, so that Ctrl+Z cannot take an item out behind the editor's counters.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextCursor>

class QTextTable;
class QTextTableCell;

namespace orders {

class CDataNodeWithChild;
class IMainFormMetod;
class TDBRichViewEdit;
struct CPairDataNodeWithChild;

// An attribute's keyword text and tag.
struct TMsgPropInstanceData {
  QString KeywordText;
  QString Tag;
};

// A value chosen for the attribute of the tag: its id and its text.
struct TSelectValuePropData {
  QString Tag;
  QString ValueId;
  QString ValueText;
};

class IPropertyInstanceListener {
 public:
  virtual ~IPropertyInstanceListener() = default;
  // An attribute was added to the text (pair of instance and attribute), or an instance deleted
  // (no instance, the instance's data as the child).
  virtual void UpdatePropertyInstance(const CPairDataNodeWithChild& pair) = 0;
};

class IPropertyInstanceNotifier {
 public:
  virtual ~IPropertyInstanceNotifier() = default;
  virtual void AddListener(IPropertyInstanceListener* listener) = 0;
  virtual void RemoveListener(IPropertyInstanceListener* listener) = 0;
};

class IKeywordDeleteListener {
 public:
  virtual ~IKeywordDeleteListener() = default;
  virtual void KeywordDeleted(const QString& tag) = 0;
};

class IKeywordDeleteNotifier {
 public:
  virtual ~IKeywordDeleteNotifier() = default;
  virtual void AddListener(IKeywordDeleteListener* listener) = 0;
  virtual void RemoveListener(IKeywordDeleteListener* listener) = 0;
};

class ISelectPropValue {
 public:
  virtual ~ISelectPropValue() = default;
  // Lets the user choose a value for the attribute of the record's tag; true when chosen.
  virtual bool SelectValue(TSelectValuePropData& data) = 0;
};

// Keeps the caret across a change and puts it back when it ends (the position follows the
// text's changes).
class CAutoPtrPosSaver {
 public:
  explicit CAutoPtrPosSaver(TDBRichViewEdit* edit);
  ~CAutoPtrPosSaver();
  CAutoPtrPosSaver(const CAutoPtrPosSaver&) = delete;
  CAutoPtrPosSaver& operator=(const CAutoPtrPosSaver&) = delete;

 private:
  QPointer<TDBRichViewEdit> edit_;
  QTextCursor saved_;
};

// The table walkers: each handles the keyword items of the record's tag in the cells of a
// table (all of them, or the one holding the caret).
class CBaseTableFunctor {
 public:
  CBaseTableFunctor(TDBRichViewEdit* edit, const TSelectValuePropData& data);
  virtual ~CBaseTableFunctor() = default;
  void Execute(QTextTable* table, bool allCells);
  TSelectValuePropData GetResult() const { return data_; }

 protected:
  // The cell holding the caret.
  virtual void ExecForEditedCell(QTextTable* table) = 0;
  virtual void InnerExecForEachCell(const QTextTableCell& cell) = 0;
  TDBRichViewEdit* edit_;
  TSelectValuePropData data_;
};

// Deletes the keyword items of the tag in a cell (the cell's other text stays); in the cell of
// the caret, the item at the caret, whose tag becomes the result's.
class CTagDelTableFunctor : public CBaseTableFunctor {
 public:
  using CBaseTableFunctor::CBaseTableFunctor;

 protected:
  void ExecForEditedCell(QTextTable* table) override;
  void InnerExecForEachCell(const QTextTableCell& cell) override;
};

// Writes the value text into the keyword items of the tag in a cell; in the cell of the caret,
// into the item at the caret.
class CTagUpdTableFunctor : public CBaseTableFunctor {
 public:
  using CBaseTableFunctor::CBaseTableFunctor;

 protected:
  void ExecForEditedCell(QTextTable* table) override;
  void InnerExecForEachCell(const QTextTableCell& cell) override;
};

// ---- routines on a rich-text control --------------------------------------------------------

// True when the item at the caret carries a tag (the tag, whole).
bool GetTagAtCursor(TDBRichViewEdit* edit, QString& tag);
// The text of the keyword item at the caret, else of the run there.
void GetTextAtCursor(TDBRichViewEdit* edit, QString& text);
// Deletes the keyword item at the caret; its tag (12 characters), empty in a table cell without
// one. Outside a table the caret must stand on one.
bool DeleteKeywordAtCursor(TDBRichViewEdit* edit, QString& tag);
// Deletes every keyword item of the tag, in tables too.
bool DeleteKeywordFromTag(TDBRichViewEdit* edit, const QString& tag);
// Writes the value text into the keyword item at the caret; the record takes its tag.
bool UpdateKeywordAtCursor(TDBRichViewEdit* edit, TSelectValuePropData& data);
// Writes the value text into every keyword item of the record's tag, in tables too.
bool UpdateKeywordsByTag(TDBRichViewEdit* edit, const TSelectValuePropData& data);
// The table holding the caret when the control may be changed; null otherwise.
QTextTable* GetCurrentTable(TDBRichViewEdit* edit);
// Puts the caret at the text under the point of the control's viewport.
void MoveCaretToPoint(TDBRichViewEdit* edit, int x, int y);
// Whether the keyword tag names the key (their first 12 characters agree).
bool TagMatches(const QString& itemTag, const QString& key);

class CDocumentWorker : public IPropertyInstanceListener, public IKeywordDeleteNotifier {
 public:
  explicit CDocumentWorker(IMainFormMetod* form);

  void InsertKeyword(const QString& text, const QString& tag);
  void UpdatePropertyInstance(const CPairDataNodeWithChild& pair) override;
  void DeleteKeywordsByTag(const QString& tag);
  void MarkChanged();
  void DeleteCurrentKeyword();
  bool HasTagAtCursor();
  void GetTextAtCursor(QString& text);
  bool ChooseValue(ISelectPropValue* select);
  bool EditValueAtCursor(ISelectPropValue* select);
  void InsertTable(int rows, int columns);

  void AddListener(IKeywordDeleteListener* listener) override;
  void RemoveListener(IKeywordDeleteListener* listener) override;
  void ClearListeners() { listeners_.clear(); }

 private:
  TDBRichViewEdit* edit() const;
  // The worker's change is nobody's to undo.
  void settled();

  IMainFormMetod* form_;
  QList<IKeywordDeleteListener*> listeners_;
};

} // namespace orders
