// The dictionary editor as users meet it: opened from the main window's dictionary items after
// a logon through the logon dialog, as an administrator and as a teacher; moving rows; the
// delete check and the server's refusals turned into messages; saving that tells the other
// workstations; the picker.
#include <QLineEdit>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDictionary.h"
#include "cEventMessager.h"
#include "cExceptions.h"
#include "cVarsShared.h"
#include "dmMain.h"
#include "fDictionary.h"
#include "fMainTavn.h"
#include "uDictionaryParts.h"
#include "uOpeners.h"
#include "uRegistry.h"
#include "uToolbar.h"

using namespace shell;
using namespace tavn::test;
using ora::TOracleDataSet;

namespace {

const QString kPassword = "Редактор 4";

const char kFixture[] = R"(
delete from tavn.cabinet where cabinet_id <> '0';
drop table if exists tavn.t_floor_plan;
delete from tavn.dict_building_floor where building_floor_id <> '0';
delete from tavn.dict_building where building_id <> '0';
delete from tavn.dict_floor where floor_id <> '0';
insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7')
  on conflict do nothing;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = 'Ліцей № 7' where setting_id = 'SCHOOL_NAME';
insert into tavn.dict_building (building_id, building_name, school_id) values
  ('EBUILD000001', 'Головний корпус', 7), ('EBUILD000002', 'Майстерні', 7);
insert into tavn.dict_floor (floor_id, floor_name, floor_number, school_id) values
  ('EFLOOR000001', 'Перший', 1, 7), ('EFLOOR000002', 'Другий', 2, 7),
  ('EFLOOR000003', 'Горище', 3, 7);
insert into tavn.dict_building_floor (building_floor_id, building_id, floor_id, school_id) values
  ('EBFLOOR00001', 'EBUILD000001', 'EFLOOR000001', 7),
  ('EBFLOOR00002', 'EBUILD000001', 'EFLOOR000002', 7);
insert into tavn.cabinet (cabinet_id, cabinet_name, cabinet_order, building_floor_id,
                          pupil_count, school_id) values
  ('ECAB00000001', '101', 1, 'EBFLOOR00001', 30, 7), ('ECAB00000002', '102', 2, 'EBFLOOR00001', 30, 7),
  ('ECAB00000003', '201', 3, 'EBFLOOR00002', 25, 7), ('ECAB00000004', '202', 4, null, 25, 7);
-- A plan of the attic names a floor that no building has.
create table tavn.t_floor_plan (plan_id integer primary key, floor_id varchar(12)
  constraint fk_t_floor_plan_floor references tavn.dict_floor (floor_id));
insert into tavn.t_floor_plan values (1, 'EFLOOR000003');
)";

const ProgramUsers& users() {
  static const ProgramUsers created = makeProgramUsers("ed", kPassword);
  return created;
}

void logOn(TfrmMainTavn& main, const QString& user) { QVERIFY(logOnAs(main, user, kPassword)); }

QList<TfrmDictionary*> editors(TfrmMainTavn& main) {
  QList<TfrmDictionary*> found;
  for (QWidget* child : main.MdiChildren())
    if (auto* editor = qobject_cast<TfrmDictionary*>(child)) found << editor;
  return found;
}

// Clicks the dictionary item of the main menu, as the user does.
TfrmDictionary* openFromMenu(TfrmMainTavn& main, const QString& dictionary) {
  auto* item = main.findChild<QAction*>("biDict_" + dictionary);
  if (!item || !item->isVisible() || !item->isEnabled()) return nullptr;
  item->trigger();
  for (TfrmDictionary* editor : editors(main))
    if (editor->DictionaryName() == dictionary) return editor;
  return nullptr;
}

QString cabinetName(const QString& id) {
  return TestDatabase::instance().value(
      QString("select cabinet_name from tavn.cabinet where cabinet_id = '%1'").arg(id));
}

// Types a new name into the cabinet's name cell as the user does, and leaves the cell open
// (no Enter): the value is still being typed.
void typeWithoutEnter(TfrmDictionary* editor, const QString& cabinetId, const QString& name) {
  grids::TDBGridComboEh* grid = editor->dbgMain();
  QVERIFY(editor->MainDataSet()->Locate("CABINET_ID", {cabinetId}));
  // The user types into a window on the screen.
  grid->window()->show();
  grid->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(grid->window()));
  grid->setFocus();
  grid->setCurrentIndex(grid->model()->index(editor->MainDataSet()->CurrentIndex(),
                                             grid->FindColumn("CABINET_NAME")));
  QTest::keyClick(grid, Qt::Key_F2);
  auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  QVERIFY(cell);
  cell->selectAll();
  typeText(cell, name);
  QCOMPARE(cell->text(), name);
}

QString cabinetOrder() {
  return TestDatabase::instance()
      .rows("select cabinet_name from tavn.cabinet where school_id = 7 order by cabinet_order")
      .join(",");
}

} // namespace

class TestDictionaryEditor : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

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

  void administratorAndTeacher_data() {
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("caption");
    QTest::newRow("administrator") << true << "Довідник \"Кабінети\"";
    QTest::newRow("teacher") << false << "Перегляд: Довідник \"Кабінети\"";
  }
  void administratorAndTeacher() {
    QFETCH(bool, admin);
    QFETCH(QString, caption);
    logOn(**main_, admin ? users().admin : users().teacher);
    TfrmDictionary* editor = openFromMenu(**main_, "CABINET_EDITOR");
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), caption);
    QCOMPARE(editor->MainDataSet()->RecordCount(), 4);
    for (QAction* item : {static_cast<QAction*>(editor->biInsert()),
                          static_cast<QAction*>(editor->biDelete()),
                          static_cast<QAction*>(editor->biSave()),
                          static_cast<QAction*>(editor->biUp),
                          static_cast<QAction*>(editor->biDown)})
      QCOMPARE(item->isVisible(), admin);
    QCOMPARE(editor->OrderField().isEmpty(), !admin);
    QVERIFY(editor->biRefresh()->isVisible());
    // The used flags are check boxes, the key is hidden.
    grids::TDBGridComboEh* grid = editor->dbgMain();
    QVERIFY(grid->Column(grid->FindColumn("IS_USED")).checkBox);
    QVERIFY(!grid->ColumnVisible(grid->FindColumn("CABINET_ID")));
    // A second click brings the open editor forward.
    QCOMPARE(openFromMenu(**main_, "CABINET_EDITOR"), editor);
    QCOMPARE(editors(**main_).size(), 1);
  }

  // Down swaps the order with the next row, saves, and the cursor stays on the moved row; the
  // first row cannot go up.
  void movingARowKeepsTheCursorOnIt() {
    logOn(**main_, users().admin);
    TfrmDictionary* editor = openFromMenu(**main_, "CABINET_EDITOR");
    QVERIFY(editor);
    TOracleDataSet* ds = editor->MainDataSet();
    ds->First();
    QVERIFY(!editor->biUp->isEnabled());
    QVERIFY(editor->biDown->isEnabled());
    ds->Next();
    QCOMPARE(ds->FieldByName("CABINET_ID")->AsString(), QString("ECAB00000002"));
    QVERIFY(editor->biUp->isEnabled());
    editor->biDown->trigger();
    QCOMPARE(ds->FieldByName("CABINET_ID")->AsString(), QString("ECAB00000002"));
    QCOMPARE(ds->CurrentIndex(), 2);
    QCOMPARE(cabinetOrder(), QString("101,201,102,202"));
    editor->biUp->trigger();
    QCOMPARE(ds->FieldByName("CABINET_ID")->AsString(), QString("ECAB00000002"));
    QCOMPARE(ds->CurrentIndex(), 1);
    QCOMPARE(cabinetOrder(), QString("101,102,201,202"));
    ds->Last();
    QVERIFY(!editor->biDown->isEnabled());
  }

  // The check before a delete: a building that still has floors stays, with the check's text.
  void buildingWithFloorsIsNotDeleted() {
    logOn(**main_, users().admin);
    TfrmDictionary* editor = openFromMenu(**main_, "BUILDING_EDITOR");
    QVERIFY(editor);
    TOracleDataSet* ds = editor->MainDataSet();
    QVERIFY(ds->Locate("BUILDING_ID", {"EBUILD000001"}));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    editor->biDelete()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.contains("У будівлі є поверхи"), qPrintable(dialogs.last().text));
    QCOMPARE(ds->RecordCount(), 2);
    QVERIFY(!ds->UpdatesPending());
    QVERIFY(!dmMain->ossnMain->InTransaction());
    // One without floors goes.
    QVERIFY(ds->Locate("BUILDING_ID", {"EBUILD000002"}));
    editor->biDelete()->trigger();
    editor->biSave()->trigger();
    QCOMPARE(TestDatabase::instance().value(
                 "select count(*) from tavn.dict_building where school_id = 7"),
             QString("1"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Refusals of the server on saving: an expected constraint gives its own text, another
  // child record the editor's sentence, a duplicate its warning; the rows stay as they were
  // on the server and the changes stay in the grid.
  void savingRefusalsBecomeMessages_data() {
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("expected constraint")
        << "BUILDING_FLOOR_EDITOR" << "BUILDING_FLOOR_ID" << "EBFLOOR00001"
        << "Поверх будівлі вказано в кабінетах.";
    QTest::newRow("other child records")
        << "FLOOR_EDITOR" << "FLOOR_ID" << "EFLOOR000003"
        << "Неможливо видалити запис із довідника \"Поверхи\".\nУ базі існують "
           "підпорядковані йому записи.";
    QTest::newRow("duplicate") << "CABINET_EDITOR" << "" << "101"
                               << "Увага! Неможливо зберегти два однакові записи в довіднику "
                                  "\"Кабінети\"";
  }
  void savingRefusalsBecomeMessages() {
    QFETCH(QString, dictionary);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, text);
    logOn(**main_, users().admin);
    TfrmDictionary* editor = openFromMenu(**main_, dictionary);
    QVERIFY(editor);
    TOracleDataSet* ds = editor->MainDataSet();
    const int rows = ds->RecordCount();
    const QString before = TestDatabase::instance()
                               .rows("select count(*) from tavn.cabinet union all "
                                     "select count(*) from tavn.dict_floor union all "
                                     "select count(*) from tavn.dict_building_floor")
                               .join(",");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    if (key.isEmpty()) {
      editor->biInsert()->trigger();
      ds->FieldByName("CABINET_NAME")->SetValue(value);
      ds->Post();  // the grid posts the row when the user leaves it
    } else {
      QVERIFY(ds->Locate(key, {value}));
      editor->biDelete()->trigger();
    }
    editor->biSave()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY2(dialogs.last().text.startsWith(text), qPrintable(dialogs.last().text));
    QVERIFY(ds->UpdatesPending() || ds->state() != TOracleDataSet::dsBrowse);
    QCOMPARE(ds->RecordCount(), key.isEmpty() ? rows + 1 : rows - 1);
    QCOMPARE(TestDatabase::instance()
                 .rows("select count(*) from tavn.cabinet union all "
                       "select count(*) from tavn.dict_floor union all "
                       "select count(*) from tavn.dict_building_floor")
                 .join(","),
             before);
    QVERIFY(!dmMain->ossnMain->InTransaction());
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    // Closing asks; "Ні" lets the window go without the changes.
    dialogs.click("Ні");
    editor->PlacementWidget()->close();
    qWarning() << "DBG" << dialogs.texts() << dialogs.problems();
    QTRY_COMPARE(editors(**main_).size(), 0);
  }

  // A saved cabinet is marked changed under both names here, and the others are told.
  void savingMarksBothNamesChanged() {
    logOn(**main_, users().admin);
    dict::TDictVarCollection* collection = forms::GetDictVarCollection();
    QVERIFY(collection);
    // The four cabinets and "Не визначено".
    QCOMPARE(collection->GetDictionary("CABINET").Count(), 5);
    TfrmDictionary* editor = openFromMenu(**main_, "CABINET_EDITOR");
    QVERIFY(editor);
    ScopedDialogResponder dialogs;
    dialogs.click("Так");
    editor->MainDataSet()->FieldByName("CABINET_NAME")->SetValue("101 Математика");
    editor->MainDataSet()->Post();
    editor->biSave()->trigger();
    QVERIFY(collection->DictionaryList().Find("CABINET")->Changed);
    QVERIFY(collection->DictionaryList().Find("CABINET_EDITOR")->Changed);
    QVERIFY(collection->GetDictionary("CABINET").Texts().contains("101 Математика"));
    QVERIFY((*main_)->EventMessager());
    QCOMPARE((*main_)->EventMessager()->LastSent(), QString("TD#CABINET#DR"));
  }

  // A name still being typed in a cell when the editor closes is a change like a posted one:
  // the renaming is confirmed as any renaming of a cabinet is, then the user is asked about
  // the unsaved changes, and "Так" stores it, "Ні" drops it.
  void aValueStillBeingTypedIsAskedAboutOnClose_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::newRow("saved") << "Так" << "Лабораторія";
    QTest::newRow("dropped") << "Ні" << "102";
  }
  void aValueStillBeingTypedIsAskedAboutOnClose() {
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    logOn(**main_, users().admin);
    TfrmDictionary* editor = openFromMenu(**main_, "CABINET_EDITOR");
    QVERIFY(editor);
    typeWithoutEnter(editor, "ECAB00000002", "Лабораторія");
    ScopedDialogResponder dialogs;
    dialogs.click("Так").click(answer);
    editor->PlacementWidget()->close();
    QTRY_COMPARE(editors(**main_).size(), 0);
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(dialogs.texts().at(0).startsWith("Увага! Нова назва кабінету"));
    QCOMPARE(dialogs.texts().at(1), QString("Зберегти зміни в [Довідник \"Кабінети\"]?"));
    QCOMPARE(cabinetName("ECAB00000002"), stored);
  }

  // The editable modal form stores its rows on "Зберегти", a name still being typed included
  // (its renaming confirmed, as any renaming of a cabinet is).
  void theModalFormStoresOnSave() {
    logOn(**main_, users().admin);
    ScopedDialogResponder dialogs;
    dialogs
        .then([](const klarn::ShownDialog&) {
          auto* form = qobject_cast<TfrmDictionary*>(QApplication::activeModalWidget());
          if (!form) return klarn::DialogReply::close();
          typeWithoutEnter(form, "ECAB00000003", "Спортзал");
          QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
          return klarn::DialogReply::handled();
        })
        .click("Так");
    TStrings none;
    QCOMPARE(DictionaryModalExecute("CABINET_EDITOR", nullptr, {}, false, true, none),
             int(klarn::mrOk));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(dialogs.pendingAnswers(), 0);
    QCOMPARE(cabinetName("ECAB00000003"), QString("Спортзал"));
    QVERIFY(!dmMain->ossnMain->InTransaction());
  }

  // The picker returns the requested fields of the chosen row.
  void pickerReturnsTheRequestedFields() {
    logOn(**main_, users().admin);
    TStrings picked;
    ScopedDialogResponder dialogs;
    // "Не визначено" comes first; the user goes one row down in the grid and takes it.
    dialogs.then([](const klarn::ShownDialog&) {
      auto* picker = qobject_cast<TfrmDictionary*>(QApplication::activeModalWidget());
      if (!picker) return klarn::DialogReply::close();
      picker->dbgMain()->setFocus();
      QTest::keyClick(picker->dbgMain(), Qt::Key_Down);
      picker->bbtnSave()->click();
      return klarn::DialogReply::handled();
    });
    QCOMPARE(DictionaryModalExecute("CABINET", nullptr, {"CABINET_ID", "CABINET_NAME"}, true,
                                    true, picked),
             int(klarn::mrOk));
    QCOMPARE(picked.Texts(), (QStringList{"CABINET_ID", "CABINET_NAME"}));
    QCOMPARE(picked.Objects(0).toString(), QString("ECAB00000001"));
    QCOMPARE(picked.Objects(1).toString(), QString("101"));
    TStrings none;
    dialogs.click("Відмінити");
    QCOMPARE(DictionaryModalExecute("CABINET", nullptr, {"CABINET_ID"}, true, true, none),
             int(klarn::mrCancel));
    QCOMPARE(none.Count(), 0);
    dialogs.click("Зберегти");
    try {
      DictionaryModalExecute("CABINET", nullptr, {"CABINET_ID", "NO_SUCH_FIELD"}, true, true,
                             none);
      QFAIL("a field that does not exist was returned");
    } catch (const EUkrException& e) {
      QCOMPARE(e.message(), QString("Unknown field: NO_SUCH_FIELD"));
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void unregisteredDictionaryIsRefused() {
    logOn(**main_, users().admin);
    try {
      DictionaryExecute("NO_SUCH_DICTIONARY", nullptr, false);
      QFAIL("an unregistered dictionary was opened");
    } catch (const EUkrException& e) {
      QCOMPARE(e.message(), QString("Невідомий  словник - NO_SUCH_DICTIONARY"));
    }
    QCOMPARE(editors(**main_).size(), 0);
  }
};

TAVN_TEST_MAIN(TestDictionaryEditor)
#include "tst_dictionaryeditor.moc"
