// TfrmTemplatePBOk: the template of every dialog, card, grid window and wizard. A footer with
// up to three buttons whose captions and results one number chooses (the button kind); a
// view-only mode that turns every component read-only and puts "Перегляд." in front of the
// caption; a caption built from mode text, base caption and sub-caption; the marking of
// required grid columns; the merging of the window's toolbars into the main window while it
// is active; the closing of open editors before a record is deleted.
//
// Derived windows put their controls into ClientArea() (which has no layout of its own) and
// may insert further rows (a toolbar) into FormLayout() above it.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include "fTempl.h"
#include "uFormComponents.h"

class QVBoxLayout;

namespace dict {
class TDictVarCollection;
} // namespace dict

namespace forms {

// What the template needs to know of a grid column to mark it required.
struct TColumnInfo {
  bool hasField = false;       // the column is bound to a field
  bool fieldRequired = false;  // the field is required
  QString fieldName;
  bool readOnly = false;       // the column is read-only
  // The column has a pick button: an ellipsis, up-down or drop-down button, or a visible
  // extra edit button.
  bool hasPickButton = false;
};

// A grid whose column titles the template can mark (implemented by the program's grid).
class IMarkableGrid {
 public:
  virtual ~IMarkableGrid() = default;
  virtual int MarkableColumnCount() const = 0;
  virtual TColumnInfo MarkableColumn(int index) const = 0;
  virtual QString ColumnTitle(int index) const = 0;
  virtual void SetColumnTitle(int index, const QString& title) = 0;
};

class TfrmTemplatePBOk : public TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmTemplatePBOk(QWidget* parent = nullptr);

  QWidget* ClientArea() const { return clientArea_; }
  QVBoxLayout* FormLayout() const { return formLayout_; }
  QWidget* pnlFooter() const { return pnlFooter_; }
  TBitBtn* bbtnSelectZero() const { return bbtnSelectZero_; }
  TBitBtn* bbtnSave() const { return bbtnSave_; }
  TBitBtn* bbtnCancel() const { return bbtnCancel_; }

  int ButtonsKind() const { return buttonsKind_; }
  bool ViewOnly() const { return viewOnly_; }
  QString GetBaseCaption() const { return baseCaption_; }
  QString GetSubCaption() const { return subCaption_; }
  // The base caption: the caption of the window's toolbar submenu in the main window.
  QString GetTitle() const { return baseCaption_; }

  // Chooses the footer buttons (table in TPOK.cpp); the footer shows for every kind but 11.
  // In view-only mode the buttons that save by the kind that set them (kinds 0 and 2 their
  // "Так"/"Зберегти", 12 its "Застосувати" and "Зберегти") stay hidden, also through kinds
  // that change nothing (6, 7, 11); leaving the mode gives them back the state they had.
  void SetButtonsKind(int kind);
  void SetSubCaption(const QString& value);
  // The name of the kind of object the window edits ("Анкета учня"), for its messages.
  void SetObjectName(const QString& value) { editedObjectName_ = value; }
  QString GetObjectName() const { return editedObjectName_; }

  virtual void SetViewOnly(bool value);
  virtual void MarkRequiredColumns();
  virtual QString BuildCaption();
  virtual QString GetModeText();
  virtual void SetBaseCaption(const QString& value);
  // Called by the grid template after its main dataset was opened again.
  virtual void AfterRefresh() {}
  // Asks "<name> відкрито у редакторі. Видалити?"; Yes closes the window without the save
  // question and gives true.
  virtual bool AskCloseEditor(const QString& name);

  dict::TDictVarCollection* GetDictVarCollection() const;
  prefs::TPreference* GetPreference() const;
  void MergeWithMainForm(bool value);

  static bool IsRequiredColumn(const TColumnInfo& column);
  // Closes the open editors of class `className` whose instance key begins with `keyPrefix`,
  // asking each (from the last child to the first); false at the first one kept open.
  static bool CloseOpenedEditors(const QString& className, const QString& keyPrefix,
                                 const QString& name);

  void FormCreate() override;
  void FormActivate() override;
  void FormDeactivate() override;
  void FormClose() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeFooterButtons();
  void hideSavingButtons();
  void showSavingButtons();

  QVBoxLayout* formLayout_;
  QWidget* clientArea_;
  QWidget* pnlFooter_;
  TBitBtn* bbtnSelectZero_;
  TBitBtn* bbtnSave_;
  TBitBtn* bbtnCancel_;
  int buttonsKind_ = 0;
  bool viewOnly_ = false;
  // The buttons that save, as the last kind that set the buttons made them.
  QList<TBitBtn*> savingButtons_;
  // What view-only mode hid, with the state each button had before.
  struct HiddenButton {
    QPointer<TBitBtn> button;
    bool visible;
    bool enabled;
  };
  QList<HiddenButton> hiddenByViewOnly_;
  QString baseCaption_;
  QString subCaption_;
  QString editedObjectName_;
};

} // namespace forms
