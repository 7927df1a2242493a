#include "fSzZnz.h"

#include <QLabel>
#include <QLocale>

#include "cF1Book.h"
#include "uSzItem.h"

namespace reports {

namespace {

// A whole number the cell's text reads as, or none.
bool szZnzWholeNumber(const QString& text, int* number) {
  bool ok = false;
  const int n = QLocale::c().toInt(text.trimmed(), &ok);
  if (ok) *number = n;
  return ok;
}

} // namespace

// ---- general parameters ----

TfrmSzZnzParams::TfrmSzZnzParams(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnzParams");
  setWindowTitle("ЗНЗ-1. Загальні параметри");
  LoadSection("TfrmSzZnzParams", {{"F1Main", {}, "Загальні параметри"}});
}

void TfrmSzZnzParams::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

// ---- section I ----

TfrmSzZnz1::TfrmSzZnz1(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnz1");
  setWindowTitle("ЗНЗ-1. Розділ 1. Контингенти учнів за класами");
  LoadSection("TfrmSzZnz1",
                         {{"F1Main", {}, "Розділ I. Контингенти учнів за класами"}});
}

void TfrmSzZnz1::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

// ---- section IV ----

TfrmSzZnz4::TfrmSzZnz4(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnz4");
  setWindowTitle("ЗНЗ-1. Розділ IV. Віковий склад учнів");
  LoadSection("TfrmSzZnz4", {{"F1Main", {}, "Розділ IV. Віковий склад учнів"}});
}

void TfrmSzZnz4::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

QString TfrmSzZnz4::Heading() const { return Pages().headings.value("F1Main")->text(); }

void TfrmSzZnz4::InitializeForm() {
  TfrmSzTempl::InitializeForm();
  // Ages count in full years on the 1st of January of the year after the item's study year
  // (the study year's id is its calendar year).
  const int year = StudyYearId();
  Pages().headings.value("F1Main")->setText(
      QString("Розділ IV. Віковий склад учнів (за станом на 1 січня %1 року)").arg(year + 1));
  Book("F1Main")->SetSelection(22, 10);
  Book("F1Main")->SetCellValue(22, 10, CellValue::fromText(QString::number(year)));
}

// ---- sections V-VIII ----

TfrmSzZnz5_8::TfrmSzZnz5_8(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnz5_8");
  setWindowTitle("ЗНЗ-1. Розділи 5-8");
  LoadSection(
      "TfrmSzZnz5_8",
      {{"F1Main", "Розділ V", "Розділ V. Змінність навчання та групи подовженого дня"},
       {"F1Rozdil6", "Розділ VI", "Розділ VI"},
       {"F1Rozdil7", "Розділ VІІ", "Розділ VII. Відомості про класи і класи - комплекти "},
       {"F1Rozdil8", "Розділ VІІІ", "Розділ VIII. Гуртки, секції, організовані закладом"}});
}

void TfrmSzZnz5_8::FillBookList(QList<TF1Book*>& list) {
  list = {Book("F1Main"), Book("F1Rozdil6"), Book("F1Rozdil8"), Book("F1Rozdil7")};
}

void TfrmSzZnz5_8::InitializeForm() {
  TfrmSzTempl::InitializeForm();
  Pages().headings.value("F1Rozdil6")
      ->setText(QString("Розділ VI. Відомості про учнів, які закінчили даний клас і переведені до "
                        "наступного класу або закінчили навчальний заклад у %1 році (без учнів, "
                        "залишених на повторний курс навчання)")
                    .arg(StudyYearId()));
  if (Editable()) return;
  // The later books drill down into a cell also while the item is only looked at.
  for (const char* name : {"F1Rozdil6", "F1Rozdil7", "F1Rozdil8"}) {
    TF1Book* book = Book(name);
    connect(book, &TF1Book::DblClick, this,
            [this, book](int row, int col) { run([&] { DrillDown(book, row, col); }); });
  }
}

// ---- section IX ----

TfrmSzZnz9::TfrmSzZnz9(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnz9");
  setWindowTitle("ЗНЗ-1. Розділ IX. Відомості про приміщення та матеріальну базу");
  LoadSection(
      "TfrmSzZnz9",
      {{"F1Main", {}, "Розділ IX. Відомості про приміщення та матеріальну базу"}});
}

void TfrmSzZnz9::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

const QList<int>& TfrmSzZnz9::YesNoRows() {
  static const QList<int> rows = {22, 35, 36, 37, 38, 40, 42, 43, 44};
  return rows;
}

void TfrmSzZnz9::AfterDataLoaded(int source) {
  (void)source;
  // A yes/no cell keeps only 0 or 1, whatever was stored or counted.
  for (int row : YesNoRows()) {
    int n = 0;
    const QString text = Book("F1Main")->CellText(row, 5);
    if (!text.isEmpty() && !(szZnzWholeNumber(text, &n) && (n == 0 || n == 1)))
      Book("F1Main")->SetCellValue(row, 5, CellValue());
  }
}

void TfrmSzZnz9::CheckInput(TF1Book* book, int row, int col, QString& text, bool& cancel) {
  TfrmSzTempl::CheckInput(book, row, col, text, cancel);
  if (cancel || book != Book("F1Main") || col != 5 || text.isEmpty()) return;
  int n = 0;
  const bool whole = szZnzWholeNumber(text, &n);
  if (YesNoRows().contains(row) && !(whole && (n == 0 || n == 1)))
    text.clear();
  else if (row == kOneOrTwoRow && !(whole && (n == 1 || n == 2)))
    text.clear();
}

// ---- section X ----

TfrmSzZnz10::TfrmSzZnz10(QWidget* parent) : TfrmSzTempl(parent) {
  setObjectName("frmSzZnz10");
  setWindowTitle("ЗНЗ-1. Розділ X. Педагогічні працівники");
  LoadSection("TfrmSzZnz10", {{"F1Main", {}, "Розділ X. Педагогічні працівники"}});
}

void TfrmSzZnz10::FillBookList(QList<TF1Book*>& list) { list = {Book("F1Main")}; }

// ---- openers ----

TfrmSzZnzParams* SzZnzParamsExecute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnzParams>(menuItem, itemId);
}
TfrmSzZnz1* SzZnz1Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz1>(menuItem, itemId);
}
TfrmSzZnz4* SzZnz4Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz4>(menuItem, itemId);
}
TfrmSzZnz5_8* SzZnz5_8Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz5_8>(menuItem, itemId);
}
TfrmSzZnz9* SzZnz9Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz9>(menuItem, itemId);
}
TfrmSzZnz10* SzZnz10Execute(QAction* menuItem, const QString& itemId) {
  return SzTemplExecute<TfrmSzZnz10>(menuItem, itemId);
}

} // namespace reports
