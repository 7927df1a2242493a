// TfrmTemplParagraphOrderEditor: "Шаблон параграфа", the editor of one paragraph template:
// its name, its paragraph type and its text, and on the right the catalogue of the entity kinds
// and attributes that the type offers ("Набір об'єктів") and the template's own instances
// ("Набір об'єктів для шаблону наказу"). A double click on an entity adds an instance; a double
// click on an instance's attribute (or "Додати реквізит об'єкта", or dropping it on the text)
// puts its keyword item at the caret; "Видалити реквізит об'єкта" takes the item at the caret
// out, "Видалити об'єкт" the instance with all its items. Every keyword change goes through
// the window's CDocumentWorker.
//
// A save is one transaction: the template's record (its update takes the version read; a new
// template is inserted by its first save), then its instances written anew, with the attributes
// that occur in the text and their counts. A failed or refused save takes nothing back from the
// window.
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QString>

#include "cDocumentWorker.h"
#include "cOrderEntity.h"
#include "fTemplateEditor.h"

class QAction;
class QActionGroup;
class QComboBox;
class QIcon;
class QLineEdit;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace orders {

class TDBRichViewEditLayout;
class TRVStyle;

class TParagraphEditorCore;

// The engine's interfaces (the instance creator, the key pool's cache, the keyword worker's
// listeners) are the window's TParagraphEditorCore, shared with the paragraph filling editor.
class TfrmTemplParagraphOrderEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmTemplParagraphOrderEditor(QWidget* parent = nullptr);
  ~TfrmTemplParagraphOrderEditor() override;

  QLineEdit* edTemplParagraphNm() const { return edTemplParagraphNm_; }
  QComboBox* cbTypeParagraph() const { return cbTypeParagraph_; }
  TDBRichViewEditLayout* dbTemplParText() const { return dbTemplParText_; }
  QTreeWidget* tvEntity() const { return tvEntity_; }
  QTreeWidget* tvExistEntity() const { return tvExistEntity_; }
  QMenu* ppEditMenu() const { return ppEditMenu_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  forms::TTBItem* biSetLeft() const { return biSetLeft_; }
  forms::TTBItem* biSetCenter() const { return biSetCenter_; }
  forms::TTBItem* biSetRight() const { return biSetRight_; }
  forms::TTBItem* biJustify() const { return biJustify_; }
  forms::TTBItem* biFont() const { return biFont_; }
  forms::TTBItem* biDeleteEntityInstance() const { return biDeleteEntityInstance_; }
  QAction* ppiDeleteKeyword() const { return ppiDeleteKeyword_; }
  QAction* ppiAddEntityInstanceAttr() const { return ppiAddEntityInstanceAttr_; }
  QAction* ppiDelEntityInstance() const { return ppiDelEntityInstance_; }
  QAction* ppiAddTable() const { return ppiAddTable_; }
  ora::TOracleDataSetEx* odsTemplParagraph() const { return odsTemplParagraph_.get(); }
  CManagerUniqueNumber* Manager() const;
  CDocumentWorker* Worker() const;
  TParagraphEditorCore* Core() const { return core_.get(); }
  QString TemplateId() const { return id_; }
  bool IsNewTemplate() const { return isNew_; }

  // Loads the template (a new one is inserted in the client).
  void SetID_TemplParagraph(const QString& id, bool isNew);
  // The popup menu's items as they stand at the caret and selection.
  void UpdatePopupItems();

  // User actions, as the window's items and double clicks run them.
  void AddInstanceFromCatalogue();
  void AddAttributeToText();
  void DeleteKeywordAtCaret();
  void DeleteSelectedInstance();
  void AddTable();
  // Runs the visitor on a node of the instance tree (with the node itself, or only its direct
  // children).
  void DeleteNodeInstance(QTreeWidgetItem* node, ITreeExecute* visitor, bool withNode);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void SetViewOnly(bool value) override;
  void FormCreate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildCatalogue();
  void typeChanged();
  bool unsaved() const;
  QTreeWidgetItem* selectedInstanceNode() const;
  QTreeWidgetItem* selectedAttributeNode() const;
  bool inText() const;

  QString id_;
  bool isNew_ = false;
  bool loaded_ = false;
  int currentType_ = -1;
  QLineEdit* edTemplParagraphNm_;
  QComboBox* cbTypeParagraph_;
  TDBRichViewEditLayout* dbTemplParText_;
  TRVStyle* rvsKeyword_;
  QTreeWidget* tvEntity_;
  QTreeWidget* tvExistEntity_;
  QSplitter* splVertical_;
  QSplitter* splEntityAndInstance_;
  QMenu* ppEditMenu_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biSaveData_ = nullptr;
  forms::TTBItem* biSetLeft_;
  forms::TTBItem* biSetCenter_;
  forms::TTBItem* biSetRight_;
  forms::TTBItem* biJustify_;
  forms::TTBItem* biFont_;
  forms::TTBItem* biDeleteEntityInstance_;
  QActionGroup* alignment_;
  QAction* ppiDeleteKeyword_;
  QAction* ppiAddEntityInstanceAttr_;
  QAction* ppiDelEntityInstance_;
  QAction* ppiAddTable_;
  std::unique_ptr<ora::TOracleDataSetEx> odsTemplParagraph_;
  std::unique_ptr<ora::TOracleDataSet> odsEntity_;
  std::unique_ptr<ora::TOracleDataSet> odsEntityInstance_;
  std::unique_ptr<ora::TOracleQuery> oqSaveEntityInstance_;
  std::unique_ptr<ora::TOracleQuery> oqSaveAttrInstance_;
  std::unique_ptr<ora::TOracleQuery> oqDeleteEntityInstance_;
  std::unique_ptr<TParagraphEditorCore> core_;
};

// Opens the editor of the template (brings forward the one open for it instead).
TfrmTemplParagraphOrderEditor* TemplParagraphOrderEditorExecute(const QString& id, bool isNew,
                                                                const QIcon& icon,
                                                                bool viewOnly);

} // namespace orders
