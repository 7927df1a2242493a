// The cross-school selections of ЗНЗ-1 in a district department with three schools, driven from
// the main menu as a user does: the sections offered (neither the general parameters nor the
// codes of languages), the rows of the department's schools with the sums of their cells and
// the footer's sums, the column help for one cell, a line, a column, a rectangle and scattered
// cells, and the visibility settings: a parameter hidden, "Ні" on leaving the window giving it
// back, a saved hide leaving the column out, and only a department's administrators changing it.
#include <QtTest>

#include <QComboBox>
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
#include "fMainTavn.h"
#include "fSzZnzVisibleParamProperties.h"
#include "fZnzSelector.h"
#include "isTree.h"
#include "uOracleDOA.h"
#include "uReturnsParts.h"
#include "uToolbar.h"

using namespace reports;
using namespace tavn::test;

namespace {

// District 8005 serves schools 7, 8 and 9 (their ЗНЗ-1 of 2025); school 6 of district 8006 has
// one too. Section V, графа 1 (second-shift classes): 2, 3 and 4, with a text in school 9's
// графа 2 that no sum counts.
const char kFixture[] = R"(
delete from tavn.znz_link_hide_param;
delete from tavn.znz_item;
insert into tavn.dict_district (district_id, district_name)
values (8005, 'Тестовий район'), (8006, 'Сусідній район') on conflict do nothing;
insert into tavn.dict_school (school_id, school_name, school_number, district_id)
values (6, 'Школа № 6', '6', 8006), (7, 'Ліцей № 7', '7', 8005), (8, 'Гімназія № 8', '8', 8005),
       (9, 'Школа № 9', '9', 8005)
on conflict (school_id) do update set district_id = excluded.district_id,
                                      school_name = excluded.school_name;
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
update tavn.setting set setting_value = '8005' where setting_id = 'DISTRICT_ID';
update tavn.setting set setting_value = '2025' where setting_id = 'STUDY_YEAR';
update tavn.dict_study_year set is_used = 1 where study_year_id = 2025;
insert into tavn.znz_item (item_id, report_id, study_year_id, school_id)
values ('TSELITEM0006', 0, 2025, 6), ('TSELITEM0007', 0, 2025, 7), ('TSELITEM0008', 0, 2025, 8),
       ('TSELITEM0009', 0, 2025, 9);
-- "немає даних": a text stored before the table refused one in a number cell.
alter table tavn.znz_report_value disable trigger trg_check_znz_report_value;
insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value)
select v.id, v.item, zp.parameter_id, 0, v.value
  from (values ('TSELVAL00061', 'TSELITEM0006', 'param03_2_01', '50'),
               ('TSELVAL00071', 'TSELITEM0007', 'param03_2_01', '2'),
               ('TSELVAL00072', 'TSELITEM0007', 'param03_2_02', '40'),
               ('TSELVAL00081', 'TSELITEM0008', 'param03_2_01', '3'),
               ('TSELVAL00091', 'TSELITEM0009', 'param03_2_01', '4'),
               ('TSELVAL00092', 'TSELITEM0009', 'param03_2_02', 'немає даних')) v (id, item, name, value)
  join tavn.znz_parameter zp on zp.parameter_name = v.name;
alter table tavn.znz_report_value enable trigger trg_check_znz_report_value;
)";

QString db(const QString& sql) { return TestDatabase::instance().value(sql); }

QStringList column(ora::TOracleDataSet* ds, const QString& field) {
  QStringList values;
  const int index = int(ds->Fields().indexOf(ds->FieldByName(field)));
  for (int i = 0; i < ds->RecordCount(); ++i) values << ds->RecordValue(i, index).toString();
  return values;
}

} // namespace

class TestZnzSelector : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

  // Opens a selection from the menu; an error shown on the way fails it (unless the caller
  // answers the dialogs itself).
  TfrmZnzSelector* openSelector(bool ownDialogs = true) {
    std::unique_ptr<ScopedDialogResponder> errors;
    if (ownDialogs) {
      errors = std::make_unique<ScopedDialogResponder>();
      errors->answer(klarn::mrOk);
    }
    const bool clicked = clickMenuItem(**main_, "biSzZnzSelection");
    if (errors && errors->count() > 0) qWarning() << "opening the selection:" << errors->texts();
    if (!clicked || (errors && errors->count() > 0)) return nullptr;
    TfrmZnzSelector* found = nullptr;
    for (QWidget* child : main_->form->MdiChildren())
      if (auto* form = qobject_cast<TfrmZnzSelector*>(child)) found = form;
    return found;
  }

  TfrmSzZnzVisibleParamProperties* openSettings() {
    if (!clickMenuItem(**main_, "biShowParamZnzProperties")) return nullptr;
    auto* form = openChild<TfrmSzZnzVisibleParamProperties>(**main_);
    if (form) listedRows(*form, "PARAMETER_NAME");
    return form;
  }

  // Puts the list on the parameter's row and double-clicks its "Видимість" cell.
  void toggle(TfrmSzZnzVisibleParamProperties& form, const QString& parameter) {
    QVERIFY(form.odsList()->Locate("PARAMETER_NAME", {parameter}));
    grids::TDBGridComboEh* grid = form.dbgMain();
    const QRect rect = grid->visualRect(
        grid->model()->index(form.odsList()->RecNo() - 1, grid->FindColumn("IS_SHOW")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
  }

  QString shown(TfrmSzZnzVisibleParamProperties& form, const QString& parameter) {
    if (!form.odsList()->Locate("PARAMETER_NAME", {parameter})) return {};
    grids::TDBGridComboEh* grid = form.dbgMain();
    return grid->model()
        ->index(form.odsList()->RecNo() - 1, grid->FindColumn("IS_SHOW"))
        .data()
        .toString();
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

  // The sections of ЗНЗ-1 without the general parameters and the codes of languages; the rows
  // of the department's three schools, their sums and the footer's.
  void theSchoolsOfTheDepartmentAndTheirSums() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    TfrmZnzSelector* form = openSelector();
    QVERIFY(form);
    QStringList sections;
    for (int i = 0; i < form->dbcZNZ1Part()->count(); ++i)
      sections << form->dbcZNZ1Part()->itemText(i);
    QCOMPARE(sections.size(), 10);
    QCOMPARE(form->dbcZNZ1Part()->currentText(), QString("Розділ I. Контингенти учнів за класами"));
    QVERIFY(!sections.contains("Загальні параметри"));
    QCOMPARE(form->dbcLoadYear()->currentText(), QString("2025/2026"));

    QVERIFY(pickFromList(form->dbcZNZ1Part(),
                         "Розділ V. Змінність навчання та групи подовженого дня"));
    ora::TOracleDataSetEx* rows = form->odsLoad();
    QVERIFY(rows->Active());
    rows->SetVariable("order_by", QVariant::fromValue(ora::SqlFragment{"order by school_number"}));
    rows->Close();
    rows->Open();
    QCOMPARE(column(rows, "SCHOOL_NAME"),
             (QStringList{"Ліцей № 7", "Гімназія № 8", "Школа № 9"}));
    QCOMPARE(column(rows, "PARAM03_2_01"), (QStringList{"2", "3", "4"}));
    QCOMPARE(column(rows, "PARAM03_2_02"), (QStringList{"40", "", ""}));
    grids::TDBGridComboEh* grid = form->dbgMain();
    const int first = grid->FindColumn("PARAM03_2_01");
    QVERIFY(first >= 0);
    QCOMPARE(grid->ColumnTitleText(first), QString("Навчання у 2-гу зміну: кількість класів"));
    QTRY_COMPARE(grid->FooterText(first).remove(' '), QString("9"));
    QVERIFY(!grid->ColumnVisible(grid->FindColumn("ITEM_ID")));
    QCOMPARE(grid->ColumnTitleText(grid->FindColumn("SCHOOL_NAME")), QString("Назва школи"));
  }

  // What F1 tells of a column: the cells of the form it sums.
  void theHelpNamesTheCellsOfAColumn_data() {
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("lines");
    const QString each = "Кожне число поточної колонки ";
    QTest::newRow("одна комірка")
        << "param03_2_05"
        << QStringList{each + "відповідає такій комірці звіту: розділ V, графа 5, рядок 1."};
    QTest::newRow("графа, рядки")
        << "PARAM01_01"
        << QStringList{each + "містить суму таких комірок звіту: розділ I, графа 1, рядки 1-12."};
    QTest::newRow("без граф")
        << "param04_1_06"
        << QStringList{each + "містить суму таких комірок звіту: розділ IX, рядки 6-14."};
    QTest::newRow("прямокутник")
        << "param03_1"
        << QStringList{each + "містить суму всіх комірок звіту в такому діапазоні: розділ IV, "
                              "рядки 1-12, графи 1-14."};
    QTest::newRow("рядок, графи")
        << "param03_07_01_1"
        << QStringList{each + "відповідає такій комірці звіту: розділ VII, графа 1, рядок 1."};
    QStringList holes{"Комірка містить суму таких чисел:"};
    int n = 0;
    for (int g : {2, 3, 4, 12, 13, 14, 15, 17, 18, 19, 20, 21})
      holes << QString("%1. розділ II, графа %2, рядок 6.").arg(++n).arg(g);
    QTest::newRow("окремі комірки") << "rvk83_2_06_2" << holes;
    QTest::newRow("немає такого") << "param99" << QStringList{};
  }

  void theHelpNamesTheCellsOfAColumn() {
    QFETCH(QString, parameter);
    QFETCH(QStringList, lines);
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    TfrmZnzSelector* form = openSelector();
    QVERIFY(form);
    QCOMPARE(form->Help()->HelpLines(parameter), lines);
  }

  // The help window follows the column the user enters.
  void f1ShowsTheCurrentColumnsHelp() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    TfrmZnzSelector* form = openSelector();
    QVERIFY(form);
    QVERIFY(pickFromList(form->dbcZNZ1Part(),
                         "Розділ V. Змінність навчання та групи подовженого дня"));
    grids::TDBGridComboEh* grid = form->dbgMain();
    const QRect rect = grid->visualRect(grid->model()->index(0, grid->FindColumn("PARAM03_2_05")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(form->CurrentHelpKey().toUpper(), QString("PARAM03_2_05"));
    form->biHelp()->trigger();
    QTRY_VERIFY(form->Help()->Window());
    QTRY_VERIFY(form->Help()->CachedKeys().contains("PARAM03_2_05", Qt::CaseInsensitive));
  }

  // A parameter hidden and then, on leaving the window, "Ні": nothing written, shown again.
  // Hidden and saved: the selection leaves its column out; a section all hidden is empty.
  void hidingAParameter() {
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    TfrmSzZnzVisibleParamProperties* settings = openSettings();
    QVERIFY(settings);
    QVERIFY(!settings->ViewOnly());
    QCOMPARE(settings->ftFilterTree()->TreeID(), 2201);
    QCOMPARE(shown(*settings, "param03_2_01"), QString("Так"));
    toggle(*settings, "param03_2_01");
    QCOMPARE(shown(*settings, "param03_2_01"), QString("Ні"));
    QVERIFY(settings->biSave()->isEnabled());
    QCOMPARE(db("select count(*) from tavn.znz_link_hide_param"), QString("0"));
    {
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      TfrmZnzSelector* other = openSelector(false);
      QVERIFY(other);
      QCOMPARE(dialogs.texts(),
               QStringList{"Зберегти зміни в [Налаштування відображення параметрів вибірки ЗНЗ-1]?"});
    }
    QCOMPARE(db("select count(*) from tavn.znz_link_hide_param"), QString("0"));
    QCOMPARE(shown(*settings, "param03_2_01"), QString("Так"));

    if (auto* sub = qobject_cast<QMdiSubWindow*>(settings->parentWidget()))
      if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    for (int g = 1; g <= 7; ++g) toggle(*settings, QString("param03_2_0%1").arg(g));
    settings->biSave()->trigger();
    QCOMPARE(db("select count(*) from tavn.znz_link_hide_param"), QString("7"));
    QVERIFY(!settings->biSave()->isEnabled());
    TfrmZnzSelector* selection = openSelector();
    QVERIFY(selection);
    QVERIFY(pickFromList(selection->dbcZNZ1Part(),
                         "Розділ V. Змінність навчання та групи подовженого дня"));
    QVERIFY(!selection->odsLoad()->Active());
    QCOMPARE(selection->dbgMain()->FindColumn("PARAM03_2_01"), -1);
  }

  // A user who is no administrator only looks; the server refuses him, and refuses a school.
  void onlyADepartmentsAdministratorsChangeIt() {
    QVERIFY(logOnAs(**main_, schoolUsers().teacher));
    TfrmSzZnzVisibleParamProperties* settings = openSettings();
    QVERIFY(settings);
    QVERIFY(settings->ViewOnly());
    QVERIFY(!settings->biSave()->isVisible());
    toggle(*settings, "param03_2_01");
    QCOMPARE(shown(*settings, "param03_2_01"), QString("Так"));
    ora::TOracleSession* session = dmMain->ossnMain;
    auto hide = [session] {
      OraQueryExecute("begin pck_znz.del_ins_znz_hide_param(:P, 0); end;", {"P"}, session,
                      {QString("ZNZ1PAR00001")});
    };
    QCOMPARE(oraCode(hide), 20111);
    session->Rollback();
    main_.reset();
    main_ = newMainWindow(kFixture);
    setUp("update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';"
          "update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID'");
    QVERIFY(logOnAs(**main_, schoolUsers().admin));
    session = dmMain->ossnMain;
    QCOMPARE(oraCode([session] {
               OraQueryExecute("begin pck_znz.del_ins_znz_hide_param(:P, 0); end;", {"P"}, session,
                               {QString("ZNZ1PAR00001")});
             }),
             20931);
    session->Rollback();
  }
};

TAVN_TEST_MAIN(TestZnzSelector)
#include "tst_znzselector.moc"
