#include "fSchCheckProtocol.h"

#include <QLabel>

#include "DBGridEh.h"
#include "OracleQuery.h"
#include "cCLOBParser.h"
#include "cStringsComponent.h"

namespace timetable {

TfrmSchCheckProtocol::TfrmSchCheckProtocol(QWidget* parent)
    : checks::TfrmBaseCheckProtocol(nullptr, parent) {
  setObjectName("frmSchCheckProtocol");
  setWindowTitle("Перегляд протоколу перевірки розкладу ");
  odsCheck()->SQL = QStringList{
      "begin :resultcheck := pck_schedule.ScheduleCheck(:schedules_catalog_id, :halfyear, -1);"
      " end;"};
  odsCheck()->DeclareVariable("RESULTCHECK", ora::VarType::Integer);
  odsCheck()->DeclareVariable("SCHEDULES_CATALOG_ID", ora::VarType::String);
  odsCheck()->DeclareVariable("HALFYEAR", ora::VarType::Integer);
  strcFieldsInducted()->SetStrings({"MSG_LEVEL=", "CHECK_COMMENT=DM"});
  lblErrLegend()->setText(
      "- показувати грубі помилки, з якими розклад не може бути прийнятий до роботи");
  lblWarnLegend()->setText("- показувати помилки, з якими розклад може  бути прийнятий до роботи");
  lblHintLegend()->setText("- показувати попереждення про можливі помилки");
  // The legend of gross errors is the longest line of the window.
  setMinimumWidth(620);
  UseWaitWindow = true;
}

void TfrmSchCheckProtocol::PrepareCheck() {
  TfrmBaseCheckProtocol::PrepareCheck();
  odsCheck()->SetVariable("SCHEDULES_CATALOG_ID", scheduleId_);
  odsCheck()->SetVariable("HALFYEAR", halfYear_);
}

std::unique_ptr<checks::TCLOBParser> TfrmSchCheckProtocol::CreateCLOBParser() {
  return std::make_unique<checks::TCLOBParser>(30);
}

TfrmLesCheckProtocol::TfrmLesCheckProtocol(QWidget* parent)
    : checks::TfrmBaseCheckProtocol(nullptr, parent) {
  setObjectName("frmLesCheckProtocol");
  setWindowTitle("Форма помилок у навантаженні");
  odsCheck()->SQL = QStringList{"begin :vres := pck_schedule.lessoncheck(i_date => :date); end;"};
  odsCheck()->DeclareVariable("VRES", ora::VarType::String);
  odsCheck()->DeclareVariable("DATE", ora::VarType::Date);
  strcFieldsInducted()->SetStrings({"MSG_LEVEL=", "CHECK_COMMENT=DM"});
  for (int column = 0; column < dbgViewCheck()->ColumnCount(); ++column)
    if (dbgViewCheck()->Column(column).fieldName == QLatin1String("CHECK_COMMENT"))
      dbgViewCheck()->Column(column).title = "Причина помилки";
  dbgViewCheck()->ColumnsChanged();
}

void TfrmLesCheckProtocol::PrepareCheck() {
  TfrmBaseCheckProtocol::PrepareCheck();
  odsCheck()->SetVariable("DATE", date_.isValid() ? QVariant(date_) : QVariant());
}

} // namespace timetable
