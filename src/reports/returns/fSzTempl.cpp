#include "fSzTempl.h"

#include <cmath>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cExceptions.h"
#include "cF1Book.h"
#include "dmImagesShared.h"
#include "dmMain.h"
#include "fFormThread.h"
#include "fSLC.h"
#include "fSchoolPassportEditor.h"
#include "fSzDetalization.h"
#include "libDialogs.h"
#include "libReportBase.h"
#include "uFormComponents.h"
#include "uOraExceptions.h"
#include "uOracleDOA.h"
#include "uSzItem.h"
#include "uTavnUtils.h"
#include "uToolbar.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The help of a cell: the texts linked to its parameter in the current item's return.
const char kHelperSQL[] =
    "select '  ' || coalesce(dzh.help_name, '') || '. ' || dzh.help_text as text "
    "from dict_znz_help dzh "
    "join znz_link_parameter_help zlph on zlph.help_id = dzh.help_id "
    "join znz_parameter zp on zp.parameter_id = zlph.parameter_id "
    "where dzh.report_id = pck_znz.znz_report_id() "
    "and upper(zp.parameter_name) = upper(:A_CELL_ID) "
    "order by dzh.sort_order, dzh.help_name";

// Stores one cell of the item.
const char kSaverSQL[] =
    "begin pck_znz.znz_report_value_insert_by_nm(o_doa__rowid => :o_doa__rowid, "
    "i_report_value_id => :i_report_value_id, i_parameter_nm => :i_parameter_nm, "
    "i_index_name => :i_index_name, i_value => :i_value, i_item_id => :i_item_id); end;";

// Freezes the window's painting while an action runs, also when it fails.
class TFrozenUpdates {
 public:
  explicit TFrozenUpdates(QWidget* window) : window_(window), was_(window->updatesEnabled()) {
    window_->setUpdatesEnabled(false);
  }
  ~TFrozenUpdates() { window_->setUpdatesEnabled(was_); }
  TFrozenUpdates(const TFrozenUpdates&) = delete;
  TFrozenUpdates& operator=(const TFrozenUpdates&) = delete;

 private:
  QWidget* window_;
  bool was_;
};

QWidget* legendPanel(QWidget* parent, const char* name, const QColor& colour) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFixedSize(14, 14);
  panel->setAutoFillBackground(true);
  panel->setFrameShape(QFrame::Box);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  panel->setPalette(palette);
  return panel;
}

} // namespace

bool SzTemplSessionActive() {
  if (dmMain && dmMain->ossnMain->Connected()) return true;
  klarn::MessageDlg("Сесія не активна", klarn::mtError, {klarn::mbOK});
  return false;
}

TfrmSzTempl::TfrmSzTempl(QWidget* parent) : forms::TfrmAnyForm(parent) {
  setObjectName("frmSzTempl");
  setWindowTitle("Перегляд редагованого звіту");
  resize(900, 600);
  setMinimumSize(480, 300);
  HelpContext = 912;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);

  buildToolbar();
  layout->addWidget(tbtContainer_);

  pnlSchool_ = new QWidget(this);
  pnlSchool_->setObjectName("pnlSchool");
  auto* schoolRow = new QHBoxLayout(pnlSchool_);
  schoolRow->setContentsMargins(4, 2, 4, 2);
  schoolRow->addWidget(new QLabel("Назва школи:", pnlSchool_));
  eSchool_ = new QLineEdit(pnlSchool_);
  eSchool_->setObjectName("eSchool");
  schoolRow->addWidget(eSchool_, 1);
  pnlSchool_->setVisible(false);
  layout->addWidget(pnlSchool_);

  bookArea_ = new QVBoxLayout();
  bookArea_->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bookArea_, 1);

  buildHints();
  layout->addWidget(pnlHints_);

  slcParams_ = new forms::TSLContainer(this);
  slcParams_->setObjectName("slcParams");
  slcCommand_ = new forms::TSLContainer(this);
  slcCommand_->setObjectName("slcCommand");

  oqSaver_ = new ora::TOracleQuery(dmMain ? dmMain->ossnMain : nullptr, this);
  oqSaver_->setObjectName("oqSaver");
  oqSaver_->SQL = QStringList{kSaverSQL};
  oqSaver_->DeclareVariable("o_doa__rowid", ora::VarType::String);
  for (const char* v :
       {"i_report_value_id", "i_parameter_nm", "i_index_name", "i_value", "i_item_id"})
    oqSaver_->DeclareVariable(v, ora::VarType::String);

  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
}

TfrmSzTempl::~TfrmSzTempl() {
  // The help window goes first, then the engine that writes through the device.
  help_.reset();
  commands_.reset();
  engine_.reset();
  device_.reset();
}

void TfrmSzTempl::buildToolbar() {
  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const QString& caption, int image) {
    auto* created = new forms::TTBItem(name, caption, image, bicContainer_);
    bicContainer_->Add(created);
    return created;
  };
  biInfillFromSchool_ = item("biInfillFromSchool", "Завантажити дані зі школи", -1);
  biDetalize_ = item("biDetalize", "Деталізувати виділену комірку", -1);
  biLoadDataFromStatist_ =
      item("biLoadDataFromStatist", "Завантажити дані зі статистичних таблиць", -1);
  biDiffCellMarking_ = item("biDiffCellMarking", "Позначити розбіжності з даними по школі", -1);
  biDataSave_ = item("biDataSave", "Зберегти зміни", forms::kImageSave);
  bicContainer_->AddSeparator();
  biSchoolPassport_ = item("biSchoolPassport", "Паспорт школи", -1);
  biExportInExcel_ = item("biExportInExcel", "Експорт в Excel", -1);
  bicContainer_->AddSeparator();
  biHelp_ = item("biHelp", "Допомога", -1);
  // F1 is the cell help in a section window (FormKeyDown); Ctrl+F1 the help's contents.
  biHelp_->setToolTip("Допомога (F1)");
  biDataSave_->setShortcut(QKeySequence("Ctrl+S"));
  biDataSave_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(biDataSave_);

  tbtContainer_ = new forms::TTBToolbar("tbtContainer", this);
  tbtContainer_->SetImages(forms::dmImagesShared().ilMain);
  tbtContainer_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tbtContainer_->ShowItems(bicContainer_);

  connect(biInfillFromSchool_, &QAction::triggered, this, [this] { run([this] { InfillFromSchool(); }); });
  connect(biDetalize_, &QAction::triggered, this, [this] { run([this] { Detalize(); }); });
  connect(biLoadDataFromStatist_, &QAction::triggered, this,
          [this] { run([this] { LoadDataFromStatist(); }); });
  connect(biDiffCellMarking_, &QAction::triggered, this, [this] { run([this] { DiffCellMarking(); }); });
  connect(biDataSave_, &QAction::triggered, this, [this] { run([this] { DataSave(); }); });
  connect(biSchoolPassport_, &QAction::triggered, this, [this] { run([this] { SchoolPassport(); }); });
  connect(biExportInExcel_, &QAction::triggered, this, [this] { run([this] { ExportInExcel(); }); });
  connect(biHelp_, &QAction::triggered, this, [this] { run([this] { ShowHelp(); }); });
}

void TfrmSzTempl::buildHints() {
  pnlHints_ = new QWidget(this);
  pnlHints_->setObjectName("pnlHints");
  auto* grid = new QGridLayout(pnlHints_);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  grid->addWidget(new QLabel("Редаговані комірки:", pnlHints_), 0, 0);
  grid->addWidget(new QLabel("Нередаговані комірки:", pnlHints_), 0, 4);
  struct Legend {
    const char* name;
    QColor colour;
    const char* label;
    int row, col;
  };
  const Legend legends[] = {
      {"pnlDetalized", QColor(224, 255, 224), "- можна деталізувати", 1, 0},
      {"pnlNotDetalized", QColor(255, 255, 192), "- неможливо деталізувати", 2, 0},
      {"pnlDiff", QColor(Qt::red),
       "- розбіжності з даними по школі (натиснути \"Позначити розбіжності...\")", 3, 0},
      {"pnlSum", QColor(153, 153, 153), "- автоматична сума", 1, 4},
      {"pnlWhite", QColor(Qt::white), "- комірки, порожні завжди", 2, 4},
      {"pnlService", QColor(195, 195, 195),
       "- заблоковані з інших причин (текст; код мови; відсутня мовність тощо)", 3, 4},
  };
  for (const Legend& l : legends) {
    grid->addWidget(legendPanel(pnlHints_, l.name, l.colour), l.row, l.col);
    grid->addWidget(new QLabel(QString::fromUtf8(l.label), pnlHints_), l.row, l.col + 1, 1, 3);
  }
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(7, 1);
}

void TfrmSzTempl::FormCreate() {
  forms::TfrmAnyForm::FormCreate();
  SetActionsEnabled(-2);
}

int TfrmSzTempl::StudyYearId() { return item_ ? item_->StudyYearId().toInt() : 0; }

void TfrmSzTempl::Open(QAction* menuItem, const QString& itemId) {
  if (menuItem) {
    forms::LoadItemIcon(this, menuItem);
    // A section's button without a picture of its own (the item list's "Розділи") gives the
    // window the icon of the window that holds the button.
    const auto* tbItem = qobject_cast<const forms::TTBItem*>(menuItem);
    if (!tbItem || tbItem->ImageIndex() == -1) {
      QObject* holder = menuItem->parent();
      while (holder && !holder->isWidgetType()) holder = holder->parent();
      if (auto* window = qobject_cast<QWidget*>(holder); window && !window->windowIcon().isNull())
        setWindowIcon(window->windowIcon());
    }
  }
  itemId_ = itemId;
  SetActionsEnabled(-2);
  TAVN_DEVELOPER_CHECK(!item_, "Метод InitItem дозволено викликати лише раз для екземпляра "
                               "форми" + kCrLf + " (fSzTempl)");
  item_ = std::make_unique<TItem>(itemId, oqSaver_->Session);
  InitializeForm();

  auto* helper = new ora::TOracleQuery(oqSaver_->Session, this);
  helper->setObjectName("quHelper");
  helper->SQL = QStringList{kHelperSQL};
  helper->DeclareVariable("A_CELL_ID", ora::VarType::String);
  help_ = std::make_unique<THelp>(this, helper, item_.get(), this);

  setWindowTitle(TItem::YearCaption(*item_, windowTitle()));
  if (shell::IsNotSchool()) {
    eSchool_->setText(OraQueryGetValue("select ds.school_name as SCHOOL_NAME from znz_item zi "
                                       "join dict_school ds on ds.school_id = zi.school_id "
                                       "where zi.item_id = :item_id",
                                       {"SCHOOL_NAME"}, oqSaver_->Session, {itemId_},
                                       {"item_id"})
                          .toString());
    SetReadOnly({eSchool_}, true);
    pnlSchool_->setVisible(true);
  }
  if (!editable_) setWindowTitle("Перегляд. " + windowTitle());
  SetFormStyle(forms::fsMDIChild);
  LoadDataFromStatist();
}

std::unique_ptr<TcDataOutputOrganizer> TfrmSzTempl::CreateEngine() {
  return std::make_unique<TcDataOutputOrganizer>(this, 0, itemId_, device_.get(),
                                                 oqSaver_->Session);
}

void TfrmSzTempl::InitializeForm() {
  if (!device_) device_ = std::make_unique<TcDataPrinter>(this, this);
  engine_ = CreateEngine();
  engine_->Parse();
  FillBookList(books_);
  // Only a holder of the filling right changes a return, and only while it is not accepted or
  // refused; anybody else looks at it.
  const int editable = OraQueryGetValue(
                           "select case when item_state_id = 0 and pck_znz.can_fill_returns() "
                           "then 1 else 0 end as editable from znz_item where item_id = :item_id",
                           {"EDITABLE"}, oqSaver_->Session, {itemId_}, {"item_id"})
                           .toInt();
  editable_ = editable == 1;
  for (TF1Book* book : books_) {
    if (!editable_) {
      // An item accepted or refused, or a user without the filling right: only looked at.
      book->SetReadOnly(true);
      continue;
    }
    prepareBook(book);
  }
  SetActionsEnabled(-2);
}

void TfrmSzTempl::prepareBook(TF1Book* book) {
  // The service row and column of a book: row 1 is hidden when its first cell is blank,
  // column 1 when the second cell of row 1 is.
  if (book->CellInput(1, 1).trimmed().isEmpty()) book->SetRowHidden(1, true);
  if (book->CellInput(1, 2).trimmed().isEmpty()) book->SetColumnHidden(1, true);
  connect(book, &TF1Book::DblClick, this,
          [this, book](int row, int col) { run([&] { DrillDown(book, row, col); }); });
  connect(book, &TF1Book::SelChange, this, [this] {
    if (help_) help_->CellChanged();
  });
  book->bookModel()->endEdit = [this, book](int row, int col, QString& text, bool& cancel) {
    CheckInput(book, row, col, text, cancel);
  };
  connect(book, &TF1Book::KeyUp, this, [this, book](int key) {
    if (key == 8 || key == 46) {
      book->Modified = true;
      BookModified(book);
    }
  });
  connect(book, &TF1Book::KeyPress, this, [this, book](QChar ch) {
    if (ch.unicode() == 8 || ch.unicode() == 46) {
      book->Modified = true;
      BookModified(book);
    }
  });
  book->setShowGrid(false);
  book->SetReadOnly(false);
  book->setEnabled(true);
}

void TfrmSzTempl::SetActionsEnabled(int bits) {
  auto on = [this, bits](int bit) { return editable_ && (bits & bit) != 0; };
  biDataSave_->setEnabled(on(abSave));
  biDetalize_->setEnabled(on(abDetalize));
  biInfillFromSchool_->setEnabled(on(abInfillFromSchool));
  biLoadDataFromStatist_->setEnabled(on(abLoadStored));
  biHelp_->setEnabled(on(abHelp));
  biDiffCellMarking_->setEnabled(editable_ && !biDataSave_->isEnabled());
  ConfirmSave = biDataSave_->isEnabled();
}

QString TfrmSzTempl::GetActiveCellParameter() {
  TF1Book* book = activeBook();
  if (!book || !engine_) return {};
  QString parameter, index;
  if (!engine_->FindCell(book->objectName(), book->SelStartRow(), book->SelStartCol(), parameter,
                         index))
    return {};
  return parameter;
}

TF1Book* TfrmSzTempl::activeBook() const {
  for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
    if (auto* book = qobject_cast<TF1Book*>(w)) return books_.contains(book) ? book : nullptr;
  return nullptr;
}

void TfrmSzTempl::run(const std::function<void()>& action) {
  try {
    // The parameters' queries read the session's current item.
    if (item_) item_->MakeCurrent(true);
    action();
  } catch (const std::exception& e) {
    showError(e);
  }
}

void TfrmSzTempl::showError(const std::exception& e) {
  {
    if (dynamic_cast<const ora::EAbort*>(&e) || HandleCommonExceptions(this, e)) return;
    QString text;
    GetDatabaseErrorText(e, text);
    if (text.isEmpty()) {
      if (auto* oe = dynamic_cast<const ora::Exception*>(&e))
        text = oe->message();
      else
        text = QString::fromUtf8(e.what());
    }
    klarn::MessageDlg(text, klarn::mtError, {klarn::mbOK});
  }
}

QString TfrmSzTempl::readItemVersion() {
  return OraQueryGetValue("select xmin::text as row_version from znz_item where item_id = :item_id",
                          {"ROW_VERSION"}, oqSaver_->Session, {itemId_}, {"item_id"})
      .toString();
}

void TfrmSzTempl::beforeReload() {
  for (TF1Book* book : books_)
    if (book->Modified) book->EndEdit();
  if (!biDataSave_->isEnabled()) return;
  if (klarn::MessageDlg("Дані на формі звіту не збережені та будуть " + kCrLf +
                            "перезаписані даними, що завантажаться." + kCrLf +
                            " Зберегти зміни до бази?" + kCrLf,
                        klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo}) == klarn::mrYes)
    DataSave();
}

void TfrmSzTempl::InfillFromSchool() {
  beforeReload();
  {
    forms::TWaitFormScope wait;
    TFrozenUpdates frozen(this);
    engine_->LoadFromSchool();
    AfterDataLoaded(0);
  }
  ApplyCommands();
  if (!books_.isEmpty()) {
    // The school's data differ from what is stored: save becomes possible.
    books_.last()->Modified = true;
    BookModified(books_.last());
  }
}

void TfrmSzTempl::LoadDataFromStatist() {
  beforeReload();
  {
    forms::TWaitFormScope wait;
    TFrozenUpdates frozen(this);
    // The version first: a save made by another user while the values are read refuses ours.
    itemVersion_ = readItemVersion();
    engine_->LoadStoredValues();
    AfterDataLoaded(1);
    engine_->MarkDrillable();
  }
  ApplyCommands();
  for (TF1Book* book : books_) book->Modified = false;
  SetActionsEnabled(-2);
}

void TfrmSzTempl::DataSave() {
  for (TF1Book* book : books_)
    if (book->Modified) book->EndEdit();
  ora::TOracleSession* session = oqSaver_->Session;
  {
    TFrozenUpdates frozen(this);
    forms::TWaitFormScope wait("Зачекайте, йде процес збереження даних.");
    QString version;
    try {
      // Refused when another user changed the item since the window read it; the item stays
      // locked until the commit, so the version read after the cells is ours.
      OraQueryExecute("begin pck_znz.znz_item_begin_save(i_item_id => :item_id, "
                      "i_row_version => :row_version); end;",
                      {"item_id", "row_version"}, session, {itemId_, itemVersion_});
      engine_->SaveValues();
      version = readItemVersion();
      session->Commit();
    } catch (...) {
      session->Rollback();
      throw;
    }
    itemVersion_ = version;
  }
  for (TF1Book* book : books_) book->Modified = false;
  SetActionsEnabled(-2);
}

void TfrmSzTempl::DiffCellMarking() {
  {
    forms::TWaitFormScope wait;
    TFrozenUpdates frozen(this);
    engine_->MarkDrillable();
    engine_->MarkDifferences();
  }
  ApplyCommands();
}

TCommandGenerator* TfrmSzTempl::CommandGenerator() {
  if (!commands_) commands_ = std::make_unique<TCommandGenerator>(slcCommand_);
  return commands_.get();
}

void TfrmSzTempl::ReceiveLockCommands(bool receive) {
  if (slcCommand_->Count() == 0 || !engine_) return;
  if (receive)
    CommandGenerator()->AddReceiver("LockCellsCommand", engine_.get());
  else
    CommandGenerator()->RemoveReceiver("LockCellsCommand", engine_.get());
}

void TfrmSzTempl::ApplyCommands() {
  TCommandGenerator* generator = CommandGenerator();
  RegisterCommandReceivers();
  generator->Execute();
}

void TfrmSzTempl::Detalize() {
  TF1Book* book = activeBook();
  if (!book) {
    klarn::MessageDlg("Спочатку слід виділіти комірку, яку потрібно деталізувати",
                      klarn::mtWarning, {klarn::mbOK});
    return;
  }
  DrillDown(book, book->SelEndRow(), book->SelEndCol());
}

void TfrmSzTempl::DrillDown(QObject* component, int row, int col) {
  TAVN_DEVELOPER_CHECK(component, "TfrmSzTempl.IsMustDblClick: компонент не задано" + kCrLf);
  auto* book = qobject_cast<TF1Book*>(component);
  TAVN_DEVELOPER_CHECK(book, "Даблклік по TF1BookEx прийшов від іншого компонента (fSzTempl)");
  if (row <= 0 || col <= 0) return;
  if (book->IsCellLocked(row, col) || book->IsCellHidden(row, col)) return;
  QString parameter, index;
  if (!engine_->FindCell(book->objectName(), row, col, parameter, index)) return;
  DetalizationExecute(itemId_, parameter, index, windowTitle(), col, row);
}

bool TfrmSzTempl::FormKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1 && !(event->modifiers() & Qt::ControlModifier) &&
      biHelp_->isEnabled()) {
    run([this] { ShowHelp(); });
    return true;
  }
  return forms::TfrmAnyForm::FormKeyDown(event);
}

void TfrmSzTempl::ShowHelp() {
  if (help_) help_->Show();
}

void TfrmSzTempl::HelpWindowClosed() {
  if (help_) help_->Forget();
}

namespace {
// A number as a return's cell stores it: digits, and "." before the fraction.
const QRegularExpression kPlainNumber(QStringLiteral("^[0-9]+([.][0-9]+)?$"));
} // namespace

void TfrmSzTempl::CheckInput(TF1Book* book, int row, int col, QString& text, bool& cancel) {
  // An emptied cell is a change as well: save is offered for it.
  if (text.isEmpty() || IsEditCheckSkipped()) {
    book->Modified = true;
    BookModified(book);
    return;
  }
  // Numbers are typed in the program's format, "." before the fraction.
  bool isNumber = false;
  const double number = QLocale::c().toDouble(text.trimmed(), &isNumber);
  QString error;
  if (!isNumber || !std::isfinite(number)) {
    error = "В комірку можна вводити лише числа.";
  } else if (number < 0) {
    error = "Число повинно бути додатнім.";
  } else {
    const QString format = book->NumberFormat(row, col);
    if (format == "0") {
      const double rounded = std::round(number + 0.006);
      if (rounded > std::numeric_limits<qint32>::max())
        error = "Число не повинно бути більшим за 2147483647.";
      else
        text = QString::number(static_cast<qint64>(rounded));
    } else if (format == "0.00") {
      text = QString::asprintf("%0.2f", number);
    } else if (!kPlainNumber.match(text).hasMatch()) {
      // "1e5", "+5", ".5", " 5": written as the server stores a number, digits and ".".
      text = QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
    }
  }
  if (!error.isEmpty()) {
    klarn::MessageDlg(error, klarn::mtError, {klarn::mbOK});
    cancel = true;
    return;
  }
  book->Modified = true;
  BookModified(book);
}

void TfrmSzTempl::BookModified(QObject* component) {
  if (auto* book = qobject_cast<TF1Book*>(component)) {
    SetActionsEnabled(book->Modified ? 31 : 30);
    book->Modified = false;
    return;
  }
  SetActionsEnabled(0);
}

QString TfrmSzTempl::ExportFileName(TF1Book* book) {
  // "<return> <section> <school> <study year>": "ЗНЗ-1 Розділ 1 ЗОШ № 150 2025-2026". A window
  // of several pages names each book by its page.
  QString title = windowTitle();
  if (title.startsWith(QStringLiteral("Перегляд. "))) title = title.mid(10);
  const QStringList parts = title.split(QStringLiteral(". "));
  QString section = parts.value(1);
  const qsizetype year = section.indexOf(QStringLiteral(" (на "));
  if (year > 0 && section.endsWith(QStringLiteral(" рік)"))) section = section.left(year);
  if (pages_.tabs) {
    for (int i = 0; i < pages_.tabs->count(); ++i)
      if (pages_.tabs->widget(i)->isAncestorOf(book)) section = pages_.tabs->tabText(i);
  } else if (books_.size() > 1) {
    section += " " + book->objectName();
  }
  auto about = OraQueryOpen("select coalesce(nullif(ds.school_short_name, ''), ds.school_name) "
                            "as school, dsy.study_year_name as year from znz_item zi "
                            "join dict_school ds on ds.school_id = zi.school_id "
                            "join dict_study_year dsy on dsy.study_year_id = zi.study_year_id "
                            "where zi.item_id = :item_id",
                            {"item_id"}, oqSaver_->Session, {itemId_});
  const QString school = about->Eof() ? QString() : about->Field("SCHOOL").toString().left(60);
  const QString yearName = about->Eof() ? QString() : about->Field("YEAR").toString();
  return MakeFileNameFromText(parts.value(0) + " " + section + " " + school + " " +
                              QString(yearName).replace(u'/', u'-')) +
         ".xlsx";
}

void TfrmSzTempl::ExportInExcel() {
  QFileDialog dialog(this, "Виберіть каталог");
  dialog.setObjectName("dlgSelectDirectory");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (klarn::runModal(dialog, [&dialog] { return forms::DescribeForm(dialog); }) !=
          QDialog::Accepted ||
      dialog.selectedFiles().isEmpty())
    return;
  const QDir folder(dialog.selectedFiles().constFirst());
  QStringList written;
  for (TF1Book* book : books_) {
    const QString path = folder.filePath(ExportFileName(book));
    if (QFileInfo::exists(path)) {
      // Another section's, another school's or an earlier export: the user decides.
      const int answer =
          klarn::MessageDlg(QString("Файл \"%1\" уже є.%2Замінити його?").arg(path, kCrLf),
                            klarn::mtConfirmation, {klarn::mbYes, klarn::mbNo, klarn::mbCancel});
      if (answer == klarn::mrNo) continue;
      if (answer != klarn::mrYes) break;
    }
    QString error;
    if (!book->WriteXlsx(path, &error)) {
      klarn::MessageDlg("При експорті відбувся збій. Дані не проекспортовано." + kCrLf + error,
                        klarn::mtError, {klarn::mbOK});
      return;
    }
    written << path;
  }
  if (written.isEmpty()) return;
  klarn::MessageDlg("Дані успішно проекспортовано в такі файли:" + kCrLf +
                        written.join(";" + kCrLf) + ".",
                    klarn::mtInformation, {klarn::mbOK});
}

void TfrmSzTempl::SchoolPassport() {
  school::SchoolPassportEditorExecute(TItem::SchoolOfItem(itemId_, oqSaver_->Session),
                                      biSchoolPassport_);
}

bool TfrmSzTempl::CloseQueryYes() {
  try {
    DataSave();
  } catch (const std::exception& e) {
    // The save was refused: the window stays open with what was typed.
    showError(e);
    return false;
  }
  return forms::TfrmAnyForm::CloseQueryYes();
}

void TfrmSzTempl::FormActivate() {
  forms::TfrmAnyForm::FormActivate();
  // Another window may have made another item current meanwhile. A failure is not shown here
  // (a message box would take the activation and bring it back, again and again): every
  // action makes the item current first and reports it. A call still running on the session
  // (a long load under its wait window) is left alone.
  if (item_ && oqSaver_->Session && !oqSaver_->Session->Busy()) {
    try {
      item_->MakeCurrent(true);
    } catch (const std::exception&) {
    }
  }
  if (help_) help_->OwnerActivated(QApplication::activeWindow());
}

void TfrmSzTempl::FormDeactivate() {
  forms::TfrmAnyForm::FormDeactivate();
  if (help_) help_->OwnerDeactivated(QApplication::activeWindow());
}

} // namespace reports
