// TfrmSzTempl: the window every section of a statistical return derives from (ЗНЗ-1 and
// 83-РВК). It shows the section's books for one report item, loads the values stored for the
// item or computes them from the school's data, checks what the user types, marks the cells
// that differ from the school's data, saves the cells, exports the books and opens the cell
// help and the drill-down of a cell.
//
// A section adds its books (children of the window, named as its template items name them,
// placed in BookArea()), its template items (in slcParams, slcCommand and, with queries,
// slcSQL and slcPlace, all children of the window) and lists its books in FillBookList. It is
// opened for an item by SzTemplExecute<TSection>(menuItem, itemId).
//
// Two workstations on one item: the window keeps the item's version as it read the stored
// values; a save passes it, and the server refuses it when another user changed the item
// meanwhile (the typed values stay in the books, the version read stays as it was).
#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "cDataOutputOrganizer.h"
#include "fTempl.h"
#include "uSzHelp.h"
#include "uSzSection.h"

class QAction;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace forms {
class TSLContainer;
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace ora {
class TOracleQuery;
} // namespace ora

namespace reports {

class TF1Book;
class TItem;

class TfrmSzTempl : public forms::TfrmAnyForm,
                    public IReportDataInfo,
                    public IHelpMessagePipe {
  Q_OBJECT

 public:
  // The bits of SetActionsEnabled.
  enum ActionBit {
    abSave = 1,
    abDetalize = 2,
    abInfillFromSchool = 4,
    abLoadStored = 8,
    abHelp = 16,
  };

  explicit TfrmSzTempl(QWidget* parent = nullptr);
  ~TfrmSzTempl() override;

  // Opens the window on an item: item, engine, books, help, caption; then the stored values
  // are loaded. Called once by SzTemplExecute.
  void Open(QAction* menuItem, const QString& itemId);

  // ---- what the section and the tests see ---------------------------------------------------
  QVBoxLayout* BookArea() const { return bookArea_; }
  forms::TSLContainer* slcParams() const { return slcParams_; }
  forms::TSLContainer* slcCommand() const { return slcCommand_; }
  ora::TOracleQuery* oqSaver() const { return oqSaver_; }
  QWidget* pnlSchool() const { return pnlSchool_; }
  QLineEdit* eSchool() const { return eSchool_; }
  QWidget* pnlHints() const { return pnlHints_; }
  forms::TTBItem* biInfillFromSchool() const { return biInfillFromSchool_; }
  forms::TTBItem* biDetalize() const { return biDetalize_; }
  forms::TTBItem* biLoadDataFromStatist() const { return biLoadDataFromStatist_; }
  forms::TTBItem* biDiffCellMarking() const { return biDiffCellMarking_; }
  forms::TTBItem* biDataSave() const { return biDataSave_; }
  forms::TTBItem* biSchoolPassport() const { return biSchoolPassport_; }
  forms::TTBItem* biExportInExcel() const { return biExportInExcel_; }
  forms::TTBItem* biHelp() const { return biHelp_; }
  TcDataOutputOrganizer* Engine() const { return engine_.get(); }
  IDataOutInput* Device() const { return device_.get(); }
  TItem* Item() const { return item_.get(); }
  THelp* Help() const { return help_.get(); }
  bool Editable() const { return editable_; }
  const QList<TF1Book*>& Books() const { return books_; }
  // The item's version as the window read it (what the next save passes).
  QString ItemVersion() const { return itemVersion_; }
  // A section's book by name, and its pages (a section read by LoadSection).
  TF1Book* Book(const QString& name) const { return pages_.book(name); }
  const TSzSectionPages& Pages() const { return pages_; }

  // ---- IReportDataInfo ----------------------------------------------------------------------
  int StudyYearId() override;
  QString SaverQueryName() override { return QStringLiteral("oqSaver"); }
  QString ItemId() override { return itemId_; }

  // ---- IHelpMessagePipe ---------------------------------------------------------------------
  void HelpWindowClosed() override;
  QString CurrentHelpKey() override { return GetActiveCellParameter(); }

  // ---- operations a section may override ----------------------------------------------------
  // The parameter of the active cell of the active book; empty when the focus is not in a book
  // or the cell belongs to no parameter.
  virtual QString GetActiveCellParameter();
  // Enables the actions by ActionBit; -2 every one but save, 31 all, 30 all but save, 0 none.
  virtual void SetActionsEnabled(int bits);
  // True: a typed text is taken as it is (a section of texts); false: only numbers >= 0.
  virtual bool IsEditCheckSkipped() { return false; }
  virtual std::unique_ptr<TcDataOutputOrganizer> CreateEngine();
  // After a load: 0 from the school's data, 1 the stored values.
  virtual void AfterDataLoaded(int source) { (void)source; }
  // The section's books in the order the engine walks them (clear the list first).
  virtual void FillBookList(QList<TF1Book*>& list) = 0;
  virtual void InitializeForm();
  virtual void ApplyCommands();
  // A section with lock commands registers its engine under "LockCellsCommand".
  virtual void RegisterCommandReceivers() {}
  virtual void UnregisterCommandReceivers() {}

  // ---- the actions (the toolbar's items call them) ------------------------------------------
  void InfillFromSchool();
  void LoadDataFromStatist();
  void DataSave();
  void DiffCellMarking();
  void Detalize();
  void ExportInExcel();
  // The file a book is exported to: the return, the section (the page of a window of several),
  // the school and the study year ("ЗНЗ-1 Розділ 1 ЗОШ № 150 2025-2026.xlsx").
  QString ExportFileName(TF1Book* book);
  void SchoolPassport();
  void ShowHelp();
  // The drill-down of a cell of a book (the book's double click).
  void DrillDown(QObject* component, int row, int col);
  // The check of a typed text before it is stored (see the window's description above).
  virtual void CheckInput(TF1Book* book, int row, int col, QString& text, bool& cancel);
  // After an edit or a key that changes a book: save becomes possible.
  void BookModified(QObject* component);

  bool CloseQueryYes() override;
  void FormCreate() override;
  void FormActivate() override;
  void FormDeactivate() override;
  // F1: the cell help while it is offered.
  bool FormKeyDown(QKeyEvent* event) override;

 protected:
  // Reads the section's books and template items kept under its class name (uSzSection).
  void LoadSection(const QString& className, const QList<TSzPage>& pages) {
    pages_ = LoadSzSection(this, className, pages);
  }
  // The command generator of slcCommand (made on first use).
  TCommandGenerator* CommandGenerator();
  // Makes the engine a receiver of "LockCellsCommand" (or no longer one), when the window has
  // that command.
  void ReceiveLockCommands(bool receive);
  // Runs an action; a failure is shown in the server's words, nothing typed is lost.
  void run(const std::function<void()>& action);

 private:
  void buildToolbar();
  void buildHints();
  void prepareBook(TF1Book* book);
  // Asks to save unsaved changes before a reload; false never (No reloads and drops them).
  void beforeReload();
  void showError(const std::exception& e);
  TF1Book* activeBook() const;
  QString readItemVersion();

  QString itemId_;
  QString itemVersion_;
  bool editable_ = false;
  std::unique_ptr<TItem> item_;
  std::unique_ptr<IDataOutInput> device_;
  std::unique_ptr<TcDataOutputOrganizer> engine_;
  std::unique_ptr<TCommandGenerator> commands_;
  std::unique_ptr<THelp> help_;
  QList<TF1Book*> books_;
  TSzSectionPages pages_;

  QVBoxLayout* bookArea_;
  forms::TSLContainer* slcParams_;
  forms::TSLContainer* slcCommand_;
  ora::TOracleQuery* oqSaver_;
  QWidget* pnlSchool_;
  QLineEdit* eSchool_;
  QWidget* pnlHints_;
  forms::TTBItemContainer* bicContainer_ = nullptr;
  forms::TTBToolbar* tbtContainer_ = nullptr;
  forms::TTBItem* biInfillFromSchool_ = nullptr;
  forms::TTBItem* biDetalize_ = nullptr;
  forms::TTBItem* biLoadDataFromStatist_ = nullptr;
  forms::TTBItem* biDiffCellMarking_ = nullptr;
  forms::TTBItem* biDataSave_ = nullptr;
  forms::TTBItem* biSchoolPassport_ = nullptr;
  forms::TTBItem* biExportInExcel_ = nullptr;
  forms::TTBItem* biHelp_ = nullptr;
};

// Opens a section window of the class for a report item ("Сесія не активна" without a session);
// the menu item gives it its icon.
template <class TSection>
TSection* SzTemplExecute(QAction* menuItem, const QString& itemId);

// The part shared by every SzTemplExecute: no session → the message and false.
bool SzTemplSessionActive();

template <class TSection>
TSection* SzTemplExecute(QAction* menuItem, const QString& itemId) {
  if (!SzTemplSessionActive()) return nullptr;
  auto* form = forms::CreateForm<TSection>();
  try {
    form->Open(menuItem, itemId);
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

} // namespace reports
