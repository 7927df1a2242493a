// The report manager: one report run is one TReporterBase (TReporterDOA over the database,
// libReportDOA). Everything of a report lies in the database: its printed layout (our engine's
// XML, or a grid, or an Excel template), its data queries (pipelines), the questions put to
// the user before the run (query variables, asked in a prompt built at run time), scripts run
// before and after, and whether the run is logged. The reporter reads them, asks, binds the
// answers into the queries, and shows the result in the preview, a grid window or an Excel
// book; then it is freed (after every kind of run, and when the prompt is cancelled).
//
// Answers reach the queries and scripts only as bound values: a reference "&NAME" in a
// pipeline's or a script's text is a bind variable of that name (the whole name: "&DATE10" is
// not "&DATE1" and a "0"), and a check list's answer is bound as an array ("= any(&USERS)").
#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>

#include "Variables.h"
#include "cReportLayout.h"
#include "fReportPreview.h"
#include "fReportPrompt.h"
#include "libReportGrid.h"

class QComboBox;
class QDateEdit;
class QObject;

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
} // namespace ora

namespace reports {

// What a run shows: 0 a printed layout (preview), 1 a grid window, 2 an Excel book.
enum TReportKind { rkLayout = 0, rkGrid = 1, rkExcel = 2 };

// A text as a file name: tabs, line breaks, blanks, double quotes, "*", "/", ":", "?", "\" and
// "|" are separators, every run of them one blank, the result trimmed. An empty result raises
// "Resulting FileName was empty Input string was: <text>".
QString MakeFileNameFromText(const QString& text);

class TReporterBase : public QObject {
  Q_OBJECT

 public:
  TReporterBase();
  ~TReporterBase() override;

  // Reporters alive (each run frees its own): the tests count them back to zero.
  static int InstanceCount();

  // ---- the run ----------------------------------------------------------------------------
  // Builds everything up to the prompt: the data module and its pipelines, the layout row,
  // the prompt's rows (and, when there are some, the layout, the prompt's lists and its
  // arrangement).
  void LoadReport(QObject* owner, const QString& reportId);
  // Shows the prompt modally (its "Переглянути" runs the report), or runs at once when it
  // has nothing to ask.
  void Start();
  // The run: the answers checked and collected, the pre-script, the layout, the data sets
  // opened again, the output of the report's kind, the log, the post-script.
  void RunReport();
  // (name, value) pairs; True when the name held an equal value already.
  bool SetVariable(const QString& name, const QVariant& value);
  const QList<QPair<QString, QVariant>>& Variables() const { return variables_; }
  QVariant Variable(const QString& name) const;

  // ---- the prompt (query variables) --------------------------------------------------------
  virtual void LoadReportQueryVariables();
  void ArrangePrompt();
  // Binds again and re-opens the open data sets of a container (the prompt or the data module)
  // and puts each lookup on its list's current row.
  void RefreshPromptData(QObject* container);
  bool ValidatePrompt();
  // Writes the answers into the variable list; True when no value changed.
  bool CollectPromptValues();

  TfrmReportPrompt* Prompt() const { return prompt_; }
  int PromptRowCount() const { return promptRowCount_; }
  QString ReportId() const { return reportId_; }
  QString LayoutId() const { return layoutId_; }
  QString ShortTitle() const { return shortTitle_; }
  TReportKind Kind() const { return kind_; }
  QObject* DataModule() const { return dataModule_; }
  TfrmReportGrid* GridWindow() const { return grid_; }
  TfrmReportPreview* Preview() const { return preview_; }
  // The Excel file the last run wrote.
  QString ExcelFile() const { return excelFile_; }
  bool IsFinished() const;

 signals:
  // The run has finished and the reporter is about to be freed.
  void Finished();

 protected:
  // ---- what the database side does (TReporterDOA) ------------------------------------------
  virtual ora::TOracleDataSet* CreateQueryVariablesDataSet() = 0;
  virtual ora::TOracleDataSet* CreatePromptDataSet(const QString& sql, bool active) = 0;
  // Binds every variable of the data set's text: from the variable list, else (useOwner)
  // from the owner's property of that name, else null.
  virtual void BindReportVariables(ora::TOracleDataSet* dataSet, bool useOwner) = 0;
  virtual bool HasNoMaster(ora::TOracleDataSet* dataSet) = 0;
  // 0, or the error code of the script's command that failed (kind 1 pre, 0 post).
  virtual int RunScript(int kind) = 0;
  virtual void LogReportRun(double durationDays) = 0;
  virtual ora::TOracleDataSet* CreateDataSet(const QString& sql, const ora::Pairs& pairs, QObject* owner) = 0;
  virtual QString GetSQLText(ora::TOracleDataSet* dataSet) = 0;
  virtual void SetSQLText(ora::TOracleDataSet* dataSet, const QString& text) = 0;
  virtual void LinkToMaster(ora::TOracleDataSet* dataSet, const QString& masterName) = 0;
  virtual void LoadReportDefinition() = 0;
  // Writes the layout back into rm_dfm (no caller in the program, as designed).
  virtual bool SaveLayout();
  // Whether the server has the table of the rules between date variables.
  virtual bool HasVariablesRelationTable() = 0;
  // The rule between two date variables (pck_report.variables_relation).
  virtual int VariablesRelation(const QString& id1, const QString& id2) = 0;
  // The title of every variable by id (rm_variables).
  virtual QHash<QString, QString> VariableTitles() = 0;
  // Whether the session has a transaction open, and ending it: a run that opens one (its
  // scripts, its log) ends it, kept when the run went through, undone when it stopped.
  virtual bool SessionInTransaction() const { return false; }
  virtual void EndRunTransaction(bool commit) { Q_UNUSED(commit); }

  // ---- shared by both sides ----------------------------------------------------------------
  // The values bound for a text's variables: the list's pairs, a check list's answer as an
  // array ("{A1,B2}").
  ora::Pairs BindPairs() const;
  // "&NAME" of the list's names made ":NAME" (names compared ignoring case, or exactly).
  QString AmpersandsToBinds(const QString& text, bool ignoreCase) const;
  void LoadLayout();
  void SubstituteSQLVariables();
  void SubstituteLayoutTexts();
  void ReopenDataSets();
  void RunGrid();
  void RunExcel();
  void RunLayout();
  // Frees the reporter once the handler that finished the run has returned.
  void Finish();

  QString layoutId_;
  QPointer<QObject> owner_;
  TReportKind kind_ = rkLayout;
  QList<QPair<QString, QVariant>> variables_;
  QSet<QString> checkListNames_;  // upper case: names whose answer is a check list's keys
  QPointer<TfrmReportPrompt> prompt_;
  int promptRowCount_ = 0;
  ora::TOracleDataSetEx* layoutRow_ = nullptr;
  ora::TOracleDataSet* pipelines_ = nullptr;
  QString reportId_;
  QObject* dataModule_ = nullptr;
  QString shortTitle_;
  std::unique_ptr<QTemporaryFile> templateFile_;
  std::unique_ptr<TReportLayout> layout_;
  bool logged_ = false;
  bool runDone_ = false, previewClosed_ = false, finishPosted_ = false;
  QPointer<TfrmReportGrid> grid_;
  QPointer<TfrmReportPreview> preview_;
  QString excelFile_;
};

} // namespace reports
