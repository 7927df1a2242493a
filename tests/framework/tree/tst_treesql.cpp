// The statements the filter tree makes, without a server: where a query's own "where" stands,
// how a node's condition goes into it, the base query of a node, the conditions and keys of
// value nodes, and the condition as shown with its values.
#include <QtTest>

#include "Klarn.h"
#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cExceptions.h"
#include "isFilterNode.h"
#include "isTreePipelineDOA.h"
#include "uTreeSQL.h"

using namespace tree;
using tavn::test::ScopedDialogResponder;

namespace {

// A value node of a plain level, as the tree makes it under a type node.
TisFilterNode valueNode(const TisFilterNode* parent, const QString& field, const QString& value,
                        bool isString = false) {
  TisFilterNode node;
  if (parent) node.InheritVariables(*parent);
  node.NodeFieldID = field;
  node.NodeField = field + QStringLiteral("_NAME");
  node.NodeTable = QStringLiteral("t_") + field.toLower();
  node.IsStringKey = isString;
  node.Alias = QStringLiteral("p.");
  node.NodeSQL = WrapNodeSQL(QStringLiteral("select * from pupils"), node.Alias);
  node.NodeValue = value;
  node.SetFilterValue(value);
  return node;
}

} // namespace

class TestTreeSql : public QObject {
  Q_OBJECT

 private slots:
  void topLevelWhere_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("balanced");
    QTest::newRow("plain") << "select * from t where a = 1" << 17 << true;
    QTest::newRow("upper case") << "SELECT * FROM T WHERE A = 1" << 17 << true;
    QTest::newRow("none") << "select * from t" << 0 << true;
    QTest::newRow("nested only") << "select * from (select * from t where x = 1) q" << 0 << true;
    QTest::newRow("nested, then its own")
        << "select * from (select * from t where x = 1) q where a = 1" << 47 << true;
    QTest::newRow("quoted") << "select 'where (' as w from t where a = ')'" << 30 << true;
    QTest::newRow("commented") << "select * from t -- where (\n where a = 1" << 29 << true;
    QTest::newRow("inside a name") << "select nowhere_id from t where a = 1" << 26 << true;
    QTest::newRow("line break before it") << "select *\r\nfrom t\r\nwhere a = 1" << 19 << true;
    QTest::newRow("unbalanced: one ( too many") << "select * from (t where a = 1" << 0 << false;
    QTest::newRow("unbalanced: one ) too many") << "select * from t where a = 1)" << 17 << false;
    QTest::newRow("quote left open") << "select * from t where a = 'x" << 17 << false;
  }
  void topLevelWhere() {
    QFETCH(QString, sql);
    QFETCH(int, position);
    QFETCH(bool, balanced);
    bool wasBalanced = !balanced;
    QCOMPARE(FindTopLevelWhere(sql, &wasBalanced), position);
    QCOMPARE(wasBalanced, balanced);
    // The pipeline tells an unbalanced text and keeps the position it found.
    ScopedDialogResponder dialogs;
    if (!balanced) dialogs.answer(klarn::mrOk);
    TisTreePipelineDOA pipeline;
    QCOMPARE(pipeline.GetWherePos(sql), position);
    QCOMPARE(dialogs.texts(), balanced ? QStringList() : QStringList{"SQL parsing error."});
  }

  void insertCondition_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no condition") << "select * from t" << "" << "select * from t";
    QTest::newRow("no where of its own")
        << "select * from (x) q" << "q.A = :VT_A" << "select * from (x) q where q.A = :VT_A";
    QTest::newRow("its own where, kept whole")
        << "select * from t where a = 1 or b = 2" << "t.C = :VT_C"
        << "select * from t where t.C = :VT_C and (a = 1 or b = 2\n)";
    QTest::newRow("clauses after the where stay after it")
        << "select * from t where a in (1, 2) order by 2" << "t.C = :VT_C"
        << "select * from t where t.C = :VT_C and (a in (1, 2)\n) order by 2";
    QTest::newRow("a line comment ends the old clause")
        << "select * from t where a = 1 -- the first\ngroup by a" << "t.C = :VT_C"
        << "select * from t where t.C = :VT_C and (a = 1 -- the first\n) group by a";
  }
  void insertCondition() {
    QFETCH(QString, sql);
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    QCOMPARE(InsertCondition(sql, FindTopLevelWhere(sql), condition), expected);
  }

  void nodeStatementAndTableSource() {
    QCOMPARE(WrapNodeSQL("select a from t", "p."), QString("select * from (\nselect a from t\n) p"));
    // Without an alias the wrapping has one of its own: a sub-query in FROM needs one.
    QCOMPARE(WrapNodeSQL("select a from t", ""), QString("select * from (\nselect a from t\n) tree_rows"));
    QCOMPARE(WrapNodeSQL(" SELECT * FROM (select a from t) q where a in (1)", "p."),
             QString("SELECT * FROM (select a from t) q where a in (1)"));
    QCOMPARE(TableSource("fx_year"), QString("fx_year"));
    QCOMPARE(TableSource("tavn.fx_year"), QString("tavn.fx_year"));
    QCOMPARE(TableSource("select 1 as a, 'x' as b"), QString("(\nselect 1 as a, 'x' as b\n)"));
    QCOMPARE(CheckedColumn(" YEAR_ID "), QString("YEAR_ID"));
    for (const QString bad : {"year_id; drop table x", "1year", "a.b", ""})
      QVERIFY_THROWS_EXCEPTION(EAssertionFailed, CheckedColumn(bad));
  }

  void variableNames_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("name");
    QTest::newRow("short") << "YEAR_ID" << "VT_YEAR_ID";
    QTest::newRow("26 characters: 29, kept") << QString(26, 'A') << "VT_" + QString(26, 'A');
    QTest::newRow("27 characters: cut to 29") << QString(27, 'B') << "VT_" + QString(26, 'B');
    QTest::newRow("40 characters: cut to 29") << QString(40, 'C') << "VT_" + QString(26, 'C');
  }
  void variableNames() {
    QFETCH(QString, field);
    QFETCH(QString, name);
    QCOMPARE(TisFilterNode::VariableNameFor(field), name);
  }

  void conditionsAndKeysOfValues() {
    TisFilterNode year = valueNode(nullptr, "YEAR_ID", "2023");
    QCOMPARE(year.GetCondition(), QString("p.YEAR_ID = :VT_YEAR_ID"));
    QCOMPARE(year.Key, QString("VT_YEAR_ID=2023;"));
    // Two levels deep: the terms in the order of the variable names, each with the node's own
    // alias; the key likewise.
    TisFilterNode classNode = valueNode(&year, "CLASS_ID", "11");
    classNode.Alias = QStringLiteral("c.");
    QCOMPARE(classNode.GetCondition(),
             QString("c.CLASS_ID = :VT_CLASS_ID and c.YEAR_ID = :VT_YEAR_ID"));
    QCOMPARE(classNode.Key, QString("VT_CLASS_ID=11;VT_YEAR_ID=2023;"));
    QCOMPARE(classNode.GetSQL(),
             QString("select * from (\nselect * from pupils\n) p where "
                     "c.CLASS_ID = :VT_CLASS_ID and c.YEAR_ID = :VT_YEAR_ID"));
    // A second value of the same column on one path is a programming error.
    TisFilterNode again;
    again.InheritVariables(classNode);
    again.NodeFieldID = "YEAR_ID";
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, again.SetFilterValue("2024"));
    QVERIFY_THROWS_EXCEPTION(EAssertionFailed, classNode.InheritVariables(year));
    // A level of a one-level tree matches nothing.
    classNode.OneLevel = true;
    QCOMPARE(classNode.GetCondition(),
             QString("c.CLASS_ID = :VT_CLASS_ID and c.YEAR_ID = :VT_YEAR_ID and  1=0"));
  }

  void conditionShownWithValues() {
    TisFilterNode unit = valueNode(nullptr, "UNIT_ID", "M'1", true);
    TisFilterNode year = valueNode(&unit, "YEAR_ID", "2023");
    const TTreeCondition condition = year.GetConditionWithValues();
    QCOMPARE(condition.Text, QString("p.UNIT_ID = :VT_UNIT_ID and p.YEAR_ID = :VT_YEAR_ID"));
    QCOMPARE(condition.DisplayText(), QString("p.UNIT_ID = 'M''1' and p.YEAR_ID = 2023"));
    // The values reach a statement as binds of their own types.
    ora::VariableSet binds;
    condition.DeclareOn(binds);
    QCOMPARE(binds.VariableType("VT_UNIT_ID"), ora::VarType::String);
    QCOMPARE(binds.GetVariable("VT_UNIT_ID"), QVariant("M'1"));
    QCOMPARE(binds.VariableType("VT_YEAR_ID"), ora::VarType::Integer);
    QCOMPARE(binds.GetVariable("VT_YEAR_ID").toInt(), 2023);
    TisTreePipelineDOA::RemoveFilterVariables(binds);
    QCOMPARE(binds.VariableCount(), 0);
  }
};

TAVN_TEST_MAIN(TestTreeSql)
#include "tst_treesql.moc"
