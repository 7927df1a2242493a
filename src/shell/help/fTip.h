// "Порада дня...": the tips of the day kept in the database, one at a time, with the choice of
// showing them after every logon. The tip last looked at comes back the next time.
#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>

#include "TPOK.h"

namespace ora {
class TOracleDataSet;
} // namespace ora

namespace shell {

class TfrmTip : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmTip(QWidget* parent = nullptr);

  QPlainTextEdit* dbmTip;
  QCheckBox* cbShowAtStartup;
  ora::TOracleDataSet* odsDictTip;

  void FormCreate() override;
  // Opens the tips of the program (and those of every program); false when they cannot be
  // read or there is none.
  bool OpenTips(const QString& programName);
  // The tip at this position (from 1, in tip order); a position beyond the tips shows the last.
  void ShowTip(int position);
  int Position() const;

  // "Наступна" after the last tip shows the first; "Попередня" before the first, the last.
  void NextTip();
  void PreviousTip();

 private:
  void showCurrent();
};

// Shows the tips of the program (its preference key); on closing keeps whether to show them at
// logon and the tip last looked at in the preferences. Nothing is shown when the tips cannot be
// read.
void TipExecute(const QString& programName);

} // namespace shell
