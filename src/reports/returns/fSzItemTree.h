// TfrmSzItemTree: the catalogue of report items of one statistical return (ЗНЗ-1 or 83-РВК),
// one row per school and study year, under the tree of study years (in a department: of
// districts, schools and years). From it items are made and deleted, the server's correctness
// rules run over the selected items and their protocol opened, the school's passport opened,
// and, in an education department, an item accepted, refused or set back to "Неопрацьовано".
// TfrmSzItemTreeZnz1 and TfrmSzItemTreeRVK add the buttons of their sections; a section shows
// once its window is registered (RegisterSzSection). The commands follow the user's rights, as
// the server answers them when the list opens: making and deleting items needs "Заповнення
// статистичних звітів", the state commands "Прийняття статистичних звітів"; without either the
// list shows no item (the server shows none).
#pragma once

#include <functional>

#include "cExportToXLS.h"
#include "fTemplateTreeGridDatasetTavn.h"
#include "uForms.h"

class QAction;

namespace forms {
class TTBItem;
class TTBSubmenuItem;
} // namespace forms

namespace reports {

// Opens a section form of a return for an item; the action gives the window its icon.
using TSzSectionOpener = std::function<void(const QString& itemId, QAction* item)>;
// The section forms register here under their names ("Загальні параметри", "Розділ 1", ...,
// "№83-РВК").
void RegisterSzSection(const QString& caption, TSzSectionOpener opener);
bool SzSectionRegistered(const QString& caption);

class TfrmSzItemTree : public shell::TfrmTemplateTreeGridDatasetTavn {
  Q_OBJECT

 public:
  explicit TfrmSzItemTree(QWidget* parent = nullptr);

  // Opens a new list of the return's items (report type 1: ЗНЗ-1, 3: 83-РВК) as an MDI
  // child; a failure frees the window and passes on.
  template <class Form>
  static Form* Execute(QAction* item, int reportTypeId) {
    auto* form = forms::CreateForm<Form>();
    try {
      form->open(item, reportTypeId);
    } catch (...) {
      delete form;
      throw;
    }
    return form;
  }

  int ReportTypeId() const { return reportTypeId_; }
  // The user's rights on the returns, read when the list opened.
  bool CanFill() const { return canFill_; }
  bool CanAccept() const { return canAccept_; }

  forms::TTBItem* biAdd() const { return biAdd_; }
  forms::TTBItem* biDelete() const { return biDelete_; }
  forms::TTBItem* biCheck() const { return biCheck_; }
  forms::TTBItem* biProtocol() const { return biProtocol_; }
  forms::TTBItem* biPassport() const { return biPassport_; }
  forms::TTBItem* biRajvo() const { return biRajvo_; }
  ora::TOracleDataSet* odsRajvo() const { return odsRajvo_; }
  forms::TTBSubmenuItem* biState() const { return biState_; }
  forms::TTBItem* biStateAccepted() const { return biStateAccepted_; }
  forms::TTBItem* biStateRejected() const { return biStateRejected_; }
  forms::TTBItem* biStateNew() const { return biStateNew_; }

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void FormCreate() override;
  bool isSaveChanges() override;

  void biAddClick();
  void biDeleteClick();
  void biProtocolClick();
  void biPassportClick();
  // Writes the list of what the department changed in the current item to an Excel file.
  void biRajvoClick();
  void ChangeState(int stateId);
  // Runs the server's correctness rules over the selected items (the current one when none is
  // selected), asking first when ask is set; true when every item was checked.
  bool RunCorrectnessCheck(bool ask);

 protected:
  void open(QAction* item, int reportTypeId);
  virtual void dblClick();
  bool listEmpty() const;
  QString currentValue(const QString& field) const;
  // A button of a section: shown when its form is registered, opening it for the current item.
  forms::TTBItem* sectionItem(const QString& name, const QString& caption, QObject* parent);
  void showEvent(QShowEvent* event) override;

 private:
  bool checkOneItem(const QString& itemId);
  void reloadKeepingItem(const QString& itemId);

  int reportTypeId_ = 0;
  bool canFill_ = false;
  bool canAccept_ = false;
  forms::TTBItem* biAdd_ = nullptr;
  forms::TTBItem* biDelete_ = nullptr;
  forms::TTBItem* biCheck_ = nullptr;
  forms::TTBItem* biProtocol_ = nullptr;
  forms::TTBItem* biPassport_ = nullptr;
  forms::TTBItem* biRajvo_ = nullptr;
  ora::TOracleDataSet* odsRajvo_ = nullptr;
  grids::TDBGridComboEh* dbgRajvo_ = nullptr;
  grids::TExportToXLSOptions rajvoXls_;
  forms::TTBSubmenuItem* biState_ = nullptr;
  forms::TTBItem* biStateAccepted_ = nullptr;
  forms::TTBItem* biStateRejected_ = nullptr;
  forms::TTBItem* biStateNew_ = nullptr;
};

class TfrmSzItemTreeZnz1 : public TfrmSzItemTree {
  Q_OBJECT

 public:
  explicit TfrmSzItemTreeZnz1(QWidget* parent = nullptr);
  forms::TTBSubmenuItem* biSections() const { return biSections_; }
  void RefreshItemsState() override;

 private:
  forms::TTBSubmenuItem* biSections_ = nullptr;
};

class TfrmSzItemTreeRVK : public TfrmSzItemTree {
  Q_OBJECT

 public:
  explicit TfrmSzItemTreeRVK(QWidget* parent = nullptr);
  forms::TTBItem* biRvk() const { return biRvk_; }
  void RefreshItemsState() override;

 protected:
  void dblClick() override;

 private:
  forms::TTBItem* biRvk_ = nullptr;
};

// The main menu's "ЗНЗ-1" and "83-РВК" ("Сессія не відкрита!" without a session).
TfrmSzItemTreeZnz1* SzItemTreeZnz1Execute(QAction* item, int reportTypeId = 1);
TfrmSzItemTreeRVK* SzItemTreeRVKExecute(QAction* item, int reportTypeId = 3);

} // namespace reports
