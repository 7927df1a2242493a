// The catalogues of the statistical returns' items, driven from the main menu as a user does:
// the years a new item may take, the short and the long delete question, a delete refused when
// another workstation changed the item, the check over a selection (a failing item keeps what
// was checked before it), the protocol with its filter kept per user, and the states that only
// a department changes (refused by the server for a school, also from psql; a department's
// edits logged unless logging is off for the transaction).
#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QLineEdit>

#include "DBGridEh.h"
#include "Fields.h"
#include "OracleDataSet.h"
#include "SchoolTestSupport.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fMainTavn.h"
#include "fSzCorrelation.h"
#include "fSzItemEditor.h"
#include "fSzItemTree.h"
#include "isTree.h"
#include "uReturnsParts.h"
#include "uSzHelp.h"
#include "uSzItem.h"
#include "fSzHelp.h"
#include "cDBRichEdit30.h"
#include "dmMain.h"
#include "uOracleDOA.h"
#include "uToolbar.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace reports;
using namespace tavn::test;

namespace {

// Ліцей № 7 of district 8005 with its ЗНЗ-1 of 2025 (values, checked) and of 2024 (values,
// not checked); school 8 of the same district has one of 2025. Three years are in use.
const char kFixture[] = R"(
delete from tavn.znz_rule_result;
delete from tavn.znz_link_rule_help;
delete from tavn.dict_znz_rule;
delete from tavn.znz_link_parameter_help;
delete from tavn.dict_znz_help;
delete from tavn.log_znz_report_value;
delete from tavn.log_dict_setting_tavn;
delete from tavn.log_znz_link_defect_school;
delete from tavn.znz_item;
delete from tavn.znz_parameter where parameter_id like 'TPAR%';
insert into tavn.dict_school (school_id, school_name, school_number, district_id)
values (7, 'Ліцей № 7', '7', 8005), (8, 'Гімназія № 8', '8', 8005)
on conflict (school_id) do update set district_id = excluded.district_id;
update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
update tavn.dict_study_year set is_used = case when study_year_id in (2024, 2025, 2026)
                                              then 1 else 0 end;
insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text,
                                index_group_id, comments)
values ('TPAR00000001', 'tparam_pupils', 0, null, 0, 1, 'Учні за паралелями'),
       ('TPAR00000002', 'tparam_individual', 0, null, 0, 1, 'Учні на індивідуальній формі');
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id,
                           date_modified)
values ('TITEM0000001', 0, 2025, 7, 0, localtimestamp - interval '1 day'),
       ('TITEM0000002', 0, 2024, 7, 0, localtimestamp - interval '1 day'),
       ('TITEM0000008', 0, 2025, 8, 0, localtimestamp - interval '1 day');
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
values ('TVAL00000001', 'TITEM0000001', 'TPAR00000001', 101, '30'),
       ('TVAL00000002', 'TITEM0000001', 'TPAR00000002', 101, '2'),
       ('TVAL00000003', 'TITEM0000002', 'TPAR00000001', 101, '28'),
       ('TVAL00000008', 'TITEM0000008', 'TPAR00000001', 101, '25');
insert into tavn.dict_znz_help (help_id, report_id, instruction_type_id, help_name, help_text,
                                sort_order)
values (901, 0, 1, 'Контингент', 'Учні на індивідуальній формі входять до своєї паралелі.', 7),
       (902, 0, 2, 'Паралель', 'Усі класи одного року навчання.', null);
insert into tavn.dict_znz_rule (rule_id, report_id, rule_text, rule_view, is_strict)
values (901, 0, '{tparam_individual:1} <= {tparam_pupils:1}',
        'На індивідуальній формі <= учні 1-х класів', 1),
       (902, 0, '{tparam_pupils:1} <= 25', 'Учнів 1-х класів не більше 25', 0);
insert into tavn.znz_link_rule_help (rule_id, help_id) values (901, 901), (901, 902), (902, 901);
delete from tavn.um_valid_user_operation where user_usergroup_id = 'SCHOOLTEACHE';
insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, is_access)
values ('SCHOOLTEACHE', 16, 1);
select pck_um_admin_shared.sync_admin_role();
)";

// The teacher's rights on the returns (operation ids; none: no right at all).
QString teacherRights(const QList<int>& operations) {
  QString sql = "delete from tavn.um_valid_user_operation where user_usergroup_id = 'SCHOOLTEACHE';";
  for (int operation : operations)
    sql += QString("insert into tavn.um_valid_user_operation (user_usergroup_id, operation_id, "
                   "is_access) values ('SCHOOLTEACHE', %1, 1);")
               .arg(operation);
  return sql + "select pck_um_admin_shared.sync_admin_role();";
}

// The same school's data seen by the district department.
const char kDepartment[] = R"(
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
)";

QStringList listed(TfrmSzItemTree& form, const QString& field = "ITEM_NAME") {
  return listedRows(form, field);
}

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

// The user comes back to the list after a dialog (a dialog closed on the headless platform
// leaves no window active), and the list reads what it was asked to read meanwhile.
void comeBack(TfrmSzItemTree& form) {
  QWidget* main = form.window();
  main->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(main));
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form.parentWidget()))
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  form.ftFilterTree()->setFocus();
  QTRY_VERIFY(!form.tmrRefresh()->isActive() && form.odsList()->Active());
}

bool locate(TfrmSzItemTree& form, const QString& itemId) {
  return form.odsList()->Locate("ITEM_ID", {itemId});
}

// Chooses the rows of the items as a user does: a click on the first, Ctrl+click on the rest.
void chooseRows(TfrmSzItemTree& form, const QStringList& itemIds) {
  grids::TDBGridComboEh* grid = form.dbgMain();
  QList<int> rows;
  for (const QString& id : itemIds) {
    QVERIFY(locate(form, id));
    rows << form.odsList()->RecNo() - 1;
  }
  for (int i = 0; i < rows.size(); ++i) {
    const QRect rect = grid->visualRect(grid->model()->index(rows[i], 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton,
                      i == 0 ? Qt::NoModifier : Qt::ControlModifier, rect.center());
  }
}

} // namespace

class TestSzItemTree : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  template <class Form>
  Form* openFromMenu(const char* item) {
    if (!clickMenuItem(**main_, item)) return nullptr;
    Form* form = openChild<Form>(**main_);
    // An empty catalogue has no year in its tree, and so no rows to wait for.
    if (form && form->ftFilterTree()->topLevelItemCount() > 0) listed(*form);
    return form;
  }

  TfrmSzItemTreeZnz1* openZnz1(const QString& user = schoolUsers().admin) {
    if (!logOnAs(**main_, user)) return nullptr;
    return openFromMenu<TfrmSzItemTreeZnz1>("biSzItemZnz1");
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    prepareSchoolTests();
    RegisterReturnParts();
  }

  void init() { main_ = newMainWindow(kFixture); }

  void cleanup() { main_.reset(); }

  // The menu items open the two catalogues; a school sees its own items only, without the
  // department's columns and state commands; the sections are offered.
  void theMenuOpensTheCataloguesOfTheSchool() {
    TfrmSzItemTreeZnz1* znz = openZnz1(schoolUsers().teacher);
    QVERIFY(znz);
    QVERIFY(znz->windowTitle().endsWith("Каталог звітів ЗНЗ-1"));
    QCOMPARE(znz->ftFilterTree()->TreeID(), 770);
    QCOMPARE(listed(*znz), (QStringList{"Звіт за 2025/2026 (ЗНЗ-1)", "Звіт за 2024/2025 (ЗНЗ-1)"}));
    QCOMPARE(listed(*znz, "CHECK_RESULT"), (QStringList{"не перевірялось", "не перевірялось"}));
    QVERIFY(!znz->biState()->isVisible());
    QVERIFY(znz->biSections()->isVisible());
    QVERIFY(znz->biCheck()->isEnabled());
    QVERIFY(!znz->biProtocol()->isEnabled());
    QVERIFY(!znz->dbgMain()->ColumnVisible(znz->dbgMain()->FindColumn("SCHOOL_NAME")));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrOk);
      QTest::mouseDClick(znz->dbgMain()->viewport(), Qt::LeftButton, {},
                         znz->dbgMain()->visualRect(znz->dbgMain()->model()->index(0, 0)).center());
      QCOMPARE(dialogs.count(), 1);
      QVERIFY(dialogs.last().text.startsWith("Для відкриття певного розділу звіту"));
    }

    auto* rvk = openFromMenu<TfrmSzItemTreeRVK>("biSzItemRvk");
    QVERIFY(rvk);
    QVERIFY(rvk->windowTitle().endsWith("Каталог звітів 83-РВК"));
    QCOMPARE(rvk->ftFilterTree()->topLevelItemCount(), 0);
    QVERIFY(!rvk->odsList()->Active() || rvk->odsList()->IsEmpty());
    QVERIFY(rvk->biAdd()->isEnabled());
    QVERIFY(!rvk->biDelete()->isEnabled());
    QVERIFY(!rvk->biCheck()->isEnabled());
    QVERIFY(rvk->biRvk()->isVisible());
  }

  // The list's commands follow the user's rights, as the server keeps them: without a right on
  // the returns the teacher sees no item at all (not even through psql) and can add none;
  // "Заповнення статистичних звітів" lets him make, delete and check the school's items;
  // "Прийняття статистичних звітів" alone lets him look and check. In a department the state
  // commands need the accepting right, and the server refuses a state change without it.
  void theListsFollowTheRights_data() {
    QTest::addColumn<QList<int>>("rights");
    QTest::addColumn<bool>("department");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("check");
    QTest::addColumn<bool>("state");
    QTest::newRow("no right") << QList<int>{} << false << 0 << false << false << false;
    QTest::newRow("accepting") << QList<int>{17} << false << 2 << false << true << false;
    QTest::newRow("filling") << QList<int>{16} << false << 2 << true << true << false;
    // A department's list only looks at the schools' items (it makes and deletes none).
    QTest::newRow("filling, department") << QList<int>{16} << true << 3 << false << true << false;
    QTest::newRow("accepting, department") << QList<int>{17} << true << 3 << false << true << true;
  }
  void theListsFollowTheRights() {
    QFETCH(QList<int>, rights);
    QFETCH(bool, department);
    QFETCH(int, items);
    QFETCH(bool, add);
    QFETCH(bool, check);
    QFETCH(bool, state);
    setUp(teacherRights(rights));
    if (department) setUp(kDepartment);
    // A row of each of the returns' other tables for the school's item and for school 8's.
    setUp("insert into tavn.znz_rule_result (item_id, rule_id, check_result) "
          "values ('TITEM0000001', 901, 1), ('TITEM0000008', 901, 1);"
          "insert into tavn.znz_lang (lang_id, item_id, part_id, discipline_id, order_id) "
          "values ('TLANG0000001', 'TITEM0000001', 1, 1, 1), ('TLANG0000008', 'TITEM0000008', 1, 1, 1);"
          "insert into tavn.log_znz_report_value (item_id, parameter_id, index_id, value, operation) "
          "values ('TITEM0000001', 'TPAR00000001', 101, '29', 'U'), "
          "('TITEM0000008', 'TPAR00000001', 101, '24', 'U');"
          "insert into tavn.log_znz_item_state (item_id, old_item_state_id, item_state_id) "
          "values ('TITEM0000001', 1, 0), ('TITEM0000008', 1, 0);");
    {
      SecondSession teacher(schoolUsers().teacher, kSchoolPassword);
      // What the teacher reads, also in psql: the items of the schools the installation serves
      // and what belongs to them, and nothing at all without a right on the returns.
      auto reads = [&](const QString& table, int rows) {
        const QString error = teacher.exec("select 1/(count(*) - " + QString::number(rows) +
                                           ") from tavn." + table);
        if (!error.contains("division by zero"))
          qWarning() << table << "is not read as" << rows << "rows:" << error;
        return error.contains("division by zero");
      };
      const int own = items == 0 ? 0 : department ? 2 : 1;
      QVERIFY(reads("znz_item", items));
      QVERIFY(reads("znz_report_value", items == 0 ? 0 : department ? 4 : 3));
      for (const char* table :
           {"znz_rule_result", "znz_lang", "log_znz_report_value", "log_znz_item_state"})
        QVERIFY(reads(table, own));
      const QString version = db("select xmin::text from tavn.znz_item where item_id = 'TITEM0000008'");
      const QString refused =
          teacher.exec(QString("call pck_znz.znz_change_item_state(2, 'TITEM0000008', '%1', null)")
                           .arg(version));
      QVERIFY2(refused.contains(!department ? "лише відділ освіти"
                                            : state ? "" : "Немає права приймати звіти шкіл"),
               qPrintable(refused));
      if (!rights.contains(16))
        QVERIFY(teacher.exec("call pck_znz.znz_item_delete('TITEM0000002', null)")
                    .contains("Немає права заповнювати статистичні звіти"));
      if (state) setUp("update tavn.znz_item set item_state_id = 0 where item_id = 'TITEM0000008'");
    }
    TfrmSzItemTreeZnz1* list = openZnz1(schoolUsers().teacher);
    QVERIFY(list);
    QCOMPARE(list->CanFill(), rights.contains(16));
    QCOMPARE(list->CanAccept(), rights.contains(17));
    if (items == 0)
      QVERIFY(!list->odsList()->Active() || list->odsList()->IsEmpty());
    else
      QCOMPARE(listed(*list).size(), items);
    QCOMPARE(list->biAdd()->isEnabled(), add);
    QCOMPARE(list->biDelete()->isEnabled(), add && items > 0);
    QCOMPARE(list->biCheck()->isEnabled(), check);
    QCOMPARE(list->biState()->isVisible(), department);
    QCOMPARE(list->biState()->isEnabled(), state);
  }

  // "Додати" offers the years in use without an item of the template; the new item is
  // written with its starting dates. With no year left the dialog says so and cannot save.
  void aNewItemTakesAYearStillFree() {
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    {
      ScopedDialogResponder dialogs;
      bool saved = false;
      QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmSzItemEditor*>(QApplication::activeModalWidget());
        if (!editor) return;
        QStringList years;
        for (int i = 0; i < editor->cbYear()->count(); ++i) years << editor->cbYear()->itemText(i);
        if (years != QStringList{"2026/2027"} ||
            editor->edName()->text() != "Звіт за 2026/2027 (ЗНЗ-1)" ||
            !editor->bbtnSave()->isEnabled()) {
          qWarning() << "offered" << years << editor->edName()->text();
          QTest::mouseClick(editor->bbtnCancel(), Qt::LeftButton);
          return;
        }
        saved = true;
        QTest::mouseClick(editor->bbtnSave(), Qt::LeftButton);
      });
      dialogs.leaveOpen();  // the dialog itself: the timer drives it
      list->biAdd()->trigger();
      QVERIFY(saved);
      QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    }
    QCOMPARE(db("select count(*) from tavn.znz_item where school_id = 7 and study_year_id = 2026 "
                "and item_state_id = 0 and date_modified is not null and date_checked is null"),
             QString("1"));
    comeBack(*list);
    QCOMPARE(listed(*list).size(), 3);

    ScopedDialogResponder dialogs;
    bool refused = false;
    dialogs.answer(klarn::mrOk);
    dialogs.then([&](const klarn::ShownDialog&) {
      QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<TfrmSzItemEditor*>(QApplication::activeModalWidget());
        if (!editor) return;
        refused = !editor->bbtnSave()->isEnabled() && editor->cbYear()->count() == 0;
        QTest::mouseClick(editor->bbtnCancel(), Qt::LeftButton);
      });
      return klarn::DialogReply{};
    });
    list->biAdd()->trigger();
    QVERIFY2(dialogs.texts().contains("На всі можливі роки вже існують звіти."),
             qPrintable(dialogs.texts().join('|') + dialogs.problems().join('|')));
    QVERIFY(refused);
    QCOMPARE(db("select count(*) from tavn.znz_item where school_id = 7"), QString("3"));
  }

  // The report item a window works on: made current in the session, its year in captions
  // (once, however often applied), made current again only when another item took its place.
  void theItemIsCurrentInTheSession() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    ora::TOracleSession* session = dmMain->ossnMain;
    auto current = [&] {
      return OraQueryGetValue("select pck_znz.znz_item_id() as I", {"I"}, session).toString();
    };
    TItem first("TITEM0000001");
    QCOMPARE(first.StudyYearId(), QString("2025"));
    const QString caption = TItem::YearCaption(first, "ЗНЗ-1. Розділ 1. Контингенти учнів за класами");
    QCOMPARE(caption, QString("ЗНЗ-1. Розділ 1. Контингенти учнів за класами (на 2025 рік)"));
    QCOMPARE(TItem::YearCaption(first, caption), caption);
    TItem second("TITEM0000002");
    QCOMPARE(current(), QString("TITEM0000002"));
    first.MakeCurrent(true);
    QCOMPARE(current(), QString("TITEM0000001"));
    QCOMPARE(TItem::SchoolOfItem("TITEM0000002"), 7);
    // Another school's item is not the school's to work with.
    QVERIFY(oraCode([] { TItem other("TITEM0000008"); }) == 20922);
    QCOMPARE(current(), QString("TITEM0000001"));
  }

  // Another workstation made the item of that year while the dialog was open: the save is
  // refused in the server's words, and the dialog stays open with the user's choice.
  void aYearTakenMeanwhileIsRefused() {
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    ScopedDialogResponder dialogs;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
      auto* editor = qobject_cast<TfrmSzItemEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      setUp("insert into tavn.znz_item (item_id, report_id, study_year_id, school_id) "
            "values ('TITEM0000026', 0, 2026, 7)");
      dialogs.answer(klarn::mrOk);
      QTest::mouseClick(editor->bbtnSave(), Qt::LeftButton);
      stayedOpen = editor->isVisible() && editor->cbYear()->currentText() == "2026/2027";
      QTest::mouseClick(editor->bbtnCancel(), Qt::LeftButton);
    });
    dialogs.leaveOpen();
    list->biAdd()->trigger();
    QVERIFY(stayedOpen);
    QVERIFY2(dialogs.texts().contains("Звіт цього шаблону для школи на цей навчальний рік уже є."),
             qPrintable(dialogs.texts().join('|')));
    QCOMPARE(db("select count(*) from tavn.znz_item where school_id = 7 and study_year_id = 2026"),
             QString("1"));
  }

  // An item with nothing on it gets the short question; one with values and results the long
  // one, naming only what it has. "Ні" keeps the item, "Так" deletes it with what hangs on it.
  void deletingAsksByWhatTheItemHolds() {
    setUp("call pck_interpretator.check_znz_rule('TITEM0000001');"
          "delete from tavn.znz_report_value where item_id = 'TITEM0000002'");
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    QVERIFY(locate(*list, "TITEM0000002"));
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Ні");
      list->biDelete()->trigger();
      QCOMPARE(dialogs.texts(), QStringList{"Впевнені, що хочете видалити?"});
    }
    QCOMPARE(db("select count(*) from tavn.znz_item where item_id = 'TITEM0000002'"), QString("1"));
    QVERIFY(locate(*list, "TITEM0000001"));
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так");
      list->biDelete()->trigger();
      QCOMPARE(dialogs.texts(),
               QStringList{"При видаленні каскадно видаляться також усі дані, пов'язані зі "
                           "звітом, зокрема:\n  - дані статистичних таблиць\n  - результати "
                           "перевірки правильності звіту у вибраному році\n\nВідміна буде "
                           "неможлива. Продовжити?"});
    }
    QCOMPARE(db("select count(*) from tavn.znz_item where item_id = 'TITEM0000001'"), QString("0"));
    QCOMPARE(db("select (select count(*) from tavn.znz_report_value where item_id = 'TITEM0000001')"
                " + (select count(*) from tavn.znz_rule_result where item_id = 'TITEM0000001')"),
             QString("0"));
    QCOMPARE(listed(*list), QStringList{"Звіт за 2024/2025 (ЗНЗ-1)"});
  }

  // Another workstation changed the item after the list read it: the delete is refused with
  // the server's words and the item stays, in the list and on the server.
  void aDeleteAfterAnotherUsersChangeIsRefused() {
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    SecondSession other(schoolUsers().teacher, kSchoolPassword);
    QCOMPARE(other.exec("call pck_znz.setitemparameters('TITEM0000002', 0, 7, null)"), QString());
    QVERIFY(locate(*list, "TITEM0000002"));
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    list->biDelete()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.last().text.contains("Звіт змінено або видалено іншим користувачем"),
             qPrintable(dialogs.last().text));
    QCOMPARE(db("select count(*) from tavn.znz_item where item_id = 'TITEM0000002'"), QString("1"));
    QVERIFY(locate(*list, "TITEM0000002"));
  }

  // The check runs over the chosen rows and ends "Перевірку закінчено"; a rule that cannot be
  // computed for the second item stops the run with the server's words, and the first item's
  // results stay.
  void theCheckRunsOverTheChosenItems() {
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    chooseRows(*list, {"TITEM0000001", "TITEM0000002"});
    QCOMPARE(list->dbgMain()->SelectedRowCount(), 2);
    {
      ScopedDialogResponder dialogs;
      dialogs.click("Так").answer(klarn::mrOk);
      list->biCheck()->trigger();
      QCOMPARE(dialogs.texts(), (QStringList{"Ви дійсно бажаєте здійснити перевірку?",
                                             "Перевірку закінчено."}));
    }
    QCOMPARE(db("select string_agg(item_id || ':' || rule_id || '=' || check_result || ' ' || "
                "values_str, ', ' order by item_id, rule_id) from tavn.znz_rule_result"),
             QString("TITEM0000001:901=1 2 <= 30, TITEM0000001:902=0 30 <= 25, "
                     "TITEM0000002:901=1 0 <= 28, TITEM0000002:902=0 28 <= 25"));
    comeBack(*list);
    QVERIFY(locate(*list, "TITEM0000001"));
    QCOMPARE(list->odsList()->FieldByName("CHECK_RESULT")->AsString(), QString("з зауваженнями"));
    QVERIFY(list->biProtocol()->isEnabled());

    // A value the table would refuse now, stored before it checked the numbers.
    setUp("delete from tavn.znz_rule_result;"
          "alter table tavn.znz_report_value disable trigger trg_check_znz_report_value;"
          "update tavn.znz_report_value set value = 'двадцять' where item_id = 'TITEM0000002';"
          "alter table tavn.znz_report_value enable trigger trg_check_znz_report_value;");
    list->RefreshTree(list->ftFilterTree());
    comeBack(*list);
    chooseRows(*list, {"TITEM0000001", "TITEM0000002"});
    ScopedDialogResponder dialogs;
    dialogs.click("Так").answer(klarn::mrOk);
    list->biCheck()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY2(dialogs.last().text.contains("не число: «двадцять»"), qPrintable(dialogs.last().text));
    QCOMPARE(db("select string_agg(distinct item_id, ',') from tavn.znz_rule_result"),
             QString("TITEM0000001"));
  }

  // The protocol shows the rules that are not correct, a rule once per paragraph, "п.7
  // Інструкції" for a numbered one; the user's choice to see the correct ones is kept. A
  // protocol older than the values asks to check again first.
  void theProtocolShowsTheRulesOfTheItem() {
    setUp("call pck_interpretator.check_znz_rule('TITEM0000001');"
          "insert into tavn.dict_znz_rule (rule_id, report_id, rule_text, rule_view) "
          "values (903, 0, '{tparam_pupils:2} >= 0', 'Учні 2-х класів')");
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    QVERIFY(locate(*list, "TITEM0000001"));
    {
      ScopedDialogResponder dialogs;
      list->biProtocol()->trigger();
      QVERIFY2(dialogs.count() == 0, qPrintable(dialogs.texts().join('|')));
    }
    auto* protocol = openChild<TfrmSzCorrelation>(**main_);
    QVERIFY(protocol);
    QVERIFY(protocol->windowTitle().endsWith(
        "Протокол перевірки коректності звіту \"Звіт за 2025/2026 (ЗНЗ-1)\""));
    auto rows = [&] {
      QStringList shown;
      ora::TOracleDataSet* ds = protocol->odsMain();
      for (ds->First(); !ds->Eof(); ds->Next())
        shown << ds->FieldByName("RULE_ID")->AsString() + " " +
                     ds->FieldByName("CHECK_RESULT")->AsString() + " " +
                     ds->FieldByName("HELP_NAME")->AsString();
      ds->First();
      return shown;
    };
    QCOMPARE(rows(), (QStringList{"902 з зауваженнями п.7 Інструкції", "903 не перевірялося "}));
    // F1: the instruction's text of the current rule, following the row; the footer offers the
    // instruction of the item's return.
    protocol->dbgMain()->setFocus();
    QTest::keyClick(protocol->dbgMain(), Qt::Key_F1);
    THelp* help = protocol->Help();
    QVERIFY(help && help->Window());
    QVERIFY(help->Window()->pnlFooter()->isVisible());
    QTRY_COMPARE(help->Window()->dbreMain()->toPlainText(),
                 QString("  Контингент. Учні на індивідуальній формі входять до своєї паралелі."));
    QTest::keyClick(protocol->dbgMain(), Qt::Key_Down);
    QTRY_COMPARE(help->Window()->dbreMain()->toPlainText(),
                 QString("Допомога для виділеної комірки відсутня.\n"
                         "Щоб відобразити допомогу, активуйте комірку з даними."));
    QTest::mouseClick(help->Window()->spdInstruction(), Qt::LeftButton);
    QTRY_VERIFY(help->Window()->dbreMain()->toPlainText().contains("Контингент"));
    help->Window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(protocol->biHideCorrect()->text(), QString("Показати коректні перевірки"));
    protocol->biHideCorrect()->trigger();
    QCOMPARE(protocol->biHideCorrect()->text(), QString("Сховати коректні перевірки"));
    QCOMPARE(rows(), (QStringList{"901 коректно п.7 Інструкції", "901 коректно Паралель",
                                  "902 з зауваженнями п.7 Інструкції", "903 не перевірялося "}));
    protocol->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    list->biProtocol()->trigger();
    protocol = openChild<TfrmSzCorrelation>(**main_);
    QVERIFY(protocol);
    QCOMPARE(rows().size(), 4);
    protocol->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    setUp("update tavn.znz_item set date_modified = localtimestamp + interval '1 minute' "
          "where item_id = 'TITEM0000001'");
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk).answer(klarn::mrOk);
    list->biProtocol()->trigger();
    QCOMPARE(dialogs.count(), 2);
    QVERIFY(dialogs.texts().first().startsWith("Увага! Після останньої перевірки коректності"));
    QCOMPARE(dialogs.texts().last(), QString("Перевірку закінчено."));
    QVERIFY(openChild<TfrmSzCorrelation>(**main_));
  }

  // Only a department changes an item's state: the server refuses a school, also from psql.
  // A department's change is accepted; an accepted item takes no values; a department's edit
  // of a value is logged, whatever the user sets in his session; an import (logging off for
  // its transaction by the server's own routine) is not.
  void onlyADepartmentChangesTheState() {
    const QString version =
        db("select xmin::text from tavn.znz_item where item_id = 'TITEM0000001'");
    {
      SecondSession school(schoolUsers().admin, kSchoolPassword);
      const QString refused = school.exec(
          QString("call pck_znz.znz_change_item_state(1, 'TITEM0000001', '%1', null)").arg(version));
      QVERIFY2(refused.contains("Змінювати статус звіту може лише відділ освіти"),
               qPrintable(refused));
    }
    setUp(kDepartment);
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    QCOMPARE(listed(*list, "SCHOOL_NAME"),
             (QStringList{"7: Ліцей № 7", "8: Гімназія № 8", "7: Ліцей № 7"}));
    QVERIFY(list->biState()->isVisible());
    QVERIFY(locate(*list, "TITEM0000001"));
    QVERIFY(!list->biStateNew()->isEnabled());
    list->biStateAccepted()->trigger();
    QCOMPARE(db("select item_state_id from tavn.znz_item where item_id = 'TITEM0000001'"),
             QString("1"));
    comeBack(*list);
    QVERIFY(locate(*list, "TITEM0000001"));
    QCOMPARE(list->odsList()->FieldByName("ITEM_STATE_NAME")->AsString(), QString("Прийнято"));
    QVERIFY(!list->biStateAccepted()->isEnabled());
    QCOMPARE(db("select old_item_state_id || '>' || item_state_id || ' ' || log_user "
                "from tavn.log_znz_item_state where item_id = 'TITEM0000001'"),
             "0>1 " + schoolUsers().admin);

    SecondSession department(schoolUsers().admin, kSchoolPassword);
    QVERIFY(department
                .exec("call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000009', "
                      "'tparam_pupils', '2', '5', 'TITEM0000001')")
                .contains("Звіт уже опрацьовано"));
    QCOMPARE(department.exec("call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000009', "
                             "'tparam_pupils', '2', '31', 'TITEM0000008')"),
             QString());
    // Nobody switches the log off by hand: the switch is the import's and the removal's own,
    // and a setting of the session does not count.
    QVERIFY(department.exec("call pck_flag_shared.set_disable_log(true)")
                .contains("permission denied"));
    QVERIFY(department.exec("insert into tavn.log_switched_off (backend_pid, xact_id) "
                            "values (pg_backend_pid(), pg_current_xact_id())")
                .contains("permission denied"));
    QCOMPARE(department.exec("begin; select set_config('tavn.disable_log', '1', true); "
                             "call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000010', "
                             "'tparam_pupils', '3', '27', 'TITEM0000008'); commit; "
                             "call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000011', "
                             "'tparam_pupils', '4', '26', 'TITEM0000008')"),
             QString());
    // What the import writes (its transaction's switch) is not logged.
    setUp("call pck_flag_shared.set_disable_log(true);"
          "update tavn.znz_report_value set value = '40' where item_id = 'TITEM0000008' "
          "and report_value_id = 'TVAL00000008'");
    QCOMPARE(db("select string_agg(i.index_name || '=' || l.value || ' ' || l.operation, ', ' "
                "order by l.rowid) from tavn.log_znz_report_value l "
                "join tavn.znz_index i on i.index_id = l.index_id"),
             QString("2=31 I, 3=27 I, 4=26 I"));
    list->RefreshTree(list->ftFilterTree());
    comeBack(*list);
    QVERIFY(locate(*list, "TITEM0000008"));
    QCOMPARE(list->odsList()->FieldByName("IS_RAJVO_EDITED")->AsString(), QString("1"));
  }

  // The department's edits of a school's item, listed for an Excel file named after the school
  // and the item (colons, slashes and quotes become single blanks): the passport's field
  // changed first, then the cells it wrote last by the printed form's section, column and line.
  // An item the department did not edit offers nothing.
  void theDepartmentsEditsAreListedForAFile() {
    setUp(kDepartment);
    setUp("call pck_flag_shared.set_disable_log(true);"
          "insert into tavn.dict_setting_tavn (school_id, school_telephone) values (8, '11-22-33') "
          "on conflict (school_id) do update set school_telephone = excluded.school_telephone;"
          "update tavn.dict_school set school_name = 'Гімназія: № 8 / \"Нова\"' where school_id = 8;"
          "insert into tavn.znz_link_parameter_chapter (parameter_id, chapter_id) "
          "values ('TPAR00000001', 1);"
          "insert into tavn.znz_link_parameter_index (parameter_id, index_id, col, line) "
          "values ('TPAR00000001', 102, 1, 2), ('TPAR00000001', 104, 1, 4);");
    setUp("update tavn.dict_setting_tavn set school_telephone = '44-55-66' where school_id = 8");
    {
      SecondSession department(schoolUsers().admin, kSchoolPassword);
      QCOMPARE(department.exec("call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000009', "
                               "'tparam_pupils', '4', '26', 'TITEM0000008');"
                               "call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000010', "
                               "'tparam_pupils', '2', '30', 'TITEM0000008');"
                               "call pck_znz.znz_report_value_insert_by_nm(null, 'TVAL00000010', "
                               "'tparam_pupils', '2', '31', 'TITEM0000008')"),
               QString());
    }
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    QVERIFY(list->biRajvo()->isVisible());
    QVERIFY(locate(*list, "TITEM0000001"));
    QVERIFY(!list->biRajvo()->isEnabled());
    QVERIFY(locate(*list, "TITEM0000008"));
    QVERIFY(list->biRajvo()->isEnabled());

    QTemporaryDir folder;
    QString offered;
    ScopedDialogResponder dialogs;
    dialogs.then([&](const klarn::ShownDialog& shown) {
      auto* dialog = qobject_cast<QFileDialog*>(shown.window.data());
      if (!dialog) return klarn::DialogReply::close();
      offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
      dialog->selectFile(QDir(folder.path()).filePath("edits.xlsx"));
      QMetaObject::invokeMethod(dialog, "accept");
      return klarn::DialogReply::handled();
    });
    dialogs.answer(klarn::mrOk);
    list->biRajvo()->trigger();
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
    QCOMPARE(offered, QString("8 Гімназія № 8 Нова Звіт за 2025 2026 (ЗНЗ-1).xlsx"));
    QCOMPARE(list->odsRajvo()->RecordCount(), 3);
    QStringList lines;
    for (list->odsRajvo()->First(); !list->odsRajvo()->Eof(); list->odsRajvo()->Next())
      lines << list->odsRajvo()->FieldByName("ADDRESS")->AsString();
    QCOMPARE(lines, (QStringList{"Паспорт школи; поле \"Телефон\": 44-55-66 (було: 11-22-33)",
                                 "Розділ I; графа 1; рядок 2: 31",
                                 "Розділ I; графа 1; рядок 4: 26"}));
    QVERIFY(QFile::exists(QDir(folder.path()).filePath("edits.xlsx")));
  }

  // The department's change log keeps a row for every cell a statement inserted or deleted
  // (in whatever order it took them), and one for every changed value; none for a value
  // written unchanged, for the cells of a removed item, or while logging is off.
  void theChangeLogKeepsEveryCellOfAStatement() {
    setUp(kDepartment);
    setUp("insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, "
          "value) values ('TVAL00000020', 'TITEM0000008', 'TPAR00000001', 102, '5'), "
          "('TVAL00000021', 'TITEM0000008', 'TPAR00000001', 104, null), "
          "('TVAL00000022', 'TITEM0000008', 'TPAR00000002', 101, '7');"
          "update tavn.znz_report_value set value = case index_id when 102 then '6' else value end "
          " where item_id = 'TITEM0000008' and parameter_id = 'TPAR00000001';"
          "delete from tavn.znz_report_value "
          " where report_value_id in ('TVAL00000020', 'TVAL00000022');"
          "delete from tavn.znz_item where item_id = 'TITEM0000002';"
          "begin; call pck_flag_shared.set_disable_log(true);"
          "insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, "
          "value) values ('TVAL00000023', 'TITEM0000008', 'TPAR00000002', 102, '1');"
          "delete from tavn.znz_report_value where report_value_id = 'TVAL00000021'; commit;");
    QCOMPARE(db("select string_agg(l.item_id || ' ' || l.parameter_id || ' ' || l.index_id || '=' "
                "|| coalesce(l.value, '-') || ' ' || l.operation, ', ' order by "
                "position(l.operation in 'IUD'), l.item_id, l.parameter_id, l.index_id) "
                "from tavn.log_znz_report_value l"),
             QString("TITEM0000008 TPAR00000001 102=5 I, TITEM0000008 TPAR00000001 104=- I, "
                     "TITEM0000008 TPAR00000002 101=7 I, TITEM0000008 TPAR00000001 102=6 U, "
                     "TITEM0000008 TPAR00000001 102=- D, TITEM0000008 TPAR00000002 101=- D"));
  }

  // A second workstation moved the item meanwhile: the state change is refused and the state
  // stays as the other user left it.
  void aStateChangeOnAStaleItemIsRefused() {
    setUp(kDepartment);
    TfrmSzItemTreeZnz1* list = openZnz1();
    QVERIFY(list);
    setUp("update tavn.znz_item set item_state_id = 2 where item_id = 'TITEM0000008'");
    QVERIFY(locate(*list, "TITEM0000008"));
    ScopedDialogResponder dialogs;
    dialogs.answer(klarn::mrOk);
    list->biStateAccepted()->trigger();
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(dialogs.last().text.contains("Звіт змінено або видалено іншим користувачем"));
    QCOMPARE(db("select item_state_id from tavn.znz_item where item_id = 'TITEM0000008'"),
             QString("2"));
  }
};

TAVN_TEST_MAIN(TestSzItemTree)
#include "tst_szitemtree.moc"
