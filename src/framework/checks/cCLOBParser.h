// TCLOBParser: reads the findings of one kind of check from the journal of the session that
// ran it (at most RowLimit - 1 of each level asked for) and spreads each finding's text of
// "name=value" pairs, separated by "|", into the columns of a protocol dataset.
#pragma once

#include <memory>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace checks {

using TPairs = QList<QPair<QString, QString>>;

class TCLOBParser {
 public:
  // A limit below 1 is a programming error.
  explicit TCLOBParser(int rowLimit);
  ~TCLOBParser();

  int RowLimit() const { return rowLimit_; }
  // The journal as last read.
  ora::TOracleDataSet* Journal() const { return journal_.get(); }

  // Reads the journal of the action for the levels of levelMask (1, 2, 4 for the levels 1, 2,
  // 3) on the out dataset's session and fills the out dataset with one row per finding:
  // columns the journal has take the journal's value, the others the value of the pair that
  // the mapping line "COLUMN=PAIR" names. Nothing happens without a mapping, without an out
  // dataset or for an action below 1.
  void Execute(int actionId, ora::TOracleDataSet* outDataSet, int levelMask,
               const QStringList& mapping);
  // Adds one row to the out dataset from the current journal row and its pairs.
  void InfillOutDataset(ora::TOracleDataSet* outDataSet, const QStringList& mapping,
                        const TPairs& pairs);

  // The pairs of a finding's text: split at "|" ("||" stands for one "|" inside a value), each
  // at its first "=" (a part without "=" is a name without value).
  static TPairs SplitPairs(const QString& text);

 private:
  void prepareOutDataSet(ora::TOracleDataSet* outDataSet);

  int rowLimit_;
  std::unique_ptr<ora::TOracleDataSet> journal_;
};

} // namespace checks
