#include "GridFixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTest>

#include "SessionFixture.h"
#include "TestDatabase.h"

using namespace ora;

namespace tavn::test {

namespace {

const char* kSchema = R"(
create table tavn.t_grid_pupil (pupil_id integer primary key, surname varchar(60) not null,
  class_no integer, sex_id integer, is_active varchar(1), score numeric(6,2), birth_date date,
  note text, rowid bigint generated always as identity unique);
create schema pck_grid_test;
create procedure pck_grid_test.pupil_insert(i_pupil_id integer, i_surname text,
  i_class_no integer, i_sex_id integer, i_is_active text, i_score numeric, i_birth_date date)
  security definer set search_path = tavn, oracle, public, pg_temp language sql as $$
  insert into t_grid_pupil (pupil_id, surname, class_no, sex_id, is_active, score, birth_date)
  values (i_pupil_id, i_surname, i_class_no, i_sex_id, i_is_active, i_score, i_birth_date) $$;
create procedure pck_grid_test.pupil_update(i_pupil_id integer, i_surname text,
  i_class_no integer, i_sex_id integer, i_is_active text, i_score numeric, i_birth_date date)
  security definer set search_path = tavn, oracle, public, pg_temp language plpgsql as $$
begin
  if i_surname = 'Помилка' then
    perform pck_error.raise_application_error(-20500, 'Прізвище не годиться');
  end if;
  update t_grid_pupil set surname = i_surname, class_no = i_class_no, sex_id = i_sex_id,
    is_active = i_is_active, score = i_score, birth_date = i_birth_date
   where pupil_id = i_pupil_id;
end $$;
create procedure pck_grid_test.pupil_delete(i_pupil_id integer)
  security definer set search_path = tavn, oracle, public, pg_temp language sql as $$
  delete from t_grid_pupil where pupil_id = i_pupil_id $$;
grant usage on schema pck_grid_test to tavn_user;
grant execute on all routines in schema pck_grid_test to tavn_user;
grant select on tavn.t_grid_pupil to tavn_user;
)";

const char* kSeed = R"(
truncate tavn.t_grid_pupil;
insert into tavn.t_grid_pupil (pupil_id, surname, class_no, sex_id, is_active, score,
  birth_date) values
  (1, 'Бондар', 5, 1, '1', 10.5, '2013-02-01'),
  (2, 'Коваль', 6, 2, '0', 7, '2012-05-17'),
  (3, 'Мельник', 5, null, '1', null, null),
  (4, 'Андрієнко', 7, 2, '1', 11, '2011-09-30'),
  (5, 'Бондар', 6, 3, '0', 9.25, '2012-01-12'),
  (6, 'Ткач', 5, 1, '1', 8, '2013-06-03');
)";

} // namespace

void seedPupils() {
  static const bool made = TestDatabase::instance().exec(kSchema).isEmpty();
  QVERIFY(made);
  QCOMPARE(TestDatabase::instance().exec(kSeed), QString());
}

std::unique_ptr<TOracleSession> gridSession() { return logOn(); }

std::unique_ptr<TOracleDataSet> longPupilList(TOracleSession* session, int rows) {
  auto ds = std::make_unique<TOracleDataSet>();
  ds->Session = session;
  ds->QueryAllRecords = false;
  ds->SQL = {QString("select g as pupil_id, 'Учень ' || g as surname "
                     "from generate_series(1, %1) g")
                 .arg(rows)};
  return ds;
}

std::unique_ptr<TOracleDataSetEx> pupilsDataSet(TOracleSession* session) {
  auto ds = std::make_unique<TOracleDataSetEx>();
  ds->setObjectName("odsPupil");
  ds->Session = session;
  ds->CachedUpdates = true;
  ds->SQL = {
      "select pupil_id, surname, class_no, sex_id, is_active, score, birth_date, note,"
      "       rowid"
      "  from t_grid_pupil :order_by"};
  ds->DeclareVariable("order_by", VarType::Substitution);
  ds->SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by pupil_id"}));
  ds->SQLInsert =
      "begin pck_grid_test.pupil_insert(i_pupil_id => :PUPIL_ID, i_surname => :SURNAME, "
      "i_class_no => :CLASS_NO, i_sex_id => :SEX_ID, i_is_active => :IS_ACTIVE, "
      "i_score => :SCORE, i_birth_date => :BIRTH_DATE); end;";
  ds->SQLUpdate =
      "begin pck_grid_test.pupil_update(i_pupil_id => :OLD_PUPIL_ID, i_surname => :SURNAME, "
      "i_class_no => :CLASS_NO, i_sex_id => :SEX_ID, i_is_active => :IS_ACTIVE, "
      "i_score => :SCORE, i_birth_date => :BIRTH_DATE); end;";
  ds->SQLDelete = "begin pck_grid_test.pupil_delete(i_pupil_id => :OLD_PUPIL_ID); end;";
  return ds;
}

QList<GridColumn> pupilColumns() {
  using grids::TColumn;
  return {TColumn("SURNAME").Title("Прізвище").Width(120),
          TColumn("CLASS_NO").Title("Клас").Width(50),
          TColumn("SEX_ID").Title("Стать").Width(80).Keys({"1", "2"}, {"чоловіча", "жіноча"}),
          TColumn("IS_ACTIVE").Title("Навчається").Width(60).CheckBox(),
          TColumn("SCORE").Title("Бал").Width(60).Footer(FooterKind::Sum),
          TColumn("BIRTH_DATE").Title("Дата народження").Width(90)};
}

QStringList surnames(TOracleDataSet& dataSet) {
  QStringList names;
  const int field = dataSet.FieldByName("SURNAME")->Index();
  for (int i = 0; i < dataSet.RecordCountRead(); ++i)
    names << dataSet.RecordValue(i, field).toString();
  return names;
}

QStringList storedPupils() {
  return TestDatabase::instance().rows(
      "select pupil_id, surname, coalesce(class_no::text, ''), coalesce(sex_id::text, ''),"
      "       coalesce(is_active, ''), coalesce(score::text, '')"
      "  from tavn.t_grid_pupil order by pupil_id");
}

void clickTitle(grids::TDBGridComboEh& grid, int column, Qt::KeyboardModifiers modifiers) {
  QHeaderView* header = grid.horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 3);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

void clickCell(grids::TDBGridComboEh& grid, int row, int column, Qt::KeyboardModifiers modifiers) {
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
}

void doubleClickCell(grids::TDBGridComboEh& grid, int row, int column) {
  const QRect cell = grid.visualRect(grid.model()->index(row, column));
  // As the system delivers it: a click, then the second press as a double click.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QApplication::processEvents();
}

void typeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isDigit() || (c.unicode() < 128 && c.isLetter()) ? c.toUpper().unicode()
                    : c == '-'                                         ? Qt::Key_Minus
                    : c == '.'                                         ? Qt::Key_Period
                                                                       : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

void typeIntoCell(grids::TDBGridComboEh& grid, const QString& text) {
  if (text.isEmpty()) return;
  typeText(&grid, text.left(1));
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor && editor != &grid);
  typeText(editor, text.mid(1));
}

void commitCell() {
  QWidget* editor = QApplication::focusWidget();
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
}

void showActive(QWidget& window) {
  if (window.width() < 200) window.resize(700, 300);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace tavn::test
