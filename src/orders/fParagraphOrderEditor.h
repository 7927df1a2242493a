// TfrmParagraphOrderEditor: "Параграф наказу", the filling of one paragraph of an order. The
// paragraph's text is its template's copy, with the template's keyword items; through the text's
// popup menu the user chooses real values for them: a whole entity ("Вибрати значення
// сутності": a pupil, an employee, a class, the school), whose attribute values then go into
// every keyword item of that instance; one attribute's value ("Змінити значення реквізиту":
// from its dictionary, a date or a free text); or the last characters of a value's text
// ("Редагувати текст реквізиту"). The instances and attributes of the template are the
// window's hidden model (the instance tree); each attribute keeps the value chosen for it.
//
// A save is one transaction: the paragraph's text (its update takes the version read), then one
// row per attribute of every instance with its value. A refused or failed save keeps every edit,
// the text and the values chosen.
#pragma once

#include <memory>

#include <QList>
#include <QPair>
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
class QPoint;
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
class TTBToolbar;
} // namespace forms

namespace orders {

class CDataNodeWithChild;
class TDBRichViewEditLayout;
class TParagraphEditorCore;
class TRVStyle;

// The value id of a value that has no key of its own (a date, a free text, an edited text, the
// school): ten capital letters, shorter than any record key.
inline constexpr char kPlaceholderValueId[] = "NOVALUEKEY";

// A choice of a picker: the text shown and the value's id.
using TPickEntry = QPair<QString, QString>;

// What the value pickers ask of the filling editor.
class IValueTextSource {
 public:
  virtual ~IValueTextSource() = default;
  virtual QString GetTextAtCursor() = 0;
  virtual int GetEditCharCount() = 0;
};

class TfrmParagraphOrderEditor : public grids::TfrmTemplateEditorTavn,
                                 public IValueTextSource,
                                 public ISelectPropValue {
  Q_OBJECT

 public:
  explicit TfrmParagraphOrderEditor(QWidget* parent = nullptr);
  ~TfrmParagraphOrderEditor() override;

  QLineEdit* edTemplParagraphNm() const { return edTemplParagraphNm_; }
  QComboBox* cbTypeParagraph() const { return cbTypeParagraph_; }
  TDBRichViewEditLayout* dbTemplParText() const { return dbTemplParText_; }
  QTreeWidget* tvExistEntity() const { return tvExistEntity_; }
  QMenu* ppEditMenu() const { return ppEditMenu_; }
  // The window's own toolbar (alignments, font, "Видалити екземпляр сутності").
  forms::TTBToolbar* tbtView() const { return tbtView_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  QAction* ppiAddTable() const { return ppiAddTable_; }
  QAction* ppiSelectEntityValue() const { return ppiSelectEntityValue_; }
  QAction* ppiSelectPropValue() const { return ppiSelectPropValue_; }
  QAction* ppiChangePropValEnd() const { return ppiChangePropValEnd_; }
  QAction* ppiText2Left() const { return ppiText2Left_; }
  QAction* ppiTextFont() const { return ppiTextFont_; }
  ora::TOracleDataSetEx* odsParagraph() const { return odsParagraph_.get(); }
  TParagraphEditorCore* Core() const { return core_.get(); }

  void SetID_Order(const QString& id);
  void SetID_Paragraph(const QString& id);
  QString GetID_Order() const;
  QString GetID_Paragraph() const;
  // Loads the paragraph, its instance model and its stored values.
  void SetID_TemplParagraph(const QString& id);
  void UpdatePopupItems();

  // The popup menu's commands.
  void SelectEntityValue();
  void SelectPropValue();
  void ChangePropValEnd();
  void AddTable();
  // A double click at the point of the text: chooses the keyword item there (false when there
  // is none) and its value: the attribute's own (a dictionary, a date, a text) or, for an
  // attribute of a pupil, an employee, a class or the school, that one's.
  bool ChooseKeywordAt(const QPoint& at);

  // The attribute node of the tag (null when none).
  QTreeWidgetItem* AttributeNode(const QString& tag) const;
  // Runs the visitor on the instance node (with it or only its children) until it stops; the
  // last Stopped (false when nothing was visited).
  bool DeleteNodeInstance(QTreeWidgetItem* node, ITreeExecute* visitor, bool withNode);
  // The value query of the attribute's entity, from the server, as the reader's SQL.
  void GetSQLFromBase(ora::TOracleDataSet* reader, int parameterId);

  // ---- interfaces -----------------------------------------------------------------------------
  QString GetTextAtCursor() override;
  int GetEditCharCount() override { return editChars_; }
  bool SelectValue(TSelectValuePropData& data) override;

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void SetViewOnly(bool value) override;
  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CTreeNodesStructCreator;
  void buildControls();
  bool unsaved() const;
  // The pickers: at most one entry added (the staff and class pickers one per row chosen).
  bool PickValue(int mode, const QString& editorName, int entityKind);
  bool askDateOrText();
  bool pickFromDictionary(const QString& editorName);
  bool pickEntity(int entityKind);
  // Reads every attribute value of the chosen entity and writes those that occur into the text.
  void ReadInstanceAttributeValue(const TSelectValuePropData& data, int parameterId,
                                  QTreeWidgetItem* instance);

  QString orderId_;
  QString paragraphId_;
  QString templateId_;
  bool loaded_ = false;
  // 0 one attribute's value, 1 an entity, 2 the text of a value.
  int selectMode_ = 1;
  int editChars_ = 0;
  QList<TPickEntry> pickList_;
  QLineEdit* edTemplParagraphNm_;
  QComboBox* cbTypeParagraph_;
  TDBRichViewEditLayout* dbTemplParText_;
  TRVStyle* rvsKeyword_;
  QTreeWidget* tvExistEntity_;
  QWidget* pnlInstances_;
  QMenu* ppEditMenu_;
  forms::TTBItemContainer* bicView_;
  forms::TTBToolbar* tbtView_ = nullptr;
  forms::TTBItem* biSaveData_ = nullptr;
  forms::TTBItem* biSetCenter_;
  forms::TTBItem* biSetLeft_;
  forms::TTBItem* biSetRight_;
  forms::TTBItem* biJustify_;
  forms::TTBItem* biFont_;
  forms::TTBItem* biDeleteEntityInstance_;
  QActionGroup* alignment_;
  QAction* ppiDelete_;
  QAction* ppiAddInstanceAttr_;
  QAction* ppiDelInstance_;
  QAction* ppiAddTable_;
  QAction* ppiSelectEntityValue_;
  QAction* ppiSelectPropValue_;
  QAction* ppiChangePropValEnd_;
  QAction* ppiSeparator_;
  QAction* ppiText2Left_;
  QAction* ppiText2Center_;
  QAction* ppiText2Right_;
  QAction* ppiText2Just_;
  QAction* ppiTextFont_;
  std::unique_ptr<ora::TOracleDataSetEx> odsParagraph_;
  std::unique_ptr<ora::TOracleDataSet> odsEntityInstance_;
  std::unique_ptr<ora::TOracleDataSet> odsEntityInstParamData_;
  std::unique_ptr<ora::TOracleDataSet> odsReaderParamValue_;
  std::unique_ptr<ora::TOracleQuery> oqryInsert_;
  std::unique_ptr<ora::TOracleQuery> oqryDelete_;
  std::unique_ptr<TParagraphEditorCore> core_;
};

// Saves the values of a paragraph: every attribute of every instance, one row each.
class CSaveParameterParagraph : public ITreeExecute {
 public:
  CSaveParameterParagraph(ora::TOracleQuery* insert, ora::TOracleQuery* deleteAll,
                          const QString& paragraphId);
  void DeleteAll();
  void Execute(QTreeWidgetItem* node) override;
  void SaveAttrInstance(CDataNodeWithChild* attribute);

 private:
  ora::TOracleQuery* insert_;
  ora::TOracleQuery* deleteAll_;
  QString paragraphId_;
};

// Walks an instance's attributes: mode 0 reads each one's value from the value reader, mode 1
// writes the value texts into the keyword items.
class CTreeNodesStructCreator : public ITreeExecute {
 public:
  CTreeNodesStructCreator(QTreeWidgetItem* instance, TfrmParagraphOrderEditor* form);
  int Mode = 0;
  void Execute(QTreeWidgetItem* node) override;
  // The reader's value of the field (the first row): "[нема даних]" for null; a field the
  // reader lacks is a programming error of the query.
  QString ReaderValue(const QString& field) const;

 private:
  void ReadParameterValueFromBase(CDataNodeWithChild* attribute);
  void WriteParameterValueToDoc(CDataNodeWithChild* attribute);
  QTreeWidgetItem* instance_;
  TfrmParagraphOrderEditor* form_;
};

// Opens the filling of the paragraph modally; the caller reloads the paragraph afterwards.
void ParagraphOrderEditorExecute(const QString& orderId, const QString& paragraphId,
                                 const QString& templateId, const QIcon& icon, bool viewOnly);

} // namespace orders
