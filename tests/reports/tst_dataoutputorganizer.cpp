// The report engine of the statistical returns on a real server: a section form's book filled
// from the school's data and from the stored values, colours, differences, lock commands,
// tolerance, and saving one call per cell through the server's routine, which refuses an item
// that is not editable or of another school.
#include <QtTest>

#include "OracleDataSet.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "SessionFixture.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cDataOutputOrganizer.h"
#include "cF1Book.h"
#include "fSLC.h"

using namespace reports;
using tavn::test::TestDatabase;

namespace {

const QString kItem = "ZNZITEM00001";
const QString kLockedItem = "ZNZITEM00002";
const QString kOtherItem = "ZNZITEM00003";

void superuser(const QString& sql) {
  const QString error = TestDatabase::instance().exec(sql);
  if (!error.isEmpty()) qFatal("%s", qPrintable(error));
}

// Every call the engine makes of the device, then the call itself on the form's printer.
class RecordingDevice : public IDataOutInput {
 public:
  explicit RecordingDevice(IDataOutInput* inner) : inner_(inner) {}
  QStringList writes, saves;
  QString GetValuesSQL() override { return inner_->GetValuesSQL(); }
  ora::TOracleDataSet* GetDataSet(const QString& n, const QString& f) override { return inner_->GetDataSet(n, f); }
  void WriteCell(const QString& b, const CellRef& c, int kind, const QString& v) override {
    writes << QString("%1=%2,%3:%4:%5").arg(b).arg(c.row).arg(c.col).arg(kind).arg(v);
    inner_->WriteCell(b, c, kind, v);
  }
  void LockCell(const QString& b, const CellRef& c) override { inner_->LockCell(b, c); }
  void UnlockCell(const QString& b, const CellRef& c) override { inner_->UnlockCell(b, c); }
  QString ReadCell(const QString& b, const CellRef& c) override { return inner_->ReadCell(b, c); }
  void SaveValue(const QString& p, const QString& i, IAdditionalData* d, const QString& v) override {
    saves << QString("%1/%2=%3@%4,%5").arg(p, i, v).arg(d->Cell().row).arg(d->Cell().col);
    inner_->SaveValue(p, i, d, v);
  }

 private:
  IDataOutInput* inner_;
};

// A section form as the engine sees it: the book F1Main, the template items and the saver.
class SectionForm : public QWidget, public IReportDataInfo {
 public:
  SectionForm(ora::TOracleSession* session, const QString& itemId) : item(itemId) {
    book = new TF1Book(this);
    book->setObjectName("F1Main");
    Worksheet& ws = book->book().sheet(0);
    for (int r = 2; r <= 12; ++r)
      for (int c = 2; c <= 6; ++c) {
        Cell& cell = ws.cellRef(r, c);
        cell.style.locked = false;
        cell.style.numberFormat = "0";
      }
    ws.cellRef(2, 2).style.numberFormat.clear();
    ws.cellRef(10, 5).formula = "SUM(E6:E9)";
    ws.setProtected(true);
    book->BookChanged();
    addContainer("slcParams", {{"F1Main_tp_count", {"Indexes=1, 2, 3, 4", "Place=E6:E9"}},
                               {"F1Main_tp_count_subst", {"Indexes=1,2,3,4", "Place=F6:F9"}},
                               {"F1Main_tp_classes", {"Indexes=NOINDEX", "Place=E4"}},
                               {"F1Main_tp_empty", {"Indexes=1, 2", "Place=E11:E12"}},
                               {"F1Main_tp_school", {"Indexes=NOINDEX", "Place=B2"}}});
    addContainer("slcSQL", {{"Langs", {"select v.val from (values ('англійська'), ('українська')) v(val)",
                                       "order by v.val desc"}},
                            {"Lock", {"select 1 as x from tavn.dict_znz_item_state where item_state_id = 9"}}});
    addContainer("slcPlace", {{"F1Main_Langs", {"Fields=val", "Place=B6:B8"}}});
    addContainer("slcCommand", {{"LockCellsCommand", {"F1Main_Lock=F1Main_tp_empty"}}});
    saver = new ora::TOracleQuery(session, this);
    saver->setObjectName("oqSaver");
    saver->SQL = QStringList{
        "begin pck_znz.znz_report_value_insert_by_nm(o_doa__rowid => :o_doa__rowid, "
        "i_report_value_id => :i_report_value_id, i_parameter_nm => :i_parameter_nm, "
        "i_index_name => :i_index_name, i_value => :i_value, i_item_id => :i_item_id); end;"};
    saver->DeclareVariable("o_doa__rowid", ora::VarType::String);
    for (const char* v : {"i_report_value_id", "i_parameter_nm", "i_index_name", "i_value", "i_item_id"})
      saver->DeclareVariable(v, ora::VarType::String);
  }
  ~SectionForm() override = default;

  int StudyYearId() override { return 2025; }
  QString SaverQueryName() override { return "oqSaver"; }
  QString ItemId() override { return item; }

  void addContainer(const QString& name, const QList<QPair<QString, QStringList>>& items) {
    auto* c = new forms::TSLContainer(this);
    c->setObjectName(name);
    for (const auto& [itemName, lines] : items) {
      auto* i = new forms::TSLCItem(this);
      i->setObjectName(itemName);
      i->Strings = lines;
      i->SetSLContainerName(name);
    }
  }

  QString item;
  TF1Book* book = nullptr;
  ora::TOracleQuery* saver = nullptr;
};

QString text(TF1Book* book, const QString& cell) {
  const CellRef ref = parseCellName(cell);
  return book->CellText(ref.row, ref.col);
}

QColor fill(TF1Book* book, const QString& cell) {
  const CellRef ref = parseCellName(cell);
  return book->model()->index(ref.row - 1, ref.col - 1).data(Qt::BackgroundRole).value<QColor>();
}

template <typename F>
QString errorOf(F call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

} // namespace

class TestDataOutputOrganizer : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session;

  struct Engine {
    Engine(ora::TOracleSession* s, const QString& item, int tolerance = 0)
        : form(s, item), printer(&form, &form), device(&printer) {
      organizer = std::make_unique<TcDataOutputOrganizer>(&form, 0, item, &device, s);
      organizer->Tolerance = tolerance;
      commands = std::make_unique<TCommandGenerator>(form.findChild<forms::TSLContainer*>("slcCommand"));
      commands->AddReceiver("LockCellsCommand", organizer.get());
    }
    SectionForm form;
    TcDataPrinter printer;
    RecordingDevice device;
    std::unique_ptr<TcDataOutputOrganizer> organizer;
    std::unique_ptr<TCommandGenerator> commands;
  };

  int storedCount(const QString& item) {
    return TestDatabase::instance().value("select count(*) from tavn.znz_report_value where item_id = '" + item + "'").toInt();
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    const QString countSql =
        "select p.pupil_id, d.parallel_id::varchar as index_name from pupil p "
        "join department d on d.department_id = p.department_id "
        "where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id() "
        "and d.parallel_id::varchar = any(string_to_array(:INDEX_NAME, ','))";
    superuser(
        "update tavn.setting set setting_value = '2' where setting_id = 'ORGANIZATION_KIND';"
        "update tavn.setting set setting_value = '800101' where setting_id = 'SCHOOL_ID';"
        "insert into tavn.department (department_id, department_name, study_year_id, parallel_id, school_id) values "
        "('ZNZDEP000001', '1-А', 2025, 1, 800101), ('ZNZDEP000002', '2-А', 2025, 2, 800101), "
        "('ZNZDEP000003', '3-А', 2025, 3, 800101), ('ZNZDEP000004', '1-Б', 2024, 1, 800101);"
        "insert into tavn.pupil (pupil_id, last_name, first_name, department_id, school_id) values "
        "('ZNZPUP000001', 'Бойко', 'Ірина', 'ZNZDEP000001', 800101), "
        "('ZNZPUP000002', 'Гнатюк', 'Олег', 'ZNZDEP000001', 800101), "
        "('ZNZPUP000003', 'Дячук', 'Яна', 'ZNZDEP000001', 800101), "
        "('ZNZPUP000004', 'Зінченко', 'Петро', 'ZNZDEP000003', 800101), "
        "('ZNZPUP000005', 'Карпенко', 'Ліна', 'ZNZDEP000003', 800101), "
        "('ZNZPUP000006', 'Минулорічний', 'Учень', 'ZNZDEP000004', 800101);"
        "insert into tavn.znz_parameter (parameter_id, parameter_name, report_id, sql, is_text, "
        "index_group_id, is_string_not_subst) values "
        "('ZNZPAR000001', 'tp_count', 0, $q$" + countSql + "$q$, 0, 1, 1), "
        "('ZNZPAR000002', 'tp_count_subst', 0, $q$" + countSql + "$q$, 0, 1, 0), "
        "('ZNZPAR000003', 'tp_classes', 0, $q$select d.department_id from department d "
        "where d.school_id = pck_znz.znz_school_id() and d.study_year_id = pck_znz.znz_study_year_id()$q$, 0, null, 1), "
        "('ZNZPAR000004', 'tp_empty', 0, E' \\r\\n ', 0, 1, 1), "
        "('ZNZPAR000005', 'tp_school', 0, $q$select ds.school_short_name as entity_value, "
        "ds.school_id as entity_instance_id from dict_school ds where ds.school_id = pck_znz.znz_school_id()$q$, 1, null, 1);"
        "insert into tavn.znz_item (item_id, report_id, study_year_id, school_id, item_state_id) values "
        "('" + kItem + "', 0, 2025, 800101, 0), ('" + kLockedItem + "', 0, 2024, 800101, 1), "
        "('" + kOtherItem + "', 0, 2025, (select min(school_id) from tavn.dict_school where school_id <> 800101), 0);");
    // The program user fills the school's returns.
    superuser("grant um_tavn_znz, um_tavn_znz_fill to " + tavn::test::layerUser().name);
    session = tavn::test::logOn();
  }

  void init() {
    superuser("delete from tavn.znz_report_value; delete from tavn.dict_znz_item_state where item_state_id = 9;");
    session->Rollback();
    ora::TOracleQuery q(session.get());
    q.SQL = QStringList{"begin pck_znz.set_item(:i); end;"};
    q.DeclareVariable("i", ora::VarType::String);
    q.SetVariable("i", kItem);
    q.Execute();
  }

  void currentItemIsPerSession() {
    QCOMPARE(tavn::test::queryValue(*session, "select pck_znz.znz_item_id()").toString(), kItem);
    QCOMPARE(tavn::test::queryValue(*session, "select pck_znz.znz_study_year_id()").toInt(), 2025);
    auto other = tavn::test::logOn();
    QVERIFY(tavn::test::queryValue(*other, "select pck_znz.znz_item_id()").isNull());
    // Another school's item is not made current.
    QCOMPARE(tavn::test::errorCode([&] {
               ora::TOracleQuery q(other.get());
               q.SQL = QStringList{"begin pck_znz.set_item('" + kOtherItem + "'); end;"};
               q.Execute();
             }),
             20922);
  }

  void loadFromSchool() {
    Engine e(session.get(), kItem);
    TF1Book* book = e.form.book;
    // What the user typed into a cell without SQL stays.
    book->SetCellValue(11, 5, CellValue::fromNumber(7));
    e.organizer->LoadFromSchool();
    // Counts by index; 0 and a missing index are blank.
    QCOMPARE(text(book, "E6"), QString("3"));
    QCOMPARE(text(book, "E7"), QString());
    QCOMPARE(text(book, "E8"), QString("2"));
    QCOMPARE(text(book, "E9"), QString());
    // The index list is a bound text under both settings of the parameter.
    for (const char* c : {"F6", "F7", "F8", "F9"}) QCOMPARE(text(book, c), text(book, QString(c).replace('F', 'E')));
    QCOMPARE(text(book, "E4"), QString("3"));
    QCOMPARE(text(book, "B2"), QString("ЗОШ № 150"));
    QCOMPARE(text(book, "E10"), QString("5"));
    QCOMPARE(fill(book, "E6"), QColor(224, 255, 224));
    QCOMPARE(fill(book, "E11"), QColor(255, 255, 192));
    QCOMPARE(text(book, "E11"), QString("7"));
    // The place range: one row per cell, the rest cleared, grey.
    QCOMPARE(text(book, "B6"), QString("українська"));
    QCOMPARE(text(book, "B7"), QString("англійська"));
    QCOMPARE(fill(book, "B6"), QColor(227, 227, 227));
    QVERIFY(e.device.writes.contains("F1Main=9,5:1:"));
    QVERIFY(e.device.writes.contains("F1Main=11,5:2:"));
    QString parameter, index;
    QVERIFY(e.organizer->FindCell("F1Main", 8, 5, parameter, index));
    QCOMPARE(parameter + "/" + index, QString("tp_count/3"));
    QVERIFY(!e.organizer->FindCell("F1Main", 8, 2, parameter, index));
  }

  void saveAndLoadStoredValues() {
    {
      Engine e(session.get(), kItem);
      e.organizer->LoadFromSchool();
      e.form.book->SetCellInput(7, 5, "12.6");  // a "0" cell
      e.organizer->SaveValues();
      session->Commit();
      QCOMPARE(e.device.saves.size(), 12);  // one call per parameter cell
      QVERIFY(e.device.saves.contains("tp_count/2=13@7,5"));
      QVERIFY(e.device.saves.contains("tp_classes/NOINDEX=3@4,5"));
      QCOMPARE(storedCount(kItem), 12);
      // A second save replaces the cells.
      e.form.book->SetCellInput(7, 5, "4");
      e.device.saves.clear();
      e.organizer->SaveValues();
      session->Commit();
      QCOMPARE(e.device.saves.size(), 12);
      QCOMPARE(storedCount(kItem), 12);
      QCOMPARE(TestDatabase::instance().value(
                   "select value from tavn.znz_report_value v join tavn.znz_index i using (index_id) "
                   "where v.parameter_id = 'ZNZPAR000001' and i.index_name = '2'"),
               QString("4"));
    }
    superuser("delete from tavn.znz_report_value where parameter_id = 'ZNZPAR000005'");
    Engine e(session.get(), kItem);
    e.form.book->SetCellValue(2, 2, CellValue::fromText("старе"));
    e.organizer->LoadStoredValues();
    QCOMPARE(text(e.form.book, "E6"), QString("3"));
    QCOMPARE(text(e.form.book, "E7"), QString("4"));
    QCOMPARE(text(e.form.book, "E10"), QString("9"));
    // No stored row for the parameter: its cell is cleared, its fill unchanged.
    QCOMPARE(text(e.form.book, "B2"), QString());
    QVERIFY(e.device.writes.contains("F1Main=2,2:0:"));
  }

  void missingStoredIndex() {
    superuser("insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value) values "
              "('ZNZVAL000001', '" + kItem + "', 'ZNZPAR000001', 101, '3')");
    {
      // A cell nothing was stored for opens empty and open; the others show their values.
      Engine e(session.get(), kItem);
      e.form.book->SetCellValue(7, 5, CellValue::fromNumber(8));
      QCOMPARE(errorOf([&] { e.organizer->LoadStoredValues(); }), QString());
      QCOMPARE(text(e.form.book, "E6"), QString("3"));
      QCOMPARE(text(e.form.book, "E7"), QString());
      QVERIFY(!e.form.book->IsCellLocked(7, 5));
    }
    // With the tolerance of the language sections it is a line without its language: locked.
    Engine e(session.get(), kItem, 1);
    e.form.book->SetCellValue(7, 5, CellValue::fromNumber(8));
    e.organizer->LoadStoredValues();
    QCOMPARE(text(e.form.book, "E6"), QString("3"));
    QCOMPARE(text(e.form.book, "E7"), QString());
    QCOMPARE(fill(e.form.book, "E7"), QColor(227, 227, 227));
    QVERIFY(e.form.book->IsCellLocked(7, 5));
    QVERIFY(!e.form.book->bookModel()->isEditable(7, 5));
  }

  void differences() {
    // "abc": a value stored before the table refused a text in a number cell.
    superuser("alter table tavn.znz_report_value disable trigger trg_check_znz_report_value;"
              "insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value) values "
              "('ZNZVAL000001', '" + kItem + "', 'ZNZPAR000001', 101, '3.0'), "
              "('ZNZVAL000002', '" + kItem + "', 'ZNZPAR000001', 102, null), "
              "('ZNZVAL000003', '" + kItem + "', 'ZNZPAR000001', 103, 'abc'), "
              "('ZNZVAL000004', '" + kItem + "', 'ZNZPAR000001', 104, '0'), "
              "('ZNZVAL000005', '" + kItem + "', 'ZNZPAR000003', 0, '2'), "
              "('ZNZVAL000006', '" + kItem + "', 'ZNZPAR000004', 101, '9');"
              "alter table tavn.znz_report_value enable trigger trg_check_znz_report_value;");
    Engine e(session.get(), kItem, 1);
    e.organizer->LoadStoredValues();
    e.organizer->MarkDrillable();
    e.organizer->MarkDifferences();
    // "3.0" = 3; blank = 0; "abc" counts as 0 against 2; 2 classes stored against 3; the cell
    // without SQL is not compared.
    QVERIFY(e.organizer->Differences().contains("F1Main=8,5"));
    QVERIFY(e.organizer->Differences().contains("F1Main=4,5"));
    QVERIFY(!e.organizer->Differences().contains("F1Main=6,5"));
    QVERIFY(!e.organizer->Differences().contains("F1Main=7,5"));
    QVERIFY(!e.organizer->Differences().contains("F1Main=11,5"));
    QCOMPARE(fill(e.form.book, "E8"), QColor(255, 0, 0));
    QCOMPARE(text(e.form.book, "E8"), QString("abc"));
    QCOMPARE(fill(e.form.book, "E6"), QColor(224, 255, 224));
    QCOMPARE(fill(e.form.book, "E11"), QColor(255, 255, 192));
  }

  void lockAndUnlockByCommand() {
    Engine e(session.get(), kItem);
    e.organizer->LoadFromSchool();
    e.form.book->SetCellInput(11, 5, "5");
    e.commands->Execute();
    QVERIFY(e.form.book->IsCellLocked(11, 5));
    QVERIFY(!e.form.book->bookModel()->isEditable(12, 5));
    QCOMPARE(text(e.form.book, "E11"), QString());
    QCOMPARE(fill(e.form.book, "E11"), QColor(227, 227, 227));
    superuser("insert into tavn.dict_znz_item_state (item_state_id, item_state_name) values (9, 'Тест')");
    e.organizer->RefreshDataSets();
    e.commands->Execute();
    QVERIFY(!e.form.book->IsCellLocked(11, 5));
    QVERIFY(e.form.book->bookModel()->isEditable(12, 5));
    QCOMPARE(text(e.form.book, "E11"), QString());
  }

  void serverRefusalChangesNothing_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("calls");
    QTest::newRow("accepted item") << kLockedItem << "6" << "Звіт уже опрацьовано" << 1;
    QTest::newRow("another school") << kOtherItem << "6" << "не маєте права змінювати звіти цієї школи" << 1;
    // A number cell given a text (a client of his own, an import): the server refuses it, and
    // the cell saved before it in the same save goes too.
    QTest::newRow("not a number") << QString(kItem) << "шість" << "можна записати лише число" << 2;
  }
  void serverRefusalChangesNothing() {
    QFETCH(QString, item);
    QFETCH(QString, second);
    QFETCH(QString, message);
    QFETCH(int, calls);
    superuser("insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, value) values "
              "('ZNZVAL000009', '" + item + "', 'ZNZPAR000001', 101, '1')");
    Engine e(session.get(), item);
    e.form.book->SetCellInput(6, 5, "5");
    e.form.book->SetCellValue(7, 5, CellValue::fromText(second));
    const QString raised = errorOf([&] { e.organizer->SaveValues(); });
    QVERIFY2(raised.contains(message), qPrintable(raised));
    session->Commit();
    QCOMPARE(storedCount(item), 1);
    QCOMPARE(TestDatabase::instance().value("select value from tavn.znz_report_value where report_value_id = 'ZNZVAL000009'"),
             QString("1"));
    QCOMPARE(e.device.saves.size(), calls);
  }

  // What a cell stores, called as any client may call the server: a number cell takes a number
  // of 0 or more written with "." (blanks around it dropped) or nothing; a text cell any text.
  void theServerStoresNumbersInNumberCells_data() {
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");  // "refused" when the server refuses it
    QTest::newRow("whole") << "tp_count" << "12" << "12";
    QTest::newRow("blanks around") << "tp_count" << " 7 " << "7";
    QTest::newRow("fraction") << "tp_count" << "4.50" << "4.50";
    QTest::newRow("empty") << "tp_count" << "" << "";
    QTest::newRow("negative") << "tp_count" << "-1" << "refused";
    QTest::newRow("comma") << "tp_count" << "4,5" << "refused";
    QTest::newRow("exponent") << "tp_count" << "1e5" << "refused";
    QTest::newRow("words") << "tp_count" << "дванадцять" << "refused";
    QTest::newRow("a text cell") << "tp_school" << "ЗОШ, № 150" << "ЗОШ, № 150";
  }
  void theServerStoresNumbersInNumberCells() {
    QFETCH(QString, parameter);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    ora::TOracleQuery save(session.get());
    save.SQL = QStringList{"begin pck_znz.znz_report_value_insert_by_nm(null, 'ZNZVAL000020', :p, :i, :v, '" +
                           kItem + "'); end;"};
    save.DeclareVariable("p", ora::VarType::String);
    save.DeclareVariable("i", ora::VarType::String);
    save.DeclareVariable("v", ora::VarType::String);
    save.SetVariable("p", parameter);
    save.SetVariable("i", parameter == "tp_count" ? "1" : "NOINDEX");
    save.SetVariable("v", value);
    const int code = tavn::test::errorCode([&] { save.Execute(); });
    const auto storedAs = [](const char* id) {
      return TestDatabase::instance().value(
          QString("select coalesce(value, '') from tavn.znz_report_value where report_value_id = '%1'")
              .arg(id));
    };
    if (stored == "refused") {
      session->Rollback();
      QCOMPARE(code, 20935);
    } else {
      QCOMPARE(code, 0);
      session->Commit();
      QCOMPARE(storedAs("ZNZVAL000020"), stored);
      superuser("delete from tavn.znz_report_value where report_value_id = 'ZNZVAL000020'");
    }
    // The same cell written straight into the table, as an import's insert procedure writes
    // it: the table itself keeps the rule.
    const QString direct = TestDatabase::instance().exec(
        "insert into tavn.znz_report_value (report_value_id, item_id, parameter_id, index_id, "
        "value) select 'ZNZVAL000021', '" + kItem + "', p.parameter_id, "
        "case when p.index_group_id is null then 0 else 101 end, '" +
        QString(value).replace("'", "''") + "' from tavn.znz_parameter p where p.parameter_name = '" +
        parameter + "'");
    if (stored == "refused") {
      QVERIFY2(direct.contains("можна записати лише число"), qPrintable(direct));
      QCOMPARE(storedCount(kItem), 0);
    } else {
      QCOMPARE(direct, QString());
      QCOMPARE(storedAs("ZNZVAL000021"), stored);
    }
  }
};

TAVN_TEST_MAIN(TestDataOutputOrganizer)
#include "tst_dataoutputorganizer.moc"
