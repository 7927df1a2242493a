// Writes the stored forms of the section windows of ЗНЗ-1 (the 2008 form) and 83-РВК (the
// form used before 2012): for each window its books as .xlsx templates and its template items
// (parameters and their cells, the queries of the language rows and of the 83-РВК locking,
// the lock command) in the stored form of string containers:
//   <folder>/<window class>.json, <folder>/<window class>/<book>.xlsx
//   tavn_sz_sections <folder>
//
// Layout of a book: row 1 and column A are service cells (hidden in the window; A1 receives
// the lock queries' values), column B names a line, column C gives its number, the columns of
// the form follow. Only what the official text, or the meaning the program counts a cell by
// (db/seed/925_znz_counts.sql), fixes is written as a heading; any other line or column shows
// its number alone. Cells the school fills are unlocked, the rest locked.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

#include "cWorkbook.h"
#include "uXlsxWrite.h"

using namespace reports;

namespace {

QString cellName(int row, int col) { return columnLetters(col) + QString::number(row); }

QString rangeName(int row1, int col1, int row2, int col2) {
  return cellName(row1, col1) + ":" + cellName(row2, col2);
}

QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString numbers(int from, int to) {
  QStringList list;
  for (int n = from; n <= to; ++n) list << QString::number(n);
  return list.join(", ");
}

class TSheet {
 public:
  explicit TSheet(const QString& name) : name(name) {
    book.addSheet("Аркуш1");
    ws().setColumnWidth(1, 3);
    ws().setColumnWidth(2, 42);
    ws().setColumnWidth(3, 8);
    ws().setProtected(true);
  }
  Worksheet& ws() { return book.sheet(0); }

  // A heading over columns from..to of a row (merged when wider than one cell).
  void heading(int row, int from, int to, const QString& text, bool bold = false, int rows = 1) {
    Cell& c = ws().cellRef(row, from);
    c.value = CellValue::fromText(text);
    c.style.bold = bold;
    c.style.wrap = true;
    c.style.align = HAlign::Center;
    frame(c);
    for (int r = row; r < row + rows; ++r)
      for (int k = from; k <= to; ++k) frame(ws().cellRef(r, k));
    if (to > from || rows > 1) ws().addMerge({row, from, row + rows - 1, to});
  }
  void title(const QString& text) {
    Cell& c = ws().cellRef(2, 2);
    c.value = CellValue::fromText(text);
    c.style.bold = true;
    c.style.fontSize = 11;
  }
  void text(int row, int col, const QString& text, HAlign align = HAlign::General) {
    Cell& c = ws().cellRef(row, col);
    c.value = CellValue::fromText(text);
    c.style.wrap = true;
    c.style.align = align;
    frame(c);
  }
  // The number of a line in column C and, when known, its name in column B.
  void line(int row, const QString& number, const QString& name = QString()) {
    text(row, 2, name);
    text(row, 3, number, HAlign::Center);
  }
  // Column headings: numbers 1..n over the columns from `first` on.
  void columnNumbers(int row, int first, int from, int to) {
    text(row, 2, "А", HAlign::Center);
    text(row, 3, "Б", HAlign::Center);
    for (int g = from; g <= to; ++g) {
      text(row, first + g - from, QString::number(g), HAlign::Center);
      ws().setColumnWidth(first + g - from, 8);
    }
  }
  // A cell the school fills: unlocked, a whole number unless it is a text.
  void input(int row, int col, bool isText = false) {
    Cell& c = ws().cellRef(row, col);
    c.style.locked = false;
    c.style.numberFormat = isText ? QString("@") : QString("0");
    if (isText) c.style.wrap = true;
    frame(c);
  }
  void empty(int row, int col) { frame(ws().cellRef(row, col)); }
  void formula(int row, int col, const QString& f) {
    Cell& c = ws().cellRef(row, col);
    c.formula = f;
    c.style.numberFormat = "0";
    c.style.filled = true;
    c.style.fillColor = qRgb(153, 153, 153);
    frame(c);
  }

  QString name;
  Workbook book;

 private:
  static void frame(Cell& c) {
    c.style.left = c.style.right = c.style.top = c.style.bottom = BorderStyle::Thin;
  }
};

class TForm {
 public:
  explicit TForm(const QString& cls) : cls(cls) {}

  TSheet& sheet(const QString& name) {
    sheets.append(new TSheet(name));
    return *sheets.last();
  }
  void container(const QString& name) {
    components << QJsonObject{{"class", "TSLContainer"}, {"name", name}};
  }
  void item(const QString& container, const QString& name, const QStringList& lines) {
    components << QJsonObject{{"class", "TSLCItem"},
                              {"name", name},
                              {"SLContainerName", QJsonArray{container}},
                              {"StringsText", QJsonArray{lines.join("\r\n")}}};
  }
  // A parameter of one cell.
  void single(const QString& book, const QString& parameter, int row, int col) {
    item("slcParams", book + "_" + parameter, {"Indexes=NOINDEX", "Place=" + cellName(row, col)});
  }
  void indexed(const QString& book, const QString& parameter, const QString& indexes,
               const QString& place) {
    item("slcParams", book + "_" + parameter, {"Indexes=" + indexes, "Place=" + place});
  }
  void command(const QStringList& lines) { item("slcCommand", "LockCellsCommand", lines); }

  bool write(const QDir& folder) {
    QDir own(folder.filePath(cls));
    if (!own.exists() && !folder.mkpath(cls)) return false;
    for (TSheet* s : sheets) {
      s->book.recalculate();
      QString error;
      if (!WriteXlsxFile(s->book, own.filePath(s->name + ".xlsx"), &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(s->name), qPrintable(error));
        return false;
      }
    }
    QFile file(folder.filePath(cls + ".json"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    file.write(QJsonDocument(components).toJson());
    return true;
  }
  ~TForm() { qDeleteAll(sheets); }

  QString cls;
  QList<TSheet*> sheets;
  QJsonArray components;
};

// ---- the general parameters of both returns: seven text fields --------------------------------

void generalParameters(TForm& form, const QString& book, const QString& prefix) {
  TSheet& s = form.sheet(book);
  s.title("Загальні параметри");
  s.ws().setColumnWidth(3, 60);
  s.text(4, 2, "№ поля", HAlign::Center);
  s.text(4, 3, "Значення", HAlign::Center);
  for (int n = 1; n <= 7; ++n) {
    s.text(4 + n, 2, QString::number(n), HAlign::Center);
    s.input(4 + n, 3, true);
    form.single(book, prefix + QString::number(n), 4 + n, 3);
  }
}

// ---- ЗНЗ-1 ------------------------------------------------------------------------------------

void znzParams(TForm& form) { generalParameters(form, "F1Main", "znz1_param_"); }

// Section I: columns 1-14 over the rows of classes 1-12 (6-17), the line above them (4) and
// the line below (18); columns 16-34 in a second band (classes on rows 22-33).
void znz1(TForm& form) {
  TSheet& s = form.sheet("F1Main");
  s.title("Розділ I. Контингенти учнів за класами");
  auto band = [&](int header, int firstRow, int from, int to) {
    s.columnNumbers(header, 5, from, to);
    for (int c = 1; c <= 12; ++c) s.line(firstRow + c - 1, QString::number(c), QString("%1 клас").arg(c));
    for (int g = from; g <= to; ++g) {
      if (g == 15) continue;
      const int col = 5 + g - from;
      for (int c = 0; c < 12; ++c) s.input(firstRow + c, col);
      form.indexed("F1Main", "param01_" + two(g), numbers(1, 12),
                   rangeName(firstRow, col, firstRow + 11, col));
    }
  };
  band(3, 6, 1, 14);
  // The columns whose meaning is fixed (the program counts them): 1 the pupils of the class's
  // year, 2 those of them taught individually.
  s.text(3, 5, "1\nучнів", HAlign::Center);
  s.text(3, 6, "2\nз них навчаються за індивідуальною формою", HAlign::Center);
  s.ws().setColumnWidth(6, 14);
  s.ws().setRowHeight(3, 60);
  s.line(4, "13");
  s.line(18, "14");
  for (int g = 1; g <= 14; ++g) {
    const int col = 4 + g;
    if (g != 5) {
      s.input(4, col);
      form.single("F1Main", "param01_" + two(g) + "_poch", 4, col);
    } else {
      s.empty(4, col);
    }
    s.input(18, col);
    form.single("F1Main", "param01_" + two(g) + "_1dnz", 18, col);
  }
  band(21, 22, 16, 34);
}

// The rows of a language section: which form lines belong to which row of which part of the
// school's dictionary, and the code cell of each line.
struct TLangLine {
  int line;         // the form's line (the number in the parameter's name)
  int part;         // the dictionary part, -1 for a line of no row
  int row;          // the row of the part
  QString code;     // the code cell's parameter, empty when the line has none
};

QString langQuery(int part, int row) {
  QString table = "dict_discipline d on d.discipline_id";
  QString name = "d.discipline_name";
  if (part == 0) {
    table = "dict_educational_language d on d.educational_language_id";
    name = "d.educational_language_name";
  } else if (part == 4) {
    table = "dict_study_class_profile d on d.study_class_profile_id";
    name = "d.study_class_profile_name";
  }
  return QString("select zl.lang_id, %1 as entity_value\r\n"
                 "  from v_znz_lang zl\r\n"
                 "  join %2 = zl.discipline_id\r\n"
                 " where zl.part_id = %3 and zl.order_id = %4")
      .arg(name, table)
      .arg(part)
      .arg(row);
}

// One book of lines of twelve numbered columns (E..P), the code in D, the name of the row's
// language or profile in B of its first line.
void langSection(TForm& form, const QString& title, const QString& parameterPrefix,
                 const QList<TLangLine>& lines) {
  TSheet& s = form.sheet("F1Main");
  s.title(title);
  s.columnNumbers(3, 5, 1, 12);
  s.text(3, 4, "Код", HAlign::Center);
  s.ws().setColumnWidth(4, 8);
  form.container("slcSQL");
  form.container("slcPlace");
  QStringList commands, codeCommands;
  QList<QPair<int, int>> rows;  // (part, row) in order
  int sheetRow = 4;
  for (const TLangLine& l : lines) {
    const QString parameter = parameterPrefix + two(l.line);
    s.line(sheetRow, two(l.line));
    for (int k = 0; k < 12; ++k) s.input(sheetRow, 5 + k);
    form.indexed("F1Main", parameter, numbers(1, 12), rangeName(sheetRow, 5, sheetRow, 16));
    if (l.code.isEmpty()) {
      s.empty(sheetRow, 4);
    } else {
      s.input(sheetRow, 4);
      form.single("F1Main", l.code, sheetRow, 4);
      codeCommands << "F1Main_school_disable_cell=F1Main_" + l.code;
    }
    if (l.part >= 0) {
      const QString place = QString("F1Main_lang_%1_%2").arg(l.part).arg(l.row);
      if (!rows.contains(qMakePair(l.part, l.row))) {
        rows << qMakePair(l.part, l.row);
        form.item("slcSQL", QString("Lang_%1_%2").arg(l.part).arg(l.row), {langQuery(l.part, l.row)});
        form.item("slcPlace", place, {"Fields=entity_value", "Place=" + cellName(sheetRow, 2)});
      }
      commands << place + "=F1Main_" + parameter;
      if (!l.code.isEmpty()) commands << place + "=F1Main_" + l.code;
    }
    ++sheetRow;
  }
  form.item("slcSQL", "school_disable_cell", {"select 1 val from dual where 1 = 0"});
  form.item("slcPlace", "F1Main_school_disable_cell", {"Fields=val", "Place=A1"});
  form.command(commands + codeCommands);
}

// Rows of a part, `perRow` lines each, from line `first`; codes named code + line.
QList<TLangLine> partLines(int part, int rows, int perRow, int first, const QString& code) {
  QList<TLangLine> out;
  int line = first;
  for (int r = 1; r <= rows; ++r)
    for (int k = 0; k < perRow; ++k, ++line) out << TLangLine{line, part, r, code + QString::number(line)};
  return out;
}

void znz2p1(TForm& form) {
  langSection(form, "Розділ II. Мова навчання та іноземні мови (частина 1)", "param02_1_",
              partLines(0, 3, 2, 1, "param_kod_lang_") + partLines(1, 3, 2, 7, "param_kod_lang_") +
                  partLines(2, 4, 1, 13, "param_kod_lang_"));
}

void znz2p2(TForm& form) {
  langSection(form, "Розділ II. Мова навчання та іноземні мови (частина 2)", "param02_1_",
              partLines(3, 4, 2, 17, "param_kod_lang_") +
                  QList<TLangLine>{{25, -1, 0, {}}, {26, -1, 0, {}}} +
                  partLines(6, 3, 1, 27, "param_kod_lang_"));
}

void znz3(TForm& form) {
  langSection(form,
              "Розділ III. Розподіл учнів за профілем навчання та поглибленим вивченням предметів",
              "param02_2_",
              partLines(4, 5, 1, 1, "param_kod_") + partLines(5, 9, 1, 6, "param_kod_") +
                  QList<TLangLine>{{15, -1, 0, {}}, {17, -1, 0, {}}});
}

// Section IV: classes 1-12 on rows 7-18, full years 5-18 on columns E-R; line 13 (row 19)
// has three cells of its own, columns 15-17.
void znz4(TForm& form) {
  TSheet& s = form.sheet("F1Main");
  s.title("Розділ IV. Віковий склад учнів");
  s.heading(4, 5, 18, "Кількість повних років");
  for (int a = 5; a <= 18; ++a) s.text(5, a, QString::number(a), HAlign::Center);
  s.text(5, 21, "з них дівчат", HAlign::Center);
  s.columnNumbers(6, 5, 1, 17);
  QStringList indexes, places;
  for (int c = 1; c <= 12; ++c) {
    const int row = 6 + c;
    s.line(row, QString::number(c), QString("%1 клас").arg(c));
    for (int a = 5; a <= 18; ++a) {
      s.input(row, a);
      indexes << two(c) + "_" + two(a);
    }
    places << rangeName(row, 5, row, 18);
  }
  form.indexed("F1Main", "param03_1", indexes.join(", "), places.join(","));
  // Line 13, the total: the sums of the classes' lines by age, then its own three cells.
  s.line(19, "13", "Усього");
  for (int a = 5; a <= 18; ++a)
    s.formula(19, a, QString("SUM(%1)").arg(rangeName(7, a, 18, a)));
  const char* const singles[] = {"param03_1_15", "param03_1_16_19", "param03_1_total_girl"};
  for (int k = 0; k < 3; ++k) {
    s.input(19, 19 + k);
    form.single("F1Main", singles[k], 19, 19 + k);
  }
}

// Sections V-VIII, four books.
void znz5_8(TForm& form) {
  {
    TSheet& v = form.sheet("F1Main");
    v.title("Розділ V. Змінність навчання та групи подовженого дня");
    v.heading(3, 4, 5, "Навчання у 2-гу зміну", true);
    v.heading(3, 6, 10, "Групи подовженого дня", true);
    const char* const columns[] = {"кількість класів",
                                   "у них учнів",
                                   "кількість груп",
                                   "у них учнів - усього",
                                   "з них учнів 1-4-х класів",
                                   "крім того, груп, які працюють за кошти батьків",
                                   "у них учнів"};
    for (int g = 1; g <= 7; ++g) v.text(4, 3 + g, QString::fromUtf8(columns[g - 1]), HAlign::Center);
    v.ws().setRowHeight(4, 60);
    v.columnNumbers(5, 4, 1, 7);
    v.line(6, "01", "Усього");
    for (int g = 1; g <= 7; ++g) {
      v.input(6, 3 + g);
      form.single("F1Main", "param03_2_" + two(g), 6, 3 + g);
    }
  }
  {
    TSheet& vi = form.sheet("F1Rozdil6");
    vi.title("Розділ VI. Відомості про учнів, які закінчили даний клас і переведені до "
             "наступного класу або закінчили навчальний заклад (без учнів, залишених на повторний "
             "курс навчання)");
    for (int g = 1; g <= 10; ++g) vi.heading(3, 3 + g, 3 + g, QString("%1-й клас").arg(g), false, 2);
    vi.heading(3, 14, 15, "11-й клас");
    vi.text(4, 14, "закінчили заклад", HAlign::Center);
    vi.text(4, 15, "переведені до 12-го класу", HAlign::Center);
    vi.heading(3, 16, 16, "12-й клас", false, 2);
    vi.ws().setRowHeight(4, 45);
    vi.columnNumbers(5, 4, 1, 13);
    const QStringList parameters = {"param03_3",     "param03_3_02",   "param03_3_03",
                                    "param03_3_04",  "param03_3_05",   "param03_3_06",
                                    "param03_3_07",  "param03_3_08",   "param03_3_09",
                                    "param03_3_10",  "param03_3_11_1", "param03_3_11_2",
                                    "param03_3_12_1", "param03_3_12_2", "param03_3_13",
                                    "param03_3_14",  "param03_3_15",   "param03_3_16",
                                    "param03_3_4",   "param03_3_9"};
    for (int r = 1; r <= parameters.size(); ++r) {
      const int row = 5 + r;
      vi.line(row, two(r));
      for (int g = 1; g <= 13; ++g) vi.input(row, 3 + g);
      form.indexed("F1Rozdil6", parameters[r - 1], numbers(1, 13), rangeName(row, 4, row, 16));
    }
  }
  {
    TSheet& vii = form.sheet("F1Rozdil7");
    vii.title("Розділ VII. Відомості про класи і класи-комплекти");
    vii.columnNumbers(4, 4, 1, 2);
    vii.text(4, 4, "1\nкласів", HAlign::Center);
    vii.text(4, 5, "2\nкласів-комплектів", HAlign::Center);
    vii.ws().setColumnWidth(5, 18);
    vii.ws().setRowHeight(4, 45);
    const char* const stages[] = {"1-4 класи", "5-9 класи", "10-12 класи", "Усього"};
    for (int r = 1; r <= 4; ++r) {
      vii.line(4 + r, two(r), QString::fromUtf8(stages[r - 1]));
      for (int g = 1; g <= 2; ++g) {
        vii.input(4 + r, 3 + g);
        form.single("F1Rozdil7", QString("param03_07_0%1_%2").arg(r).arg(g), 4 + r, 3 + g);
      }
    }
  }
  {
    TSheet& viii = form.sheet("F1Rozdil8");
    viii.title("Розділ VIII. Гуртки, секції, організовані закладом");
    viii.columnNumbers(4, 4, 1, 2);
    for (int r = 1; r <= 2; ++r) {
      viii.line(4 + r, two(r));
      viii.input(4 + r, 4);
      viii.input(4 + r, 5);
      form.single("F1Rozdil8", QString("param03_5_0%1").arg(r), 4 + r, 4);
      form.single("F1Rozdil8", QString("param03_5_0%1_other").arg(r), 4 + r, 5);
    }
  }
}

// Section IX: one column (E). Lines 01-05 on rows 5-9, line 06 (nine cells, lines 06-14) on
// rows 10-18, lines 15-30 on rows 19-34, 34-51 on 35-52, 53-55 on 53-55.
void znz9(TForm& form) {
  TSheet& s = form.sheet("F1Main");
  s.title("Розділ IX. Відомості про приміщення та матеріальну базу");
  s.text(4, 2, "А", HAlign::Center);
  s.text(4, 3, "Б", HAlign::Center);
  s.text(4, 5, "1", HAlign::Center);
  s.ws().setColumnWidth(5, 12);
  s.ws().setColumnWidth(6, 14);
  auto put = [&](int line, int row) {
    s.line(row, two(line));
    s.input(row, 5);
    form.single("F1Main", "param04_1_" + two(line), row, 5);
  };
  for (int l = 1; l <= 5; ++l) put(l, 4 + l);
  for (int l = 6; l <= 14; ++l) {
    s.line(4 + l, two(l));
    s.input(4 + l, 5);
  }
  form.indexed("F1Main", "param04_1_06", "1, 2, 7, 3, 4, 5, 8, 9, 6", "E10:E18");
  for (int l = 15; l <= 30; ++l) put(l, 4 + l);
  for (int l = 34; l <= 51; ++l) put(l, 1 + l);
  for (int l = 53; l <= 55; ++l) put(l, l);
  for (int row : {22, 35, 36, 37, 38, 40, 42, 43, 44}) s.text(row, 6, "1 - так, 0 - ні");
  s.text(41, 6, "1 або 2");
}

// Section X: one column (D), lines 01-12 on rows 5-16.
void znz10(TForm& form) {
  TSheet& s = form.sheet("F1Main");
  s.title("Розділ X. Педагогічні працівники");
  s.text(4, 2, "А", HAlign::Center);
  s.text(4, 3, "Б", HAlign::Center);
  s.text(4, 4, "1", HAlign::Center);
  s.ws().setColumnWidth(4, 12);
  for (int l = 1; l <= 12; ++l) {
    s.line(4 + l, two(l));
    s.input(4 + l, 4);
    form.single("F1Main", "param04_2_" + two(l), 4 + l, 4);
  }
}

// ---- 83-РВК -----------------------------------------------------------------------------------

// Whether a line of section I has a parameter in column g (lines 01-05: 1-3 and 8-10; lines 10
// and 12: 1-8; the others 1-7; line 09 sums lines 01-08).
bool rvkCell(int line, int g) {
  if (line == 9) return false;
  if (line <= 5) return g <= 3 || g >= 8;
  if (line == 10 || line == 12) return g <= 8;
  return g <= 7;
}

void rvk(TForm& form) {
  generalParameters(form, "F1Params", "rvk83_param_");
  form.container("slcSQL");
  form.container("slcPlace");
  // Cells a special-education school fills (lines 12-13) and those every other school fills.
  QStringList normalCells, specialCells;
  {
    TSheet& s = form.sheet("F1Rvk1");
    s.title("Розділ I. Склад педагогічних працівників");
    s.columnNumbers(5, 4, 1, 10);
    const QStringList names = {"Директорів закладів I ступеня",
                               "Директорів закладів I-II ступенів",
                               "Директорів закладів I-III ступенів",
                               "Заступників директорів закладів I-II ступенів",
                               "Заступників директорів закладів I-III ступенів"};
    for (int line = 1; line <= 17; ++line) {
      const int row = line + 5;
      s.line(row, two(line),
             line <= 5 ? names[line - 1]
                       : line == 9 ? QString("Усього (сума даних рядків 01-08) (без сумісників)")
                                   : QString());
      for (int g = 1; g <= 10; ++g) {
        const int col = g + 3;
        if (line == 9) {
          s.formula(row, col, QString("SUM(%1)").arg(rangeName(6, col, 13, col)));
        } else if (rvkCell(line, g)) {
          s.input(row, col);
          const QString parameter = QString("rvk83_1_%1_%2").arg(two(line), two(g));
          form.single("F1Rvk1", parameter, row, col);
          (line == 12 || line == 13 ? specialCells : normalCells) << parameter;
        } else {
          s.empty(row, col);
        }
      }
    }
  }
  {
    TSheet& s = form.sheet("F1Rvk2");
    s.title("Розділ II. Розподіл учителів, які викладають окремі предмети (уключаючи директорів "
            "закладів та їх заступників)");
    s.columnNumbers(5, 4, 1, 21);
    const QStringList groups = {"Українська мова та література", "Іноземні мови", "Математика",
                                "Природничі дисципліни", "Суспільні дисципліни", "Мистецтво",
                                "Технології та інформатика", "Фізична культура",
                                "Захист України", "Інші дисципліни"};
    const QList<int> columns = {2, 3, 4, 12, 13, 14, 15, 17, 18, 19, 20, 21};
    QStringList indexes;
    for (int g : columns) indexes << QString::number(g);
    for (int line = 1; line <= 19; ++line) {
      const int row = line + 5;
      s.line(row, two(line), groups.value(line - 1));
      for (int g = 1; g <= 21; ++g) {
        if (columns.contains(g))
          s.input(row, g + 3);
        else
          s.empty(row, g + 3);
      }
      form.indexed("F1Rvk2", QString("rvk83_2_%1_2").arg(two(line)), indexes.join(","),
                   QString("%1,%2,%3")
                       .arg(rangeName(row, 5, row, 7), rangeName(row, 15, row, 18),
                            rangeName(row, 20, row, 24)));
    }
  }
  const QString special =
      "exists (select 1 from v_znz_filter_correction_deps d\r\n"
      "         where d.school_id = pck_znz.znz_school_id()\r\n"
      "           and d.study_year_id = pck_znz.znz_study_year_id())";
  const QString linked = "exists (select 1 from znz_link_defect_school l\r\n"
                         "         where l.school_id = pck_znz.znz_school_id())";
  form.item("slcSQL", "Normal", {"select 1 val from dual\r\n where not " + linked + "\r\n    or " + special});
  form.item("slcSQL", "Spec", {"select 1 val from dual\r\n where " + linked + "\r\n    or " + special});
  form.item("slcPlace", "F1Rvk1_Normal", {"Fields=val", "Place=A1"});
  form.item("slcPlace", "F1Rvk1_spec", {"Fields=val", "Place=A1"});
  QStringList commands;
  for (const QString& p : normalCells) commands << "F1Rvk1_Normal=F1Rvk1_" + p;
  for (const QString& p : specialCells) commands << "F1Rvk1_spec=F1Rvk1_" + p;
  form.command(commands);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: tavn_sz_sections <folder>\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists() && !QDir().mkpath(folder.path())) return 1;
  const QList<QPair<QString, void (*)(TForm&)>> forms = {
      {"TfrmSzZnzParams", znzParams}, {"TfrmSzZnz1", znz1},     {"TfrmSzZnz2p1", znz2p1},
      {"TfrmSzZnz2p2", znz2p2},       {"TfrmSzZnz3", znz3},     {"TfrmSzZnz4", znz4},
      {"TfrmSzZnz5_8", znz5_8},       {"TfrmSzZnz9", znz9},     {"TfrmSzZnz10", znz10},
      {"TfrmSzRvk", rvk}};
  for (const auto& [cls, build] : forms) {
    TForm form(cls);
    build(form);
    if (!form.write(folder)) {
      std::fprintf(stderr, "%s: not written\n", qPrintable(cls));
      return 1;
    }
  }
  return 0;
}
