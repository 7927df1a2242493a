// "Зміни...": the program's change history, a text kept in the database.
#pragma once

#include <QPlainTextEdit>

#include "TPOK.h"

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace shell {

class TfrmHistory : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmHistory(QWidget* parent = nullptr);

  QPlainTextEdit* dbmHistory;
  ora::TOracleDataSet* odsHistory;

  void FormCreate() override;
  // Reads the history of the program with this preference key; without one the text stays
  // empty.
  void OpenHistory(const QString& prefix);
};

void HistoryExecute(const QString& prefix);

} // namespace shell
