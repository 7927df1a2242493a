// The register of schools as a user picks a school from it after a logon: the tree of regions
// and districts, the search panel (any letter case, any part of the listed name, the typed
// text matched as it stands: "%", "_", "\" and a quote are plain characters), a double click
// and "Зберегти" choosing, cancelling leaving the caller's values, and the tree of a school's
// installation beside a department's.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "DBGridEh.h"
#include "MainWindowSupport.h"
#include "OracleDataSet.h"
#include "ShellTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TreeFixture.h"
#include "fMainTavn.h"
#include "fRegistrySchoolTree.h"
#include "isTree.h"
#include "uDictionaryParts.h"
#include "uRegistry.h"

using namespace shell;
using namespace tavn::test;

namespace {

const QString kPassword = "Реєстр 2026";

// Schools of Lviv region (the seed's register has none there): one under a short name, two
// whose names differ only where "_" stands, one with "%", one with a quote and no district,
// and a vocational school, which the register of general education does not list.
const char kFixture[] = R"(
insert into tavn.dict_district (district_id, district_name, region_id)
values (4601, 'Галицький район', 46), (4602, 'Франківський район', 46)
on conflict do nothing;
insert into tavn.dict_accreditation_level (accreditation_level_id, accreditation_level_name)
values (30, 'Професійно-технічна освіта')
on conflict do nothing;
insert into tavn.dict_school (school_id, school_name, school_short_name, school_number,
                              region_id, district_id, school_kind_id, ownership_type_id,
                              accreditation_level_id, post_index_id)
values (61, 'Середня загальноосвітня школа І-ІІІ ступенів № 61 м. Львова', 'СЗШ № 61', '61',
        46, 4601, 1, 2, 10, '79008'),
       (62, 'Гімназія «Успіх_1»', null, '62', 46, 4601, 3, 2, 11, '79000'),
       (63, 'Гімназія «Успіх-1»', null, '63', 46, 4602, 3, 2, 11, '79005'),
       (64, 'Ліцей «100% успіху»', null, '64', 46, 4602, 4, 3, 11, '79007'),
       (65, 'Під''ярківська загальноосвітня школа', null, '5', 46, null, 1, 2, 10, '80421'),
       (66, 'Львівське вище професійне училище', null, null, 46, 4601, 1, 1, 30, '79015')
on conflict do nothing;
update tavn.setting set setting_value = '1' where setting_id = 'ORGANIZATION_KIND';
update tavn.setting set setting_value = '-1' where setting_id = 'SCHOOL_ID';
)";

const QString kLviv = "Львівська область";

const ProgramUsers& users() {
  static const ProgramUsers created = makeProgramUsers("rs", kPassword);
  return created;
}

void logOn(TfrmMainTavn& main, const QString& user) { QVERIFY(logOnAs(main, user, kPassword)); }

// The names the list shows once it has read the selected node's rows.
QStringList listed(TfrmRegistrySchool& form) { return listedRows(form, "SCHOOL_NAME"); }

// Opens the picker with the caller's values and drives it while it is shown.
bool pick(int& schoolId, QString& schoolName,
          const std::function<void(TfrmRegistrySchool*)>& drive, QStringList* problems = nullptr) {
  ScopedDialogResponder dialogs;
  dialogs.then([drive](const klarn::ShownDialog& shown) {
    auto* form = qobject_cast<TfrmRegistrySchool*>(shown.window.data());
    if (!form) return klarn::DialogReply::close();
    drive(form);
    return klarn::DialogReply::handled();
  });
  const bool chosen = SelectSchoolFromRegistry(schoolId, schoolName);
  if (problems) *problems = dialogs.problems();
  return chosen;
}

// Shows the search panel, types the text and presses Enter in it.
QStringList search(TfrmRegistrySchool& form, const QString& text) {
  if (!form.pnlFindParam()->isVisible())
    QTest::mouseClick(form.bbtnSelectZero(), Qt::LeftButton);
  form.edtSchoolName()->clear();
  typeText(form.edtSchoolName(), text);
  QTest::keyClick(form.edtSchoolName(), Qt::Key_Return);
  return listed(form);
}

// The row of the grid that shows the school's name; -1 when none does.
int rowOf(TfrmRegistrySchool& form, const QString& name) {
  QAbstractItemModel* model = form.dbgMain()->model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == name) return row;
  return -1;
}

void doubleClickRow(TfrmRegistrySchool& form, int row) {
  grids::TDBGridComboEh* grid = form.dbgMain();
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestRegistrySchool : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    RegisterDictionaryParts();
    makeDataModules();
    users();
  }

  void init() {
    main_ = newMainWindow(kFixture);
    (*main_)->resize(1000, 700);
    (*main_)->show();
  }

  void cleanup() { main_.reset(); }

  // The tree narrows the list to a region and a district; the short name is listed and given
  // back; a school of no district stands under "Без району"; a vocational school is not there.
  void aSchoolIsChosenByDoubleClickUnderTheTree() {
    logOn(**main_, users().teacher);
    QStringList region, district, noDistrict;
    int id = -5;
    QString name = "ще не вибрано";
    QStringList problems;
    const bool chosen = pick(id, name, [&](TfrmRegistrySchool* form) {
      QCOMPARE(form->windowTitle(), QString("Реєстр шкіл"));
      QCOMPARE(form->ftFilterTree()->TreeID(), 701);  // a department's installation
      QCOMPARE(form->bbtnSave()->text(), QString("Зберегти"));
      QVERIFY(form->bbtnSave()->isVisible());
      QCOMPARE(form->bbtnSelectZero()->text(), QString("Показати пошук"));
      QVERIFY(!form->pnlFindParam()->isVisible());
      tree::TisTree& tree = *form->ftFilterTree();
      QVERIFY(walk(tree, {"Області", kLviv}));
      region = listed(*form);
      QVERIFY(walk(tree, {"Області", kLviv, "Райони", "Галицький район"}));
      district = listed(*form);
      QVERIFY(walk(tree, {"Області", kLviv, "Райони", "Без району"}));
      noDistrict = listed(*form);
      QVERIFY(walk(tree, {"Області", kLviv, "Райони", "Галицький район"}));
      listed(*form);
      const int row = rowOf(*form, "СЗШ № 61");
      QVERIFY(row > 0);
      doubleClickRow(*form, row);
    }, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(region, (QStringList{"Гімназія «Успіх_1»", "Гімназія «Успіх-1»", "Ліцей «100% успіху»",
                                  "Під'ярківська загальноосвітня школа", "СЗШ № 61"}));
    QCOMPARE(district, (QStringList{"Гімназія «Успіх_1»", "СЗШ № 61"}));
    QCOMPARE(noDistrict, QStringList{"Під'ярківська загальноосвітня школа"});
    QVERIFY(chosen);
    QCOMPARE(id, 61);
    QCOMPARE(name, QString("СЗШ № 61"));
  }

  // The typed text is looked for as it stands, in any letter case, in the full and the short
  // name; hiding the panel lists every school of the node again; Enter searches and does not
  // close the window.
  void theSearchMatchesTheTypedTextLiterally() {
    logOn(**main_, users().admin);
    QMap<QString, QStringList> found;
    QStringList all, afterHiding;
    QString hideCaption, showCaption;
    int id = -5;
    QString name = "ще не вибрано";
    QStringList problems;
    const bool chosen = pick(id, name, [&](TfrmRegistrySchool* form) {
      QVERIFY(walk(*form->ftFilterTree(), {"Області", kLviv}));
      all = listed(*form);
      QTest::mouseClick(form->bbtnSelectZero(), Qt::LeftButton);
      QVERIFY(form->isVisible());
      QVERIFY(form->pnlFindParam()->isVisible());
      hideCaption = form->bbtnSelectZero()->text();
      for (const QString& text : {QString("гімназія"), QString("  успіх_1 "), QString("_"),
                                  QString("%"), QString("Під'яр"), QString("\\"),
                                  QString("середня"), QString("сзш"), QString("училище"),
                                  QString("")})
        found[text] = search(*form, text);
      QVERIFY(form->isVisible());  // Enter only searches
      search(*form, "успіх");
      QTest::mouseClick(form->bbtnSelectZero(), Qt::LeftButton);
      showCaption = form->bbtnSelectZero()->text();
      QVERIFY(!form->pnlFindParam()->isVisible());
      afterHiding = listed(*form);
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
    }, &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(hideCaption, QString("Сховати пошук"));
    QCOMPARE(showCaption, QString("Показати пошук"));
    QCOMPARE(found["гімназія"], (QStringList{"Гімназія «Успіх_1»", "Гімназія «Успіх-1»"}));
    QCOMPARE(found["  успіх_1 "], QStringList{"Гімназія «Успіх_1»"});
    QCOMPARE(found["_"], QStringList{"Гімназія «Успіх_1»"});
    QCOMPARE(found["%"], QStringList{"Ліцей «100% успіху»"});
    QCOMPARE(found["Під'яр"], QStringList{"Під'ярківська загальноосвітня школа"});
    QCOMPARE(found["\\"], QStringList{});
    QCOMPARE(found["середня"], QStringList{"СЗШ № 61"});  // the full name
    QCOMPARE(found["сзш"], QStringList{"СЗШ № 61"});      // the short name
    QCOMPARE(found["училище"], QStringList{});
    QCOMPARE(found[""], all);
    QCOMPARE(afterHiding, all);
    QVERIFY(chosen);
    QCOMPARE(id, 62);
    QCOMPARE(name, QString("Гімназія «Успіх_1»"));
  }

  // Cancelling, Esc and a list with nothing to take leave the caller's values as they were.
  void cancellingLeavesTheValues() {
    logOn(**main_, users().teacher);
    int id = 7;
    QString name = "Ліцей № 7";
    QStringList problems;
    QVERIFY(!pick(id, name, [](TfrmRegistrySchool* form) {
      QVERIFY(walk(*form->ftFilterTree(), {"Області", kLviv}));
      QVERIFY(!listed(*form).isEmpty());
      QTest::mouseClick(form->bbtnCancel(), Qt::LeftButton);
    }, &problems));
    QVERIFY(!pick(id, name, [](TfrmRegistrySchool* form) {
      QVERIFY(!listed(*form).isEmpty());
      QTest::keyClick(form->dbgMain(), Qt::Key_Escape);
    }, &problems));
    QVERIFY(!pick(id, name, [](TfrmRegistrySchool* form) {
      QVERIFY(search(*form, "такої школи немає").isEmpty());
      QVERIFY(!form->bbtnSave()->isEnabled());
      doubleClickRow(*form, 0);
      QVERIFY(form->isVisible());
      QTest::mouseClick(form->bbtnCancel(), Qt::LeftButton);
    }, &problems));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(id, 7);
    QCOMPARE(name, QString("Ліцей № 7"));
  }

  // A school's installation shows its own tree of the register.
  void aSchoolsInstallationShowsTree700() {
    setUp("insert into tavn.dict_school (school_id, school_name) values (7, 'Ліцей № 7') "
          "on conflict do nothing; "
          "update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND'; "
          "update tavn.setting set setting_value = '7' where setting_id = 'SCHOOL_ID';");
    logOn(**main_, users().teacher);
    int treeId = 0;
    QStringList region;
    int id = 0;
    QString name;
    QVERIFY(pick(id, name, [&](TfrmRegistrySchool* form) {
      treeId = form->ftFilterTree()->TreeID();
      QVERIFY(walk(*form->ftFilterTree(), {"Області", kLviv, "Райони", "Франківський район"}));
      region = listed(*form);
      QVERIFY(form->odsList()->Locate("SCHOOL_ID", {64}));
      QTest::mouseClick(form->bbtnSave(), Qt::LeftButton);
    }));
    QCOMPARE(treeId, 700);
    QCOMPARE(region, (QStringList{"Гімназія «Успіх-1»", "Ліцей «100% успіху»"}));
    QCOMPARE(id, 64);
    QCOMPARE(name, QString("Ліцей «100% успіху»"));
  }
};

TAVN_TEST_MAIN(TestRegistrySchool)
#include "tst_registryschool.moc"
