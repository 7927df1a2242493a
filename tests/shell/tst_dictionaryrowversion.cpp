// Two workstations on one dictionary: the editor's save of a row that another administrator
// changed or deleted after the editor read it is refused with the one message for a stale
// write, writes nothing and keeps what the user did; read anew, the same change saves, and
// the editor saves again after its own save.
#include <QLineEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fDictionary.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uToolbar.h"

using namespace shell;
using namespace tavn::test;
using ora::TOracleDataSet;

namespace {

const QString kPassword = "Редактор 5";
const QString kChanged = "Запис змінено іншим користувачем. Оновіть дані.";

const char kFixture[] = R"(
delete from tavn.cabinet where cabinet_id <> '0';
delete from tavn.dict_building_floor where building_floor_id <> '0';
delete from tavn.dict_floor where floor_id <> '0';
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = 'Ліцей № 7' where setting_id = 'SCHOOL_NAME';
insert into tavn.dict_floor (floor_id, floor_name, floor_number, school_id) values
  ('EFLOOR000001', 'Перший', 1, 7), ('EFLOOR000002', 'Другий', 2, 7);
)";

// What the other administrator's workstation does to the second floor, through the routines
// the editor uses, with the version it read itself.
const char kOtherRenames[] =
    "do $$ declare v varchar; read varchar; begin select xmin::text into read from "
    "tavn.dict_floor where floor_id = 'EFLOOR000002'; call "
    "pck_admin_dict.dict_floor_update('EFLOOR000002', 'Мансарда', 2, 1, read, v); end $$";
const char kOtherDeletes[] =
    "do $$ declare read varchar; begin select xmin::text into read from tavn.dict_floor "
    "where floor_id = 'EFLOOR000002'; call pck_admin_dict.dict_floor_delete('EFLOOR000002', "
    "read); end $$";

const ProgramUsers& users() {
  static const ProgramUsers created = makeProgramUsers("rv", kPassword);
  return created;
}

// Clicks "Поверхи" in the shown main window, as the user does.
TfrmDictionary* openFloors(TfrmMainTavn& main) {
  if (!main.isVisible()) {
    main.resize(1000, 700);
    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main)) return nullptr;
  }
  auto* item = main.findChild<QAction*>("biDict_FLOOR_EDITOR");
  if (!item || !item->isEnabled()) return nullptr;
  item->trigger();
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmDictionary*>(child)) return editor;
  return nullptr;
}

int openEditors(TfrmMainTavn& main) {
  int count = 0;
  for (QWidget* child : main.MdiChildren())
    if (qobject_cast<TfrmDictionary*>(child)) ++count;
  return count;
}

// Types the floor's new name into its name cell as the user does and takes it with Enter (the
// current row's when no floor is given).
void typeName(TfrmDictionary* editor, const QString& floorId, const QString& name) {
  grids::TDBGridComboEh* grid = editor->dbgMain();
  if (!floorId.isEmpty()) QVERIFY(editor->MainDataSet()->Locate("FLOOR_ID", {floorId}));
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(editor->MainDataSet()->CurrentIndex(),
                                             grid->FindColumn("FLOOR_NAME")));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(cell);
  cell->selectAll();
  typeText(cell, name);
  QTest::keyClick(cell, Qt::Key_Return);
  QApplication::processEvents();
}

QString storedFloor() {
  return TestDatabase::instance().value(
      "select coalesce(max(floor_name), '-') from tavn.dict_floor where floor_id = "
      "'EFLOOR000002'");
}

} // namespace

class TestDictionaryRowVersion : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // The user's change of the second floor: its name retyped, or the row deleted.
  void change(TfrmDictionary* editor, bool rename, const QString& name) {
    if (rename) {
      typeName(editor, "EFLOOR000002", name);
    } else {
      QVERIFY(editor->MainDataSet()->Locate("FLOOR_ID", {"EFLOOR000002"}));
      editor->biDelete()->trigger();
    }
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    RegisterDictionaryParts();
    makeDataModules();
    users();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() { main_.reset(); }

  void staleSaveIsRefusedAndKeepsTheChange_data() {
    QTest::addColumn<bool>("otherDeletes");
    QTest::addColumn<bool>("rename");
    QTest::newRow("renamed meanwhile, renamed here") << false << true;
    QTest::newRow("renamed meanwhile, deleted here") << false << false;
    QTest::newRow("deleted meanwhile, renamed here") << true << true;
    QTest::newRow("deleted meanwhile, deleted here") << true << false;
  }
  void staleSaveIsRefusedAndKeepsTheChange() {
    QFETCH(bool, otherDeletes);
    QFETCH(bool, rename);
    QVERIFY(logOnAs(**main_, users().admin, kPassword));
    TfrmDictionary* editor = openFloors(**main_);
    QVERIFY(editor);
    TOracleDataSet* ds = editor->MainDataSet();
    QCOMPARE(ds->RecordCount(), 2);

    SecondSession other(users().admin, kPassword);
    QCOMPARE(other.exec(otherDeletes ? kOtherDeletes : kOtherRenames), QString());
    const QString othersResult = otherDeletes ? "-" : "Мансарда";
    QCOMPARE(storedFloor(), othersResult);

    change(editor, rename, "Горище");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(dialogs.last().text, kChanged);
    // Nothing written, a deleted row not brought back, and the window as the user left it.
    QCOMPARE(storedFloor(), othersResult);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(ds->UpdatesPending());
    if (rename) {
      QVERIFY(ds->Locate("FLOOR_ID", {"EFLOOR000002"}));
      QCOMPARE(ds->FieldByName("FLOOR_NAME")->AsString(), QString("Горище"));
    } else {
      QCOMPARE(ds->RecordCount(), 1);
    }
    QVERIFY(editor->biSave()->isEnabled());

    // Read anew: closed without saving and opened again.
    dialogs.click("Ні");
    editor->PlacementWidget()->close();
    QTRY_COMPARE(openEditors(**main_), 0);
    editor = openFloors(**main_);
    QVERIFY(editor);
    ds = editor->MainDataSet();
    if (otherDeletes) {
      QCOMPARE(ds->RecordCount(), 1);
      QVERIFY(!ds->Locate("FLOOR_ID", {"EFLOOR000002"}));
    } else {
      QVERIFY(ds->Locate("FLOOR_ID", {"EFLOOR000002"}));
      QCOMPARE(ds->FieldByName("FLOOR_NAME")->AsString(), QString("Мансарда"));
      change(editor, rename, "Горище");
      editor->biSave()->trigger();
      QCOMPARE(storedFloor(), rename ? QString("Горище") : QString("-"));
      if (rename) {
        // A second save after its own: the version the first save gave back is the one sent.
        typeName(editor, "EFLOOR000002", "Горище під дахом");
        editor->biSave()->trigger();
        QCOMPARE(storedFloor(), QString("Горище під дахом"));
      }
    }
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Another administrator's save of the row is still open (his transaction holds it): the
  // save waits no longer than the session's bound, is refused in Ukrainian, writes nothing and
  // keeps the change.
  void lockWaitEndsWithAMessage() {
    QVERIFY(logOnAs(**main_, users().admin, kPassword));
    dmMain->ossnMain->ExecSQL("select set_config('lock_timeout', '300ms', false) from dual");
    TfrmDictionary* editor = openFloors(**main_);
    QVERIFY(editor);
    SecondSession other(users().admin, kPassword);
    QCOMPARE(other.exec(QString("begin; ") + kOtherRenames), QString());
    typeName(editor, "EFLOOR000002", "Горище");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith("Ці дані зараз змінює інший користувач"),
             qPrintable(dialogs.last().text));
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY(editor->MainDataSet()->Locate("FLOOR_ID", {"EFLOOR000002"}));
    QCOMPARE(editor->MainDataSet()->FieldByName("FLOOR_NAME")->AsString(), QString("Горище"));
    QCOMPARE(other.exec("commit"), QString());
    QCOMPARE(storedFloor(), QString("Мансарда"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // A row the editor added itself is changed and deleted again without reading anew: the
  // insert gives the new row's version back.
  void aNewRowIsChangedAfterItsOwnSave() {
    QVERIFY(logOnAs(**main_, users().admin, kPassword));
    TfrmDictionary* editor = openFloors(**main_);
    QVERIFY(editor);
    TOracleDataSet* ds = editor->MainDataSet();
    ScopedDialogResponder dialogs;
    editor->biInsert()->trigger();
    const QString id = ds->FieldByName("FLOOR_ID")->AsString();
    typeName(editor, QString(), "Підвал");
    editor->biSave()->trigger();
    TestDatabase& db = TestDatabase::instance();
    const QString stored =
        QString("select coalesce(max(floor_name), '-') from tavn.dict_floor where floor_id = "
                "'%1'")
            .arg(id);
    QCOMPARE(db.value(stored), QString("Підвал"));
    typeName(editor, id, "Цокольний");
    editor->biSave()->trigger();
    QCOMPARE(db.value(stored), QString("Цокольний"));
    QVERIFY(ds->Locate("FLOOR_ID", {id}));
    editor->biDelete()->trigger();
    editor->biSave()->trigger();
    QCOMPARE(db.value(stored), QString("-"));
    QVERIFY(!ds->UpdatesPending());
    QCOMPARE(dialogs.count(), 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }
};

TAVN_TEST_MAIN(TestDictionaryRowVersion)
#include "tst_dictionaryrowversion.moc"
