#include "cDocumentWorker.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "OraErrors.h"
#include "RichViewEditLayout.h"
#include "cExceptions.h"
#include "cOrderEntity.h"

namespace orders {

namespace {

const char kNoEditor[] = "Обьект TRichViewEdit не создан.\r\n";

// What a keyword item says when a value has no text: an item is never left empty (an empty one
// would be gone from the text).
const char kNoData[] = "[нема даних]";

bool inTable(QTextDocument* doc, int position) {
  QTextCursor at(doc);
  at.setPosition(position);
  return at.currentTable() != nullptr;
}

QTextCursor selectItem(QTextDocument* doc, const TKeywordItem& item) {
  QTextCursor cursor(doc);
  cursor.setPosition(item.From);
  cursor.setPosition(item.To, QTextCursor::KeepAnchor);
  return cursor;
}

// The item's text replaced, in the format of its first character.
void writeItem(QTextCursor item, const QString& text) {
  QTextCursor first(item.document());
  first.setPosition(item.selectionStart() + 1);
  const QTextCharFormat format = first.charFormat();
  item.insertText(text.isEmpty() ? QString::fromUtf8(kNoData) : text, format);
}

// The top-level tables of the text (a table in a cell is part of its cell).
QList<QTextTable*> tablesOf(QTextDocument* doc) {
  QList<QTextTable*> tables;
  for (QTextFrame* frame : doc->rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) tables << table;
  return tables;
}

// The items of the tag outside tables, as cursors (they follow the changes of the others).
QList<QTextCursor> topLevelItems(TDBRichViewEdit* edit, const QString& tag) {
  QList<QTextCursor> found;
  for (const TKeywordItem& item : edit->KeywordItems())
    if (TagMatches(item.Tag, tag) && !inTable(edit->document(), item.From))
      found << selectItem(edit->document(), item);
  return found;
}

QList<QTextCursor> cellItems(TDBRichViewEdit* edit, const QTextTableCell& cell,
                             const QString& tag) {
  QList<QTextCursor> found;
  for (const TKeywordItem& item :
       edit->KeywordItemsIn(cell.firstPosition(), cell.lastPosition()))
    if (TagMatches(item.Tag, tag)) found << selectItem(edit->document(), item);
  return found;
}

} // namespace

bool TagMatches(const QString& itemTag, const QString& key) {
  return !itemTag.isEmpty() && !key.isEmpty() && itemTag.left(12) == key.left(12);
}

// ---- caret keeper --------------------------------------------------------------------------------

CAutoPtrPosSaver::CAutoPtrPosSaver(TDBRichViewEdit* edit) : edit_(edit) {
  TAVN_DEVELOPER_CHECK(edit, "CAutoPtrPosSaver.Create: not Assigned(ARichEdit)\r\n");
  saved_ = edit->textCursor();
  saved_.clearSelection();
}

CAutoPtrPosSaver::~CAutoPtrPosSaver() {
  if (edit_) edit_->setTextCursor(saved_);
}

// ---- table walkers -------------------------------------------------------------------------------

CBaseTableFunctor::CBaseTableFunctor(TDBRichViewEdit* edit, const TSelectValuePropData& data)
    : edit_(edit), data_(data) {
  TAVN_DEVELOPER_CHECK(edit, "CTableFunctor.Create: not Assigned(ARichEdit)\r\n");
}

void CBaseTableFunctor::Execute(QTextTable* table, bool allCells) {
  if (!table) return;
  if (!allCells) {
    if (edit_->isReadOnly()) return;
    ExecForEditedCell(table);
    return;
  }
  for (int row = 0; row < table->rows(); ++row)
    for (int column = 0; column < table->columns(); ++column) {
      const QTextTableCell cell = table->cellAt(row, column);
      // A merged cell once, at its first place.
      if (cell.isValid() && cell.row() == row && cell.column() == column)
        InnerExecForEachCell(cell);
    }
}

void CTagDelTableFunctor::ExecForEditedCell(QTextTable* table) {
  data_.Tag.clear();
  const TKeywordItem item = edit_->KeywordItemAtCaret();
  if (!item.IsValid() || !inTable(edit_->document(), item.From)) return;
  const QTextTableCell cell = table->cellAt(item.From);
  if (!cell.isValid()) return;
  data_.Tag = item.Tag.left(12);
  selectItem(edit_->document(), item).removeSelectedText();
}

void CTagDelTableFunctor::InnerExecForEachCell(const QTextTableCell& cell) {
  for (QTextCursor item : cellItems(edit_, cell, data_.Tag)) item.removeSelectedText();
}

void CTagUpdTableFunctor::ExecForEditedCell(QTextTable* table) {
  data_.Tag.clear();
  const TKeywordItem item = edit_->KeywordItemAtCaret();
  if (!item.IsValid() || !table->cellAt(item.From).isValid()) return;
  data_.Tag = item.Tag.left(12);
  writeItem(selectItem(edit_->document(), item), data_.ValueText);
}

void CTagUpdTableFunctor::InnerExecForEachCell(const QTextTableCell& cell) {
  for (const QTextCursor& item : cellItems(edit_, cell, data_.Tag))
    writeItem(item, data_.ValueText);
}

// ---- routines ------------------------------------------------------------------------------------

bool GetTagAtCursor(TDBRichViewEdit* edit, QString& tag) {
  TAVN_DEVELOPER_CHECK(edit, kNoEditor);
  tag = edit->KeywordItemAtCaret().Tag;
  return !tag.isEmpty();
}

void GetTextAtCursor(TDBRichViewEdit* edit, QString& text) {
  TAVN_DEVELOPER_CHECK(edit, kNoEditor);
  const TKeywordItem item = edit->KeywordItemAtCaret();
  if (item.IsValid()) {
    text = selectItem(edit->document(), item).selectedText();
    return;
  }
  // The run at the caret.
  text.clear();
  const QTextCursor caret = edit->textCursor();
  const QTextBlock block = caret.block();
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (caret.position() >= fragment.position() &&
        caret.position() <= fragment.position() + fragment.length()) {
      text = fragment.text();
      return;
    }
  }
}

bool DeleteKeywordAtCursor(TDBRichViewEdit* edit, QString& tag) {
  if (!edit)
    throw ora::Exception(QStringLiteral(
        "Обьект TRichViewEdit не создан.\r\nSelectWordAtCursor(ARichEdit: TRichViewEdit)"));
  QTextCursor block(edit->document());
  block.beginEditBlock();
  struct End {
    QTextCursor& cursor;
    ~End() { cursor.endEditBlock(); }
  } end{block};
  if (QTextTable* table = edit->textCursor().currentTable()) {
    CTagDelTableFunctor walker(edit, {});
    walker.Execute(table, false);
    tag = walker.GetResult().Tag;
    return true;
  }
  const TKeywordItem item = edit->KeywordItemAtCaret();
  TAVN_DEVELOPER_CHECK(item.IsValid(),
                       "DeleteKeywordAtCursor: нет адреса тэга! некорректно отработало меню!\r\n");
  tag = item.Tag.left(12);
  selectItem(edit->document(), item).removeSelectedText();
  return true;
}

bool DeleteKeywordFromTag(TDBRichViewEdit* edit, const QString& tag) {
  if (!edit)
    throw ora::Exception(QStringLiteral(
        "Обьект TRichViewEdit не создан. \r\nDeleteKeywordFromTag: not Assigned(ARichEdit)"));
  QTextCursor block(edit->document());
  block.beginEditBlock();
  const QList<QTextCursor> items = topLevelItems(edit, tag);
  for (QTextTable* table : tablesOf(edit->document()))
    CTagDelTableFunctor(edit, {tag, {}, {}}).Execute(table, true);
  for (QTextCursor item : items) item.removeSelectedText();
  block.endEditBlock();
  return true;
}

bool UpdateKeywordAtCursor(TDBRichViewEdit* edit, TSelectValuePropData& data) {
  if (!edit)
    throw ora::Exception(QStringLiteral(
        "Обьект TRichViewEdit не создан.\r\nSelectWordAtCursor(ARichEdit: TRichViewEdit)"));
  QTextCursor block(edit->document());
  block.beginEditBlock();
  if (QTextTable* table = edit->textCursor().currentTable()) {
    CTagUpdTableFunctor walker(edit, data);
    walker.Execute(table, false);
    data.Tag = walker.GetResult().Tag;
  } else {
    const TKeywordItem item = edit->KeywordItemAtCaret();
    if (item.IsValid()) {
      writeItem(selectItem(edit->document(), item), data.ValueText);
      data.Tag = item.Tag.left(12);
    } else {
      data.Tag.clear();
    }
  }
  block.endEditBlock();
  return true;
}

bool UpdateKeywordsByTag(TDBRichViewEdit* edit, const TSelectValuePropData& data) {
  TAVN_DEVELOPER_CHECK(edit, "Обьект TRichViewEdit не создан. \r\nSelectWordAtCursor(ARichEdit: "
                             "TRichViewEdit)\r\n");
  if (data.Tag.isEmpty()) return true;
  QTextCursor block(edit->document());
  block.beginEditBlock();
  const QList<QTextCursor> items = topLevelItems(edit, data.Tag);
  for (QTextTable* table : tablesOf(edit->document()))
    CTagUpdTableFunctor(edit, data).Execute(table, true);
  for (const QTextCursor& item : items) writeItem(item, data.ValueText);
  block.endEditBlock();
  return true;
}

QTextTable* GetCurrentTable(TDBRichViewEdit* edit) {
  if (!edit || edit->isReadOnly()) return nullptr;
  return edit->textCursor().currentTable();
}

void MoveCaretToPoint(TDBRichViewEdit* edit, int x, int y) {
  if (!edit) return;
  edit->setTextCursor(edit->cursorForPosition(QPoint(x, y)));
}

// ---- the worker ----------------------------------------------------------------------------------

CDocumentWorker::CDocumentWorker(IMainFormMetod* form) : form_(form) {
  if (!form)
    throw ora::Exception(
        QStringLiteral("CDocumentWorker.Create:\r\nnot Assigned(ATemplParagraphOrderEditor)"));
}

TDBRichViewEdit* CDocumentWorker::edit() const { return form_->GetRichEdit(); }

void CDocumentWorker::settled() {
  if (TDBRichViewEdit* control = edit()) control->document()->clearUndoRedoStacks();
}

void CDocumentWorker::InsertKeyword(const QString& text, const QString& tag) {
  TDBRichViewEdit* control = edit();
  TAVN_DEVELOPER_CHECK(control, kNoEditor);
  QTextCursor cursor = control->textCursor();
  cursor.clearSelection();
  cursor.insertText(text, control->KeywordFormat(tag.left(12)));
  // What the user types next is no part of the item.
  cursor.setCharFormat(control->TextStyleFormat(control->PlainStyleNo));
  control->setTextCursor(cursor);
  settled();
}

void CDocumentWorker::UpdatePropertyInstance(const CPairDataNodeWithChild& pair) {
  if (!pair.Parent && !pair.Child)
    throw ora::Exception(QStringLiteral(
        "CDocumentWorker.UpdatePropertyInstance\r\nnot Assigned(APairDataNodeWithChild.FParent) "
        "and\r\nnot Assigned(APairDataNodeWithChild.FChild)"));
  if (pair.Parent) {
    if (!pair.Child) return;
    const TMsgPropInstanceData message{pair.Parent->Caption + u'.' + pair.Child->Caption,
                                       pair.Child->Id()};
    InsertKeyword(message.KeywordText, message.Tag);
    return;
  }
  for (const auto& [id, attribute] : pair.Child->Childs()) DeleteKeywordsByTag(attribute->Id());
  if (!pair.Child->IsInstance()) DeleteKeywordsByTag(pair.Child->Id());
}

void CDocumentWorker::DeleteKeywordsByTag(const QString& tag) {
  DeleteKeywordFromTag(edit(), tag);
  MarkChanged();
  settled();
}

void CDocumentWorker::MarkChanged() {
  if (TDBRichViewEdit* control = edit()) control->MarkChanged();
}

void CDocumentWorker::DeleteCurrentKeyword() {
  QString tag;
  {
    CAutoPtrPosSaver caret(edit());
    DeleteKeywordAtCursor(edit(), tag);
    MarkChanged();
  }
  settled();
  if (tag.isEmpty()) return;
  for (IKeywordDeleteListener* listener : QList<IKeywordDeleteListener*>(listeners_))
    listener->KeywordDeleted(tag);
}

bool CDocumentWorker::HasTagAtCursor() {
  QString tag;
  return GetTagAtCursor(edit(), tag);
}

void CDocumentWorker::GetTextAtCursor(QString& text) { orders::GetTextAtCursor(edit(), text); }

bool CDocumentWorker::ChooseValue(ISelectPropValue* select) {
  TAVN_DEVELOPER_CHECK(select, "not Assigned(AISelectPropValue)\r\n");
  TSelectValuePropData data;
  QString tag;
  GetTagAtCursor(edit(), tag);
  data.Tag = tag.left(12);
  if (!select->SelectValue(data)) return false;
  const bool written = UpdateKeywordsByTag(edit(), data);
  settled();
  return written;
}

bool CDocumentWorker::EditValueAtCursor(ISelectPropValue* select) {
  TAVN_DEVELOPER_CHECK(select, "not Assigned(AISelectPropValue)\r\n");
  TSelectValuePropData data;
  QString tag;
  GetTagAtCursor(edit(), tag);
  data.Tag = tag.left(12);
  if (!select->SelectValue(data)) return false;
  const bool written = UpdateKeywordAtCursor(edit(), data);
  settled();
  return written;
}

void CDocumentWorker::InsertTable(int rows, int columns) {
  TDBRichViewEdit* control = edit();
  TAVN_DEVELOPER_CHECK(control, kNoEditor);
  QTextTableFormat format;
  format.setBorder(1);
  format.setBorderBrush(QColor(Qt::black));
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  format.setBorderCollapse(true);
  format.setCellSpacing(0);
  format.setCellPadding(2);
  format.setColumnWidthConstraints(
      QList<QTextLength>(columns, QTextLength(QTextLength::FixedLength, 100)));
  QTextCursor cursor = control->textCursor();
  cursor.clearSelection();
  cursor.setCharFormat(control->TextStyleFormat(control->PlainStyleNo));
  cursor.insertTable(rows, columns, format);
  control->setTextCursor(cursor);
  settled();
}

void CDocumentWorker::AddListener(IKeywordDeleteListener* listener) {
  if (listener && !listeners_.contains(listener)) listeners_ << listener;
}

void CDocumentWorker::RemoveListener(IKeywordDeleteListener* listener) {
  listeners_.removeAll(listener);
}

} // namespace orders
