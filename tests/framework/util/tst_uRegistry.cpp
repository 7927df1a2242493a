#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "OraErrors.h"
#include "uIniFile.h"
#include "uRegistry.h"

using namespace util;

namespace {

const QString tavnKey = "\\SOFTWARE\\Kovrel\\TAVN\\";

QString configFile(const char* variable, const QString& relative) {
  return qEnvironmentVariable(variable).split(':').first() + "/" + relative;
}

QByteArray fileText(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& fileName, const QByteArray& text) {
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

}  // namespace

class TestURegistry : public QObject {
  Q_OBJECT

 private slots:
  void init();

  void testRoundTripInEachScope_data();
  void testRoundTripInEachScope();
  void testScopesAreSeparate();
  void testKeyPathsBecomeGroupsOfTheProductFile();
  void testNamesIgnoreCase();
  void testMissingKeysAndValues();
  void testNonIntegerValueRaises();
  void testCanCreateFalseNeedsExistingKey();
  void testUnwritableMachineStoreWritesNothing();
  void testRegistryObjectRelativeKeysAndListing();
  void testDeleteAndMoveKeys();
  void testReadOnlyKeyRefusesWrites();
  void testAKeyOpenedAgainSeesEveryChange();
  void testKeysOutsideVendorProductAreRefused_data();
  void testKeysOutsideVendorProductAreRefused();

  void testIniFileNextToProgram();
  void testIniRoundTripKeepsValuesLiterally_data();
  void testIniRoundTripKeepsValuesLiterally();
  void testIniKeepsCommentsAndOrder();
  void testIniNamesIgnoreCase();
  void testIniTypedValues();
  void testIniReadOnlyFileIsNotWritten();
  void testIniSectionsEraseAndDelete();
  void testIniSeesEveryChange();
  void testIniWriteStartsFromTheFileAsItIsNow();

 private:
  QTemporaryDir iniDir_;
};

void TestURegistry::init() {
  // Every test starts from empty user and machine stores.
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
    QDir(qEnvironmentVariable(variable).split(':').first() + "/Kovrel").removeRecursively();
}

void TestURegistry::testRoundTripInEachScope_data() {
  QTest::addColumn<RegistryRoot>("root");
  QTest::newRow("user") << HKEY_CURRENT_USER;
  QTest::newRow("machine") << HKEY_LOCAL_MACHINE;
}

void TestURegistry::testRoundTripInEachScope() {
  QFETCH(RegistryRoot, root);
  const QString key = tavnKey + "Preference";
  QVERIFY(RegWriteString(root, key, "EXCEL_DIRECTORY", "/home/школа/Звіти, 2024;\\x", true));
  QVERIFY(RegWriteInteger(root, key, "ICON_SIZE", 24, true));
  QVERIFY(RegWriteInteger(root, key, "NEGATIVE", -16777208, true));
  QCOMPARE(RegReadString(root, key, "EXCEL_DIRECTORY"), "/home/школа/Звіти, 2024;\\x");
  QCOMPARE(RegReadInteger(root, key, "ICON_SIZE"), 24);
  QCOMPARE(RegReadInteger(root, key, "NEGATIVE"), -16777208);
  // An integer reads as text too, as the registry routines of the windows expect.
  QCOMPARE(RegReadString(root, key, "ICON_SIZE"), "24");
  // Overwriting keeps one value.
  QVERIFY(RegWriteString(root, key, "EXCEL_DIRECTORY", "", true));
  QCOMPARE(RegReadString(root, key, "EXCEL_DIRECTORY"), "");
  TRegistry registry(root);
  QVERIFY(registry.OpenKeyReadOnly(key));
  QVERIFY(registry.ValueExists("EXCEL_DIRECTORY"));
}

void TestURegistry::testScopesAreSeparate() {
  QVERIFY(RegWriteString(HKEY_LOCAL_MACHINE, tavnKey + "Preference", "ONLY_MACHINE", "m", true));
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey + "Preference", "ONLY_USER", "u", true));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, tavnKey + "Preference", "ONLY_MACHINE"), "");
  QCOMPARE(RegReadString(HKEY_LOCAL_MACHINE, tavnKey + "Preference", "ONLY_USER"), "");
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "Preference", "ONLY_MACHINE"), -1);
}

void TestURegistry::testKeyPathsBecomeGroupsOfTheProductFile() {
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey, "USER_NAME", "director", true));
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "TfrmPupilTree", "Width", 800, true));
  QVERIFY(RegWriteString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kovrel\\InstalledComponents\\SERVER",
                         "PATH", "/var/lib/tavn/cluster", true));
  const QSettings user(configFile("XDG_CONFIG_HOME", "Kovrel/TAVN.conf"), QSettings::IniFormat);
  QCOMPARE(user.value("USER_NAME").toString(), "director");
  QCOMPARE(user.value("TfrmPupilTree/Width").toInt(), 800);
  const QSettings machine(configFile("XDG_CONFIG_DIRS", "Kovrel/InstalledComponents.conf"),
                          QSettings::IniFormat);
  QCOMPARE(machine.value("SERVER/PATH").toString(), "/var/lib/tavn/cluster");
}

void TestURegistry::testNamesIgnoreCase() {
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "TfrmList", "Width", 640, true));
  // The key of the windows without preferences is spelt in capitals: it is the same key.
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, "SOFTWARE\\KOVREL\\TAVN\\TFRMLIST", "WIDTH"), 640);
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, "software\\kovrel\\tavn\\tfrmlist", "width", 700,
                          false));
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "TfrmList", "Width"), 700);
  // The first spelling stays: one file, one group, one value.
  QVERIFY(!QFile::exists(configFile("XDG_CONFIG_HOME", "KOVREL/TAVN.conf")));
  QVERIFY(!QFile::exists(configFile("XDG_CONFIG_HOME", "kovrel/tavn.conf")));
  TRegistry registry;
  QVERIFY(registry.OpenKeyReadOnly(tavnKey + "tfrmlist"));
  QCOMPARE(registry.CurrentPath(), "\\SOFTWARE\\Kovrel\\TAVN\\TfrmList");
  QCOMPARE(registry.GetValueNames(), QStringList{"Width"});
}

void TestURegistry::testMissingKeysAndValues() {
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, tavnKey + "Nothing", "X"), "");
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "Nothing", "X"), -1);
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "Some", "A", 1, true));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, tavnKey + "Some", "B"), "");
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "Some", "B"), -1);
  // -1 stored reads as -1, indistinguishable from missing, as before.
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "Some", "C", -1, true));
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "Some", "C"), -1);
}

void TestURegistry::testNonIntegerValueRaises() {
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey, "Top", "верх", true));
  try {
    RegReadInteger(HKEY_CURRENT_USER, tavnKey, "Top");
    QFAIL("no conversion error");
  } catch (const ora::EConvertError& error) {
    QCOMPARE(error.kind(), ora::EConvertError::Integer);
    QCOMPARE(error.fieldName(), "Top");
    QVERIFY(error.message().contains("'верх'"));
  }
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey, "Empty", "", true));
  QVERIFY_THROWS_EXCEPTION(ora::EConvertError,
                           RegReadInteger(HKEY_CURRENT_USER, tavnKey, "Empty"));
}

void TestURegistry::testCanCreateFalseNeedsExistingKey() {
  QVERIFY(!RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "New", "A", 1, false));
  QVERIFY(!RegWriteString(HKEY_CURRENT_USER, tavnKey + "New", "A", "x", false));
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, tavnKey + "New", "A"), -1);
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, tavnKey + "New", "A", 1, true));
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey + "New", "B", "x", false));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, tavnKey + "New", "B"), "x");
}

void TestURegistry::testUnwritableMachineStoreWritesNothing() {
  QVERIFY(RegWriteString(HKEY_LOCAL_MACHINE, tavnKey, "KEEP", "old", true));
  // A machine store the user may not write: below a file, so that even root cannot make it.
  const QString saved = configFile("XDG_CONFIG_DIRS", "");
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, "/dev/null/machine");
  const bool written = RegWriteString(HKEY_LOCAL_MACHINE, tavnKey, "KEEP", "new", true);
  TRegistry registry(HKEY_LOCAL_MACHINE);
  const bool opened = registry.OpenKey(tavnKey, true);
  QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, saved);
  QVERIFY(!written);
  QVERIFY(!opened);
  QCOMPARE(RegReadString(HKEY_LOCAL_MACHINE, tavnKey, "KEEP"), "old");
}

void TestURegistry::testRegistryObjectRelativeKeysAndListing() {
  TRegistry registry;
  QVERIFY(registry.OpenKey(tavnKey + "TfrmGrid", true));
  QVERIFY(registry.WriteString("ORDER_BY", "FIO ASC, BIRTHDAY DESC"));
  QVERIFY(registry.OpenKey("Default\\TfrmGriddbgMain", true));  // relative to the open key
  QCOMPARE(registry.CurrentPath(),
           "\\SOFTWARE\\Kovrel\\TAVN\\TfrmGrid\\Default\\TfrmGriddbgMain");
  QVERIFY(registry.WriteInteger("Width", 75));
  QVERIFY(registry.OpenKeyReadOnly(tavnKey + "TfrmGrid"));
  QCOMPARE(registry.ReadString("ORDER_BY"), "FIO ASC, BIRTHDAY DESC");
  QCOMPARE(registry.GetKeyNames(), QStringList{"Default"});
  QCOMPARE(registry.GetValueNames(), QStringList{"ORDER_BY"});
  QVERIFY(registry.HasSubKeys());
  QVERIFY(registry.KeyExists("Default\\TfrmGriddbgMain"));
  QVERIFY(!registry.KeyExists("Default\\Other"));
  QCOMPARE(registry.ReadInteger("Missing"), std::nullopt);
  registry.CloseKey();
  QVERIFY(!registry.HasOpenKey());
  QCOMPARE(registry.ReadString("ORDER_BY"), "");
}

void TestURegistry::testDeleteAndMoveKeys() {
  TRegistry registry;
  const QString root = tavnKey + "TfrmOld";
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, root + "\\TfrmOlddbgMain", "ORDER_BY", "ID", true));
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, root + "\\TfrmOlddbgMain\\Columns", "W", 9, true));
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, root, "Width", 300, true));
  // Settings kept directly under the window move under a named settings key inside it.
  QVERIFY(registry.MoveKey(root + "\\TfrmOlddbgMain", root + "\\Default\\TfrmOlddbgMain", true));
  QVERIFY(!registry.KeyExists(root + "\\TfrmOlddbgMain"));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, root + "\\Default\\TfrmOlddbgMain", "ORDER_BY"),
           "ID");
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, root + "\\Default\\TfrmOlddbgMain\\Columns", "W"),
           9);
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, root, "Width"), 300);
  // A key moved into itself keeps the copy.
  QVERIFY(registry.MoveKey(root + "\\Default", root + "\\Default\\Inner", true));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, root + "\\Default\\Inner\\TfrmOlddbgMain",
                         "ORDER_BY"),
           "ID");
  QVERIFY(registry.DeleteKey(root + "\\Default"));
  QVERIFY(!registry.KeyExists(root + "\\Default"));
  QCOMPARE(RegReadInteger(HKEY_CURRENT_USER, root, "Width"), 300);
  QVERIFY(!registry.DeleteKey(root + "\\Default"));
  QVERIFY(registry.OpenKey(root, false));
  QVERIFY(registry.DeleteValue("Width"));
  QVERIFY(!registry.KeyExists(root));
}

void TestURegistry::testReadOnlyKeyRefusesWrites() {
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, tavnKey, "A", "1", true));
  TRegistry registry;
  QVERIFY(registry.OpenKeyReadOnly(tavnKey));
  QVERIFY(!registry.WriteString("A", "2"));
  QVERIFY(!registry.DeleteValue("A"));
  QCOMPARE(registry.ReadString("A"), "1");
}

// A window reads its settings one value after another, opening its key for each: the key
// opened again keeps what was read of the file, yet sees every change of it, this program's
// at once and another program's (in place, to the same size) a moment later.
void TestURegistry::testAKeyOpenedAgainSeesEveryChange() {
  const QString key = tavnKey + "TfrmClassList";
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, key, "TREE_WIDTH", 200, true));
  QVERIFY(RegWriteString(HKEY_CURRENT_USER, key, "TREE_NODE_500", "2023", true));
  const QString fileName = configFile("XDG_CONFIG_HOME", "Kovrel/TAVN.conf");
  {
    // Written a while ago, as a window's settings usually are.
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime));
  }
  TRegistry registry;
  const auto width = [&registry, &key] {
    return registry.OpenKey(key, true) ? registry.ReadInteger("TREE_WIDTH").value_or(-1) : -2;
  };
  QCOMPARE(width(), 200);
  QCOMPARE(width(), 200);
  // Found as spelt and otherwise.
  QCOMPARE(registry.ReadString("tree_node_500"), "2023");
  QVERIFY(registry.OpenKey("\\software\\kovrel\\tavn\\tfrmclasslist", false));
  QCOMPARE(registry.ReadString("TREE_NODE_500"), "2023");
  QCOMPARE(registry.CurrentPath(), "\\SOFTWARE\\Kovrel\\TAVN\\TfrmClassList");

  // This program's own write, through another object.
  QVERIFY(RegWriteInteger(HKEY_CURRENT_USER, key, "TREE_WIDTH", 250, true));
  QCOMPARE(width(), 250);

  // Another program's, in place and to the same size.
  QTest::qWait(150);
  QCOMPARE(width(), 250);
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadWrite));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("TREE_WIDTH=250"));
  file.seek(0);
  file.write(QByteArray(text).replace("TREE_WIDTH=250", "TREE_WIDTH=310"));
  file.close();
  QTRY_COMPARE_WITH_TIMEOUT(width(), 310, 2000);
  // And the file gone: the key is made anew, without the old values.
  QVERIFY(QFile::remove(fileName));
  QTRY_COMPARE_WITH_TIMEOUT(width(), -1, 2000);
}

void TestURegistry::testKeysOutsideVendorProductAreRefused_data() {
  QTest::addColumn<QString>("key");
  QTest::newRow("vendor only") << "\\SOFTWARE\\Kovrel";
  QTest::newRow("not software") << "\\Control Panel\\Kovrel\\TAVN";
  QTest::newRow("slash in name") << "\\SOFTWARE\\Kovrel\\TAVN\\a/b";
  QTest::newRow("empty") << "";
}

void TestURegistry::testKeysOutsideVendorProductAreRefused() {
  QFETCH(QString, key);
  QVERIFY(!RegWriteString(HKEY_CURRENT_USER, key, "A", "1", true));
  QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, "A"), "");
  QVERIFY(!RegWriteString(HKEY_CURRENT_USER, tavnKey, "a/b", "1", true));
  QVERIFY(!RegWriteString(HKEY_CURRENT_USER, tavnKey, "", "1", true));
}

// ---- the ini file ---------------------------------------------------------------------------

void TestURegistry::testIniFileNextToProgram() {
  QCOMPARE(IniFileName("TAVN"), QCoreApplication::applicationDirPath() + "/TAVN.ini");
}

void TestURegistry::testIniRoundTripKeepsValuesLiterally_data() {
  QTest::addColumn<QString>("value");
  QTest::newRow("font text") << "204;0;-11;MS Sans Serif;8;0;";
  QTest::newRow("windows folder") << "D:\\";
  QTest::newRow("commas") << "a, b,c";
  QTest::newRow("ukrainian") << "Звіти «школи» № 5 — п’ять";
  QTest::newRow("blanks around") << "  x  ";
  QTest::newRow("quoted") << "\"q\"";
  QTest::newRow("equals sign") << "a=b";
  QTest::newRow("empty") << "";
  QTest::newRow("hash first") << "#1";
}

void TestURegistry::testIniRoundTripKeepsValuesLiterally() {
  QFETCH(QString, value);
  TIniFile ini(iniDir_.filePath("literal.ini"));
  QVERIFY(ini.WriteString("PREFERENCE", "VALUE", value));
  QCOMPARE(TIniFile(ini.FileName()).ReadString("PREFERENCE", "VALUE", "default"), value);
  QVERIFY(ini.ValueExists("PREFERENCE", "VALUE"));
}

void TestURegistry::testIniKeepsCommentsAndOrder() {
  const QString fileName = iniDir_.filePath("comments.ini");
  writeFile(fileName,
            "; Бази даних школи\r\n"
            "[TNSNAMES]\r\n"
            "SCHEMA1=localhost:5432/tavn\r\n"
            "# запасний сервер\r\n"
            "SCHEMA2 = \"server:5432/tavn\"\r\n"
            "\r\n"
            "[PREFERENCE]\r\n"
            "GRID_FONT=204;0;-11;Arial;8;0;\r\n"
            "EXCEL_DIRECTORY=D:\\\r\n");
  TIniFile ini(fileName);
  QCOMPARE(ini.ReadSection("TNSNAMES"), (QStringList{"SCHEMA1", "SCHEMA2"}));
  QCOMPARE(ini.ReadString("TNSNAMES", "SCHEMA2"), "server:5432/tavn");
  QCOMPARE(ini.ReadString("PREFERENCE", "GRID_FONT"), "204;0;-11;Arial;8;0;");
  QCOMPARE(ini.ReadString("PREFERENCE", "EXCEL_DIRECTORY"), "D:\\");
  QVERIFY(ini.WriteString("TNSNAMES", "SCHEMA3", "third:5432/tavn"));
  QVERIFY(ini.WriteString("PREFERENCE", "EXCEL_DIRECTORY", "/home/reports"));
  QVERIFY(ini.WriteString("NEW", "A", "1"));
  QCOMPARE(fileText(fileName),
           QByteArray("; Бази даних школи\r\n"
                      "[TNSNAMES]\r\n"
                      "SCHEMA1=localhost:5432/tavn\r\n"
                      "# запасний сервер\r\n"
                      "SCHEMA2 = \"server:5432/tavn\"\r\n"
                      "SCHEMA3=third:5432/tavn\r\n"
                      "\r\n"
                      "[PREFERENCE]\r\n"
                      "GRID_FONT=204;0;-11;Arial;8;0;\r\n"
                      "EXCEL_DIRECTORY=/home/reports\r\n"
                      "\r\n"
                      "[NEW]\r\n"
                      "A=1\r\n"));
}

void TestURegistry::testIniNamesIgnoreCase() {
  const QString fileName = iniDir_.filePath("case.ini");
  writeFile(fileName, "[Preference]\nIcon_Size=24\n");
  TIniFile ini(fileName);
  QCOMPARE(ini.ReadInteger("PREFERENCE", "ICON_SIZE", 16), 24);
  QVERIFY(ini.SectionExists("preference"));
  QVERIFY(ini.WriteInteger("PREFERENCE", "ICON_SIZE", 16));
  QCOMPARE(fileText(fileName), QByteArray("[Preference]\nIcon_Size=16\n"));
}

void TestURegistry::testIniTypedValues() {
  TIniFile ini(iniDir_.filePath("typed.ini"));
  QVERIFY(ini.WriteInteger("S", "I", -42));
  QVERIFY(ini.WriteFloat("S", "F", 15780518.25));
  QVERIFY(ini.WriteDate("S", "D", QDate(2024, 9, 1)));
  QVERIFY(ini.WriteDateTime("S", "T", QDateTime(QDate(2024, 9, 1), QTime(8, 30, 5))));
  QVERIFY(ini.WriteString("S", "BAD", "не число"));
  QCOMPARE(ini.ReadString("S", "F"), "15780518.25");
  QCOMPARE(ini.ReadString("S", "D"), "01.09.2024");
  QCOMPARE(ini.ReadString("S", "T"), "01.09.2024 08:30:05");
  QCOMPARE(ini.ReadInteger("S", "I", 0), -42);
  QCOMPARE(ini.ReadFloat("S", "F", 0), 15780518.25);
  QCOMPARE(ini.ReadDate("S", "D"), QDate(2024, 9, 1));
  QCOMPARE(ini.ReadDateTime("S", "T"), QDateTime(QDate(2024, 9, 1), QTime(8, 30, 5)));
  QCOMPARE(ini.ReadInteger("S", "BAD", 7), 7);
  QCOMPARE(ini.ReadFloat("S", "BAD", 1.5), 1.5);
  QCOMPARE(ini.ReadDate("S", "BAD", QDate(2000, 1, 1)), QDate(2000, 1, 1));
  QCOMPARE(ini.ReadInteger("S", "MISSING", 3), 3);
  QCOMPARE(ini.ReadString("MISSING", "MISSING", "d"), "d");
}

void TestURegistry::testIniReadOnlyFileIsNotWritten() {
  const QString fileName = iniDir_.filePath("readonly.ini");
  writeFile(fileName, "[PREFERENCE]\nA=1\n");
  QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  TIniFile ini(fileName);
  QVERIFY(!ini.WriteString("PREFERENCE", "A", "2"));
  QCOMPARE(ini.ReadString("PREFERENCE", "A"), "1");
}

void TestURegistry::testIniSectionsEraseAndDelete() {
  const QString fileName = iniDir_.filePath("erase.ini");
  writeFile(fileName, "[A]\nx=1\ny=2\n[B]\nz=3\n[a]\nw=4\n");
  TIniFile ini(fileName);
  QCOMPARE(ini.ReadSections(), (QStringList{"A", "B"}));
  QVERIFY(ini.DeleteKey("a", "X"));
  QVERIFY(!ini.DeleteKey("a", "X"));
  QVERIFY(ini.EraseSection("a"));
  QCOMPARE(fileText(fileName), QByteArray("[B]\nz=3\n"));
  QVERIFY(!ini.EraseSection("A"));
  QVERIFY(!TIniFile(iniDir_.filePath("none.ini")).ValueExists("B", "z"));
}

// A file is parsed once and then looked up, yet every change shows: one made through another
// object at the next read, one made outside (in place, to the same size) a moment later.
void TestURegistry::testIniSeesEveryChange() {
  const QString fileName = iniDir_.filePath("changing.ini");
  writeFile(fileName, "[TNSNAMES]\nSCHEMA1=first\nSCHEMA2=second\n");
  {
    // Written a while ago, as an ini file usually is: its parse is kept between reads.
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime));
  }
  const TIniFile reader(fileName);
  QCOMPARE(reader.ReadString("TNSNAMES", "SCHEMA2"), "second");
  TIniFile writer(fileName);
  QVERIFY(writer.WriteString("TNSNAMES", "SCHEMA3", "third"));
  QCOMPARE(reader.ReadSection("TNSNAMES"), (QStringList{"SCHEMA1", "SCHEMA2", "SCHEMA3"}));
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadWrite));
  const QByteArray text = file.readAll();
  file.seek(0);
  file.write(QByteArray(text).replace("second", "SECOND"));
  file.close();
  QTRY_COMPARE_WITH_TIMEOUT(reader.ReadString("TNSNAMES", "SCHEMA2"), "SECOND", 2000);
  QVERIFY(QFile::remove(fileName));
  QTRY_COMPARE_WITH_TIMEOUT(reader.ReadString("TNSNAMES", "SCHEMA2", "gone"), "gone", 2000);
}

// A read a moment ago may be taken again without looking, but never as the ground of a write:
// a file another program emptied or deleted meanwhile keeps none of its old values.
void TestURegistry::testIniWriteStartsFromTheFileAsItIsNow() {
  const QString fileName = iniDir_.filePath("replaced.ini");
  writeFile(fileName, "[PREFERENCE]\nOLD=1\nOTHER=2\n");
  {
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime));
  }
  const TIniFile reader(fileName);
  QCOMPARE(reader.ReadString("PREFERENCE", "OLD"), "1");
  QVERIFY(QFile::remove(fileName));
  TIniFile writer(fileName);
  QVERIFY(writer.WriteString("PREFERENCE", "NEW", "3"));
  QCOMPARE(reader.ReadSection("PREFERENCE"), QStringList{"NEW"});

  writeFile(fileName, "[A]\nX=1\n[B]\nY=2\n");
  {
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime));
  }
  // Another program's change shows once the moment a read may be taken again has passed.
  QTRY_COMPARE_WITH_TIMEOUT(reader.ReadSections(), (QStringList{"A", "B"}), 2000);
  writeFile(fileName, "[B]\nY=2\n");
  QVERIFY(writer.DeleteKey("B", "Y"));
  QVERIFY(!reader.ReadSections().contains("A"));
}

TAVN_TEST_MAIN(TestURegistry)
#include "tst_uRegistry.moc"
