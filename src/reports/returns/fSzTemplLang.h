// TfrmSzTemplLang: the section windows whose lines follow the school's languages and profiles
// (ЗНЗ-1 sections II and III). A line names the language, subject or profile that the item's
// dictionary puts in its row and is locked when the row is empty; the code cells of the lines
// are locked in a school and open in an education department. A school whose dictionary lacks
// a part the window shows is warned when the window opens (the window opens all the same).
#pragma once

#include "fSzTempl.h"

namespace ora {
class TOracleSession;
}

namespace reports {

class TfrmSzTemplLang : public TfrmSzTempl {
  Q_OBJECT

 public:
  using TfrmSzTempl::TfrmSzTempl;

  // The dictionary parts the window shows, comma-separated ("0,1,2").
  virtual QString LangPartsNumbers() const = 0;
  void InitializeForm() override;
  void RegisterCommandReceivers() override { ReceiveLockCommands(true); }
  void UnregisterCommandReceivers() override { ReceiveLockCommands(false); }

  // In a school: warns when the item's dictionary has none of the rows of some of the parts.
  static void CheckDictLangFilling(const QString& langPartsNumbers, ora::TOracleSession* session);
};

class TfrmSzZnz2p1 : public TfrmSzTemplLang {
  Q_OBJECT

 public:
  explicit TfrmSzZnz2p1(QWidget* parent = nullptr);
  QString LangPartsNumbers() const override { return "0,1,2"; }
  void FillBookList(QList<TF1Book*>& list) override;
  void InitializeForm() override;
};

class TfrmSzZnz2p2 : public TfrmSzTemplLang {
  Q_OBJECT

 public:
  explicit TfrmSzZnz2p2(QWidget* parent = nullptr);
  QString LangPartsNumbers() const override { return "3,6"; }
  void FillBookList(QList<TF1Book*>& list) override;
};

class TfrmSzZnz3 : public TfrmSzTemplLang {
  Q_OBJECT

 public:
  explicit TfrmSzZnz3(QWidget* parent = nullptr);
  QString LangPartsNumbers() const override { return "4,5"; }
  void FillBookList(QList<TF1Book*>& list) override;
};

TfrmSzZnz2p1* SzZnz2p1Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz2p2* SzZnz2p2Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz3* SzZnz3Execute(QAction* menuItem, const QString& itemId);

} // namespace reports
