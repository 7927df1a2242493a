// The pupils' windows as a school's working day meets them: the list read without a click after
// a menu closed with Esc, a new card in front of the list after its question, the first row of
// the foreign languages with its drop-down, a saved version of a card with nothing left to
// save, and the wizards that change pupils refused at once to a user without the right.
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QtTest>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "cPupilAnketa.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "fPupilFireWizard.h"
#include "fPupilGroupOperationWizard.h"
#include "fPupilTransferWizard.h"
#include "fPupilTree.h"
#include "isTree.h"
#include "uForms.h"
#include "uToolbar.h"

using namespace pupils;
using namespace tavn::test;

namespace {

// A school (7) with a 9th class, two of its pupils, a version of the first one's card and the
// foreign languages the 9th class's pupils choose between.
const char kFixture[] = R"(
delete from tavn.mc_child; delete from tavn.mc_interview; delete from tavn.mc_alien;
delete from tavn.hist_pupil_state; delete from tavn.pupil_discipline_link; delete from tavn.pupil;
delete from tavn.study_group; delete from tavn.department;
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id) values
  ('TWDEP0000009', '9-А', 2025, 9, 'А', 7), ('TWDEP0000010', '10-А', 2025, 10, 'А', 7);
insert into tavn.pupil (pupil_id, last_name, first_name, middle_name, sex_id, date_of_birth,
                        department_id, school_id, country_id, place_type_id, anketa_code) values
  ('TWPL00000001', 'Петренко', 'Іван', 'Петрович', 1, '2010-03-01', 'TWDEP0000009', 7, 380, 1,
   'П-0310'),
  ('TWPL00000002', 'Гнатюк', 'Діана', 'Романівна', 0, '2009-05-05', 'TWDEP0000009', 7, 380, 2,
   'Г-0509');
insert into tavn.hist_pupil_state (pupil_id, actual_from, pupil_state_id) values
  ('TWPL00000001', '2025-09-01', 1), ('TWPL00000002', '2025-09-01', 1);
insert into tavn.hist_pupil (pupil_id, actual_from, last_name, first_name, middle_name,
                             department_id, school_id, anketa_code, country_id, place_type_id)
  values ('TWPL00000001', '2025-10-01', 'Петренко', 'Іван', 'Петрович', 'TWDEP0000009', 7,
          'П-0310', 380, 1);
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

bool activate(QWidget* widget) {
  QWidget* window = widget->window();
  if (QApplication::activeWindow() == window) return true;
  if (!window->isVisible()) {
    window->resize(1000, 700);
    window->show();
  }
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

// On the desktop the window manager gives the main window the activation back when its menu or
// a question closes; the headless platform leaves it with the window that closed.
bool activationBackTo(QWidget& main) {
  main.windowHandle()->requestActivate();
  return QTest::qWaitFor([&] {
    return QGuiApplication::focusWindow() == main.windowHandle() &&
           QApplication::activeWindow() == &main;
  });
}

QList<TfrmPupilAnketa*> cards(shell::TfrmMainTavn& main) {
  QList<TfrmPupilAnketa*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* card = qobject_cast<TfrmPupilAnketa*>(child)) found << card;
  return found;
}

QMdiArea* mdiArea(shell::TfrmMainTavn& main) { return main.findChild<QMdiArea*>(); }

} // namespace

class TestPupilWindows : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
  }

  void init() { main_ = newMainWindow(kFixture); }
  void cleanup() { main_.reset(); }

  // A menu opened and closed with Esc leaves the keyboard with the menu bar; "Учні" opened
  // then (F2) reads its class's pupils without a click into it.
  void listReadAfterAMenuClosedWithEsc() {
    logOn(**main_, pupilUsers().clerk);
    QVERIFY(activate(&**main_));
    QMenuBar* bar = (*main_)->menuBar();
    QVERIFY(bar);
    QAction* first = nullptr;
    for (QAction* menu : bar->actions())
      if (menu->isVisible() && menu->menu()) {
        first = menu;
        break;
      }
    QVERIFY(first);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(first).center());
    QTRY_VERIFY(first->menu()->isVisible());
    QTest::keyClick(first->menu(), Qt::Key_Escape);
    QTRY_VERIFY(!first->menu()->isVisible());
    QVERIFY(activationBackTo(**main_));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
    QTest::keyClick(bar, Qt::Key_F2);
    TfrmPupilTree* list = nullptr;
    QTRY_VERIFY((list = [this]() -> TfrmPupilTree* {
      for (QWidget* child : (*main_)->MdiChildren())
        if (auto* l = qobject_cast<TfrmPupilTree*>(child)) return l;
      return nullptr;
    }()));
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Класи", "9-А (2025/2026)"}));
    QTRY_VERIFY_WITH_TIMEOUT(list->odsList()->Active() && list->odsList()->RecordCount() == 2,
                             3000);
  }

  // A new card opened after its question ("Ні" to the class of the last card) comes in front
  // of the list, whose item opened it.
  void newCardInFrontAfterTheQuestion() {
    logOn(**main_, pupilUsers().clerk);
    QVERIFY(activate(&**main_));
    // The class of the card saved last, as that card's save keeps it.
    TfrmPupilAnketa* earlier = PupilAnketaExecute("TWPL00000001", nullptr);
    QVERIFY(earlier);
    earlier->WriteRegString("LAST_DEPARTMENTID", "TWDEP0000010");
    earlier->PlacementWidget()->close();
    QTRY_COMPARE(cards(**main_).size(), 0);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    QTRY_COMPARE(mdiArea(**main_)->activeSubWindow(), list->PlacementWidget());
    ScopedDialogResponder dialogs;
    dialogs.click("Ні");
    QVERIFY(list->biAddPupilAnketa()->isEnabled());
    list->biAddPupilAnketa()->trigger();
    QCOMPARE(dialogs.texts(),
             QStringList{"Проставити значення навчального класу з попередньої анкети?"});
    QCOMPARE(cards(**main_).size(), 1);
    TfrmPupilAnketa* card = cards(**main_).first();
    QTRY_COMPARE(mdiArea(**main_)->activeSubWindow(), card->PlacementWidget());
    QCOMPARE((*main_)->ActiveMdiChild(), static_cast<QWidget*>(card));
    // It stays in front once the main window has the activation back.
    QVERIFY(activationBackTo(**main_));
    QTest::qWait(50);
    QCOMPARE(mdiArea(**main_)->activeSubWindow(), card->PlacementWidget());
  }

  // The first row of the languages, current from the start, drops its list of languages
  // before any other row is visited.
  void firstLanguageRowHasItsDropDown() {
    logOn(**main_, pupilUsers().clerk);
    QVERIFY(activate(&**main_));
    TfrmPupilAnketa* card = PupilAnketaExecute("TWPL00000001", nullptr);
    QVERIFY(card);
    ora::TOracleDataSetEx* languages = card->odsPupilDiscLink;
    QVERIFY(!languages->IsEmpty());
    QCOMPARE(languages->RecNo(), 1);
    QVERIFY2(!card->dbgPupilDiscLink->Column(1).pickList.isEmpty(),
             "the first row offers no language");
    // The user opens the cell's list on the first row with a double click: the languages are
    // there.
    grids::TDBGridComboEh* grid = card->dbgPupilDiscLink;
    card->pcAnketa->setCurrentWidget(card->tsEducation);
    QTRY_VERIFY(grid->isVisible());
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY2(editor, "no drop-down in the first row");
    QVERIFY(editor->count() > 0);
  }

  // A version saved has nothing left to save.
  void savedVersionTurnsSaveOff() {
    logOn(**main_, pupilUsers().admin);
    QVERIFY(activate(&**main_));
    TfrmPupilAnketa* card =
        PupilAnketaHistExecute("TWPL00000001", QDate(2025, 10, 1), nullptr, nullptr, false);
    QVERIFY(card);
    QVERIFY(activate(card));
    FocusControlOnPage(card->dbeLastName);
    card->dbeLastName->selectAll();
    typeText(card->dbeLastName, "Петрук");
    QTest::keyClick(card->dbeLastName, Qt::Key_Tab);
    QVERIFY(card->biSavePupil->isEnabled());
    ScopedDialogResponder dialogs;
    QVERIFY2(card->isSaveChanges(), qPrintable(dialogs.texts().join(" | ")));
    QVERIFY(!card->biSavePupil->isEnabled());
    card->PlacementWidget()->close();
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(db("select last_name from tavn.hist_pupil where pupil_id = 'TWPL00000001'"),
             QString("Петрук"));
  }

  // A user who may read the pupils but not change them is refused by the wizards that change
  // them at once, with the right's name, before any page.
  void wizardsRefuseAtOnceWithoutTheRight_data() {
    QTest::addColumn<QString>("wizard");
    QTest::newRow("year transfer") << "transfer";
    QTest::newRow("expel") << "fire";
    QTest::newRow("foreign languages") << "languages";
  }
  void wizardsRefuseAtOnceWithoutTheRight() {
    QFETCH(QString, wizard);
    logOn(**main_, pupilUsers().reader);
    TfrmPupilTree* list = openPupilList(**main_);
    QVERIFY(list);
    list->ftFilterTree()->setCurrentItem(walk(*list->ftFilterTree(), {"Класи", "9-А (2025/2026)"}));
    list->biRefreshTree()->trigger();
    QTRY_VERIFY(list->odsList()->Active() && list->odsList()->RecordCount() == 2);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    if (wizard == "transfer")
      PupilTransferWizardExecute(nullptr, "TWDEP0000009");
    else if (wizard == "fire")
      QVERIFY(!PupilFireWizardExecute(list->odsList(), nullptr));
    else
      PupilGroupOperationWizardExecute(nullptr, "TWDEP0000009");
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.texts(), QStringList{"Немає права редагувати особові справи учнів "
                                          "(\"Редагування особових справ учнів\")."});
    QCOMPARE(dialogs.last().type, klarn::mtError);
  }
};

TAVN_TEST_MAIN(TestPupilWindows)
#include "tst_pupilwindows.moc"
