// The base window: the save question and its answers, MDI and modal use, the read-only look,
// help and pop-up keys, system close, and the grid commander seam.
#include <climits>

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QtTest>

#include "FakeMainForm.h"
#include "Klarn.h"
#include "OracleDataSet.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cPreference.h"
#include "fTempl.h"
#include "uFormComponents.h"
#include "uHelp.h"
#include "uRegistry.h"

using namespace forms;
using tavn::test::FakeMainForm;
using tavn::test::ScopedDialogResponder;

namespace {

// A card that saves when the user answers Yes; saving may fail.
class TfrmPupilCard : public TfrmAnyForm {
  Q_OBJECT

 public:
  TfrmPupilCard() {
    setObjectName("frmPupilCard");
    setWindowTitle("Учень Петренко");
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  }
  bool saveSucceeds = true;
  QStringList answers;
  bool CloseQueryYes() override {
    answers << "yes";
    return saveSucceeds && TfrmAnyForm::CloseQueryYes();
  }
  bool CloseQueryNo() override {
    answers << "no";
    return TfrmAnyForm::CloseQueryNo();
  }
  bool CloseQueryCancel() override {
    answers << "cancel";
    return TfrmAnyForm::CloseQueryCancel();
  }
};

class ReadOnlyFrame : public QFrame, public IReadOnlyFrame {
 public:
  explicit ReadOnlyFrame(QWidget* parent) : QFrame(parent) { setObjectName("frmAddress"); }
  std::optional<bool> value;
  void SetReadOnly(bool readOnly) override { value = readOnly; }
};

class TfrmControls : public TfrmAnyForm {
  Q_OBJECT

 public:
  TfrmControls() {
    setObjectName("frmControls");
    edit = new QLineEdit(this);
    memo = new QPlainTextEdit(this);
    combo = new QComboBox(this);
    date = new QDateEdit(this);
    date->setCalendarPopup(true);
    number = new QDoubleSpinBox(this);
    check = new QCheckBox("Пільга", this);
    group = new QGroupBox("Стать", this);
    new QRadioButton("Ч", group);
    grid = new QTableView(this);
    list = new QListWidget(this);
    list->addItem("Математика");
    frame = new ReadOnlyFrame(this);
    odsMain = new ora::TOracleDataSet(this);
  }
  QList<QObject*> all() const {
    return {edit, memo, combo, date, number, check, group, grid, list, frame, odsMain};
  }
  QLineEdit* edit;
  QPlainTextEdit* memo;
  QComboBox* combo;
  QDateEdit* date;
  QDoubleSpinBox* number;
  QCheckBox* check;
  QGroupBox* group;
  QTableView* grid;
  QListWidget* list;
  ReadOnlyFrame* frame;
  ora::TOracleDataSet* odsMain;
};

// A grid commander that records what the window asks of it.
class RecordingCommander : public TCustomGridCommander {
 public:
  explicit RecordingCommander(QStringList& log) : log_(log) {}
  QString GetSettingsKey() override { return {}; }
  void SaveGridSettings(TGridOptions, QWidget*) override {}
  void SaveAll(TGridOptions options) override { log_ << QString("SaveAll(%1)").arg(options); }
  void Load(const QStringList& names) override { log_ << "Load(" + names.join(',') + ")"; }
  QString GetBaseKey() override { return "\\SOFTWARE\\Kovrel\\TAVN\\"; }

 private:
  QStringList& log_;
};

class TfrmPlaced : public TfrmAnyForm {
  Q_OBJECT

 public:
  TfrmPlaced() {
    setObjectName("frmPlaced");
    resize(400, 300);
  }
};

// The same window class once more, without a meta-object of its own.
class TfrmPlacedAside : public TfrmPlaced {};

const QString placementKey = "\\SOFTWARE\\Kovrel\\TAVN\\TfrmPlaced";
const QString asideKey = "\\SOFTWARE\\Kovrel\\TAVN\\TfrmPlacedAside";

QList<int> storedPlacement() {
  QList<int> values;
  for (const QString& name : TfrmAnyForm::PlacementNames()) {
    values << util::RegReadInteger(util::HKEY_CURRENT_USER, placementKey, name);
  }
  return values;
}

} // namespace

class TestBaseForm : public QObject {
  Q_OBJECT

  // Not loaded: the windows take only its registry key.
  std::unique_ptr<prefs::TPreference> preference_ =
      prefs::TPreference::Create(nullptr, "TAVN", "TAVN");

 private slots:
  void cleanup() {
    util::TRegistry registry;
    registry.DeleteKey(placementKey);
    registry.DeleteKey(asideKey);
  }

  void placementIsKeptPerWindowClass() {
    FakeMainForm mainForm(preference_.get());
    const QRect screen = QApplication::primaryScreen()->geometry();
    {
      std::unique_ptr<TfrmPlaced> first(CreateForm<TfrmPlaced>());
      // Nothing stored yet: the designed size, centred on the screen.
      QCOMPARE(first->size(), QSize(400, 300));
      QCOMPARE(first->pos(), QPoint((screen.width() - 400) / 2, (screen.height() - 300) / 2));
      first->show();
      first->move(50, 60);  // as the user drags it
      first->resize(500, 350);
    }
    QCOMPARE(storedPlacement(), (QList<int>{500, 350, 60, 50, 0}));
    std::unique_ptr<TfrmPlaced> second(CreateForm<TfrmPlaced>());
    QCOMPARE(second->size(), QSize(500, 350));
    QCOMPARE(second->pos(), QPoint(50, 60));
  }

  void maximisedWindowKeepsItsNormalRectangle() {
    FakeMainForm mainForm(preference_.get());
    {
      std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());
      form->showMaximized();
    }
    // No normal rectangle stored before: a small one at the top left.
    QCOMPARE(storedPlacement(), (QList<int>{200, 100, 10, 10, 2}));
    {
      std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());
      QVERIFY(form->windowState().testFlag(Qt::WindowMaximized));
      form->showNormal();
      form->move(30, 40);
      form->resize(420, 320);
    }
    {
      std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());
      form->showMaximized();
    }
    QCOMPARE(storedPlacement().mid(0, 2), (QList<int>{420, 320}));
    QCOMPARE(storedPlacement().at(4), 2);
  }

  void placementWithAValueMissingIsIgnored() {
    FakeMainForm mainForm(preference_.get());
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "Width", 700, true);
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "Height", 500, true);
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "Top", 5, true);
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "WindowState", 0, true);
    std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());  // "Left" is missing
    QCOMPARE(form->size(), QSize(400, 300));
  }

  // A stored rectangle no screen shows (a screen since removed, values edited by hand) would
  // leave the window out of the user's reach: it comes back onto the screen.
  void storedPlacementOffTheScreenComesBackOnIt_data() {
    QTest::addColumn<QList<int>>("stored"); // Width, Height, Top, Left
    QTest::addColumn<QSize>("size");
    QTest::newRow("right of the screen") << QList<int>{500, 350, 100, 5000} << QSize(500, 350);
    QTest::newRow("above the screen") << QList<int>{500, 350, -2000, 10} << QSize(500, 350);
    QTest::newRow("half off at the left") << QList<int>{500, 350, 10, -300} << QSize(500, 350);
    QTest::newRow("larger than the screen")
        << QList<int>{20000, 20000, 0, 0} << QApplication::primaryScreen()->availableSize();
    QTest::newRow("no size") << QList<int>{0, -10, 10, 10} << QSize(400, 300);
    // Values at the ends of an integer (the sanitizers' build checks that nothing overflows).
    QTest::newRow("all at the largest integer")
        << QList<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX}
        << QApplication::primaryScreen()->availableSize();
    QTest::newRow("all at the smallest integer")
        << QList<int>{INT_MIN, INT_MIN, INT_MIN, INT_MIN} << QSize(400, 300);
    QTest::newRow("far corner, small size")
        << QList<int>{300, 200, INT_MIN, INT_MAX} << QSize(300, 200);
  }
  void storedPlacementOffTheScreenComesBackOnIt() {
    QFETCH(QList<int>, stored);
    QFETCH(QSize, size);
    FakeMainForm mainForm(preference_.get());
    for (int i = 0; i < stored.size(); ++i)
      util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey,
                            TfrmAnyForm::PlacementNames()[i], stored[i], true);
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "WindowState", 0, true);
    std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());
    QCOMPARE(form->size(), size);
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(form->geometry()),
             qPrintable(QString("%1,%2 %3x%4").arg(form->x()).arg(form->y())
                            .arg(form->width()).arg(form->height())));
  }

  void windowsOwnValues() {
    {
      std::unique_ptr<TfrmPlaced> alone(CreateForm<TfrmPlaced>());  // no preferences
      alone->WriteRegInteger("TREE_WIDTH", 240);
      QCOMPARE(alone->ReadRegInteger("TREE_WIDTH", 180), 180);
    }
    FakeMainForm mainForm(preference_.get());
    std::unique_ptr<TfrmPlaced> form(CreateForm<TfrmPlaced>());
    form->WriteRegInteger("TREE_WIDTH", 240);
    form->WriteRegString("FILTER", "5-А");
    QCOMPARE(form->ReadRegInteger("TREE_WIDTH", 180), 240);
    QCOMPARE(form->ReadRegString("FILTER", ""), QString("5-А"));
    QCOMPARE(util::RegReadInteger(util::HKEY_CURRENT_USER, placementKey, "TREE_WIDTH"), 240);
  }

  // A window class derived without a meta-object of its own keeps its placement and values
  // under its own name, not its base's.
  void aDerivedWindowClassKeepsItsOwnSettings() {
    FakeMainForm mainForm(preference_.get());
    {
      std::unique_ptr<TfrmPlaced> aside(CreateForm<TfrmPlacedAside>());
      QCOMPARE(aside->ClassName(), QString("TfrmPlacedAside"));
      aside->show();
      aside->move(50, 60);
      aside->resize(500, 350);
      aside->WriteRegInteger("TREE_WIDTH", 300);
    }
    std::unique_ptr<TfrmPlaced> base(CreateForm<TfrmPlaced>());
    QCOMPARE(base->ClassName(), QString("TfrmPlaced"));
    QCOMPARE(base->size(), QSize(400, 300)); // nothing of its own stored yet
    QCOMPARE(base->ReadRegInteger("TREE_WIDTH", 180), 180);
    QCOMPARE(util::RegReadInteger(util::HKEY_CURRENT_USER, asideKey, "Width"), 500);
    std::unique_ptr<TfrmPlaced> again(CreateForm<TfrmPlacedAside>());
    QCOMPARE(again->size(), QSize(500, 350));
    QCOMPARE(again->ReadRegInteger("TREE_WIDTH", 180), 300);
  }

  void mdiChildKeepsThePlacementOfItsSubWindow() {
    FakeMainForm mainForm(preference_.get());
    mainForm.show();
    auto* form = CreateForm<TfrmPlaced>();
    form->SetFormStyle(fsMDIChild);
    form->MdiSubWindow()->setGeometry(20, 30, 300, 200);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(storedPlacement(), (QList<int>{300, 200, 30, 20, 0}));
    auto* again = CreateForm<TfrmPlaced>();
    again->SetFormStyle(fsMDIChild);
    QCOMPARE(again->MdiSubWindow()->geometry(), QRect(20, 30, 300, 200));
    again->close();
  }

  // An MDI child with placement values at the integer limits opens without overflowing.
  void mdiChildAtTheIntegerLimits() {
    FakeMainForm mainForm(preference_.get());
    mainForm.show();
    const QList<int> stored{INT_MAX, INT_MIN, INT_MAX, INT_MIN};
    for (int i = 0; i < stored.size(); ++i)
      util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey,
                            TfrmAnyForm::PlacementNames()[i], stored[i], true);
    util::RegWriteInteger(util::HKEY_CURRENT_USER, placementKey, "WindowState", 0, true);
    auto* form = CreateForm<TfrmPlaced>();
    form->SetFormStyle(fsMDIChild);
    QVERIFY(form->MdiSubWindow()->width() > 0);
    QVERIFY(form->MdiSubWindow()->height() > 0);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A child closed while minimised shows only its title bar: it comes back with the size it
  // had, minimised, and restores to that size.
  void minimisedMdiChildKeepsItsNormalRectangle() {
    FakeMainForm mainForm(preference_.get());
    mainForm.show();
    auto* form = CreateForm<TfrmPlaced>();
    form->SetFormStyle(fsMDIChild);
    form->MdiSubWindow()->setGeometry(20, 30, 300, 200);
    form->MdiSubWindow()->showMinimized();
    QVERIFY(form->MdiSubWindow()->height() < 100);
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(storedPlacement(), (QList<int>{300, 200, 30, 20, 1}));
    auto* again = CreateForm<TfrmPlaced>();
    again->SetFormStyle(fsMDIChild);
    QVERIFY(again->MdiSubWindow()->isMinimized());
    again->MdiSubWindow()->showNormal();
    QCOMPARE(again->MdiSubWindow()->size(), QSize(300, 200));
    // Closed minimised again at once, it keeps the same rectangle.
    again->MdiSubWindow()->showMinimized();
    again->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(storedPlacement().mid(0, 2), (QList<int>{300, 200}));
  }

  void closeQuestionAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("handled");
    QTest::newRow("yes saves and closes") << int(klarn::mrYes) << true << true << "yes";
    QTest::newRow("yes with a failed save stays")
        << int(klarn::mrYes) << false << false << "yes";
    QTest::newRow("no closes without saving") << int(klarn::mrNo) << true << true << "no";
    QTest::newRow("cancel stays open") << int(klarn::mrCancel) << true << false << "cancel";
  }
  void closeQuestionAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(bool, closed);
    QFETCH(QString, handled);
    FakeMainForm mainForm;
    mainForm.show();
    auto* card = CreateForm<TfrmPupilCard>();
    card->saveSucceeds = saveSucceeds;
    card->SetFormStyle(fsMDIChild);
    QPointer<QMdiSubWindow> sub = card->MdiSubWindow();
    QPointer<TfrmPupilCard> guard = card;
    ScopedDialogResponder dialogs;
    dialogs.answer(answer);
    sub->close();  // the sub-window's close box
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, QString("Зберегти зміни в [Учень Петренко]?"));
    QCOMPARE(guard.isNull(), closed);
    QCOMPARE(sub.isNull(), closed);
    if (!closed) {
      QCOMPARE(card->answers, QStringList{handled});
      QVERIFY(card->isVisible());
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void windowsThatDoNotAskCloseAtOnce() {
    FakeMainForm mainForm;
    mainForm.show();
    ScopedDialogResponder dialogs;
    // Not an MDI child: the base rule does not ask.
    std::unique_ptr<TfrmPupilCard> plain(CreateForm<TfrmPupilCard>());
    plain->show();
    QVERIFY(plain->close());
    // An answered question is not asked again.
    auto* card = CreateForm<TfrmPupilCard>();
    card->SetFormStyle(fsMDIChild);
    card->ConfirmSave = false;
    QPointer<TfrmPupilCard> guard = card;
    card->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
    // A window that does not bind the question never asks.
    auto* unbound = CreateForm<TfrmAnyForm>();
    unbound->SetFormStyle(fsMDIChild);
    QVERIFY(unbound->close());
    QCOMPARE(dialogs.count(), 0);
  }

  void mdiChildWithoutMainWindowIsAWindowOfItsOwn() {
    std::unique_ptr<TfrmPupilCard> card(CreateForm<TfrmPupilCard>());
    card->SetFormStyle(fsMDIChild);
    QVERIFY(card->isVisible());
    QVERIFY(card->isWindow());
    QVERIFY(card->MdiSubWindow() == nullptr);
  }

  void modalWindowClosedByItsCloseBoxAnswersCancel() {
    std::unique_ptr<TfrmAnyForm> form(CreateForm<TfrmAnyForm>());
    form->setWindowTitle("Вибір");
    ScopedDialogResponder dialogs;
    dialogs.close();
    QCOMPARE(form->ShowModal(), klarn::mrCancel);
    QCOMPARE(dialogs.last().caption, QString("Вибір"));
    // Prepared for modal use: no minimise or maximise buttons.
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  }

  void readOnlyLook() {
    std::unique_ptr<TfrmControls> form(CreateForm<TfrmControls>());
    form->SetReadOnly(form->all(), true);
    QVERIFY(form->edit->isReadOnly());
    QVERIFY(form->memo->isReadOnly());
    QVERIFY(!form->combo->isEnabled());
    QVERIFY(!form->date->calendarPopup());  // the calendar button is gone
    QCOMPARE(form->number->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QVERIFY(form->number->isReadOnly());
    QVERIFY(!form->check->isEnabled());
    QVERIFY(!form->group->isEnabled());
    QCOMPARE(form->grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(form->grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!(form->list->item(0)->flags() & Qt::ItemIsEnabled));
    QCOMPARE(form->frame->value, std::optional<bool>(true));
    QVERIFY(form->odsMain->ReadOnly);

    form->SetReadOnly(form->all(), false);
    QVERIFY(!form->edit->isReadOnly());
    QVERIFY(form->combo->isEnabled());
    QVERIFY(form->date->calendarPopup());
    QCOMPARE(form->number->buttonSymbols(), QAbstractSpinBox::UpDownArrows);
    QVERIFY(form->group->isEnabled());
    // An editable radio group is readable: the normal text colour, not the background's.
    QCOMPARE(form->group->palette().color(QPalette::WindowText),
             QApplication::palette().color(QPalette::Active, QPalette::WindowText));
    QVERIFY(form->grid->editTriggers() != QAbstractItemView::NoEditTriggers);
    QCOMPARE(form->grid->selectionBehavior(), QAbstractItemView::SelectItems);
    QVERIFY(form->list->item(0)->flags() & Qt::ItemIsEnabled);
    QCOMPARE(form->frame->value, std::optional<bool>(false));
    QVERIFY(!form->odsMain->ReadOnly);
  }

  void f1WithoutHelpFileNamesFileAndFolder() {
    SetApplicationHelpFile("tavn-missing-help.html");
    std::unique_ptr<TfrmAnyForm> form(CreateForm<TfrmAnyForm>());
    form->show();
    ScopedDialogResponder dialogs;
    dialogs.click("Ok");
    QTest::keyClick(form.get(), Qt::Key_F1);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text,
             QString("Файл довідки \"tavn-missing-help.html\" за шляхом \"%1\" не знайдено.")
                 .arg(QDir::toNativeSeparators(ProgramFolder())));
    // Shift+F1 does nothing.
    QTest::keyClick(form.get(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(dialogs.count(), 1);
  }

  void f1ShowsTheWindowsHelpPage() {
    QTemporaryDir folder;
    auto write = [&](const QString& name, const QString& text) {
      QFile file(folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(("<html><body><p>" + text + "</p></body></html>").toUtf8());
    };
    write("index.html", "Зміст довідки");
    write("7.html", "Картка учня");
    SetApplicationHelpFile(folder.filePath("index.html"));
    std::unique_ptr<TfrmAnyForm> form(CreateForm<TfrmAnyForm>());
    form->HelpContext = 7;
    auto* edit = new QLineEdit(form.get());
    form->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);  // the window sees the key before its control
    auto* help = qApp->findChild<QTextBrowser*>("frmHelp");
    if (!help) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmHelp") help = qobject_cast<QTextBrowser*>(w);
      }
    }
    QVERIFY(help && help->isVisible());
    QVERIFY(help->toPlainText().contains("Картка учня"));
    QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(help->toPlainText().contains("Зміст довідки"));
    help->close();
  }

  void ctrlSpaceOpensThePopupMenu() {
    std::unique_ptr<TfrmAnyForm> form(CreateForm<TfrmAnyForm>());
    auto* edit = new QLineEdit(form.get());
    form->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);  // no menu: nothing
    QMenu menu;
    menu.addAction("Оновити");
    form->SetPopupMenu(&menu);
    QTest::keyClick(edit, Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(menu.isVisible());
    menu.close();
  }

  void systemCloseOfAnInactiveWindowIsRefused() {
    std::unique_ptr<TfrmAnyForm> form(CreateForm<TfrmAnyForm>());
    QWidget other;
    form->show();
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(!form->isActiveWindow());
    // The window manager's close reaches the native window, not the widget.
    auto closeBox = [&form] {
      QCloseEvent close;
      QApplication::sendEvent(form->windowHandle(), &close);
    };
    closeBox();
    QVERIFY(form->isVisible());
    form->showMinimized();
    closeBox();
    QVERIFY(!form->isVisible());
    // A close from the program itself is not a system command.
    form->showNormal();
    QApplication::setActiveWindow(&other);
    QVERIFY(form->close());
  }

  void gridCommanderSeam() {
    QStringList log;
    SetGridCommanderFactory([&log](TfrmAnyForm&, bool withPreferences) {
      log << QString("create(%1)").arg(withPreferences);
      return std::make_unique<RecordingCommander>(log);
    });
    auto* form = CreateForm<TfrmAnyForm>();
    QCOMPARE(form->GridSettingsName(), QString("MdiMode"));
    QCOMPARE(form->GetGridSettingsKey(),
             QString("\\SOFTWARE\\Kovrel\\TAVN\\TfrmAnyForm\\MdiMode\\"));
    form->SetGridSettingsName("TeachersMode");
    delete form;  // sort orders are saved when the window goes
    QCOMPARE(log, (QStringList{"create(0)", "Load()", "Load()", "SaveAll(1)"}));
    SetGridCommanderFactory({});

    // Without a factory the window has a commander that keeps nothing.
    std::unique_ptr<TfrmAnyForm> plain(CreateForm<TfrmAnyForm>());
    QVERIFY(dynamic_cast<TNullGridCommander*>(plain->GridCommander()));
    QVERIFY_THROWS_EXCEPTION(std::exception, plain->GetGridSettingsKey());
  }

  // The user's splitter colour fills every handle, also those made later, and leaves the
  // widgets inside the splitter with the program's own style (a style sheet on the splitter
  // would send all their drawing through the style sheet's style).
  void splitterHandlesTakeTheUsersColour() {
    QSplitter splitter(Qt::Vertical);
    auto* list = new QTableView(&splitter);
    splitter.addWidget(list);
    splitter.addWidget(new QLabel("Нижня панель", &splitter));
    splitter.resize(300, 200);
    forms::SetSplitterColor(&splitter, QColor(255, 0, 0));
    splitter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splitter));
    const auto middleOf = [](QWidget* handle) {
      return handle->grab().toImage().pixelColor(handle->width() / 2, handle->height() / 2);
    };
    QCOMPARE(middleOf(splitter.handle(1)), QColor(255, 0, 0));
    QCOMPARE(list->style(), QApplication::style());
    forms::SetSplitterColor(&splitter, QColor(0, 0, 255));
    splitter.addWidget(new QLabel("Третя панель", &splitter));
    QApplication::processEvents();
    QCOMPARE(middleOf(splitter.handle(1)), QColor(0, 0, 255));
    QCOMPARE(middleOf(splitter.handle(2)), QColor(0, 0, 255));
    QCOMPARE(splitter.findChildren<QObject*>("tavnSplitterColor").size(), 1);
  }
};

TAVN_TEST_MAIN(TestBaseForm)
#include "tst_baseform.moc"
