// The text side of the layer, without a server: bind variables, statement kinds, the PL/SQL
// call translation, the sort-clause grammar, binding and value conversion; and when the reads
// of a window's openings may go ahead of its next one.
#include <QtTest>

#include "LOBLocator.h"
#include "OracleScript.h"
#include "OraErrors.h"
#include "OpeningReads.h"
#include "OracleSession.h"
#include "OrderBy.h"
#include "PlsqlCall.h"
#include "ResultSet.h"
#include "SqlText.h"
#include "Statement.h"
#include "TestMain.h"
#include "Variables.h"

using namespace ora;

Q_DECLARE_METATYPE(ora::StatementKind)

class TestSqlText : public QObject {
  Q_OBJECT

 private slots:
  void findVariables_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select :a from dual where b = :b" << QStringList{"a", "b"};
    QTest::newRow("case-insensitive, first spelling kept")
        << "select :Name, :NAME, :name, :id" << QStringList{"Name", "id"};
    QTest::newRow("inside a string") << "select ':x' from dual where y = :y" << QStringList{"y"};
    QTest::newRow("doubled quote in a string") << "select 'it''s :x', :y" << QStringList{"y"};
    QTest::newRow("escape string") << "select E'\\':x', :y" << QStringList{"y"};
    QTest::newRow("quoted name") << "select \"a:b\", :c" << QStringList{"c"};
    QTest::newRow("line comment") << "select 1 -- :x\n, :y" << QStringList{"y"};
    QTest::newRow("nested block comment") << "/* :x /* :z */ :w */ select :v" << QStringList{"v"};
    QTest::newRow("dollar quotes") << "select $$ :x $$, $tag$ :y $tag$, :z" << QStringList{"z"};
    QTest::newRow("cast") << "select a::int, :b::text" << QStringList{"b"};
    QTest::newRow("assignment") << "begin :r := f(:a); end;" << QStringList{"r", "a"};
    QTest::newRow("array slice") << "select arr[1:2], arr[:lo:3]" << QStringList{"lo"};
    QTest::newRow("Oracle name characters")
        << "select :o_doa__rowid, :x$#1" << QStringList{"o_doa__rowid", "x$#1"};
    QTest::newRow("positional parameter is no variable") << "select $1, :a" << QStringList{"a"};
    QTest::newRow("none") << "select 1 from dual" << QStringList{};
  }
  void findVariables() {
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    QCOMPARE(FindVariables(sql), names);
  }

  void unterminatedTextIsAnError_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::newRow("string") << "select 'abc from dual" << 1756;
    QTest::newRow("quoted name") << "select \"abc from dual" << 1756;
    QTest::newRow("dollar quote") << "select $q$ abc" << 1756;
    QTest::newRow("comment") << "select 1 /* abc" << 1742;
    QTest::newRow("nested comment") << "select 1 /* a /* b */" << 1742;
  }
  void unterminatedTextIsAnError() {
    QFETCH(QString, sql);
    QFETCH(int, code);
    try {
      FindVariables(sql);
      QFAIL("no error");
    } catch (const EOracleError& e) {
      QCOMPARE(e.ErrorCode(), code);
    }
  }

  void classifyStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<StatementKind>("kind");
    QTest::newRow("select") << "select 1 from dual" << StatementKind::Read;
    QTest::newRow("select in parentheses")
        << " (select 1) union (select 2)" << StatementKind::Read;
    QTest::newRow("with") << "with x as (select 1) select * from x" << StatementKind::Read;
    QTest::newRow("data-modifying with") << "with d as (delete from t returning *) select * "
                                            "from d"
                                         << StatementKind::Write;
    QTest::newRow("select for update")
        << "select * from t for update nowait" << StatementKind::Write;
    QTest::newRow("column named like a keyword in a string")
        << "select 'update' from dual" << StatementKind::Read;
    QTest::newRow("show") << "show search_path" << StatementKind::Read;
    QTest::newRow("insert") << "insert into t values (1)" << StatementKind::Write;
    QTest::newRow("call") << "call pck_x.p()" << StatementKind::Write;
    QTest::newRow("do") << "do $$begin null; end$$" << StatementKind::Write;
    QTest::newRow("lock") << "lock table t" << StatementKind::Write;
    QTest::newRow("set") << "set datestyle = 'German, DMY'" << StatementKind::SessionSetting;
    QTest::newRow("create") << "create temp table x (a int)" << StatementKind::Ddl;
    QTest::newRow("alter role") << "alter role current_user password 'x'" << StatementKind::Ddl;
    QTest::newRow("commit") << "commit" << StatementKind::Commit;
    QTest::newRow("rollback work") << "ROLLBACK WORK" << StatementKind::Rollback;
    QTest::newRow("rollback to savepoint")
        << "rollback to savepoint s" << StatementKind::TransactionControl;
    QTest::newRow("savepoint") << "savepoint s" << StatementKind::TransactionControl;
    QTest::newRow("begin") << "begin" << StatementKind::TransactionControl;
    QTest::newRow("comment only") << "-- nothing\n" << StatementKind::Empty;
  }
  void classifyStatement() {
    QFETCH(QString, sql);
    QFETCH(StatementKind, kind);
    QCOMPARE(ClassifyStatement(sql), kind);
  }

  void translateBlock_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("outputs"); // column=variable; "#0" for the value
    QTest::newRow("function with named arguments")
        << "begin :r := pck_x.f(i_a => :a); end;"
        << "select pck_x.f(i_a => :a)" << QStringList{"#0=r"};
    QTest::newRow("procedure with OUT parameters")
        << "begin pck_x.p(i_a => :a, o_b => :b); end;"
        << "call pck_x.p(i_a => :a, o_b => :b)" << QStringList{"i_a=a", "o_b=b"};
    QTest::newRow("unused declarations, upper case, odd spacing")
        << "declare v_err_msg varchar2(200); begin :v_err_msg := "
           "PCK_ERROR.UKRAINIZE_CONSTRAINT(i_constraint_name => :v_constraint_name,"
           "i_constraint_key => :v_constraint_key);  end; "
        << "select PCK_ERROR.UKRAINIZE_CONSTRAINT(i_constraint_name => :v_constraint_name, "
           "i_constraint_key => :v_constraint_key)"
        << QStringList{"#0=v_err_msg"};
    QTest::newRow("no arguments, no parentheses")
        << "begin pck_setting.reset_Cash_variable; end;"
        << "call pck_setting.reset_Cash_variable()" << QStringList{};
    QTest::newRow("positional arguments and constants")
        << "begin pck_x.p(:a, -1, 'x''y', null, 2.5); end;\n/"
        << "call pck_x.p(:a, -1, 'x''y', null, 2.5)" << QStringList{"a=a"};
    QTest::newRow("line breaks and comments")
        << "begin\r\n  /* проведення наказу */ pck_vkt_messager.broadcast_message(i_message => "
           ":i_message, i_machine => :i_machine ); -- надіслати\r\nend;"
        << "call pck_vkt_messager.broadcast_message(i_message => :i_message, "
           "i_machine => :i_machine)"
        << QStringList{"i_message=i_message", "i_machine=i_machine"};
    QTest::newRow("nothing to do") << "BEGIN NULL; END;" << QString() << QStringList{};
  }
  void translateBlock() {
    QFETCH(QString, block);
    QFETCH(QString, sql);
    QFETCH(QStringList, outputs);
    QVERIFY(IsPlsqlBlock(block));
    const TranslatedCall call = TranslatePlsqlBlock(block);
    QCOMPARE(call.sql, sql);
    QStringList got;
    for (const CallOutput& o : call.outputs)
      got << (o.columnIndex >= 0 ? "#" + QString::number(o.columnIndex) : o.column) + "=" +
                 o.variable;
    QCOMPARE(got, outputs);
  }

  void untranslatableBlockIsRefused_data() {
    QTest::addColumn<QString>("block");
    QTest::newRow("two calls")
        << "begin pck_setting.reset_cash_variable; pck_setting_tavn.reset_setting_tavn_cash; "
           "end;";
    QTest::newRow("condition") << "begin if :mode = 1 then pck_x.p; end if; end;";
    QTest::newRow("select into") << "begin select count(*) into :result from t; end;";
    QTest::newRow("commit inside") << "begin pck_order.p(i_a => :a); commit; end;";
    QTest::newRow("loop") << "begin for c in (select 1 from dual) loop null; end loop; end;";
    QTest::newRow("expression argument") << "begin pck_flag_shared.set_disable_log(1 = :VALUE);"
                                            " end;";
    QTest::newRow("wrapped function") << "begin :n := to_char(pck_setting.get_name); end;";
    QTest::newRow("assignment to a package variable")
        << "begin pck_edit_schedule.not_check_schedule_local := :mode = 1; end;";
    QTest::newRow("execute immediate") << "begin execute immediate 'drop table t'; end;";
    QTest::newRow("three-part name") << "begin a.b.c(:x); end;";
    QTest::newRow("quoted name") << "begin \"Pck\".p(:x); end;";
    QTest::newRow("bare begin") << "begin;";
    QTest::newRow("declaration with a value") << "declare x int := 1; begin pck_x.p; end;";
    QTest::newRow("text after end") << "begin pck_x.p; end; select 1 from dual";
  }
  void untranslatableBlockIsRefused() {
    QFETCH(QString, block);
    QVERIFY(IsPlsqlBlock(block));
    try {
      TranslatePlsqlBlock(block);
      QFAIL("accepted");
    } catch (const EStatementRefused& e) {
      QVERIFY2(e.message().startsWith("Розробнику, "), qPrintable(e.message()));
    }
  }

  void orderByGrammar_data() {
    QTest::addColumn<QString>("clause");
    QTest::addColumn<QStringList>("known");
    QTest::addColumn<QString>("pasted"); // "!" when refused
    const QStringList none;
    QTest::newRow("empty") << "" << none << "";
    QTest::newRow("grid clause") << " ORDER BY NAME NULLS FIRST, 3 DESC NULLS LAST" << none
                                 << " ORDER BY NAME NULLS FIRST, 3 DESC NULLS LAST";
    QTest::newRow("lower case") << "order by t.name asc, id" << none << "order by t.name asc, id";
    QTest::newRow("without order by") << "name desc" << none << " order by name desc";
    QTest::newRow("quoted alias") << "order by \"Прізвище\"" << none << "order by \"Прізвище\"";
    QTest::newRow("known column") << "order by Name" << QStringList{"NAME", "ID"}
                                  << "order by Name";
    QTest::newRow("unknown column") << "order by salary" << QStringList{"NAME"} << "!";
    QTest::newRow("second statement") << "order by name; drop table t" << none << "!";
    QTest::newRow("subquery") << "order by (select 1)" << none << "!";
    QTest::newRow("function call") << "order by pg_sleep(10)" << none << "!";
    QTest::newRow("comment") << "order by name -- x" << none << "!";
    QTest::newRow("union") << "order by name union select passwd from pg_shadow" << none << "!";
    QTest::newRow("string") << "order by 'x'" << none << "!";
    QTest::newRow("trailing comma") << "order by name," << none << "!";
    QTest::newRow("zero position") << "order by 0" << none << "!";
    QTest::newRow("direction twice") << "order by name desc desc" << none << "!";
    QTest::newRow("collation") << "order by name collate \"C\"" << none << "!";
    QTest::newRow("bind variable") << "order by :x" << none << "!";
    QTest::newRow("open quote") << "order by \"name" << none << "!";
  }
  void orderByGrammar() {
    QFETCH(QString, clause);
    QFETCH(QStringList, known);
    QFETCH(QString, pasted);
    if (pasted == "!") {
      QVERIFY_THROWS_EXCEPTION(EStatementRefused, ValidateOrderBy(clause, known));
    } else {
      QCOMPARE(ValidateOrderBy(clause, known), pasted);
    }
  }

  // What reaches the server: $n for variables, substitutions pasted, values encoded.
  void bindStatement_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("params"); // "NULL" for SQL NULL
    QTest::newRow("same name, same parameter")
        << "select :a, :A from t where b = :b"
        << "select $1, $1 from t where b = $2" << QStringList{"1", "x"};
    QTest::newRow("empty string is NULL") << "select :e"
                                          << "select $1" << QStringList{"NULL"};
    QTest::newRow("sort clause pasted") << "select * from t :order_by"
                                        << "select * from t order by name desc" << QStringList{};
    QTest::newRow("filter with its own variable")
        << "select * from t where 1 = 1 :filter_str and b = :b"
        << "select * from t where 1 = 1  and c = $1 and b = $2" << QStringList{"7", "x"};
    QTest::newRow("block becomes its call")
        << "begin :r := pck_x.f(i_a => :a, i_b => :b); end;"
        << "select pck_x.f(i_a => $1, i_b => $2)" << QStringList{"1", "x"};
  }
  void bindStatement() {
    QFETCH(QString, sql);
    QFETCH(QString, text);
    QFETCH(QStringList, params);
    VariableSet vars;
    vars.DeclareVariable("a", VarType::Integer);
    vars.SetVariable("a", 1);
    vars.DeclareVariable("B", VarType::String);
    vars.SetVariable("b", "x");
    vars.DeclareVariable("e", VarType::String);
    vars.SetVariable("e", QString(""));
    vars.DeclareVariable("r", VarType::Integer);
    vars.DeclareVariable("order_by", VarType::Substitution);
    vars.SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by name desc"}));
    vars.DeclareVariable("filter_str", VarType::Substitution);
    vars.SetVariable("filter_str", QVariant::fromValue(SqlFragment{" and c = :c"}));
    vars.DeclareVariable("c", VarType::Integer);
    vars.SetVariable("c", 7);

    const BoundStatement bound = SqlStatement(sql).bind(vars);
    QCOMPARE(QString::fromUtf8(bound.text), text);
    QStringList got;
    for (const EncodedValue& p : bound.params)
      got << (p.isNull ? QStringLiteral("NULL") : QString::fromUtf8(p.bytes));
    QCOMPARE(got, params);
  }

  void undeclaredVariableIsNotBound() {
    VariableSet vars;
    try {
      SqlStatement("select :missing from dual").bind(vars);
      QFAIL("bound");
    } catch (const EOracleError& e) {
      QCOMPARE(e.ErrorCode(), 1008);
    }
  }

  // SQL text goes into a statement only through a declared substitution and an SqlFragment.
  void substitutionRules() {
    VariableSet vars;
    vars.DeclareVariable("name", VarType::String);
    QVERIFY_THROWS_EXCEPTION(
        EStatementRefused,
        vars.SetVariable("name", QVariant::fromValue(SqlFragment{"'x' or 1 = 1"})));
    vars.DeclareVariable("order_by", VarType::Substitution);
    QVERIFY_THROWS_EXCEPTION(EStatementRefused,
                             vars.SetVariable("order_by", QString("order by 1; drop table t")));
    vars.SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by 1; drop table t"}));
    QVERIFY_THROWS_EXCEPTION(EStatementRefused,
                             SqlStatement("select * from t :order_by").bind(vars));
    // A fragment may not smuggle in another substitution.
    vars.DeclareVariable("filter_str", VarType::Substitution);
    vars.SetVariable("filter_str", QVariant::fromValue(SqlFragment{"and a = 1 :order_by"}));
    QVERIFY_THROWS_EXCEPTION(EStatementRefused,
                             SqlStatement("select * from t where 1 = 1 :filter_str").bind(vars));
    // The sort clause is checked against the dataset's columns once they are known.
    vars.SetVariable("filter_str", QVariant());
    vars.SetVariable("order_by", QVariant::fromValue(SqlFragment{"order by secret"}));
    vars.SetKnownColumns({"NAME", "ID"});
    QVERIFY_THROWS_EXCEPTION(EStatementRefused,
                             SqlStatement("select * from t :order_by").bind(vars));
  }

  void decodeValue_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("ISO date") << int(ColumnKind::Date) << QByteArray("2024-01-31")
                              << QVariant(QDate(2024, 1, 31));
    QTest::newRow("German date") << int(ColumnKind::Date) << QByteArray("31.01.2024")
                                 << QVariant(QDate(2024, 1, 31));
    QTest::newRow("German timestamp")
        << int(ColumnKind::DateTime) << QByteArray("31.01.2024 10:20:30")
        << QVariant(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30)));
    QTest::newRow("ISO timestamp with fraction")
        << int(ColumnKind::DateTime) << QByteArray("2024-01-31 10:20:30.25")
        << QVariant(QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30, 250)));
    QTest::newRow("timestamp with zone")
        << int(ColumnKind::DateTime) << QByteArray("2024-01-31 10:20:30+02")
        << QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 20, 30), Qt::UTC).toLocalTime());
    QTest::newRow("boolean") << int(ColumnKind::Integer) << QByteArray("t") << QVariant(1);
    QTest::newRow("large integer") << int(ColumnKind::LargeInt) << QByteArray("9007199254740993")
                                   << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("float") << int(ColumnKind::Float) << QByteArray("12.5") << QVariant(12.5);
    QTest::newRow("bytes") << int(ColumnKind::Blob) << QByteArray("\\x00ff41")
                           << QVariant(QByteArray("\x00\xff"
                                                  "A",
                                                  3));
    QTest::newRow("text") << int(ColumnKind::String) << QByteArray("Ґанна")
                          << QVariant(QString("Ґанна"));
  }
  void decodeValue() {
    QFETCH(int, kind);
    QFETCH(QByteArray, text);
    QFETCH(QVariant, value);
    QCOMPARE(DecodeValue(ColumnKind(kind), text.constData(), int(text.size())), value);
  }

  void numericColumnKinds() {
    const auto numeric = [](int precision, int scale) {
      return ColumnKindOf(1700, ((precision << 16) | scale) + 4);
    };
    QCOMPARE(numeric(9, 0), ColumnKind::Integer);
    QCOMPARE(numeric(12, 0), ColumnKind::LargeInt);
    QCOMPARE(numeric(10, 2), ColumnKind::Float);
    QCOMPARE(ColumnKindOf(1700, -1), ColumnKind::Float);
  }

  void encodeValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asBlob");
    QTest::addColumn<QString>("text"); // "NULL" for SQL NULL
    QTest::addColumn<int>("format");
    QTest::newRow("empty string") << QVariant(QString()) << false << "NULL" << 0;
    QTest::newRow("null") << QVariant() << false << "NULL" << 0;
    QTest::newRow("float") << QVariant(0.1) << false << "0.1" << 0;
    QTest::newRow("bool") << QVariant(true) << false << "1" << 0;
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << false << "2024-02-29" << 0;
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(7, 5))) << false
                                   << "2024-02-29 07:05:00" << 0;
    QTest::newRow("blob") << QVariant(QByteArray("AB")) << true << "AB" << 1;
  }
  void encodeValue() {
    QFETCH(QVariant, value);
    QFETCH(bool, asBlob);
    QFETCH(QString, text);
    QFETCH(int, format);
    const EncodedValue e = EncodeValue(value, asBlob);
    QCOMPARE(e.isNull ? QStringLiteral("NULL") : QString::fromUtf8(e.bytes), text);
    QCOMPARE(e.format, format);
  }

  void splitScript_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("two statements")
        << "select 1; select 2;" << QStringList{"select 1", "select 2"};
    QTest::newRow("semicolons in quotes and comments")
        << "select 'a;b', $$c;d$$ from dual; -- e;\nselect 3"
        << QStringList{"select 'a;b', $$c;d$$ from dual", "-- e;\nselect 3"};
    QTest::newRow("block then statement")
        << "begin pck_x.p(:a); end;\nselect 1 from dual;"
        << QStringList{"begin pck_x.p(:a); end;", "select 1 from dual"};
    QTest::newRow("nested block with slash")
        << "declare x int; begin if 1 = 1 then case when 1 = 1 then null; end case; end if; "
           "end;\n/\ncommit"
        << QStringList{
               "declare x int; begin if 1 = 1 then case when 1 = 1 then null; end "
               "case; end if; end;",
               "commit"};
  }
  void splitScript() {
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(TOracleScript::SplitStatements(script), statements);
  }

  void lobLocator() {
    TLOBLocator clob(nullptr, VarType::Clob);
    QVERIFY(clob.IsNull());
    QVERIFY(clob.BindValue().isNull());
    QVERIFY(clob.open(QIODevice::WriteOnly));
    clob.write("Звіт");
    clob.close();
    QCOMPARE(clob.AsString(), QString("Звіт"));
    QCOMPARE(clob.BindValue(), QVariant(QString("Звіт")));
    clob.SetOutputValue(QVariant());
    QVERIFY(clob.IsNull());

    VariableSet vars;
    vars.DeclareVariable("body", VarType::Clob);
    vars.SetComplexVariable("body", &clob);
    vars.StoreOutput("body", QString("select 1"));
    QCOMPARE(clob.AsString(), QString("select 1"));
    vars.DeclareVariable("n", VarType::Integer);
    QVERIFY_THROWS_EXCEPTION(Exception, vars.SetComplexVariable("n", &clob));
  }

  // Openings in turn, each sent ahead when the keeper said it may go: A, B and C ask for
  // different reads, "-" for nothing known (the opening asked for anything else), "|" is the
  // user moving elsewhere at a closing, "S" an opening with A's reads on another session.
  // `sent` says, opening by opening, whether its reads went ahead.
  void openingReadsGoAheadAsTrusted_data() {
    QTest::addColumn<bool>("untilMissed");
    QTest::addColumn<QString>("openings");
    QTest::addColumn<QString>("sent");
    const bool untilMissed = true, whenRepeated = false;
    QTest::newRow("alike, trusted when repeated") << whenRepeated << "AAAA" << "-+++";
    QTest::newRow("alike, trusted until missed") << untilMissed << "AAAA" << "-+++";
    QTest::newRow("a miss, then two alike") << whenRepeated << "ABBB" << "-+-+";
    QTest::newRow("a miss, then two alike, until missed") << untilMissed << "ABBB" << "-+-+";
    QTest::newRow("not repeated: nothing goes") << whenRepeated << "ABAB" << "-+--";
    QTest::newRow("two misses: nothing again") << whenRepeated << "ABBCCCC" << "-+-+---";
    QTest::newRow("two misses, until missed") << untilMissed << "ABBCCCC" << "-+-+---";
    QTest::newRow("nothing known is a miss") << whenRepeated << "A-AAA" << "-+--+";
    QTest::newRow("first known, trusted when repeated") << whenRepeated << "-AAA" << "---+";
    QTest::newRow("first known, trusted until missed") << untilMissed << "-AAA" << "--++";
    QTest::newRow("moved elsewhere: its first opening trusted") << whenRepeated << "AA|BB"
                                                                << "-+-+";
    QTest::newRow("another session starts anew") << whenRepeated << "AASAA" << "-+--+";
  }

  void openingReadsGoAheadAsTrusted() {
    QFETCH(bool, untilMissed);
    QFETCH(QString, openings);
    QFETCH(QString, sent);
    TOracleSession first, second;
    TOpeningReads kept(untilMissed ? TOpeningReads::Trust::UntilMissed
                                   : TOpeningReads::Trust::WhenRepeated);
    const auto reads = [](QChar which) {
      BoundStatement read;
      read.text = "select " + QByteArray(1, char(which.unicode()));
      read.kind = StatementKind::Read;
      return QList<BoundStatement>{read};
    };
    TOracleSession* session = &first;
    QString went;
    for (const QChar opening : openings) {
      if (opening == u'|') {
        kept.Forget();
        continue;
      }
      if (opening == u'S') session = &second;
      const bool ahead = kept.MayGoAhead(session);
      went += ahead ? u'+' : u'-';
      kept.Opened(session,
                  opening == u'-' ? std::nullopt
                                  : std::optional(reads(opening == u'S' ? u'A' : opening)),
                  ahead);
      if (opening == u'S') session = &first;
    }
    QCOMPARE(went, sent);
  }
};

TAVN_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
