// TfrmTemplParagraphTree: "Шаблони параграфів наказу", the list of the school's paragraph
// templates under the filter tree 1955 (by paragraph type), with the template's text in the
// preview below: templates are added, edited (a template that orders use opens view-only, when
// the user asks for it), copied (by the server, with its instances) and deleted (never one that
// orders use). Without the right "Шаблони параграфів наказів" the list and its templates only
// open for reading.
#pragma once

#include "fOrderParagraphTree.h"
#include "uOrderRights.h"

class QAction;

namespace orders {

class TfrmTemplParagraphTree : public TfrmOrderParagraphTree {
  Q_OBJECT

 public:
  explicit TfrmTemplParagraphTree(QWidget* parent = nullptr);

  forms::TTBItem* biAddTemplParagraph() const { return biAddTemplParagraph_; }
  forms::TTBItem* biEditTemplParagraph() const { return biEditTemplParagraph_; }
  forms::TTBItem* biDeleteTemplParagraph() const { return biDeleteTemplParagraph_; }
  forms::TTBItem* biCopyTemplate() const { return biCopyTemplate_; }

  // Reads the user's rights on the templates, then the tree and its list.
  void ActivateTree();
  bool MayKeepTemplates() const { return rights_.templates; }
  void biAddTemplParagraphClick();
  void biEditTemplParagraphClick();
  void biDeleteTemplParagraphClick();
  void biCopyTemplateClick();
  // Whether orders use the template.
  static bool IsUsed(const QString& id);

  bool isSaveChanges() override { return true; }
  void RefreshItemsState() override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool listEmpty() const;
  void reload(const QString& id = QString());

  forms::TTBItem* biAddTemplParagraph_;
  forms::TTBItem* biEditTemplParagraph_;
  forms::TTBItem* biDeleteTemplParagraph_;
  forms::TTBItem* biCopyTemplate_;
  TOrderRights rights_;
};

// The list of the main menu's "Шаблони параграфів".
TfrmTemplParagraphTree* TemplParagraphTreeExecute(QAction* item);

} // namespace orders
