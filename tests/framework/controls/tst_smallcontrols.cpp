// The e-mail label and its check, and texts with ":NAME" macros.
#include <QtTest>

#include "OraErrors.h"
#include "TestMain.h"
#include "cEMailLabel.h"
#include "cStringsComponent.h"

using namespace controls;

namespace {

const QString kLength = "Довжина перевищує 255 символів в адресі; ";
const QString kEmptyPart = "Права чи ліва частини пусті в адресі ; ";
const QString kTwoDots = "Знайдено дві крапки підряд після @ в адресі; ";
const QString kTwoAts = "Більше однієї @ в адресі ; ";
const QString kLeftDot = "Крапка на початку або кінці левої частини в адресі; ";
const QString kUnderscore = " \"_\" в правій частині в адресі; ";
const QString kRightDot = "Крапка на початку або в кінці правої частини, або відсутня в адресі; ";

QString wrongChars(const QString& list) { return "Некоректні символи: [" + list + "] в адресі; "; }

} // namespace

class TestSmallControls : public QObject {
  Q_OBJECT

 private slots:
  void emailReasons_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("valid") << "ivan.petrenko@school5.kyiv.ua" << "";
    QTest::newRow("upper case accepted") << "Ivan.Petrenko@School5.Kyiv.UA" << "";
    QTest::newRow("underscore and dash on the left") << "ivan_p-k@school.ua" << "";
    QTest::newRow("empty") << "" << kEmptyPart;
    QTest::newRow("no @, invalid characters too") << "ivan школа.ua" << kEmptyPart;
    QTest::newRow("@ first") << "@school.ua" << kEmptyPart;
    QTest::newRow("@ last") << "ivan@" << kEmptyPart;
    QTest::newRow("space ends the scan") << "iv an#@school.ua" << wrongChars("|_|, ");
    QTest::newRow("space at the start is listed as it is")
        << " ivan@school.ua" << wrongChars(" , ");
    QTest::newRow("each invalid character") << "іван#@school.ua"
                                            << wrongChars("і, в, а, н, #, ");
    QTest::newRow("two dots on the right") << "ivan@school..ua" << kTwoDots;
    QTest::newRow("second @") << "ivan@school@ua.com" << kTwoAts;
    QTest::newRow("dot first on the left") << ".ivan@school.ua" << kLeftDot;
    QTest::newRow("dot last on the left") << "ivan.@school.ua" << kLeftDot;
    QTest::newRow("underscore on the right") << "ivan@sch_ool.ua" << kUnderscore;
    QTest::newRow("no dot on the right") << "ivan@schoolua" << kRightDot;
    QTest::newRow("dot first on the right") << "ivan@.school.ua" << kRightDot;
    QTest::newRow("dot last on the right") << "ivan@school." << kRightDot;
    QTest::newRow("too long") << QString(250, 'a') + "@b.com" << kLength;
    QTest::newRow("every reason, in order")
        << ".a#@_b..c@" + QString(250, 'x')
        << kLength + wrongChars("#, ") + kTwoDots + kTwoAts + kLeftDot + kUnderscore;
  }
  void emailReasons() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    QString found = "left over";
    QCOMPARE(IsValidEMail(address, found), reason.isEmpty());
    QCOMPARE(found, reason);
    // The label checks the address it shows with the same rule.
    TEMailLabel label;
    label.SetEMail(address);
    QCOMPARE(label.Validate(found), reason.isEmpty());
    QCOMPARE(found, reason);
  }

  void emailLabelShowsCaptionAndTakesOwnValidator() {
    TEMailLabel label;
    label.SetDefCaption("E-mail: ");
    QCOMPARE(label.text(), "E-mail: ");
    label.SetEMail("school@osvita.ua");
    QCOMPARE(label.text(), "E-mail: school@osvita.ua");
    QObject* asked = nullptr;
    label.OnIsValidEMail = [&](QObject* sender, QString& reason) {
      asked = sender;
      reason = "лише адреси osvita.ua";
      return false;
    };
    QString reason;
    QVERIFY(!label.Validate(reason));
    QCOMPARE(asked, &label);
    QCOMPARE(reason, "лише адреси osvita.ua");
  }

  void emailLabelHover() {
    QWidget window;
    auto* label = new TEMailLabel(&window);
    label->SetEMail("school@osvita.ua");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    QVERIFY(label->font().underline());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->palette().color(QPalette::WindowText), normal);
    QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
  }

  void macros_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");      // as found, upper case
    QTest::addColumn<QStringList>("positions");  // of each name, "1,2"
    QTest::addColumn<QStringList>("values");     // given to the names in order
    QTest::addColumn<QString>("text");
    QTest::newRow("same macro twice in mixed case")
        << QStringList{"select * from t where id = :ID and parent_id = :id"}
        << QStringList{"ID"} << QStringList{"28,48"} << QStringList{"12345"}
        << "select * from t where id = 12345 and parent_id = 12345";
    QTest::newRow("macro at the very end")
        << QStringList{"where id = :Id"} << QStringList{"ID"} << QStringList{"12"}
        << QStringList{"7"} << "where id = 7";
    QTest::newRow("empty value leaves the macro")
        << QStringList{"x = :A or y = :BB or z = :a"} << QStringList{"A", "BB"}
        << QStringList{"5,26", "15"} << QStringList{"1000", ""}
        << "x = 1000 or y = :BB or z = 1000";
    QTest::newRow("shorter value moves later macros back")
        << QStringList{"(:LONGNAME*:B)", "/:LONGNAME"} << QStringList{"LONGNAME", "B"}
        << QStringList{"2,17", "12"} << QStringList{"1", "22"} << "(1*22)\n/1";
    QTest::newRow("no name after a colon")
        << QStringList{"v := :V; w = : x"} << QStringList{"V"} << QStringList{"6"}
        << QStringList{"3"} << "v := 3; w = : x";
    QTest::newRow("no macro") << QStringList{"select 1 from dual"} << QStringList{}
                              << QStringList{} << QStringList{} << "select 1 from dual";
  }
  void macros() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    QFETCH(QStringList, positions);
    QFETCH(QStringList, values);
    QFETCH(QString, text);
    TStringsComponent component;
    component.SetStrings(lines);
    component.PrepareParams();
    QCOMPARE(component.ParamNames(), names);
    for (int i = 0; i < names.size(); ++i) {
      TStringsParam* param = component.ParamByName(names[i].toLower());
      QStringList found;
      for (int position : param->Positions) found << QString::number(position);
      QCOMPARE(found.join(','), positions[i]);
      param->Value = values[i];
    }
    QCOMPARE(component.GetFinalText(), text);
    // The macros are found where they stand, so the text can be made again with new values.
    if (!names.isEmpty()) {
      component.ParamByName(names[0])->Value = "9";
      QCOMPARE(component.GetFinalText(), QString(text).replace(values[0], "9"));
    }
  }

  void macroNotFound() {
    TStringsComponent component;
    component.SetStrings({"select :A from dual"});
    component.PrepareParams();
    try {
      component.ParamByName("B");
      QFAIL("a missing macro was found");
    } catch (const ora::Exception& error) {
      QCOMPARE(error.message(), "Param [B] not found.");
    }
    // A new text drops the old macros.
    component.SetStrings({"select :B from dual"});
    component.PrepareParams();
    QCOMPARE(component.ParamNames(), QStringList{"B"});
  }
};

TAVN_TEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
