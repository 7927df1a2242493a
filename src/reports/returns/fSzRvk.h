// TfrmSzRvk: the 83-РВК (the form used before 2012) of a report item on three pages: the
// general parameters (any text), section I (the teaching staff) and section II (the teachers
// by subject). Lines 12 and 13 of section I are filled by special schools and by schools with
// special classes only, the other lines by all but the special schools without such classes:
// the lines a school does not fill are locked.
#pragma once

#include "fSzTempl.h"

namespace reports {

class TfrmSzRvk : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzRvk(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
  // Any text on the general parameters' page; numbers on the sections' pages.
  bool IsEditCheckSkipped() override;
  std::unique_ptr<TcDataOutputOrganizer> CreateEngine() override;
  void RegisterCommandReceivers() override { ReceiveLockCommands(true); }
  void UnregisterCommandReceivers() override { ReceiveLockCommands(false); }
};

TfrmSzRvk* SzRvkExecute(QAction* menuItem, const QString& itemId);

} // namespace reports
