// TfrmNodeEditor: "Вузол", the editor of one exchange node of the installation's own school:
// its name beside the school's register data (full name, address, telephone, kind, region,
// district), which it shows read-only. A new node is tied to the installation's school when it
// is made. Saved through pck_crypto with the row version read. One editor per node.
#pragma once

#include <memory>

#include <QString>

#include "fTemplateEditor.h"

class QAction;
class QIcon;
class QLineEdit;
class QPlainTextEdit;

namespace ora {
class TOracleDataSetEx;
} // namespace ora

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace exchange {

class TfrmNodeEditor : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmNodeEditor(QWidget* parent = nullptr);
  ~TfrmNodeEditor() override;

  QLineEdit* edNodeName() const { return edNodeName_; }
  QPlainTextEdit* mmSchoolName() const { return mmSchoolName_; }
  QLineEdit* edAddress() const { return edAddress_; }
  QLineEdit* edTelephone() const { return edTelephone_; }
  QLineEdit* edSchoolKind() const { return edSchoolKind_; }
  QLineEdit* edRegion() const { return edRegion_; }
  QLineEdit* edDistrict() const { return edDistrict_; }
  forms::TTBItem* biSaveData() const { return biSaveData_; }
  ora::TOracleDataSetEx* odsNode() const { return odsNode_.get(); }
  QString NodeID() const { return nodeId_; }

  // Reads the node of the id (the window's key).
  void OpenNode(const QString& nodeId);
  // A new node of the installation's school with a new key; false (told to the user) when
  // the installation's school is not in the register.
  bool NewNode();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  void FormCreate() override;
  void FormClose() override;

 private:
  void buildControls();
  void showRow();
  bool unsaved() const;

  QString nodeId_;
  QLineEdit* edNodeName_;
  QPlainTextEdit* mmSchoolName_;
  QLineEdit* edAddress_;
  QLineEdit* edTelephone_;
  QLineEdit* edSchoolKind_;
  QLineEdit* edRegion_;
  QLineEdit* edDistrict_;
  forms::TTBItemContainer* bicContainer_ = nullptr;
  forms::TTBItem* biSaveData_ = nullptr;
  std::unique_ptr<ora::TOracleDataSetEx> odsNode_;
};

// "Додати" of the list: the editor of a new node of the installation's school.
TfrmNodeEditor* NodeEditorAddExecute(QAction* item);
// The editor of the node (brings forward the one open for it instead).
TfrmNodeEditor* NodeEditorExecute(const QString& nodeId, QAction* item);
// The same with the icon of the window that asks.
TfrmNodeEditor* NodeEditorExecute(const QString& nodeId, const QIcon& icon);

} // namespace exchange
