// TdmStadyPlan: the load norms of the parallels for one study plan editor: the pupils' maximum
// weekly load and the hours the budget pays (dict_parallel).
#pragma once

#include <QObject>

namespace ora {
class TOracleDataSet;
class TOracleSession;
} // namespace ora

namespace school {

class TdmStadyPlan : public QObject {
  Q_OBJECT

 public:
  explicit TdmStadyPlan(ora::TOracleSession* session, QObject* parent = nullptr);

  ora::TOracleDataSet* odsCriticalPressAndFin() const { return odsCriticalPressAndFin_; }

  // STUDY_LOAD_MAX_HOUR of the parallel, read again only when the open row is another
  // parallel's; 0 when the parallel has no row or no maximum.
  double MaxLoad(int parallelId);

 private:
  ora::TOracleDataSet* odsCriticalPressAndFin_;
};

} // namespace school
