// TfrmAskID: "Виберіть необхідний рядок", the dialog that picks one row of a query (an id and
// its name) and leaves out the ids another dataset holds already.
#pragma once

#include <memory>

#include "TPGN.h"

namespace reports {

class TfrmAskID : public grids::TfrmTemplGN {
  Q_OBJECT

 public:
  explicit TfrmAskID(QWidget* parent = nullptr);
  ~TfrmAskID() override;

  ora::TOracleDataSetEx* odsMain() const { return odsMain_.get(); }
  // Reads the rows: "select <id>, <name> from (<lines>)" without the excluded ids (a text of
  // integers joined by ",", bound as a value), ordered by the name. False when there is none.
  bool Prepare(const QStringList& lines, const QString& title, const QString& idField,
               const QString& nameField, const QString& excluded);
  int ChosenId() const;
  void FormCreate() override;

 private:
  std::unique_ptr<ora::TOracleDataSetEx> odsMain_;
  QString idField_;
};

// Asks the user for one row of the query; the rows whose id the exclusion dataset holds in
// its exclusionField are not offered. "Немає жодного рядка для вибору" when nothing is left.
bool AskIDExecute(const QStringList& lines, const QString& title, const QString& idField,
                  const QString& nameField, const QString& exclusionField,
                  ora::TOracleDataSet* exclusion, int& id);

// The integer values of a field over every row of an open dataset, joined by ","; empty for a
// closed or empty dataset. The current row stays current.
QString JoinFieldValues(ora::TOracleDataSet* dataSet, const QString& fieldName);

} // namespace reports
