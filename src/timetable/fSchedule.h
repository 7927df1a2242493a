// TfrmSchedule ("Розклад уроків"): the weekly timetable of one version of the catalogue, the
// lessons of table schedule by day, lesson number and week, in rows of teachers
// (TSchTeacherController) or of classes (TSchGroupController), on the timetable editors' base.
// It keeps a catalogue editor as the holder of its version (id, name, year), writes its lessons
// through pck_edit_schedule with each lesson's row version read with the week, keeps the load
// footer (plan against fact of the current teacher's classes) in step with the lessons
// (TBottomGridLoadObsrv), and has the individual lessons of teacher rows.
//
//   ScheduleLoadWizardExecute(versionId);     // the display-settings wizard, then the window
//   ScheduleLoadExecute(CreateSchCatalogEditor(nullptr, name, versionId, item, false, year));
#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QVariant>

#include "fTimetableParent.h"

namespace checks {
class TfrmBaseCheckProtocol;
} // namespace checks

namespace timetable {

class TfrmSchedule;
class TfrmSchCatalogEditor;

// Teacher rows of the weekly timetable: with the load footer of the teacher's classes.
class TSchTeacherController : public TTeacherRowsController {
 public:
  explicit TSchTeacherController(TfrmSchedule* form);
  QString GetDayQuery(int day, int week) override;
  void ShowWeekRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
  QString GetQueryHead(const QString& mainColumn, int week) override;
  void FillLoadCell(TSchGridCell* cell) override;
  void RefreshRowFooter() override {}
  QString GetRowSourceText() override;

 protected:
  void ShowDayLesson(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
};

class TSchGroupController : public TClassRowsController {
 public:
  explicit TSchGroupController(TfrmSchedule* form);
  QString GetDayQuery(int day, int week) override;
  void ShowWeekRegion(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
  QString GetQueryHead(const QString& mainColumn, int week) override;
  void RefreshRowFooter() override;
  QString GetRowSourceText() override;

 protected:
  void ShowDayLesson(TSubRegionCell region, const QString& cell, TDataRgnDraw& data) override;
};

// Keeps the fact (SM) of the load footer in step with the lessons posted in teacher rows: the
// class and discipline a posted cell leaves lose a lesson, those it takes gain one; a fact
// above the plan warns.
class TBottomGridLoadObsrv : public TSchObserver {
 public:
  explicit TBottomGridLoadObsrv(TfrmSchedule* form);
  void Update(TSynchDataSch* data, TParserSQLResult* parser) override;

 private:
  // The delta for the cell's class and discipline; true when a row changed.
  bool count(const QString& cell, int delta);
  TfrmSchedule* form_;
  int busy_ = 0;
};

class TfrmSchedule : public TfrmTimetableParent {
  Q_OBJECT

 public:
  explicit TfrmSchedule(QWidget* parent = nullptr);
  ~TfrmSchedule() override;

  forms::TTBItem* biIndividualLesson = nullptr;

  // The holder of the version (not owned: its opener or the window keeps it).
  void SetCatalogEditor(TfrmSchCatalogEditor* editor);
  TfrmSchCatalogEditor* CatalogEditor() const { return editor_; }
  QVariant GetSchedule_catalog_ID() const;
  QVariant Getweek_schedule_id() const;
  int Week() const override;

  void biIndividualLessonClick();

  // ---- the base's operations -----------------------------------------------------------
  void RefreshItemsState() override;
  QMap<QString, TTeachingController*> CreateControllers() override;
  void ApplyColumnLayout() override;
  void PrepareWeekQuery() override;
  void PrepareIndividualLessonQuery() override;
  void SetIndividualLessonVariables() override;
  void PrepareInsert(ora::TField* field) override;
  void PrepareUpdate(ora::TField* field) override;
  void PrepareDelete(ora::TField* field) override;
  bool CheckSavedSchedule() override;
  QString SavedScheduleClash() override;
  forms::IDebugScheduleLoad* CreateCheckProtocol() override;
  void UpdateCaption() override;
  QString GetScheduleVersionId() override;
  int GetOverDisciplineId() override;
  void ApplySubDiscipline(QString& cell) override;
  void BeforeLessonWizard(TfrmAddLessonWizard* wizard) override;
  void PassWizardContext(TfrmAddLessonWizard* wizard) override;
  void PassIndividualLessonContext(TfrmAddIndivLesWizard* wizard) override;
  void SetCurrentSchProp(TSchParentProp4Wizard* value) override;
  void CallPropertyWizard() override;
  void RefreshFooterData() override;
  void PrepareClassQuery() override;
  QString GetLessonInfoText(const QString& cell) override;
  QString GetPartDisplayText(const QString& code) override;
  int GetIndividualLoadFlag() override { return -1; }
  void GetIndividualLessonInfo(const QString& key, QString& pupils) override;
  void SaveChanges(bool& ok) override;
  bool IsTeacherView() override;
  bool isSaveChanges() override;
  bool biChooseClick() override;
  void FormCreate() override;
  void PrepareDayGrid(TDBSchGrid* grid) override;

  // The protocol of the last check (owned).
  checks::TfrmBaseCheckProtocol* CheckProtocol() const;

  // What the opening asks of the server is recorded from before the window is made (the
  // recording of the session) to the end of its first load; sentAhead: the last opening's
  // reads went to the server before the window was made (ScheduleLoadExecute).
  void RecordOpening(quint64 recording, bool sentAhead);

 protected:
  void LoadItemChosen(const QString& id) override;

 private:
  // The version's catalogue row is there; when it is gone, the editor writes it again (the
  // user may refuse: false).
  bool ensureCatalogRow();
  void finishOpeningRecording(bool completed);

  QPointer<TfrmSchCatalogEditor> editor_;
  std::unique_ptr<TBottomGridLoadObsrv> loadFooterObserver_;
  QPointer<checks::TfrmBaseCheckProtocol> protocol_;
  std::optional<quint64> openingRecording_;
  bool openingSentAhead_ = false;
};

// Opens the version of the editor (which the window keeps) in a new window; nothing without a
// connection; raises "Помилка ініціалізації змінних для виклику Розкладу уроків
// (ScheduleLoadExecute)" without an editor.
TfrmSchedule* ScheduleLoadExecute(TfrmSchCatalogEditor* editor);
// The display-settings wizard for the version, then its window with the settings chosen.
TfrmSchedule* ScheduleLoadWizardExecute(const QString& versionId);

} // namespace timetable
