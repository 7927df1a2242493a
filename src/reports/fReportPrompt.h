// TfrmReportPrompt: the window in which a report asks its query variables before it runs.
// Built at run time by the reporter (libReportBase): one row per variable, a label and a
// control chosen by the variable's kind, laid out by ArrangePrompt; "Переглянути" runs the
// report, "Повернутися" closes the window.
//
// Every row's label and control carry the row number ("rowTag"); a control also carries what
// the reporter needs to find its variable again: "varType" (the rm_variables kind), "typeDigit"
// (0 text, 1 integer), "variableId" and "variableName" (its name in the variable list, also
// its tool tip).
#pragma once

#include <QList>
#include <QPointer>

#include "fTempl.h"

class QLabel;
class QPushButton;

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace reports {

// The kinds of controls of the prompt.
enum TPromptControl { pcCombo, pcLookup, pcDate, pcEdit, pcCheckBox, pcCheckList };

class TfrmReportPrompt : public forms::TfrmAnyForm {
  Q_OBJECT

 public:
  explicit TfrmReportPrompt(QWidget* parent = nullptr);

  QPushButton* btnRun() const { return btnRun_; }
  QPushButton* btnBack() const { return btnBack_; }

  QLabel* AddLabel(int row, const QString& caption);
  // Adds a control of a row; it becomes the prompt's child.
  void AddControl(QWidget* control, TPromptControl kind, int row, int varType, int typeDigit,
                  const QString& variableId, const QString& variableName);
  // Labels and controls in the order they were added.
  const QList<QPointer<QWidget>>& Rows() const { return rows_; }
  static TPromptControl ControlKind(const QWidget* control);
  static int RowOf(const QWidget* control);
  // The list query of a lookup, combo or check list.
  void SetListDataSet(QWidget* control, ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* ListDataSet(const QWidget* control) const;
  // The control's items again from its list query (a lookup keeps its key when the list still
  // has it).
  void FillFromList(QWidget* control);
  // The key of a lookup's chosen entry (null without one), and choosing one by key.
  static QVariant LookupKey(const QWidget* control);
  void SetLookupKey(QWidget* control, const QVariant& key);
  // The keys of a check list's ticked items.
  static QStringList CheckedKeys(const QWidget* control);
  // While the window is shown modally, or as a child of the main window.
  bool IsAsking() const;
  // Where the fields begin: they reach to 20 pixels from the right edge, and the buttons stand
  // at the right edge, whatever the window's width.
  void SetFieldsLeft(int left) { fieldsLeft_ = left; }

  void FormCreate() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int fieldsLeft_ = 0;
  QPushButton* btnRun_;
  QPushButton* btnBack_;
  QList<QPointer<QWidget>> rows_;
};

} // namespace reports
