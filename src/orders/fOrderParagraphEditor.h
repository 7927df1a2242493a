// TfrmOrderParagraphEditor: "Перелік шаблонів параграфів", the paragraph picker of the order
// editor: the templates in use, by name; choosing one (the save button or a double click)
// adds a paragraph to the order, a copy of the template's text after the order's other
// paragraphs, and commits it.
#pragma once

#include <memory>

#include "fTemplateEditor.h"

class QAction;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace orders {

class TfrmOrderParagraphEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderParagraphEditor(QWidget* parent = nullptr);
  ~TfrmOrderParagraphEditor() override;

  grids::TDBGridComboEh* dbgParagraph() const { return dbgParagraph_; }
  ora::TOracleDataSet* odsOrderParagraph() const { return odsOrderParagraph_.get(); }

  void SetOrder(const QString& orderId, int priority);
  // Adds the current template's copy to the order; true when it was written.
  bool AddParagraph();
  // The new paragraph's key after a choice.
  QString AddedParagraphId() const { return addedId_; }

  bool isSaveChanges() override { return AddParagraph(); }
  void RefreshItemsState() override;
  void FormCreate() override;

 private:
  grids::TDBGridComboEh* dbgParagraph_;
  std::unique_ptr<ora::TOracleDataSet> odsOrderParagraph_;
  QString orderId_;
  int priority_ = 1;
  QString addedId_;
};

// Picks a template and adds its paragraph to the order; the caller reloads its paragraphs.
void OrderParagraphEditorModalExecute(const QString& orderId, int priority, QAction* item);

} // namespace orders
