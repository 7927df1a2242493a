// The lesson wizard: adds a lesson to, or edits the lesson of, one cell of a timetable grid.
// It leads the user through the discipline, an optional sub-discipline, the class or group (or
// the teacher) and the cabinet, writes the choices into the cell string and hands back a
// result list (MainID, Res, LesNum, DAY) that the timetable window writes into its week data
// set; it never writes to the database. When the chosen group is a subgroup of a class
// division, the same run goes on to give a lesson to every other group of that division
// (multiple mode), each in a cell the user picks in the window.
//
//   auto* wizard = new TfrmAddLesTeacherWizard();          // teacher rows; classes: Group
//   wizard->SetSubDisciplines(true);                       // weekly timetable only
//   wizard->SetCatalogID(versionId);                       // or SetBaseDate(date)
//   wizard->SetParser(parser);
//   wizard->SetFilterField(odsAllWeek->FieldByName("lesTUE3"));
//   wizard->SetResult(cell);
//   wizard->SetDay(2); wizard->SetLessonNumber(3); wizard->WeekNumber = 1;
//   wizard->SetMainID(teacherId);
//   if (wizard->ShowModal() == klarn::mrOk) ...           // GetResult(), or GetLessonList(i)
#pragma once

#include <memory>

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>

#include "fTemplateWizardLarge.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TField;
class TOracleDataSet;
} // namespace ora

namespace timetable {

class TParserSQLResult;
class TFilterLessSch;
class TfrmAddLessonWizard;

// A result list: key=value lines, one per key, in the order the keys were first set.
class TLessonResult {
 public:
  QString Value(const QString& key) const;
  bool Has(const QString& key) const;
  // Replaces the key's value; an empty value removes the key's line.
  void Set(const QString& key, const QString& value);
  QStringList Lines() const;

 private:
  QList<QPair<QString, QString>> values_;
};

// The lists a wizard reads for its kind of timetable.
class TQueryController {
 public:
  explicit TQueryController(TfrmAddLessonWizard* wizard) : wizard_(wizard) {}
  virtual ~TQueryController() = default;
  virtual void LoadDisciplines() {}
  virtual void LoadGroups() {}
  virtual void LoadTeachers() {}
  // The weekly timetable's (false) or the dated lessons' (true) queries.
  virtual bool Dated() const = 0;

 protected:
  TfrmAddLessonWizard* wizard_;
};

// Multiple mode: the result lists of the lessons of a division's groups and the division's
// group list.
class TMultipleLes {
 public:
  // The finished list becomes lesson "0"; the group list becomes the division's.
  explicit TMultipleLes(TfrmAddLessonWizard* wizard);
  // After each finished lesson: marks its group, and either closes the wizard (no group left)
  // or starts the next group's list and goes to the multiple-mode page.
  void NextGroup();
  void MarkCurrentGroup();
  // The groups of the division still without a lesson, for the discipline chosen anew.
  void ReloadForDiscipline();
  int Count() const { return int(lists_.size()); }
  TLessonResult* List(int index) const;
  TLessonResult* Current() const { return lists_.isEmpty() ? nullptr : lists_.last().get(); }

 private:
  TfrmAddLessonWizard* wizard_;
  QList<std::shared_ptr<TLessonResult>> lists_;
  bool armed_ = false;
};

// The sub-discipline step of a discipline that has sub-disciplines (weekly timetable).
class TSubDisciplineChose {
 public:
  explicit TSubDisciplineChose(TfrmAddLessonWizard* wizard);
  void OpenList();

 private:
  TfrmAddLessonWizard* wizard_;
};

class TfrmAddLessonWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  // The group wizard has a teacher page between the cell page and the group page.
  TfrmAddLessonWizard(QWidget* parent, bool teacherPage);
  ~TfrmAddLessonWizard() override;

  // ---- pages and lists ----------------------------------------------------------------------
  QWidget* tsDiscipline = nullptr;
  QWidget* tsMultiGroup = nullptr;
  QWidget* tsSubDiscipline = nullptr;
  QWidget* tsGetCell = nullptr;
  QWidget* tsTeacher = nullptr;  // the group wizard's only
  QWidget* tsGroup = nullptr;
  QWidget* tsCabinet = nullptr;
  grids::TDBGridComboEh* dbgDiscipline = nullptr;
  grids::TDBGridComboEh* dbgSubDiscipline = nullptr;
  grids::TDBGridComboEh* dbgTeacher = nullptr;
  grids::TDBGridComboEh* dbgGroup = nullptr;
  grids::TDBGridComboEh* dbgCabinet = nullptr;
  ora::TOracleDataSet* odsDiscipline = nullptr;
  ora::TOracleDataSet* odsSubDiscipline = nullptr;
  ora::TOracleDataSet* odsTeacher = nullptr;
  ora::TOracleDataSet* odsGroup = nullptr;
  ora::TOracleDataSet* odsCabinet = nullptr;
  QCheckBox* chbAllDiscipline = nullptr;
  QCheckBox* chbAllTeacher = nullptr;
  QCheckBox* chbAllGroup = nullptr;
  QCheckBox* chbAllCabinet = nullptr;
  QLabel* lblSubDisciplineOf = nullptr;
  QLineEdit* edChosenGroups = nullptr;
  QLineEdit* edLeftGroups = nullptr;
  QLineEdit* edChosenDiscipline = nullptr;
  QLineEdit* edGetCell = nullptr;
  QToolButton* sbGetCell = nullptr;
  QLabel* lblCellDay = nullptr;
  QLabel* lblCellLesson = nullptr;
  QLineEdit* edFinishTeacher = nullptr;
  QLineEdit* edFinishDiscipline = nullptr;
  QLineEdit* edFinishGroup = nullptr;
  QLineEdit* edFinishCabinet = nullptr;
  QLineEdit* edFinishDay = nullptr;
  QLineEdit* edFinishLesson = nullptr;
  QLabel* lblWarning = nullptr;

  // ---- configuration by the window ----------------------------------------------------------
  // The weekly timetable offers sub-disciplines.
  void SetSubDisciplines(bool on) { subDisciplines_ = on; }
  bool SubDisciplines() const { return subDisciplines_; }
  // The dated lessons' date, or the weekly timetable's version: the first call chooses the
  // lists' kind; the other kind afterwards raises "Спроба перевизначити контролер запитів у
  // майстрі призначення уроків".
  virtual void SetBaseDate(const QDateTime& date);
  virtual void SetCatalogID(const QString& id);
  QDateTime BaseDate() const { return baseDate_; }
  QString CatalogID() const { return catalogId_; }
  void SetParser(TParserSQLResult* parser) { parser_ = parser; }
  TParserSQLResult* Parser() const { return parser_; }
  // The week data set's field of the lesson's day and number.
  virtual void SetFilterField(ora::TField* field);
  virtual void SetResult(const QString& cell);
  void SetDay(int day);
  void SetLessonNumber(int number);
  // The week bound as :WEEK_SCHEDULE_ID.
  int WeekNumber = 1;
  virtual void SetMainID(const QString& id);

  // ---- results ------------------------------------------------------------------------------
  QString GetMainID() const;
  QString GetResult() const;
  int GetLessonNumber() const;
  int GetDay() const;
  bool IsMultiple() const { return bool(multiple_); }
  int LessonCount() const { return multiple_ ? multiple_->Count() : 0; }
  const TLessonResult* GetLessonList(int index) const;
  // The groups given a lesson in this run (multiple mode), else the one of SG.
  QStringList GetSelectedGroups();
  // In multiple mode the class group of the division's current row; else empty.
  QString GetDepartmentID() const;
  // Another lesson of this run (not the current one) already holds that cell: its cell string.
  bool LookupPlannedLesson(int day, int lessonNumber, const QString& rowId, QString& cell) const;
  // The user pressed "..." on the cell page: the window picks a cell and shows the wizard
  // again.
  bool PickRequested() const { return pick_; }

  // ---- working keys -------------------------------------------------------------------------
  virtual void ApplyPart(const QString& code);
  virtual void SetPartValue(const QString& code, const QString& value);
  virtual void TakePartFromResult(const QString& code);
  virtual QString GetDisciplineID() const;
  virtual void CheckGroupDiscipline();
  virtual void LoadWishColors();
  QString PartValue(const QString& code) const;
  TLessonResult& Result() { return *result_; }
  TFilterLessSch* LessonFilter();
  // Whether the discipline has sub-disciplines (links in or out of use).
  bool HasSubDisciplines(const QString& disciplineId);
  bool IsClassGroup(const QString& groupId);
  bool IsGroupLinked(const QString& groupId, const QString& disciplineId);
  TSubDisciplineChose* SubStep() const { return subStep_.get(); }
  TQueryController* QueryController() const { return controller_.get(); }
  // The filter of the group list (multiple mode, and the box "Відображати усі").
  void ApplyGroupFilter();

  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;
  void bbtnCancelClick() override;
  void FormCreate() override;

  // A list opened: busy rows pruned, the working key kept only when still there (the query
  // controllers call these).
  void AfterListOpen(ora::TOracleDataSet* list, const QString& code);
  // The lesson's own value of the part (no collision with itself).
  virtual QString OwnPart(const QString& code);
  void LocateKey(ora::TOracleDataSet* list, const QString& keyField, const QString& code);

 protected:
  friend class TMultipleLes;
  friend class TSubDisciplineChose;
  void showEvent(QShowEvent* event) override;
  // The wizard's own lists' controller (made by the first SetCatalogID or SetBaseDate).
  virtual std::unique_ptr<TQueryController> MakeController(bool dated) = 0;
  // What a page does when it is shown, and what leaving it stores.
  virtual void PageShown(QWidget* page);
  virtual void PageLeft(QWidget* page);
  // The warning of Next on a row whose wish is impossible; false keeps the page.
  virtual bool ConfirmWish(QWidget* page);
  // The finish page's teacher.
  virtual QString FinishTeacherText() = 0;
  // The group list of multiple mode has a column of its own to take away (the teacher
  // wizard's "Призначений групі").
  virtual void PrepareMultipleGroupGrid() {}
  bool SkipPage(QWidget* page) const;
  grids::TDBGridComboEh* ListOf(QWidget* page) const;
  void DropMissingKey(ora::TOracleDataSet* list, const QString& code, const QString& keyField);
  void OpenCabinets();
  void FillFinishPage();
  void FillMultiPage();
  // The date the dated lists bind; the version's study year for the weekly ones.
  void BindContext(ora::TOracleDataSet* list);
  grids::TDBGridComboEh* makeList(QWidget* page, const char* gridName,
                                  ora::TOracleDataSet* dataSet, const QString& caption,
                                  QCheckBox* all);
  QWidget* pageWithTitle(const QString& name, const QString& title);
  void paintWish(grids::TDBGridComboEh* grid);

  TParserSQLResult* parser_ = nullptr;
  std::unique_ptr<TLessonResult> ownResult_;
  TLessonResult* result_ = nullptr;
  QMap<QString, QColor> wishColors_;
  QDateTime baseDate_;
  QString catalogId_;
  std::unique_ptr<TFilterLessSch> filter_;
  ora::TField* filterField_ = nullptr;
  std::unique_ptr<TQueryController> controller_;
  std::unique_ptr<TMultipleLes> multiple_;
  std::unique_ptr<TSubDisciplineChose> subStep_;
  bool subDisciplines_ = false;
  bool pick_ = false;
  bool stepping_ = false;
  QStringList scratch_;
};

// Teacher rows: the teacher is the row's; the user chooses discipline, group and cabinet.
class TfrmAddLesTeacherWizard : public TfrmAddLessonWizard {
  Q_OBJECT

 public:
  explicit TfrmAddLesTeacherWizard(QWidget* parent = nullptr);
  void SetMainID(const QString& id) override;
  void FinishWizard() override;

  class TScheduleQueryController;
  class TLoadQueryController;

 protected:
  std::unique_ptr<TQueryController> MakeController(bool dated) override;
  void PageShown(QWidget* page) override;
  bool ConfirmWish(QWidget* page) override;
  QString FinishTeacherText() override;
  void PrepareMultipleGroupGrid() override;
};

// Class rows: the class is the row's; the user chooses discipline, teacher, class or group and
// cabinet.
class TfrmAddLesGroupWizard : public TfrmAddLessonWizard {
  Q_OBJECT

 public:
  explicit TfrmAddLesGroupWizard(QWidget* parent = nullptr);
  void SetMainID(const QString& id) override;
  void SetResult(const QString& cell) override;
  void FinishWizard() override;

  class TScheduleQueryController;
  class TLoadQueryController;

 protected:
  std::unique_ptr<TQueryController> MakeController(bool dated) override;
  void PageShown(QWidget* page) override;
  bool ConfirmWish(QWidget* page) override;
  QString FinishTeacherText() override;
};

} // namespace timetable
