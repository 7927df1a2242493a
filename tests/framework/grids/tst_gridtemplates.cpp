// The editor and grid templates driven as a user drives them: the grid keyboard (Tab, Enter,
// Ctrl+A, Ctrl+P), the question before sorting unsaved rows, the picker, the toolbar of the
// editable grid with its save, refresh, insert and delete, the close question of a child of
// the main window, Delete in a cell, and the combo box that asks before it switches the list.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "DBNavigator.h"
#include "FakeMainForm.h"
#include "GridFixture.h"
#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TPGNCon.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "libDOA.h"
#include "uToolbar.h"

using namespace ora;
using namespace grids;
using namespace tavn::test;

namespace {

// A list of pupils edited in its grid.
class TfrmPupilList : public TfrmTemplGNCon {
  Q_OBJECT
 public:
  explicit TfrmPupilList(TOracleDataSetEx* pupils) {
    setObjectName("frmPupilList");
    setWindowTitle("Учні");
    dbgMain()->SetDataSet(pupils);
    dbgMain()->SetColumns(pupilColumns());
  }
  int afterRefresh = 0;
  void AfterRefresh() override { ++afterRefresh; }
};

// A window of the plain grid template that saves through a flag.
class TfrmPupilPicker : public TfrmTemplGN {
  Q_OBJECT
 public:
  explicit TfrmPupilPicker(TOracleDataSetEx* pupils) {
    setObjectName("frmPupilPicker");
    setWindowTitle("Вибір учня");
    dbgMain()->SetDataSet(pupils);
    dbgMain()->SetColumns(pupilColumns());
  }
  bool saves = true;
  int saved = 0;
  bool isSaveChanges() override {
    ++saved;
    return saves && ApplyDataSetUpdates({MainDataSet()});
  }
};

// The list with a second grid of another dataset, bound to the window's keyboard.
class TfrmPupilsTwice : public TfrmPupilList {
 public:
  TfrmPupilsTwice(TOracleDataSetEx* pupils, TOracleDataSetEx* others) : TfrmPupilList(pupils) {
    dbgOther = new TDBGridComboEh(ClientArea());
    dbgOther->setObjectName("dbgOther");
    dbgOther->SetDataSet(others);
    dbgOther->SetColumns(pupilColumns());
    GridAreaLayout()->addWidget(dbgOther);
    BindGridKeyboard(dbgOther);
  }
  TDBGridComboEh* dbgOther;
};

struct Fixture {
  std::unique_ptr<TOracleSession> session = gridSession();
  std::unique_ptr<TOracleDataSetEx> ds = pupilsDataSet(session.get());
  Fixture() { ds->Open(); }
};

void clickItem(TfrmTemplGNCon& form, QAction* item) {
  auto* button = qobject_cast<QToolButton*>(form.tbtTPGNCon()->widgetForAction(item));
  QVERIFY(button && button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton);
}

int current(const TfrmTemplGN& form) { return form.MainDataSet()->CurrentIndex(); }

} // namespace

class TestGridTemplates : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { TAVN_REQUIRE_DATABASE(); }
  void init() { seedPupils(); }

  void tabWalksTheVisibleCellsAndAddsARowAtTheEnd_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<int>("rowAfter");
    QTest::newRow("editable: a new row") << false << 7 << 6;
    QTest::newRow("read-only: stays on the last row") << true << 6 << 5;
  }
  void tabWalksTheVisibleCellsAndAddsARowAtTheEnd() {
    QFETCH(bool, readOnly);
    QFETCH(int, rowsAfter);
    QFETCH(int, rowAfter);
    Fixture f;
    f.ds->ReadOnly = readOnly;
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    TDBGridComboEh* grid = form->dbgMain();
    grid->SetColumnVisible(1, false); // CLASS_NO
    showActive(*form);
    grid->setFocus();
    f.ds->Last();
    grid->SetSelectedIndex(0);
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
      visited << grid->Column(grid->SelectedIndex()).fieldName;
      QTest::keyClick(grid, Qt::Key_Tab);
    }
    QCOMPARE(visited, (QStringList{"SURNAME", "SEX_ID", "IS_ACTIVE", "SCORE", "BIRTH_DATE"}));
    QCOMPARE(grid->SelectedIndex(), 0);
    QCOMPARE(grid->model()->rowCount(), rowsAfter);
    QCOMPARE(current(*form), rowAfter);
    if (!readOnly) {
      QCOMPARE(f.ds->state(), TOracleDataSet::dsInsert);
      QTest::keyClick(grid, Qt::Key_Escape);
    }
    // Shift+Tab goes back over the hidden column and up a row.
    f.ds->SetCurrentIndex(2);
    grid->SetSelectedIndex(0);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(current(*form), 1);
    QCOMPARE(grid->SelectedIndex(), 5);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(grid->SelectedIndex(), 2);
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(grid->SelectedIndex(), 0); // CLASS_NO is skipped
  }

  void enterPostsCtrlEnterOpensCtrlAChoosesAll() {
    Fixture f;
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    TDBGridComboEh* grid = form->dbgMain();
    showActive(*form);
    grid->setFocus();
    grid->SetSelectedIndex(0);
    typeIntoCell(*grid, "Бондарчук");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(f.ds->RecordStatus(0), QChar('U')); // Enter in the cell posts the row
    QCOMPARE(f.ds->state(), TOracleDataSet::dsBrowse);
    QVERIFY(f.ds->IsModified());
    int opened = 0;
    grid->OnDblClick = [&](TDBGridComboEh*) { ++opened; };
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(opened, 1);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid->SelectedRowCount(), 6);
    grid->SetMultiSelect(false);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid->SelectedRowCount(), 1);
    // Ctrl+numeric * fits the columns to the window and back.
    QTest::keyClick(grid, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(grid->AutoFitColWidths());
    QTest::keyClick(grid, Qt::Key_Asterisk, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!grid->AutoFitColWidths());
  }

  void ctrlPShowsThePrintPreview() {
    Fixture f;
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    showActive(*form);
    ScopedDialogResponder dialogs;
    dialogs.close();
    QTest::keyClick(form->dbgMain(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().caption, QString("Попередній перегляд"));
    // The Ukrainian letter on the same key does the same.
    dialogs.close();
    QKeyEvent ze(QEvent::KeyPress, 0x0417, Qt::ControlModifier, QString(QChar(0x17)));
    QApplication::sendEvent(form->dbgMain(), &ze);
    QCOMPARE(dialogs.count(), 2);
  }

  void sortingUnsavedRowsAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saves");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QString>("surname"); // the edited first pupil's surname afterwards
    QTest::addColumn<int>("saved");
    const QString kept = " ORDER BY CLASS_NO NULLS FIRST";
    const QString sorted = " ORDER BY SURNAME NULLS FIRST";
    QTest::newRow("cancel keeps the order")
        << int(klarn::mrCancel) << true << kept << "Зміна" << 0;
    QTest::newRow("no drops the changes") << int(klarn::mrNo) << true << sorted << "Бондар" << 0;
    QTest::newRow("yes saves, then sorts") << int(klarn::mrYes) << true << sorted << "Зміна" << 1;
    QTest::newRow("yes with a failed save keeps all")
        << int(klarn::mrYes) << false << kept << "Зміна" << 1;
  }
  void sortingUnsavedRowsAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, saves);
    QFETCH(QString, orderBy);
    QFETCH(QString, surname);
    QFETCH(int, saved);
    Fixture f;
    FakeMainForm mainForm;
    mainForm.show();
    auto* form = forms::CreateForm<TfrmPupilPicker>(f.ds.get());
    form->saves = saves;
    form->SetFormStyle(forms::fsMDIChild);
    QPointer<QMdiSubWindow> sub = form->MdiSubWindow();
    TDBGridComboEh* grid = form->dbgMain();
    clickTitle(*grid, 1); // the list is sorted by class first
    QCOMPARE(grid->Column(1).sortMarker, SortMarker::Down);
    QVERIFY(f.ds->Locate("PUPIL_ID", {1}));
    f.ds->FieldByName("SURNAME")->SetValue("Зміна");
    f.ds->Post();
    QVERIFY(f.ds->IsModified());
    ScopedDialogResponder dialogs;
    dialogs.answer(answer);
    clickTitle(*grid, 0);
    QCOMPARE(dialogs.texts(), QStringList{"Зберегти зміни? (Відміна - відмінити сортування)."});
    QCOMPARE(form->saved, saved);
    QCOMPARE(f.ds->GetVariable("order_by").value<SqlFragment>().text, orderBy);
    if (orderBy.contains("CLASS_NO")) {
      // The previous marker is back, and no new one.
      QCOMPARE(grid->Column(1).sortMarker, SortMarker::Down);
      QCOMPARE(grid->Column(0).sortMarker, SortMarker::None);
    }
    QVERIFY(f.ds->Locate("PUPIL_ID", {1}));
    QCOMPARE(f.ds->FieldByName("SURNAME")->AsString(), surname);
    f.ds->SetModified(false);
    sub->close();
  }

  // The rows of a grid come again (a sort, a refresh) whatever the window is: a window of its
  // own, a modal one, or a second grid with its own dataset. Unsaved changes are asked about.
  void unsavedRowsAreAskedAboutInEveryGrid_data() {
    QTest::addColumn<QString>("window"); // shown normally or modally
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shown");  // pupil 1 in the dataset afterwards
    QTest::addColumn<QString>("stored"); // pupil 1 in the table afterwards
    QTest::newRow("own window, sort, Ні drops the changes")
        << "normal" << "sort" << int(klarn::mrNo) << "Бондар" << "Бондар";
    QTest::newRow("modal window, sort, Відміна keeps them")
        << "modal" << "sort" << int(klarn::mrCancel) << "Зміна" << "Бондар";
    QTest::newRow("modal window, Оновити дані, Так saves first")
        << "modal" << "refresh" << int(klarn::mrYes) << "Зміна" << "Зміна";
    QTest::newRow("own window, Оновити дані, Ні") << "normal" << "refresh" << int(klarn::mrNo)
                                                  << "Бондар" << "Бондар";
    QTest::newRow("own window, the navigator's refresh, Відміна")
        << "normal" << "navigator" << int(klarn::mrCancel) << "Зміна" << "Бондар";
    QTest::newRow("second grid, sort, Так saves its own dataset")
        << "normal" << "second sort" << int(klarn::mrYes) << "Зміна" << "Зміна";
    QTest::newRow("second grid in a modal window, sort, Ні")
        << "modal" << "second sort" << int(klarn::mrNo) << "Бондар" << "Бондар";
  }
  void unsavedRowsAreAskedAboutInEveryGrid() {
    QFETCH(QString, window);
    QFETCH(QString, action);
    QFETCH(int, answer);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Fixture f;
    auto others = pupilsDataSet(f.session.get());
    others->Open();
    std::unique_ptr<TfrmPupilsTwice> form(
        forms::CreateForm<TfrmPupilsTwice>(f.ds.get(), others.get()));
    const bool second = action.startsWith("second");
    TDBGridComboEh* grid = second ? form->dbgOther : form->dbgMain();
    TOracleDataSetEx* edited = second ? others.get() : f.ds.get();
    QVERIFY(edited->Locate("PUPIL_ID", {1}));
    edited->FieldByName("SURNAME")->SetValue("Зміна");
    edited->Post();
    const auto act = [&] {
      if (action.endsWith("sort")) {
        clickTitle(*grid, 0);
      } else if (action == "refresh") {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_R, Qt::ControlModifier);
      } else {
        form->SetButtonsKind(2); // the footer with the navigator
        QTest::mouseClick(form->dbnMain()->ButtonOf(TDBNavigator::nbRefresh), Qt::LeftButton);
      }
    };
    ScopedDialogResponder dialogs;
    if (window == "modal") {
      dialogs.then([&](const klarn::ShownDialog&) {
        form->activateWindow();
        if (QTest::qWaitForWindowActive(form.get())) act();
        return klarn::DialogReply::close();
      });
      dialogs.answer(answer);
      form->ShowModal();
      QCOMPARE(dialogs.count(), 2);
    } else {
      showActive(*form);
      dialogs.answer(answer);
      act();
      QCOMPARE(dialogs.count(), 1);
    }
    QCOMPARE(dialogs.texts().last(), action.endsWith("sort")
                                         ? QString("Зберегти зміни? (Відміна - відмінити "
                                                   "сортування).")
                                         : QString("Зберегти зміни в [Учні]?"));
    QVERIFY(edited->Locate("PUPIL_ID", {1}));
    QCOMPARE(edited->FieldByName("SURNAME")->AsString(), shown);
    QCOMPARE(storedPupils().first().section('|', 1, 1), stored);
    // Changes that are gone or saved leave nothing to ask about; kept ones stay asked about.
    const bool kept = answer == klarn::mrCancel;
    QCOMPARE(edited->UpdatesPending(), kept);
    QCOMPARE(edited->IsModified(), kept);
    if (action.endsWith("sort")) {
      QCOMPARE(grid->Column(0).sortMarker, kept ? SortMarker::None : SortMarker::Down);
      QCOMPARE(edited->GetVariable("order_by").value<SqlFragment>().text,
               kept ? QString("order by pupil_id") : QString(" ORDER BY SURNAME NULLS FIRST"));
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void pickerReturnsItsRowOnlyWhenThereIsOne() {
    Fixture f;
    TestDatabase::instance().exec("truncate tavn.t_grid_pupil");
    f.ds->Close();
    f.ds->Open();
    int ownAfterOpen = 0;
    f.ds->AfterOpen = [&](TOracleDataSet*) { ++ownAfterOpen; };
    std::unique_ptr<TfrmPupilPicker> form(forms::CreateForm<TfrmPupilPicker>(f.ds.get()));
    form->SetSelectMode(false);
    QCOMPARE(form->ButtonsKind(), 8);
    QVERIFY(form->dbnMain()->isHidden());
    QVERIFY(!form->bbtnSelectZero()->isEnabled());
    QCOMPARE(form->bbtnSelectZero()->text(), QString("Вибрати"));
    QVERIFY(!form->dbgMain()->MultiSelect());
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      // An empty list: a double click keeps the window open.
      doubleClickCell(*form->dbgMain(), 0, 0);
      if (!shown.window->isVisible()) return klarn::DialogReply::handled();
      seedPupils();
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton); // "Поновити"
      if (!form->bbtnSelectZero()->isEnabled()) return klarn::DialogReply::close();
      clickCell(*form->dbgMain(), 2, 0);
      doubleClickCell(*form->dbgMain(), 2, 0);
      return klarn::DialogReply::handled();
    });
    QCOMPARE(form->ShowModal(), int(klarn::mrOk));
    QCOMPARE(f.ds->FieldByName("SURNAME")->AsString(), QString("Мельник"));
    QCOMPARE(ownAfterOpen, 1); // the window's own handler still runs
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // The window's callers ask whether its grid shows an open dataset before they read it: an
  // empty open one counts, a closed one or none does not.
  void mainDataSetActiveOnlyWhenOpen_data() {
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<bool>("active");
    QTest::newRow("none") << "none" << false;
    QTest::newRow("closed") << "closed" << false;
    QTest::newRow("open, empty") << "empty" << true;
    QTest::newRow("open") << "open" << true;
  }
  void mainDataSetActiveOnlyWhenOpen() {
    QFETCH(QString, dataSet);
    QFETCH(bool, active);
    Fixture f;
    if (dataSet == "empty") {
      TestDatabase::instance().exec("truncate tavn.t_grid_pupil");
      f.ds->Close();
      f.ds->Open();
      QVERIFY(f.ds->IsEmpty());
    }
    if (dataSet == "closed") f.ds->Close();
    std::unique_ptr<TfrmPupilPicker> form(
        forms::CreateForm<TfrmPupilPicker>(dataSet == "none" ? nullptr : f.ds.get()));
    QCOMPARE(form->IsMainDataSetActive(), active);
    // It follows the dataset, not the moment the window was made.
    if (dataSet == "open") {
      f.ds->Close();
      QVERIFY(!form->IsMainDataSetActive());
    }
  }

  void toolbarShowsWhatTheDataSetAllows_data() {
    QTest::addColumn<int>("operations");
    QTest::addColumn<bool>("viewOnly");
    QTest::addColumn<QString>("shown");   // save, insert, delete as S I D
    QTest::addColumn<QString>("enabled"); // insert and delete that may be used
    using O = TOracleDataSetEx;
    QTest::newRow("everything") << int(O::OpInsert | O::OpUpdate | O::OpDelete) << false << "SID"
                                << "ID";
    QTest::newRow("updates only") << int(O::OpUpdate) << false << "S"
                                  << "";
    QTest::newRow("nothing") << 0 << false << ""
                             << "";
    QTest::newRow("view only") << int(O::OpInsert | O::OpUpdate | O::OpDelete) << true << "SID"
                               << "I";
  }
  void toolbarShowsWhatTheDataSetAllows() {
    QFETCH(int, operations);
    QFETCH(bool, viewOnly);
    QFETCH(QString, shown);
    QFETCH(QString, enabled);
    Fixture f;
    f.ds->AllowOperations = TOracleDataSetEx::Operations(operations);
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    if (viewOnly) form->SetViewOnly(true);
    form->RefreshItemsState();
    QString visible, usable;
    if (form->biSave()->isVisible()) visible += "S";
    if (form->biInsert()->isVisible()) visible += "I";
    if (form->biDelete()->isVisible()) visible += "D";
    if (form->biInsert()->isEnabled()) usable += "I";
    if (form->biDelete()->isEnabled()) usable += "D";
    QCOMPARE(visible, shown);
    QCOMPARE(usable, enabled);
    QVERIFY(!form->biSave()->isEnabled()); // nothing changed yet
    QCOMPARE(form->ButtonsKind(), 11);
  }

  // The list's dataset may belong to a data module and outlive the window: once the window is
  // gone, changing the data must not reach it.
  void aDataSetOutlivingTheWindowIsLeftAsItWas() {
    Fixture f;
    bool told = false;
    f.ds->OnIsModifiedChange = [&told](TOracleDataSetEx*) { told = true; };
    {
      std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
      showActive(*form);
      f.ds->FieldByName("SURNAME")->SetValue("Бондаренко");
      f.ds->Post();
      QVERIFY(form->biSave()->isEnabled());
      QVERIFY(!told); // the window's while it is open
      CancelDataSetUpdates({f.ds.get()}, true);
    }
    f.ds->FieldByName("SURNAME")->SetValue("Бондарук");
    f.ds->Post();
    QVERIFY(told);
  }

  void toolbarSavesInsertsDeletesAndRefreshes() {
    Fixture f;
    auto* form = forms::CreateForm<TfrmPupilList>(f.ds.get());
    std::unique_ptr<TfrmPupilList> owner(form);
    showActive(*form);
    QVERIFY(form->tbtTPGNCon()->isVisible());
    QVERIFY(!form->biSave()->isEnabled());
    f.ds->FieldByName("SURNAME")->SetValue("Бондаренко");
    f.ds->Post();
    QVERIFY(form->biSave()->isEnabled()); // at the first change
    f.ds->Last();
    clickItem(*form, form->biDelete()); // Ткач goes ...
    clickItem(*form, form->biInsert());
    f.ds->FieldByName("PUPIL_ID")->SetValue(7);
    f.ds->FieldByName("SURNAME")->SetValue("Гнатюк");
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier); // ... and everything is saved
    QVERIFY(!form->biSave()->isEnabled());
    QCOMPARE(storedPupils(),
             (QStringList{"1|Бондаренко|5|1|1|10.50", "2|Коваль|6|2|0|7.00", "3|Мельник|5||1|",
                          "4|Андрієнко|7|2|1|11.00", "5|Бондар|6|3|0|9.25", "7|Гнатюк||||"}));
    QCOMPARE(f.ds->RecordCountRead(), 6);
    // Ctrl+R without changes reopens at once, on the same row.
    TestDatabase::instance().exec(
        "update tavn.t_grid_pupil set surname = 'Ковальчук' where "
        "pupil_id = 2");
    QVERIFY(f.ds->Locate("PUPIL_ID", {2}));
    QTest::keyClick(form, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(form->afterRefresh, 1);
    QCOMPARE(f.ds->FieldByName("SURNAME")->AsString(), QString("Ковальчук"));
  }

  void aFailedSaveKeepsTheChangesAndTheWindow() {
    Fixture f;
    FakeMainForm mainForm;
    mainForm.show();
    auto* form = forms::CreateForm<TfrmPupilList>(f.ds.get());
    form->SetFormStyle(forms::fsMDIChild);
    QPointer<TfrmPupilList> guard(form);
    QVERIFY(!form->tbtTPGNCon()->isVisible()); // the main window shows its commands
    f.ds->FieldByName("SURNAME")->SetValue("Помилка");
    f.ds->Post();
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    form->MdiSubWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QCOMPARE(dialogs.texts().first(), QString("Зберегти зміни в [Учні]?"));
    QCOMPARE(dialogs.last().kind, klarn::DialogKind::Error);
    QVERIFY2(dialogs.last().details.contains("Прізвище не годиться"),
             qPrintable(dialogs.last().details));
    QCOMPARE(f.ds->RecordStatus(0), QChar('U'));
    QCOMPARE(storedPupils().first(), QString("1|Бондар|5|1|1|10.50"));
    // "Ні" throws the changes away and closes.
    dialogs.click("Ні");
    form->MdiSubWindow()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
    QVERIFY(!f.ds->UpdatesPending());
    QVERIFY(!f.ds->IsModified());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void deleteInACellDeletesCharacters() {
    Fixture f;
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    showActive(*form);
    TDBGridComboEh* grid = form->dbgMain();
    grid->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QVERIFY(!form->HandleShortCut(del)); // no cell editor: the main menu's key
    grid->SetSelectedIndex(0);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(line);
    line->setCursorPosition(0);
    QVERIFY(form->HandleShortCut(del));
    QCOMPARE(line->text(), QString("ондар"));
    QCOMPARE(f.ds->RecordCountRead(), 6);
  }

  void comboBoxAsksBeforeItSwitchesTheList() {
    Fixture f;
    std::unique_ptr<TfrmPupilList> form(forms::CreateForm<TfrmPupilList>(f.ds.get()));
    QComboBox classes(form.get());
    classes.addItems({"5 клас", "6 клас", "7 клас"});
    classes.setProperty("Tag", 0);
    QStringList switched;
    QObject::connect(&classes, &QComboBox::currentIndexChanged, form.get(), [&] {
      try {
        form->ComboBoxChangeConfirm(&classes);
        switched << classes.currentText();
      } catch (const EAbort&) {
        switched << "stopped";
      }
    });
    classes.setCurrentIndex(1); // nothing unsaved: no question
    QCOMPARE(switched, QStringList{"6 клас"});
    f.ds->FieldByName("SURNAME")->SetValue("Зміна");
    f.ds->Post();
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrCancel).answer(klarn::mrNo);
    classes.setCurrentIndex(2);
    QCOMPARE(classes.currentIndex(), 1);
    QVERIFY(f.ds->IsModified());
    classes.setCurrentIndex(2);
    QCOMPARE(classes.currentIndex(), 2);
    QCOMPARE(switched, (QStringList{"6 клас", "stopped", "7 клас"}));
    QVERIFY(!f.ds->UpdatesPending());
    QVERIFY(form->ConfirmSave); // later changes are still asked about
    QCOMPARE(dialogs.count(), 2);
  }
};

TAVN_TEST_MAIN(TestGridTemplates)
#include "tst_gridtemplates.moc"
