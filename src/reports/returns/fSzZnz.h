// The section windows of ЗНЗ-1 (the 2008 form) whose lines do not follow the school's
// languages: the general parameters, sections I, IV, V-VIII, IX and X. Each shows its books
// (resources written with the program) and adds to the section window only its own rules:
// the general parameters take any text; section IV's heading and cell J22 carry the year;
// section VI's heading the year; section IX's yes/no cells take 0 or 1 only (E41: 1 or 2).
#pragma once

#include "fSzTempl.h"

namespace reports {

class TfrmSzZnzParams : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnzParams(QWidget* parent = nullptr);
  bool IsEditCheckSkipped() override { return true; }
  void FillBookList(QList<TF1Book*>& list) override;
};

class TfrmSzZnz1 : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnz1(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
};

class TfrmSzZnz4 : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnz4(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
  void InitializeForm() override;
  QString Heading() const;
};

class TfrmSzZnz5_8 : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnz5_8(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
  void InitializeForm() override;
};

class TfrmSzZnz9 : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnz9(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
  void AfterDataLoaded(int source) override;
  void CheckInput(TF1Book* book, int row, int col, QString& text, bool& cancel) override;

  // The rows of column E that take 0 or 1, and the one that takes 1 or 2.
  static const QList<int>& YesNoRows();
  static constexpr int kOneOrTwoRow = 41;
};

class TfrmSzZnz10 : public TfrmSzTempl {
  Q_OBJECT

 public:
  explicit TfrmSzZnz10(QWidget* parent = nullptr);
  void FillBookList(QList<TF1Book*>& list) override;
};

// Openers of the sections for a report item (the item list's buttons).
TfrmSzZnzParams* SzZnzParamsExecute(QAction* menuItem, const QString& itemId);
TfrmSzZnz1* SzZnz1Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz4* SzZnz4Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz5_8* SzZnz5_8Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz9* SzZnz9Execute(QAction* menuItem, const QString& itemId);
TfrmSzZnz10* SzZnz10Execute(QAction* menuItem, const QString& itemId);

} // namespace reports
