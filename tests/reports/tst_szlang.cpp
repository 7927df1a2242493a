// The languages and profiles dictionary of the returns, driven from the main menu as a user
// does: the list of the items' parts, the editor of a part with its pick dialog (an entry
// already chosen is not offered twice), the row limit, renumbering on delete, the defaults, a
// save refused when another workstation changed the item's rows first (the rows typed kept),
// the view-only editor of a department, and the server's own refusals.
#include <QtTest>

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "dmMain.h"
#include "fAskID.h"
#include "fMainTavn.h"
#include "fSzLangEditor.h"
#include "fSzLangTree.h"
#include "isTree.h"
#include "uOracleDOA.h"
#include "uReturnsParts.h"
#include "uToolbar.h"

using namespace reports;
using namespace tavn::test;

namespace {

// Ліцей № 7 (district 8005) with its ЗНЗ-1 of 2025: three languages of instruction stored
// (part 0), nothing else; one class of 2025 learns in Ukrainian (the default of part 0).
const char kFixture[] = R"(
delete from tavn.znz_item;
update tavn.dict_educational_language set is_used = 1;
insert into tavn.dict_school (school_id, school_name, school_number, district_id)
values (7, 'Ліцей № 7', '7', 8005)
on conflict (school_id) do update set district_id = excluded.district_id;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
delete from tavn.department where department_id = 'TLNGDEP00001';
insert into tavn.department (department_id, department_name, study_year_id, parallel_id, alpha,
                             school_id, educational_language_id)
values ('TLNGDEP00001', '5-Ю', 2025, 5, 'Ю', 7, 1);
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id)
values ('TLNGITEM0001', 0, 2025, 7, 0);
insert into tavn.znz_lang (lang_id, item_id, part_id, discipline_id, order_id)
values ('TLNG00000001', 'TLNGITEM0001', 0, 1, 1), ('TLNG00000002', 'TLNGITEM0001', 0, 2, 2),
       ('TLNG00000003', 'TLNGITEM0001', 0, 3, 3);
)";

const char kDepartment[] = R"(
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QString rows(int part) {
  return db(QString("select coalesce(string_agg(discipline_id || ':' || order_id, ',' "
                    "order by order_id), '') from tavn.znz_lang "
                    "where item_id = 'TLNGITEM0001' and part_id = %1")
                .arg(part));
}

QStringList shown(TfrmSzLangEditor& editor) {
  QStringList names;
  ora::TOracleDataSet* copy = editor.odsFictiv();
  const int field = int(copy->Fields().indexOf(copy->FieldByName("DISCIPLINE_NAME")));
  for (int i = 0; i < copy->RecordCount(); ++i) names << copy->RecordValue(i, field).toString();
  return names;
}

// Answers the pick dialog the next action opens: records what it offers and double-clicks the
// row of that name (none: "Відмінити").
void pickNext(const QString& name, QStringList* offered = nullptr) {
  QTimer::singleShot(0, [name, offered] {
    auto* dialog = qobject_cast<TfrmAskID*>(QApplication::activeModalWidget());
    if (!dialog) return;
    grids::TDBGridComboEh* grid = dialog->dbgMain();
    ora::TOracleDataSet* ds = dialog->odsMain();
    int row = -1;
    const int field = int(ds->Fields().indexOf(ds->FieldByName("NAME_FIELD")));
    for (int i = 0; i < ds->RecordCount(); ++i) {
      const QString text = ds->RecordValue(i, field).toString();
      if (offered) *offered << text;
      if (text == name) row = i;
    }
    if (row < 0) {
      QTest::mouseClick(dialog->bbtnCancel(), Qt::LeftButton);
      return;
    }
    const int column = grid->FindColumn("NAME_FIELD");
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
  });
}

} // namespace

class TestSzLang : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  TfrmSzLangTree* openList(const QString& user) {
    if (!logOnAs(**main_, user)) return nullptr;
    if (!clickMenuItem(**main_, "biSzLang")) return nullptr;
    auto* list = openChild<TfrmSzLangTree>(**main_);
    if (list) listedRows(*list, "PSEVDO");
    return list;
  }

  // Opens the editor of a part from the list by a double click on its row, as a user does.
  TfrmSzLangEditor* openPart(TfrmSzLangTree& list, int part) {
    if (!list.odsList()->Locate("PART_ID", {part})) return nullptr;
    grids::TDBGridComboEh* grid = list.dbgMain();
    const QRect rect = grid->visualRect(
        grid->model()->index(list.odsList()->RecNo() - 1, grid->FindColumn("PSEVDO")));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    for (QWidget* child : main_->form->MdiChildren())
      if (auto* editor = qobject_cast<TfrmSzLangEditor*>(child))
        if (editor->PartId() == part) return editor;
    return nullptr;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
    RegisterReturnParts();
    // The teacher fills the school's returns ("Заповнення статистичних звітів").
    setUp("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access) "
          "values ('SCHOOLTEACHE', 16, 1) on conflict do nothing;"
          "select pck_um_admin_shared.sync_admin_role()");
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() { main_.reset(); }

  // The list shows every part of the item; the editor of a part without defaults asks
  // nothing, offers only what is not chosen yet, and saves the rows in their order.
  void chosenRowsAreSavedInOrder() {
    TfrmSzLangTree* list = openList(schoolUsers().admin);
    QVERIFY(list);
    QCOMPARE(list->ftFilterTree()->TreeID(), 760);
    const QStringList parts = listedRows(*list, "PSEVDO");
    QCOMPARE(parts.size(), 7);
    QVERIFY(parts.contains("Звіт за 2025/2026 (ЗНЗ-1): Іноземна мова"));
    QVERIFY(!list->dbgMain()->ColumnVisible(list->dbgMain()->FindColumn("SCHOOL_NAME")));

    ScopedDialogResponder dialogs;
    TfrmSzLangEditor* editor = openPart(*list, 3);
    QVERIFY(editor);
    QCOMPARE(dialogs.count(), 0);  // no default to propose
    QVERIFY(editor->windowTitle().contains("Рядки звіту Звіт за 2025/2026 (ЗНЗ-1): Іноземна мова"));
    QVERIFY(!editor->biFillDefault()->isEnabled());
    QCOMPARE(editor->lblMaxRowCount()->text(),
             QString("Максимально дозволена кількість рядків у цьому розділі: 4"));

    pickNext("Німецька мова");
    editor->biInsert()->trigger();
    QStringList offered;
    pickNext("Англійська мова", &offered);
    editor->biInsert()->trigger();
    QVERIFY(!offered.contains("Німецька мова"));
    QVERIFY(offered.contains("Англійська мова"));
    QCOMPARE(shown(*editor), (QStringList{"Німецька мова", "Англійська мова"}));
    QVERIFY(editor->biSave()->isEnabled());
    // "Відмінити" in the dialog adds nothing.
    pickNext(QString());
    editor->biInsert()->trigger();
    QCOMPARE(shown(*editor).size(), 2);

    editor->biSave()->trigger();
    QCOMPARE(rows(3), QString("5:1,4:2"));
    QVERIFY(!editor->biSave()->isEnabled());
    // "Редагувати" replaces the entry of the current row.
    editor->odsFictiv()->First();
    pickNext("Французька мова");
    editor->biEdit()->trigger();
    editor->biSave()->trigger();
    QCOMPARE(rows(3), QString("6:1,4:2"));
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  // Four rows where three are allowed: refused with the counts, nothing written, the rows kept.
  // Deleting the first of three renumbers the others through the update routine.
  void theLimitAndTheRenumbering() {
    TfrmSzLangTree* list = openList(schoolUsers().admin);
    QVERIFY(list);
    ScopedDialogResponder dialogs;
    TfrmSzLangEditor* second = openPart(*list, 6);
    QVERIFY(second);
    for (const char* name : {"Англійська мова", "Німецька мова", "Французька мова",
                             "Іспанська мова"}) {
      pickNext(QString::fromUtf8(name));
      second->biInsert()->trigger();
    }
    QCOMPARE(shown(*second).size(), 4);
    dialogs.answer(klarn::mrOk);
    second->biSave()->trigger();
    const QString refusal = dialogs.texts().join('|');
    QVERIFY2(refusal.contains("Введено рядків: 4,") &&
                 refusal.contains("а це більше, ніж дозволено в цьому розділі звіту (3)."),
             qPrintable(refusal));
    QCOMPARE(rows(6), QString());
    QCOMPARE(shown(*second).size(), 4);

    TfrmSzLangEditor* languages = openPart(*list, 0);
    QVERIFY(languages);
    QCOMPARE(shown(*languages), (QStringList{"Українська", "Англійська", "Польська"}));
    languages->odsFictiv()->First();
    languages->biDelete()->trigger();
    const int before = dialogs.count();
    dialogs.answer(klarn::mrOk);
    languages->biSave()->trigger();
    QVERIFY2(dialogs.count() == before, qPrintable(dialogs.texts().join('|')));
    QCOMPARE(rows(0), QString("2:1,3:2"));
    QCOMPARE(db("select string_agg(lang_id, ',' order by order_id) from tavn.znz_lang "
                "where item_id = 'TLNGITEM0001' and part_id = 0"),
             QString("TLNG00000002,TLNG00000003"));
  }

  // Another workstation saved the item's rows after the editor read them: the save is refused
  // in the server's words, nothing of it written, the rows typed stay; read anew, it saves.
  void aStaleSaveIsRefusedAndTheRowsKept() {
    TfrmSzLangTree* list = openList(schoolUsers().admin);
    QVERIFY(list);
    ScopedDialogResponder dialogs;
    TfrmSzLangEditor* editor = openPart(*list, 3);
    QVERIFY(editor);
    pickNext("Англійська мова");
    editor->biInsert()->trigger();

    OtherWorkstation other(schoolUsers().admin);
    QCOMPARE(other.exec("do $$ declare v varchar; r varchar; begin "
                        "call pck_znz.set_item('TLNGITEM0001'); "
                        "select xmin::text into v from tavn.znz_item "
                        "where item_id = 'TLNGITEM0001'; "
                        "call pck_znz.znz_lang_insert('TLNGOTHER001', 'TLNGITEM0001', 3, 5, 1, "
                        "v, r); "
                        "call pck_znz.znz_lang_check_holes(v, r); end $$"),
             QString());

    dialogs.answer(klarn::mrOk);
    editor->biSave()->trigger();
    QVERIFY2(dialogs.texts().join('|').contains("Звіт змінено або видалено іншим користувачем"),
             qPrintable(dialogs.texts().join('|')));
    QCOMPARE(rows(3), QString("5:1"));
    QCOMPARE(shown(*editor), QStringList{"Англійська мова"});
    QVERIFY(editor->biSave()->isEnabled());
    // Tried again, it is refused again: the version read stays the one read.
    editor->biSave()->trigger();
    QCOMPARE(rows(3), QString("5:1"));

    // Read anew ("Ні": the rows typed go), the other's row shows; added to, it saves.
    dialogs.answer(klarn::mrNo);
    editor->biRefresh()->trigger();
    QCOMPARE(shown(*editor), QStringList{"Німецька мова"});
    pickNext("Англійська мова");
    editor->biInsert()->trigger();
    editor->biSave()->trigger();
    QCOMPARE(rows(3), QString("5:1,4:2"));
  }

  // An empty part with a default query asks to fill it; "Так" proposes the school's data. With
  // every entry chosen, "Додати" has nothing to offer.
  void theDefaultsAndNothingLeftToChoose() {
    setUp("delete from tavn.znz_lang where item_id = 'TLNGITEM0001'");
    TfrmSzLangTree* list = openList(schoolUsers().admin);
    QVERIFY(list);
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrYes);
    TfrmSzLangEditor* editor = openPart(*list, 0);
    QVERIFY(editor);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.startsWith("Заповнити значеннями за замовчуванням?"));
    QCOMPARE(shown(*editor), QStringList{"Українська"});
    QVERIFY(editor->biFillDefault()->isEnabled());
    editor->biSave()->trigger();
    QCOMPARE(rows(0), QString("1:1"));

    setUp("update tavn.dict_educational_language set is_used = "
          "case educational_language_id when 1 then 1 else 0 end");
    TfrmSzLangEditor* again = openPart(*list, 0);
    QVERIFY(again);
    QVERIFY(again->biInsert()->isEnabled());
    dialogs.answer(klarn::mrOk);
    again->biInsert()->trigger();
    QVERIFY2(dialogs.texts().join('|').contains("Немає жодного рядка для вибору"),
             qPrintable(dialogs.texts().join('|')));
    QCOMPARE(shown(*again), QStringList{"Українська"});
  }

  // In a district department the editor only shows the rows; the server refuses a
  // department's write, and the school's write to an accepted item, whatever the window.
  void aDepartmentOnlyLooks() {
    setUp(kDepartment);
    TfrmSzLangTree* list = openList(schoolUsers().admin);
    QVERIFY(list);
    QCOMPARE(list->ftFilterTree()->TreeID(), 761);
    QVERIFY(list->dbgMain()->ColumnVisible(list->dbgMain()->FindColumn("SCHOOL_NAME")));
    ScopedDialogResponder dialogs;
    TfrmSzLangEditor* editor = openPart(*list, 0);
    QVERIFY(editor);
    QVERIFY(editor->ViewOnly());
    QVERIFY(!editor->biSave()->isVisible());
    QVERIFY(!editor->biInsert()->isVisible());
    QVERIFY(!editor->biDelete()->isVisible());
    grids::TDBGridComboEh* grid = editor->dbgMain();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                       grid->visualRect(grid->model()->index(0, 0)).center());
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(shown(*editor).size(), 3);

    ora::TOracleSession* session = dmMain->ossnMain;
    const QString version = db("select xmin::text from tavn.znz_item where item_id = 'TLNGITEM0001'");
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_znz.znz_lang_insert('TLNGDEPT0001', 'TLNGITEM0001', 3, "
                               "4, 1, :V, :R); end;",
                               {"V", "R"}, session, {version, QString()});
             }),
             20928);
    session->Rollback();
  }

  // The server's rules, whatever the client: an accepted item takes no rows, a part numbered
  // with a gap or over its limit is refused, an entry the part does not offer is refused; the
  // filling check names the empty parts.
  void theServerKeepsTheRules() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    ora::TOracleSession* session = dmMain->ossnMain;
    // The item is current in the session once its setting is committed.
    auto makeCurrent = [session] {
      OraQueryExecute("begin pck_znz.set_item('TLNGITEM0001'); end;", {}, session, {});
      session->Commit();
    };
    makeCurrent();
    const QString version = db("select xmin::text from tavn.znz_item where item_id = 'TLNGITEM0001'");
    auto insert = [&](const QString& key, int part, int entry, int order) {
      makeCurrent();
      return oraCode([&] {
        OraQueryExecute("begin pck_znz.znz_lang_insert(:K, 'TLNGITEM0001', :P, :E, :O, :V, :R); "
                        "end;",
                        {"K", "P", "E", "O", "V", "R"}, session,
                        {key, part, entry, order, version, QString()});
      });
    };
    auto check = [&] {
      return oraCode([&] {
        OraQueryExecute("begin pck_znz.znz_lang_check_holes(:V, :R); end;", {"V", "R"}, session,
                        {version, QString()});
      });
    };
    QCOMPARE(insert("TLNGRULE0001", 3, 9, 1), 20929);  // mathematics is no foreign language
    session->Rollback();
    QCOMPARE(insert("TLNGRULE0001", 3, 4, 2), 0);
    QCOMPARE(check(), 20930);  // row 2 without a row 1
    session->Rollback();
    QCOMPARE(insert("TLNGRULE0001", 0, 99, 4), 20929);  // no such language of instruction
    session->Rollback();
    QCOMPARE(insert("TLNGRULE0001", 0, 5, 4), 0);
    QCOMPARE(check(), 20930);  // four languages of instruction, three allowed
    session->Rollback();
    QCOMPARE(OraQueryGetValue("select pck_znz.check_dict_lang_filling('0,1,2') as R", {"R"},
                              session)
                 .toString(),
             QString("\"Мова, яка викладається як предмет\", "
                     "\"Мова, яка вивчається факультативно або в гуртках\""));
    QVERIFY(OraQueryGetValue("select pck_znz.check_dict_lang_filling('0') as R", {"R"}, session)
                .isNull());
    setUp("update tavn.znz_item set item_state_id = 1 where item_id = 'TLNGITEM0001'");
    const QString accepted = db("select xmin::text from tavn.znz_item where item_id = 'TLNGITEM0001'");
    QCOMPARE(oraCode([&] {
               OraQueryExecute("begin pck_znz.znz_lang_insert('TLNGRULE0002', 'TLNGITEM0001', "
                               "3, 4, 1, :V, :R); end;",
                               {"V", "R"}, session, {accepted, QString()});
             }),
             20921);
    session->Rollback();
  }
};

TAVN_TEST_MAIN(TestSzLang)
#include "tst_szlang.moc"
