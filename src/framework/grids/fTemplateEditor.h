// TfrmTemplateEditor: the dialog template with the two operations every card and list window
// gives its own body: isSaveChanges (check and save; true when saved, false when nothing was
// saved and the window stays open) and RefreshItemsState (enable, disable, show or hide the
// window's toolbar items from the current data, selection, page and rights; call it after each
// change of them). TfrmTemplateEditorTavn is the product's variant without the footer: the
// product's cards derive from it.
#pragma once

#include "TPOK.h"

namespace grids {

class TfrmTemplateEditor : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  using TfrmTemplatePBOk::TfrmTemplatePBOk;

  // Every window that can be asked to save gives its own; asking one that has none is a
  // programming error.
  virtual bool isSaveChanges();
  virtual void RefreshItemsState() {}
};

class TfrmTemplateEditorTavn : public TfrmTemplateEditor {
  Q_OBJECT

 public:
  using TfrmTemplateEditor::TfrmTemplateEditor;
  void FormCreate() override;
};

} // namespace grids
