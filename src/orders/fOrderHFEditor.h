// TfrmOrderHFEditor: "Заголовок/підвал наказу", the editor of one prepared header or footer
// text: its name, kind, date of creation and the rich text with alignment and font items.
// Saved through pck_order.Upsert_Header_Footer_Orders, which inserts a new text (IS_INSERT 1)
// and updates it afterwards. One editor per text; several texts may be open at once.
#pragma once

#include <memory>

#include <QActionGroup>
#include <QDateEdit>
#include <QString>

#include "fTemplateEditor.h"

class QAction;
class QActionGroup;
class QComboBox;
class QDateEdit;
class QIcon;
class QLineEdit;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace orders {

class TDBRichViewEditLayout;

class TfrmOrderHFEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderHFEditor(QWidget* parent = nullptr);
  ~TfrmOrderHFEditor() override;

  QLineEdit* edHeaderFooterNm() const { return edHeaderFooterNm_; }
  QComboBox* cbTypeDocument() const { return cbTypeDocument_; }
  QDateEdit* dbteDate() const { return dbteDate_; }
  TDBRichViewEditLayout* dbrelText() const { return dbrelText_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  forms::TTBItem* biSetLeft() const { return biSetLeft_; }
  forms::TTBItem* biSetCenter() const { return biSetCenter_; }
  forms::TTBItem* biSetRight() const { return biSetRight_; }
  forms::TTBItem* biJustify() const { return biJustify_; }
  forms::TTBItem* biFont() const { return biFont_; }
  ora::TOracleDataSetEx* odsList() const { return odsList_.get(); }
  QString ID_Header_Footer() const { return id_; }

  // Reads the text of the id; a new text not yet stored is inserted in the client as a header.
  void SetID_Header_Footer(const QString& id, bool isNew);

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;

 private:
  void buildControls();
  void showDate();
  bool unsaved() const;

  QString id_;
  QLineEdit* edHeaderFooterNm_;
  QComboBox* cbTypeDocument_;
  QDateEdit* dbteDate_;
  TDBRichViewEditLayout* dbrelText_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biSaveData_ = nullptr;
  forms::TTBItem* biSetLeft_;
  forms::TTBItem* biSetCenter_;
  forms::TTBItem* biSetRight_;
  forms::TTBItem* biJustify_;
  forms::TTBItem* biFont_;
  QActionGroup* alignment_;
  std::unique_ptr<ora::TOracleDataSetEx> odsList_;
};

// Opens the editor of the text (brings forward the one open for it instead).
TfrmOrderHFEditor* OrderHFEditorExecute(const QString& id, bool isNew, const QIcon& icon);

} // namespace orders
