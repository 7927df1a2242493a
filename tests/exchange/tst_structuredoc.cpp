// The package structure document and the loader's progress: every read of the fixture, the
// document's edge cases, the reader's refusals, the weights of the progress stages and the
// cancel texts.
#include <QTemporaryDir>
#include <QTest>

#include "ScopedDialogResponder.h"
#include "TestMain.h"
#include "cPackParamsStorage.h"
#include "cStructureDoc.h"
#include "uLoaderTypes.h"

using namespace tavn::exchange;

namespace {

QString fixture() {
  return QStringLiteral(TAVN_EXCHANGE_FIXTURES "/AllExportImport.xml");
}

QString errorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ora::Exception& e) {
    return e.message();
  }
  return {};
}

struct ProgressRecorder : IShowInfo {
  void InfoStart(const QString&) override {}
  void InfoLine(const QString& text) override { lines << text; }
  void InfoError(const QString&) override {}
  void InfoProgress(const QString& caption, int stage, int total, bool& cancel) override {
    captions << caption;
    stagePercent = stage;
    totalPercent = total;
    cancel = cancelNext;
  }
  QStringList lines, captions;
  int stagePercent = -1, totalPercent = -1;
  bool cancelNext = false;
};

} // namespace

class TestStructureDoc : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QString write(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
  }

 private slots:
  void headerAndPackInfo() {
    TDataStructure s(fixture());
    QString text;
    s.GetXmlFileVersion(text);
    QCOMPARE(text, "2.1");
    s.GetPackType(text);
    QCOMPARE(text, "TavnExport");
    TPSTableWithPack pack;
    s.GetTableWithPackInfo(pack);
    QCOMPARE(pack.Index, "43");
    QCOMPARE(pack.Name, "PACK_INFO");
    QCOMPARE(pack.PackIdColumnName, "PACK_ID");
  }

  // The index in the file is replaced by the element's number; columns are found by it, the
  // tag "column" in any case, other children left out.
  void tablesAndColumns() {
    TDataStructure s(fixture());
    TPSTables tables;
    s.GetTables(tables);
    QCOMPARE(tables.size(), size_t(2));
    QCOMPARE(tables[0].Index, "4");
    QCOMPARE(tables[0].BaseDbName, "V_EXCH_PUPIL");
    QCOMPARE(tables[0].BaseDbInsProcName, "pck_exchange.ins_pupil");
    QCOMPARE(tables[1].TmpTblsDbName, "PACK_INFO.sqlite");
    TPSColumns columns;
    s.GetColumns(tables[0].Index, columns);
    QStringList names;
    for (const auto& c : columns) names << c.Name + ':' + c.Type + ':' + c.BaseDbName;
    QCOMPARE(names, QStringList({"PUPIL_ID:String:PUPIL_ID", "SURNAME:String:",
                                 "BORN:DateTime:BIRTH_DATE", "HEIGHT:Float:", "PHOTO:Blob:"}));
    s.GetOrderColumns(tables[0].Index, columns);
    QCOMPARE(columns.size(), size_t(1));
    QCOMPARE(columns[0].Name, "SURNAME");
    QVERIFY(columns[0].BaseDbName.isEmpty());

    TPSColumn column;
    s.GetColumn("pupil", "born", column);
    QCOMPARE(column.Index, "7");
    QCOMPARE(column.TmpTblsDbName, "BORN");
  }

  void columnOfUnknownTableAsksForIndex() {
    TDataStructure s(fixture());
    tavn::test::ScopedDialogResponder dialogs;
    dialogs.click("OK");
    TPSColumn column{"x", "kept", {}, {}, {}};
    s.GetColumn("NO_SUCH", "SURNAME", column);
    QCOMPARE(dialogs.count(), 1);
    // The message library ends every message with one full stop.
    QCOMPARE(dialogs.last().text, "Індекс вузла не задано.");
    QCOMPARE(column.Name, "kept");
  }

  void proceduresAndParameters() {
    TDataStructure s(fixture());
    TPSProcedure p;
    s.GetProcedure("PRE_EXPORT_DATA", p);
    QCOMPARE(p.BaseDbName, "pck_exchange.pre_export_data");
    TPSParam param;
    s.GetProcedureParam(p, "I_KEY_VALUE", param);
    QCOMPARE(param.Index, "16");
    QCOMPARE(param.BaseDbName, "P_KEY");
    QCOMPARE(param.Text, "17");
    s.GetProcedureParam(p, "I_AGENT_ID", param);
    QCOMPARE(param.Text, QString()); // holds an element: no text

    QCOMPARE(errorOf([&] { s.GetProcedure("pre_export_data", p); }),
             "Процедури з іменем: pre_export_data в описі структури пакету не знайдено!");
    QCOMPARE(errorOf([&] { s.GetProcedureParam(p, "I_PACK_ID", param); }),
             "Параметру з іменем: I_PACK_ID для процедури 'PRE_EXPORT_DATA' в описіструктури "
             "пакету не знайдено!");
  }

  // "base_db" in lower case is the base; of two other entries the later wins; the first value
  // of a name counts, names compared without regard to case.
  void databases() {
    TDataStructure s(fixture());
    TPSDataBases dbs;
    s.GetDataBases(dbs);
    QCOMPARE(dbs.Base.DbType, "ORACLE");
    QCOMPARE(dbs.Base.DbAccessComponent, "DOA");
    QCOMPARE(dbs.Base.DbName, "school");
    QCOMPARE(dbs.Tmp.Index, "28");
    QCOMPARE(dbs.Tmp.DbType, "BDE");
    QCOMPARE(dbs.Tmp.DbName, "TAVN_EXPORT");
    QVERIFY(dbs.Tmp.Password.isEmpty());
  }

  void signatures() {
    TDataStructure s(fixture());
    TPSSignatures rules;
    s.GetSignatures(rules);
    QCOMPARE(rules.size(), size_t(2)); // sized by the tag in any case, filled by the exact tag
    QCOMPARE(rules[0].Name, "PUPIL");
    QVERIFY(rules[0].CheckPublicKey);
    QVERIFY(rules[1].Name.isEmpty());
    TPSSignatureItems items;
    s.GetSignatureItems(rules[0].Index, items);
    QCOMPARE(items.size(), size_t(5));
    QCOMPARE(items[1].Kind, sikColumn); // "Master_column" is a column
    QCOMPARE(items[2].Kind, sikMasterColumn);
    QCOMPARE(items[3].Kind, sikOrderColumn);
    QCOMPARE(items[4].Kind, sikDetailTable);
    QCOMPARE(items[4].LeadingSymbol, "D");
    QCOMPARE(items[4].SignatureIndex, rules[0].Index);
    TPSTableWithSignatures withSignatures;
    s.GetTableWithSignatures(withSignatures);
    QCOMPARE(withSignatures.Name, "SIGNATURE");
    QCOMPARE(withSignatures.SignatureDateColumnName, "DT");
    TPSTableWithAgents agents;
    s.GetTableWithAgents(agents);
    QCOMPARE(agents.PublicKeyColumnName, "PUB");
    QVERIFY(HasSignatureRules(s));
  }

  void documentCases_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("tables");
    const QByteArray end = "<table_with_pack_info name='T' pack_id_column_name='ID'/></r>";
    QTest::newRow("two tables sections")
        << "<r><header/><tables/><tables/>" + end
        << "В кореневому розділі XML-документа розділ <tables> не унікальний! " << 0;
    QTest::newRow("no tables section reads as empty") << "<r><header/>" + end << QString() << 0;
    QTest::newRow("any tag is a table")
        << "<r><tables><a name='A'/><b/></tables>" + end << QString() << 2;
    QTest::newRow("missing header is found only when asked")
        << "<r><tables><a/></tables>" + end << QString() << 1;
  }
  void documentCases() {
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    QFETCH(int, tables);
    TDataStructure s(write("case.xml", xml));
    TPSTables list;
    QCOMPARE(errorOf([&] { s.GetTables(list); }), error);
    QCOMPARE(int(list.size()), tables);
  }

  void missingRootSections() {
    TDataStructure s(write("nohead.xml", "<r><tables/></r>"));
    QString text;
    QCOMPARE(errorOf([&] { s.GetPackType(text); }),
             "В кореневому розділі XML-документа розділа <header> не знайдено! ");
    TPSTableWithPack pack;
    QCOMPARE(errorOf([&] { s.GetTableWithPackInfo(pack); }),
             "В кореневому розділі XML-документа розділа <table_with_pack_info> не знайдено! ");
  }

  void refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    const QString openError =
        "Помилка у методі: 'TStructureDoc.Create'! \r\nПомилка відкриття файлу з описом структури "
        "пакету.\r\nПеревірте розташування і синтаксис файлу: \r\n";
    QTest::newRow("wrong extension")
        << "s.txt" << QByteArray("<r/>")
        << "Вхідним параметром для конструктора має бути XML-файл. Поточне значення параметру: "
           "%1. (cStructureDoc)";
    QTest::newRow("broken") << "b.xml" << QByteArray("<r><tables></r>") << openError + "%1";
    QTest::newRow("empty") << "e.xml" << QByteArray() << openError + "%1";
    QTest::newRow("not xml") << "n.XML" << QByteArray("\x00\x01PK", 4) << openError + "%1";
    QTest::newRow("too deep") << "d.xml"
                              << QByteArray("<a>").repeated(TStructureDoc::MaxDepth + 1) +
                                     QByteArray("</a>").repeated(TStructureDoc::MaxDepth + 1)
                              << openError + "%1";
  }
  void refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString path = write(name, content);
    QCOMPARE(errorOf([&] { TStructureDoc doc(path); }), error.arg(path));
  }

  void missingFileAndParameters() {
    const QString path = dir_.filePath("absent.xml");
    QVERIFY(errorOf([&] { TStructureDoc doc(path); }).endsWith(path));
    // The stages open the document the package parameters name.
    tavn::crypto::TPackParamsStorage::CreateInstance().SetStructureFile(fixture().toStdString());
    auto s = CreateDataStructure();
    QString text;
    s->GetPackType(text);
    QCOMPARE(text, "TavnExport");
    tavn::crypto::TPackParamsStorage::FreeInstance();
  }

  // ---- progress ------------------------------------------------------------------------

  void progress_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("rules");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("caption");
    QTest::newRow("create transfer 50% with rules")
        << 9 << 50 << true << 70 << "Вивантаження даних";
    QTest::newRow("unzip 100% without rules") << 3 << 100 << false << 20 << "Розпакування";
    QTest::newRow("encode done with rules") << 0 << 100 << true << 100 << "Шифрування";
    QTest::newRow("import transfer done without rules")
        << 8 << 100 << false << 100 << "Завантаження даних";
    QTest::newRow("signing without rules spans nothing")
        << 7 << 60 << false << 15 << "Підписування";
    QTest::newRow("check 1% truncated") << 6 << 1 << true << 20 << "Перевірка підписів";
  }
  void progress() {
    QFETCH(int, stage);
    QFETCH(int, percent);
    QFETCH(bool, rules);
    QFETCH(int, total);
    QFETCH(QString, caption);
    ProgressRecorder show;
    ShowLoaderProgress(show, stage, percent, rules);
    QCOMPARE(show.totalPercent, total);
    QCOMPARE(show.stagePercent, percent);
    QCOMPARE(show.captions, QStringList{caption});
  }

  void weightsAddUp() {
    for (bool rules : {true, false}) {
      int create = 0, receive = 0;
      for (int s : {5, 7, 9, 2, 0})
        create += rules ? LoaderStages[s].WeightWithRules : LoaderStages[s].WeightWithoutRules;
      for (int s : {1, 3, 4, 6, 8})
        receive += rules ? LoaderStages[s].WeightWithRules : LoaderStages[s].WeightWithoutRules;
      QCOMPARE(create, 100);
      QCOMPARE(receive, 100);
    }
  }

  void cancel_data() {
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("text");
    const QString create = "Створення пакету перервано користувачем.";
    const QString receive = "Прийом пакету перервано користувачем.";
    for (int s : {0, 2, 5, 7, 9}) QTest::addRow("stage %d", s) << s << create;
    for (int s : {1, 3, 4, 6, 8}) QTest::addRow("stage %d", s) << s << receive;
  }
  void cancel() {
    QFETCH(int, stage);
    QFETCH(QString, text);
    ProgressRecorder show;
    show.cancelNext = true;
    QCOMPARE(errorOf([&] { ShowLoaderProgress(show, stage, 10, true); }), text);
  }

  void stageBaseRefusesNoShowInfo() {
    QCOMPARE(errorOf([] { TInterfacedBase base(nullptr); }),
             "TInterfacedBase.Create / not Assigned(AShowInfo)!");
  }
};

TAVN_TEST_MAIN(TestStructureDoc)
#include "tst_structuredoc.moc"
