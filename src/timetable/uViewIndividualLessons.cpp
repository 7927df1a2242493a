#include "uViewIndividualLessons.h"

#include "DBSchGrid.h"
#include "Fields.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "cExceptions.h"
#include "dmMain.h"
#include "fAddIndivLesWizard.h"
#include "libDOA.h"
#include "uRecordKey.h"

namespace timetable {

namespace {

const char kIndividual[] = "Інд. заняття";

class TViewIndividualLessons : public IViewIndividualLessons {
 public:
  explicit TViewIndividualLessons(TfrmTimetableParent* window) : window_(window) {}

  void MoveIndividualLesson(QString& source, const QString& target, bool&) override {
    TParserSQLResult* parser = window_->Parser();
    const QString key = keyOf(source);
    // Back in the place of an individual lesson read there (itself, or another moved away):
    // it takes that lesson's key, so that a lesson dragged away and back is saved as nothing.
    const QString reused = window_->EmptiedLessonKey(source, target);
    parser->SetCell(target);
    source = parser->SetPart("W", source, 0, parser->GetPart("W"));
    ora::TOracleDataSet* week = window_->odsAllWeek;
    if (window_->Controller() && week->FindField("MAIN_FILTER"))
      source = parser->SetPart(window_->Controller()->GetRowKeyCode(), source, 0,
                               week->FieldByName("MAIN_FILTER")->AsString());
    ora::TOracleDataSet* lessons = window_->odsIndividualLesson;
    if (lessons->Active() && !key.isEmpty() && lessons->Locate("LESSON_ID", {key})) {
      // Elsewhere the moved lesson is saved as a new lesson under a key of its own (kept in C
      // until it is saved).
      const QString fresh = reused.isEmpty() ? tavn::GenerateRecordKey() : reused;
      lessons->Edit();
      lessons->FieldByName("LESSON_ID")->SetValue(fresh);
      lessons->Post();
      source = parser->SetPart("C", source, 0, reused.isEmpty() ? fresh : QString());
    }
    source = parser->SetPart("S", source, 0, reused);
  }

  void PrepareIndividualQuery() override {
    window_->odsIndividualLesson->Close();
    if (window_->odsIndividualLesson->VariableCount() > 0) window_->SetIndividualLessonVariables();
  }

  void GetIndividualPartText(const QString& code, QString& text) override {
    TParserSQLResult* parser = window_->Parser();
    if (parser->GetPart("SA") != QLatin1String("2") ||
        (code != QLatin1String("SG") && code != QLatin1String("C"))) {
      text = parser->GetPartText(code);
      return;
    }
    if (code == QLatin1String("C")) {
      text = QString::fromUtf8(kIndividual);
      return;
    }
    const QString key = parser->GetPart("S").isEmpty() ? parser->GetPart("C")
                                                       : parser->GetPart("S");
    ora::TOracleDataSet* lessons = window_->odsIndividualLesson;
    text = QString::fromUtf8(kIndividual);
    if (!key.isEmpty() && lessons->Active()) {
      const QString pib = lessons->Lookup("LESSON_ID", {key}, "PUPIL_PIB").toString();
      if (!pib.isEmpty()) text = pib;
    }
  }

  void OpenIndividualLessons() override {
    if (window_->IsTeacherView()) {
      if (!window_->odsIndividualLesson->Active()) window_->odsIndividualLesson->Open();
    } else {
      window_->odsIndividualLesson->Close();
    }
  }

  void GetIndividualInfoText(const QString& cell, const QString& key, QString& text) override {
    TParserSQLResult* parser = window_->Parser();
    parser->SetCell(cell);
    const QString lessonKey = key.isEmpty() ? parser->GetPart("C") : key;
    QString teacher = parser->GetPartText("E");
    QString discipline = parser->GetPartText("DC");
    QString pupil;
    if (window_->odsIndividualLesson->Active() && !lessonKey.isEmpty())
      pupil = window_->odsIndividualLesson->Lookup("LESSON_ID", {lessonKey}, "PUPIL_PIB")
                  .toString();
    const auto shown = [](const QString& s) { return s.isEmpty() ? QStringLiteral("---") : s; };
    text = QString("Індивідуальне заняття з предмету %1 проводить викладач %2 учню %3")
               .arg(shown(discipline), shown(teacher), shown(pupil));
  }

  void EditIndividualLesson() override {
    TParserSQLResult* parser = window_->Parser();
    const QString cell = window_->ActiveCell();
    if (!window_->IsIndividualLessonsOpen()) return;
    if (!window_->IsIndividualLesson(cell) && !window_->IsCellFree(cell)) return;
    if (!window_->IsCellActual(true, cell)) return;
    parser->SetCell(cell);
    const bool existing = parser->GetPart("SA") == QLatin1String("2");
    const QString key = keyOf(cell);
    ora::TOracleDataSet* lessons = window_->odsIndividualLesson;
    std::unique_ptr<TfrmAddIndivLesWizard> wizard(
        forms::CreateForm<TfrmAddIndivLesWizard>(window_));
    window_->PassIndividualLessonContext(wizard.get());
    parser->SetCell(cell);
    wizard->SetTeacherText(parser->GetPartText("E"));
    if (existing) {
      wizard->PresetDiscipline(parser->GetPart("DC"));
      if (!key.isEmpty() && lessons->Locate("LESSON_ID", {key})) {
        wizard->PresetPupil(lessons->FieldByName("PUPIL_ID")->AsString());
        wizard->SetPupilText(lessons->FieldByName("PUPIL_PIB")->AsString());
      }
    }
    QString busy;
    window_->GetIndividualLessonInfo(key, busy);
    wizard->SetLeftOutPupils(busy.split(',', Qt::SkipEmptyParts));
    if (wizard->ShowModal() != klarn::mrOk) return;
    QString written = cell;
    if (existing && !key.isEmpty() && lessons->Locate("LESSON_ID", {key})) {
      lessons->Edit();
    } else {
      const QString fresh = tavn::GenerateRecordKey();
      lessons->Append();
      lessons->FieldByName("LESSON_ID")->SetValue(fresh);
      written = parser->SetPart("C", written, 0, fresh);
      written = parser->SetPart("SA", written, 0, QStringLiteral("2"));
    }
    lessons->FieldByName("IS_LOAD")->SetValue(window_->GetIndividualLoadFlag());
    lessons->FieldByName("PUPIL_ID")->SetValue(wizard->PupilID());
    lessons->FieldByName("PUPIL_PIB")->SetValue(wizard->PupilPIB());
    lessons->Post();
    written = parser->SetPart("DC", written, 0, wizard->DisciplineID());
    if (TDBSchGrid* grid = window_->ActiveGrid()) grid->SetActiveCellData(written);
  }

  void DeleteIndividualLesson() override {
    TParserSQLResult* parser = window_->Parser();
    QString cell = window_->ActiveCell();
    const QString key = keyOf(cell);
    ora::TOracleDataSet* lessons = window_->odsIndividualLesson;
    if (lessons->Active() && !key.isEmpty() && lessons->Locate("LESSON_ID", {key}))
      lessons->Delete();
    cell = parser->SetPart("SA", cell, 0, QString());
    cell = window_->ClearLessonParts(cell);
    // A lesson never saved has nothing on the server: its cell is just emptied.
    if (parser->GetPart("S").isEmpty()) cell = parser->SetPart("C", cell, 0, QString());
    if (TDBSchGrid* grid = window_->ActiveGrid()) grid->SetActiveCellData(cell);
  }

  void SaveIndividualLessons(bool& ok) override {
    window_->PostPendingEdits();
    window_->ApplyIndividualLessonUpdates(ok);
    window_->CommitCheckedSave(ok);
  }

 private:
  QString keyOf(const QString& cell) const {
    TParserSQLResult* parser = window_->Parser();
    parser->SetCell(cell);
    return parser->GetPart("S").isEmpty() ? parser->GetPart("C") : parser->GetPart("S");
  }

  TfrmTimetableParent* window_;
};

} // namespace

std::unique_ptr<IViewIndividualLessons> CreateViewIndividualLessons(TfrmTimetableParent* window) {
  if (!window)
    throw EUkrException(
        QStringLiteral("TViewIndividualLessons.Create: not Assigned(ASubMainForm)!"));
  return std::make_unique<TViewIndividualLessons>(window);
}

} // namespace timetable
