// Pictures of records: the photo control following a dataset, picture files stored into a blob
// field, and the in-memory table of an export.
#include <QtTest>

#include "Klarn.h"
#include "OraErrors.h"
#include "OracleDataSet.h"
#include "OracleSession.h"
#include "PictureFixtures.h"
#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "cMakerJPEGImage.h"
#include "cMemTableEx.h"
#include "cPictures.h"

using namespace forms;
using namespace tavn::test;

namespace {

QByteArray jpeg(const QImage& image) { return encodedPicture(image, "JPEG"); }

} // namespace

class TestDataPictures : public QObject {
  Q_OBJECT

  std::unique_ptr<ora::TOracleSession> session_;

  // Four pupils' photos: a JPEG, a GIF, none, and bytes of no picture.
  std::unique_ptr<ora::TOracleDataSet> photos() {
    auto dataSet = std::make_unique<ora::TOracleDataSet>();
    dataSet->Session = session_.get();
    dataSet->CachedUpdates = true;
    dataSet->SQL = QStringList{
        "select * from (values (1, decode(:jpeg, 'base64')), (2, decode(:gif, 'base64')), "
        "(3, null::bytea), (4, '\\x0102'::bytea)) as p(pupil_id, photo) order by pupil_id"};
    dataSet->DeclareVariable("jpeg", ora::VarType::String);
    dataSet->DeclareVariable("gif", ora::VarType::String);
    dataSet->SetVariable("jpeg", QString::fromLatin1(jpeg(plainImage(40, 50)).toBase64()));
    dataSet->SetVariable("gif", QString::fromLatin1(gifPicture().toBase64()));
    dataSet->Open();
    return dataSet;
  }

 private slots:
  void initTestCase() {
    TAVN_REQUIRE_DATABASE();
    auto& db = TestDatabase::instance();
    const QString password = "Фото 1";
    const QString user = db.createUser("pictures", password, {"tavn_user"});
    session_ = std::make_unique<ora::TOracleSession>();
    session_->LogonUsername = user;
    session_->setLogonPassword(password);
    session_->LogonDatabase = QString("127.0.0.1:%1/%2").arg(db.port()).arg(db.name());
    session_->LogOn();
  }

  void photoFollowsTheRecord() {
    auto dataSet = photos();
    ScopedDialogResponder dialogs;  // nothing may be shown
    TumDBImage photo;
    photo.SetDataField("PHOTO");
    photo.SetDataSource(dataSet.get());
    QCOMPARE(photo.Picture().size(), QSize(40, 50));
    dataSet->Next();
    QCOMPARE(photo.Picture().size(), QSize(1, 1));  // GIF, read after the JPEG attempt
    dataSet->Next();
    QVERIFY(photo.Picture().isNull());  // no photo
    dataSet->Next();
    QVERIFY(photo.Picture().isNull());  // bytes of no picture: empty, silently
    photo.SetPictureTypes({});          // ignored
    QCOMPARE(photo.PictureTypes(), ptJPEG | ptGIF | ptBMP);
    dataSet->First();
    photo.SetPictureTypes(ptGIF | ptBMP);  // a JPEG is no longer read
    QVERIFY(photo.Picture().isNull());
    photo.SetPictureTypes(ptJPEG);
    dataSet->Close();
    QVERIFY(photo.Picture().isNull());
    dataSet.reset();  // the dataset goes: the control is unbound
    photo.LoadPicture();
    QVERIFY(photo.Picture().isNull());
    QCOMPARE(dialogs.count(), 0);
  }

  void pictureFileIsStoredIntoTheField_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("answers");  // to the questions shown, in order
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("small photo") << "small" << QList<int>{} << true << "";
    QTest::newRow("large photo, fixed")
        << "large" << QList<int>{klarn::mrOk} << true
        << "Розмір файлу більший за допустимий розмір (50 kB).\nВиправити?";
    QTest::newRow("large photo, not fixed")
        << "large" << QList<int>{klarn::mrCancel} << false
        << "Розмір файлу більший за допустимий розмір (50 kB).\nВиправити?";
    QTest::newRow("no picture") << "text" << QList<int>{klarn::mrOk} << false
                                << "Файл \"photo.txt\" не є малюнком (JPEG, GIF чи BMP).";
    QTest::newRow("too large a file") << "huge" << QList<int>{klarn::mrOk} << false
                                      << "Розмір файлу більший за допустимий розмір (10240 kB)"
                                         " файлу для обробки.\nФайл не буде оброблений.";
  }
  void pictureFileIsStoredIntoTheField() {
    QFETCH(QString, kind);
    QFETCH(QList<int>, answers);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QString path;
    if (kind == "small") {
      path = writeFixtureFile(folder, "photo.jpg", jpeg(plainImage(120, 150)));
    }
    if (kind == "large") {
      path = writeFixtureFile(folder, "photo.jpg", jpeg(noisyImage(480, 600)));
    }
    if (kind == "text") path = writeFixtureFile(folder, "photo.txt", "Петренко Іван");
    if (kind == "huge") {
      QByteArray bytes = jpeg(plainImage(40, 50));
      bytes.append(QByteArray(10240 * 1024 + 1 - bytes.size(), '\0'));  // one byte too many
      path = writeFixtureFile(folder, "photo.jpg", bytes);
    }
    auto dataSet = photos();
    dataSet->Last();
    ora::TField* field = dataSet->FieldByName("PHOTO");
    const QByteArray before = field->Value().toByteArray();
    TumDBImage photo;
    photo.SetDataField("PHOTO");
    photo.SetDataSource(dataSet.get());
    QVERIFY(!LoadImageToBlobField(path, field, 50, true));  // not being edited: nothing
    dataSet->Edit();
    ScopedDialogResponder dialogs;
    for (int answer : answers) dialogs.answer(answer);
    QCOMPARE(LoadImageToBlobField(path, field, 50, true), stored);
    QCOMPARE(dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (stored) {
      const QByteArray bytes = field->Value().toByteArray();
      QVERIFY(bytes.size() <= 50 * 1024 * 1.05);
      QVERIFY(!photo.Picture().isNull());  // the photo shows the new picture at once
    } else {
      QCOMPARE(field->Value().toByteArray(), before);
    }
    QVERIFY2(dialogs.problems().isEmpty(), qPrintable(dialogs.problems().join('\n')));
  }

  void exportTableCopiesWithTheFieldRules() {
    auto dataSet = photos();
    TMemTableEx table(dataSet.get());
    table.AddField("PUPIL_ID", ora::FieldType::Integer, 0, "Учень");
    table.AddField("NAME", ora::FieldType::String, 5, "Ім'я");
    const TMemTableEx::Field& mark = table.AddField("MARK", ora::FieldType::Float);
    QCOMPARE(mark.MinValue.toInt(), -99999999);
    QCOMPARE(mark.MaxValue.toInt(), 99999999);
    table.Open();
    QCOMPARE(table.KeyFields, QString("PUPIL_ID;PHOTO"));  // the provider's fields
    table.Append();
    table.SetValue("pupil_id", dataSet->FieldByName("PUPIL_ID")->Value());
    table.SetValue("NAME", "Олександра");
    table.SetValue("MARK", "10.5");
    QCOMPARE(table.Value(0, 0), QVariant(qlonglong(1)));
    QCOMPARE(table.Value(0, 1), QVariant("Олекс"));
    QCOMPARE(table.Value(0, 2), QVariant(10.5));
    QVERIFY_THROWS_EXCEPTION(ora::EConvertError, table.SetValue("MARK", 123456789.0));
    QVERIFY_THROWS_EXCEPTION(ora::EConvertError, table.SetValue("PUPIL_ID", "п'ять"));
    QCOMPARE(table.Value(0, 2), QVariant(10.5));
    QCOMPARE(table.RecordCount(), 1);
    table.Close();
    QVERIFY(table.Fields().isEmpty());
    QCOMPARE(table.RecordCount(), 0);
  }
};

TAVN_TEST_MAIN(TestDataPictures)
#include "tst_datapictures.moc"
