// The study year filter the user sets in the settings ("STUDY_YEAR_FILTER": the lists show the
// years from it on) as the school structure's lists apply it.
#pragma once

#include <QString>
#include <QVariant>

namespace ora {
class TOracleDataSet;
}

namespace school {

// The year the user's settings filter from; null when none is set.
QVariant StudyYearFilter();

// Puts the filter into a list whose text holds ":study_year_condition" where a condition may
// stand: "<column> >= :study_year_filter" with the year, "true" without one. An unfiltered list
// thus binds no value, and the server plans its statement once for the session instead of
// for each of its first readings.
void SetStudyYearCondition(ora::TOracleDataSet& list, const QString& column, const QVariant& year);

} // namespace school
