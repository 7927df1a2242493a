// TMassToolCommon: one action over every selected row of a grid, in the order of the records:
// a question first ("… %d …"), a progress window for more than nine rows (stop with
// "Зупинити"), a message when done; the routine returning false stops the run, and a stop or a
// row gone from the server is reported with the row's name.
//
//   TMassToolCommon tool(dbgMain(), "SURNAME", "Перевести %d учнів?",
//                        [](TMassToolCommon& run) { return movePupil(run); });
//   tool.SetFinishMessage("Учнів переведено");
//   if (tool.Execute()) RefreshData();
#pragma once

#include <exception>
#include <functional>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "OraErrors.h"

namespace grids {

class TDBGridComboEh;
class TfrmProgressManaged;

// Raised to stop a run ("Масові дії припинено").
class TeMassChangeAbort : public ora::EAbort {
 public:
  TeMassChangeAbort() : ora::EAbort(QStringLiteral("Масові дії припинено")) {}
};

class TMassToolCommon {
 public:
  using RowRoutine = std::function<bool(TMassToolCommon& tool)>;

  // The routine is set later (Routine); no stop message.
  TMassToolCommon(TDBGridComboEh* grid, const QString& nameField, const QString& confirmation);
  // With its routine; a stop says "Масові дії припинено".
  TMassToolCommon(TDBGridComboEh* grid, const QString& nameField, const QString& confirmation,
                  RowRoutine routine);
  virtual ~TMassToolCommon();

  void SetFinishMessage(const QString& text) { finishMessage_ = text; }
  void SetAskConfirmation(bool ask) { askConfirmation_ = ask; }
  // A progress window (or the wait window) even for fewer than ten rows.
  void SetShowProgress(bool force) { forceProgress_ = force; }

  RowRoutine Routine;
  // Asked, with the row's name, when only one row is selected; empty: the count question.
  QString SingleRowConfirmation;
  QString StopMessage;
  QString ProgressCaption = QStringLiteral("Виконуються вибрані дії");
  // False: the wait window instead of the progress window.
  bool ShowProgressWindow = true;
  // When set, its text of every processed row is collected in Processed.
  QString ExtraField;
  QStringList Processed;
  bool SilentStop = false;
  std::function<void()> BeforeRun;
  std::function<void()> AfterRunEvent;

  // The name of the row being processed.
  QString CurrentName() const { return currentName_; }
  int SelectedCount() const { return selectedCount_; }
  TfrmProgressManaged* ProgressWindow() const { return window_; }
  TDBGridComboEh* Grid() const { return grid_; }

  // True when the routine ran on every selected row.
  bool Execute();

 protected:
  virtual bool AskConfirmation();
  virtual bool Prepare();
  virtual void AfterRun();
  // True when the error was dealt with (shown); false lets it go on.
  virtual bool HandleError(const std::exception& e);
  virtual QString GetFinishMessage() const { return finishMessage_; }
  virtual bool CheckSingleRow();

 private:
  bool progressDue() const;
  void closeProgress();

  TDBGridComboEh* grid_;
  QString nameField_;
  QString confirmation_;
  QString finishMessage_;
  bool askConfirmation_ = true;
  bool forceProgress_ = false;
  QString currentName_;
  int selectedCount_ = 0;
  QPointer<TfrmProgressManaged> window_;
  bool waitShown_ = false;
};

} // namespace grids
