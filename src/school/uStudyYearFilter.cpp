#include "uStudyYearFilter.h"

#include "OracleDataSet.h"
#include "cPreference.h"
#include "uRealizeMainFormInterfaces.h"

namespace school {

QVariant StudyYearFilter() {
  if (const prefs::TPreference* preference = forms::GetPreference()) {
    const double year = preference->GetFloatParamByName("STUDY_YEAR_FILTER");
    if (year > 0) return int(year);
  }
  return {};
}

void SetStudyYearCondition(ora::TOracleDataSet& list, const QString& column, const QVariant& year) {
  if (list.VariableIndex(QStringLiteral("study_year_condition")) < 0)
    list.DeclareVariable(QStringLiteral("study_year_condition"), ora::VarType::Substitution);
  if (list.VariableIndex(QStringLiteral("study_year_filter")) < 0)
    list.DeclareVariable(QStringLiteral("study_year_filter"), ora::VarType::Integer);
  list.SetVariable(QStringLiteral("study_year_filter"), year);
  list.SetVariable(QStringLiteral("study_year_condition"),
                   QVariant::fromValue(ora::SqlFragment{
                       year.isNull() ? QStringLiteral("true")
                                     : column + QStringLiteral(" >= :study_year_filter")}));
}

} // namespace school
