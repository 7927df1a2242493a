// The individual-lesson wizard: an individual lesson gives one pupil a lesson in a cell of a
// timetable grid. The wizard chooses the pupil (through a parallel and a class) and the
// discipline; the individual-lesson view of the window then writes the lesson. It works for a
// weekly timetable's version (PupilLessonSetCatalogID) or for the dated lessons of a date
// (PupilLessonSetBaseDate), through a query controller of that kind. It writes nothing.
#pragma once

#include <memory>

#include <QDateTime>
#include <QStringList>

#include "fTemplateWizardLarge.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace timetable {

class TfrmAddIndivLesWizard;

// The class and pupil lists of one kind of timetable.
class TIndivQueryController {
 public:
  explicit TIndivQueryController(TfrmAddIndivLesWizard* wizard) : wizard_(wizard) {}
  virtual ~TIndivQueryController() = default;
  virtual void FillClasses() = 0;
  virtual void FillPupils() = 0;
  virtual bool Dated() const = 0;

 protected:
  TfrmAddIndivLesWizard* wizard_;
};

class TfrmAddIndivLesWizard : public wizards::TfrmTemplateWizardLarge {
  Q_OBJECT

 public:
  explicit TfrmAddIndivLesWizard(QWidget* parent = nullptr);
  ~TfrmAddIndivLesWizard() override;

  QWidget* tsDepartment = nullptr;
  QWidget* tsPupil = nullptr;
  QWidget* tsDiscipline = nullptr;
  QComboBox* cbParallel = nullptr;
  grids::TDBGridComboEh* dbgDepartment = nullptr;
  grids::TDBGridComboEh* dbgPupil = nullptr;
  grids::TDBGridComboEh* dbgDiscipline = nullptr;
  ora::TOracleDataSet* odsDepartment = nullptr;
  ora::TOracleDataSet* odsPupil = nullptr;
  ora::TOracleDataSet* odsDiscipline = nullptr;
  QLineEdit* edTeacher = nullptr;
  QLineEdit* edDiscipline = nullptr;
  QLineEdit* edPupil = nullptr;
  QLineEdit* edClass = nullptr;

  // The first call chooses the lists' kind; the other kind afterwards raises "Спроба
  // перевизначити контролер запитів у майстрі призначення уроків".
  void SetCatalogID(const QString& id);
  void SetBaseDate(const QDateTime& date);
  QString CatalogID() const { return catalogId_; }
  QDateTime BaseDate() const { return baseDate_; }
  void SetTeacherText(const QString& text) { teacher_ = text; }
  // An existing lesson: its discipline and pupil located when their lists open.
  void PresetDiscipline(const QString& disciplineId);
  void PresetPupil(const QString& pupilId);
  void SetPupilText(const QString& text) { pupilPib_ = text; }
  // Pupils who already have an individual lesson at that time (weekly timetable only).
  void SetLeftOutPupils(const QStringList& ids) { leftOut_ = ids; }
  QStringList LeftOutPupils() const { return leftOut_; }

  QString PupilID() const { return pupilId_; }
  QString PupilPIB() const { return pupilPib_; }
  QString DisciplineID() const { return disciplineId_; }
  // The class to locate when the class list opens (cleared once used).
  QString ClassToLocate;
  QString PupilToLocate;

  void RefreshButtons() override;
  void FinishWizard() override;
  void btnNextClick() override;
  void btnPreviousClick() override;
  void FormCreate() override;

 private:
  void pageShown();
  void parallelChanged();
  void openPupils();
  std::unique_ptr<TIndivQueryController> controller_;
  QString catalogId_;
  QDateTime baseDate_;
  QString teacher_;
  QStringList leftOut_;
  QString pupilId_, pupilPib_, disciplineId_;
  QString disciplineToLocate_;
};

// What the individual-lesson view calls, as the design names them.
void PupilLessonSetCatalogID(TfrmAddIndivLesWizard* wizard, const QString& id);
void PupilLessonSetBaseDate(TfrmAddIndivLesWizard* wizard, const QDateTime& date);

} // namespace timetable
