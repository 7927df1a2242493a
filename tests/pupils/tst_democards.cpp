// The demonstration school as its users meet it: every pupil's and every employee's card opens,
// takes a changed phone and saves through the card's own save item, as a user would: every
// demonstration record passes the card's checks (its documents, its unique card code) and the
// server's. A pupil who left the school opens only to be looked at and is not saved. Its
// orders say what its data says.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "OracleDataSet.h"
#include "PupilTestSupport.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "fEmployeeAnketa.h"
#include "fMainTavn.h"
#include "fPupilAnketa.h"
#include "uRtfReader.h"
#include "uStaffParts.h"
#include "uToolbar.h"

using namespace tavn::test;

namespace {

// Types a new phone into the edit as the user does and leaves it with Tab.
void retypePhone(QLineEdit* edit, const QString& phone) {
  QWidget* window = edit->window();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, phone);
  QTest::keyClick(edit, Qt::Key_Tab);
}

QString phoneOf(int n) { return QString("+38044%1").arg(2000000 + n, 7, 10, QChar('0')); }

} // namespace

class TestDemoCards : public QObject {
  Q_OBJECT

  std::unique_ptr<MainWindow> main_;

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    QGuiApplication::setApplicationDisplayName("АС \"Тарвін\"");
    preparePupilTests();
    staff::RegisterStaffParts();
    const QDir demo(TAVN_DEMO_DIR);
    for (const QString& file : demo.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
      QFile sql(demo.filePath(file));
      QVERIFY(sql.open(QIODevice::ReadOnly));
      setUp(QString::fromUtf8(sql.readAll()));
    }
    QCOMPARE(TestDatabase::instance().exec("select pck_um_admin_shared.sync_admin_role()"),
             QString());
    main_ = newMainWindow(QString());
    (*main_)->resize(1280, 860);
    (*main_)->show();
    logOn(**main_, pupilUsers().admin);
  }

  void cleanupTestCase() { main_.reset(); }

  // The demonstration orders are filled as the program fills them: every value of a record
  // chosen (a pupil, an employee, a class) is the one the entity's value query reads for it
  // (the query the paragraph filling runs), a position's is its dictionary's name, and each
  // paragraph's text shows every value where its keyword items stand.
  void demoOrdersSayWhatTheDataSays() {
    const TestDatabase& db = TestDatabase::instance();
    // The column of the record's own key in each entity's value query.
    const QMap<QString, QString> keyColumn{{"2", "EMPLOYEE_ID"}, {"3", "PUPIL_ID"},
                                           {"4", "DEPARTMENT_ID"}};
    const QStringList values = db.rows(
        "select opp.paragraph_id, die.instance_entity_id, die.order_entity_id, "
        "dop.sql_id_field, dop.sql_value_field, coalesce(dop.editor_name, ''), "
        "opp.parameter_value, opp.parameter_text, opp.order_par_order_param_id "
        "from tavn.order_paragraph_parameter opp "
        "join tavn.dict_order_paragraph_prm dopp "
        "  on dopp.order_par_order_prm_id = opp.order_par_order_param_id "
        "join tavn.dict_order_instance_entity die "
        "  on die.instance_entity_id = dopp.instance_entity_id "
        "join tavn.dict_order_parameter dop on dop.order_parameter_id = dopp.order_parameter_id "
        "where opp.paragraph_id like 'DEMO%' order by 1, 2, 9");
    QVERIFY(values.size() >= 12);
    // The record chosen for each instance: the value of its attribute that is the key.
    QMap<QString, QString> chosen;
    for (const QString& row : values) {
      const QStringList f = row.split('|');
      if (keyColumn.value(f[2]) == f[3] && f[6] != "NOVALUEKEY") chosen[f[0] + f[1]] = f[6];
    }
    QStringList wrong;
    QMap<QString, QMap<QString, QString>> written;  // paragraph -> attribute -> text
    int read = 0;
    for (const QString& row : values) {
      const QStringList f = row.split('|');
      written[f[0]][f[8]] = f[7];
      QString expected;
      if (f[5] == "POSITION") {
        expected = db.value("select position_name from tavn.dict_position where position_id = " +
                            QString::number(f[6].toInt()));
      } else if (!f[5].isEmpty()) {
        wrong << f[8] + ": the dictionary " + f[5] + " is not checked here";
        continue;
      } else if (f[6] != "NOVALUEKEY" && chosen.contains(f[0] + f[1])) {
        const QString query = db.value(
            "select select_sql from tavn.dict_order_entity where order_entity_id = " + f[2]);
        const QString key = "'" + chosen[f[0] + f[1]] + "'";
        expected = db.value("select coalesce(to_jsonb(q) ->> '" + f[4].toLower() +
                            "', '[нема даних]') from (" +
                            QString(query).replace(":entity_id", key, Qt::CaseInsensitive) +
                            ") q");
        ++read;
      } else {
        continue;  // typed: a date, a place, a reason
      }
      if (expected != f[7])
        wrong << f[8] + ": \"" + f[7] + "\", the data says \"" + expected + "\"";
    }
    QVERIFY(read >= 7);
    for (auto paragraph = written.cbegin(); paragraph != written.cend(); ++paragraph) {
      QTextDocument text;
      QVERIFY(richtext::ReadRtf(db.value("select paragraph_text from tavn.order_paragraph "
                                         "where paragraph_id = '" + paragraph.key() + "'")
                                    .toLatin1(),
                                text)
                  .ok);
      for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextCharFormat format = it.fragment().charFormat();
          const QString tag = format.anchorHref().remove('#');
          if (!format.isAnchor() || tag.isEmpty()) continue;
          if (paragraph->value(tag) != it.fragment().text())
            wrong << paragraph.key() + " shows \"" + it.fragment().text() + "\" for " + tag;
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
  }

  // The demonstration school's users hold the rights a school gives them (README): the
  // administrator every operation of the tree and so every group role of the rights; the
  // teacher, through his group, the pupils, their progress, the report card and the reports
  // on pupils, and nothing of the staff, the timetable or the orders; the deputy directors'
  // group the records, the timetable, the orders with their templates, the reports and the
  // filling of the returns.
  void demonstrationUsersHoldTheirRights() {
    auto& db = TestDatabase::instance();
    const auto holds = [&](const QString& account) {
      return db.rows(QString("select operation_id from tavn.um_operation o where "
                             "pck_user_management_shared.get_access('%1', o.operation_id) = 1 "
                             "order by 1")
                         .arg(account));
    };
    QCOMPARE(holds("DEMOADMIN001"), db.rows("select operation_id from tavn.um_operation "
                                            "order by 1"));
    QCOMPARE(holds("DEMOTEACH001"), (QStringList{"2", "4", "5", "9", "10"}));
    QCOMPARE(holds("DEMOGROUP002"),
             (QStringList{"2", "3", "4", "6", "7", "8", "9", "10", "11", "12", "13", "14", "16"}));
    const auto roles = [&](const QString& account) {
      return db.rows(QString("select role_name from tavn.um_operation_role r where "
                             "pck_um_admin_shared.role_allowed('%1', r.role_name) order by 1")
                         .arg(account));
    };
    QCOMPARE(roles("DEMOADMIN001"), db.rows("select role_name from tavn.um_operation_role "
                                            "order by 1"));
    QCOMPARE(roles("DEMOTEACH001"), QStringList{"um_tavn_pupil"});
  }

  void everyPupilCardSaves() {
    const QStringList ids = TestDatabase::instance().rows(
        "select pupil_id from tavn.pupil where pupil_id like 'DEMO%' order by pupil_id");
    QVERIFY(ids.size() > 300);
    QStringList failed;
    int saved = 0;
    for (const QString& id : ids) {
      pupils::TfrmPupilAnketa* card = pupils::PupilAnketaExecute(id, nullptr);
      if (!card) {
        failed << id + ": not opened";
        continue;
      }
      if (!card->ViewOnly()) {
        retypePhone(card->dbePhone, phoneOf(saved));
        ScopedDialogResponder dialogs;
        dialogs.answer(klarn::mrNo);
        card->biSavePupil->trigger();
        if (card->biSavePupil->isEnabled() || dialogs.count() > 0)
          failed << id + ": " + dialogs.texts().join(" / ");
        else
          ++saved;
      }
      card->ConfirmSave = false;
      card->close();
      QApplication::processEvents();
      // The closed card goes now: processEvents outside an event loop leaves a window's
      // deferred deletion pending, and hundreds of closed cards kept the main window's
      // sub-windows and their datasets for every card after them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
    QVERIFY(saved > 250);
    QCOMPARE(TestDatabase::instance().value(
                 QString("select count(*) from tavn.pupil where phone = '%1'").arg(phoneOf(0))),
             QString("1"));
  }

  void everyEmployeeCardSaves() {
    const QStringList ids = TestDatabase::instance().rows(
        "select employee_id from tavn.employee where employee_id like 'DEMO%' "
        "order by employee_id");
    QVERIFY(ids.size() > 10);
    QStringList failed;
    int n = 0;
    for (const QString& id : ids) {
      staff::EmployeeAnketaExecute(id, QString(), nullptr);
      staff::TfrmEmployeeAnketa* card = nullptr;
      for (QWidget* child : (*main_)->MdiChildren())
        if (auto* found = qobject_cast<staff::TfrmEmployeeAnketa*>(child)) card = found;
      if (!card) {
        failed << id + ": not opened";
        continue;
      }
      retypePhone(card->dbePhone, phoneOf(1000 + n++));
      ScopedDialogResponder dialogs;
      dialogs.answer(klarn::mrNo);
      card->biSaveAnketa->trigger();
      if (card->biSaveAnketa->isEnabled() || dialogs.count() > 0)
        failed << id + ": " + dialogs.texts().join(" / ");
      card->ConfirmSave = false;
      card->close();
      QApplication::processEvents();
      // The closed card goes now: processEvents outside an event loop leaves a window's
      // deferred deletion pending, and hundreds of closed cards kept the main window's
      // sub-windows and their datasets for every card after them.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join('\n')));
  }
};

TAVN_TEST_MAIN(TestDemoCards)
#include "tst_democards.moc"
