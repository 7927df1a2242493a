// TfrmReportCardEditor ("Табель успішності учня"): one pupil's marks of the study year of his
// plan, a row per discipline of the plan he studies by (his own plan, else his class's) and a
// column per result type; the user enters, changes and clears them and saves them at once.
// Each changed mark of a row is written by its own call, in the order of the result types, so
// the server judges every mark by itself (a mark it refuses undoes the whole save and the
// window keeps what was entered). Outside a school the report card is only viewed.
#pragma once

#include <QVariant>

#include "TPGN.h"

class QAction;
class QComboBox;
class QLineEdit;
class QObject;

namespace forms {
class TTBItem;
class TTBItemContainer;
class TTBToolbar;
} // namespace forms

namespace ora {
class TOracleDataSet;
class TOracleDataSetEx;
class TOracleQuery;
} // namespace ora

namespace shell {
class TRightsSetComponent;
} // namespace shell

namespace pupils {

class TfrmReportCardEditor : public grids::TfrmTemplGNTavn {
  Q_OBJECT
  // The variables of the window's reports.
  Q_PROPERTY(QVariant Pupil_ID READ Pupil_ID)
  Q_PROPERTY(QVariant Study_Year_ID READ Study_Year_ID)

 public:
  explicit TfrmReportCardEditor(QWidget* parent = nullptr);
  ~TfrmReportCardEditor() override;

  // Reads the pupil's plan and marks; outside a school the window becomes view-only.
  void SetPupil(const QString& pupilId);

  QVariant Pupil_ID() const { return pupilId_; }
  // The study year of the pupil's plan; -1 when the pupil has none.
  QVariant Study_Year_ID() const;

  ora::TOracleDataSet* odsStudyPlan() const { return odsStudyPlan_; }
  ora::TOracleDataSetEx* odsReportCard() const { return odsReportCard_; }
  forms::TTBItem* biRefreshReportCard() const { return biRefreshReportCard_; }
  forms::TTBItem* biSaveReportCard() const { return biSaveReportCard_; }
  QLineEdit* edtStudyPlan() const { return edtStudyPlan_; }
  QLineEdit* edtStudyYear() const { return edtStudyYear_; }
  shell::TRightsSetComponent* rcResultCardEditor() const { return rcResultCardEditor_; }

  // Saves when something is unsaved; false when there was nothing to save or the save failed.
  bool SaveIfModified();
  // Reads the marks anew, asking first about unsaved changes.
  void RefreshReportCard();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool dbgMainKeyDown(grids::TDBGridComboEh* grid, QKeyEvent* key) override;
  void dbgMainSortMarkingChanged(grids::TDBGridComboEh* grid) override;
  void MarkRequiredColumns() override {}
  void SetupGridCommander() override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyRow();
  void writeMark(const QVariant& disciplineId, int resultType, const QVariant& oldValue,
                 const QVariant& newValue);
  // Clears the current cell's mark and posts the row (the cell's editor, when open, is closed
  // without taking its choice).
  void clearCurrentMark(QComboBox* editor = nullptr);
  bool markColumnCurrent() const;
  bool editing() const;
  void layOutColumns();

  QString pupilId_;
  ora::TOracleDataSet* odsStudyPlan_;
  ora::TOracleDataSetEx* odsReportCard_;
  ora::TOracleQuery* oqryRateInsert_;
  ora::TOracleQuery* oqryRateUpdate_;
  ora::TOracleQuery* oqryRateDelete_;
  QLineEdit* edtStudyPlan_;
  QLineEdit* edtStudyYear_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBToolbar* tbtContainer_;
  forms::TTBItem* biRefreshReportCard_;
  forms::TTBItem* biSaveReportCard_;
  shell::TRightsSetComponent* rcResultCardEditor_;
};

// Opens the report card of a pupil (id of at most 12 characters), or brings his open one
// forward. Only a pupil who studies (states 1, 6, 8, 14, 15) and has a plan gets one; the
// others get a message and no window. Null when no window was made.
TfrmReportCardEditor* ReportCardEditorExecute(const QString& pupilId, QAction* item);

} // namespace pupils
