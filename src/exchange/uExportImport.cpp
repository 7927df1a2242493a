#include "uExportImport.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "GrdDSTU.h"
#include "Klarn.h"
#include "OraErrors.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "cPackCryptography.h"

namespace exchange {

namespace {

// The stored document with every substitution made by the server.
const char kStructureSQL[] =
    "select replace(replace(replace(replace(ds.setting_clob_value, '-9999', "
    "coalesce(:school_list, '')), 'tmp_db_alias', coalesce(:tmp_db_alias, '')), "
    "coalesce(:photo, ''), coalesce(:photo_val, '')), coalesce(:logo, ''), "
    "coalesce(:logo_val, '')) setting_clob_value "
    "from dict_setting ds where ds.setting_id = :xml_schema";

QString refusal(const QString& file, const QString& why) {
  return QStringLiteral("Імпорт не можливий! Вибраний файл \"%1\" %2.").arg(file, why);
}

} // namespace

void CreateStructureXMLFile(ora::TOracleSession* session, const QString& fileName,
                            const QString& tmpDbAlias, bool isExport,
                            const TcXMLFileParams* params, QString& resultFile) {
  resultFile.clear();
  if (!params || !session) return;
  const QString setting = QString::fromLatin1(params->IsZnzPack ? kStructureZnz : kStructureAll);
  QString photo, photoVal, logo, logoVal, schools;
  if (isExport) {
    if (params->IsZnzPack || !params->IsExportPhoto) {
      photo = QStringLiteral("t.PHOTO");
      photoVal = QStringLiteral("EMPTY_BLOB() PHOTO");
    }
    if (params->IsZnzPack || !params->IsExportTavnLogo) {
      logo = QStringLiteral("t.SCHOOL_ICON");
      logoVal = QStringLiteral("EMPTY_BLOB() SCHOOL_ICON");
    }
    schools = params->SchoolList;
    static const QRegularExpression ids(QStringLiteral("^-?[0-9]{1,9}(,-?[0-9]{1,9})*$"));
    if (!ids.match(schools).hasMatch())
      throw ora::Exception(QStringLiteral("Перелік навчальних закладів пакета має складатися "
                                          "з їхніх кодів через кому: \"%1\".")
                               .arg(schools));
  }
  ora::TOracleQuery query(session);
  query.SQL = QStringList{QString::fromLatin1(kStructureSQL)};
  const std::pair<const char*, QString> values[] = {
      {"school_list", schools}, {"tmp_db_alias", tmpDbAlias}, {"photo", photo},
      {"photo_val", photoVal},  {"logo", logo},               {"logo_val", logoVal},
      {"xml_schema", setting}};
  for (const auto& [name, value] : values) {
    query.DeclareVariable(QString::fromLatin1(name), ora::VarType::String);
    query.SetVariable(QString::fromLatin1(name), value);
  }
  query.Execute();
  if (query.Eof() || query.Field(QStringLiteral("SETTING_CLOB_VALUE")).isNull()) {
    klarn::MessageDlg("Увага! В школі не знайдено параметр\r\n\"XML-файл для експорту-імпорту "
                      "даних\"\r\nЕкспорт даних неможливий",
                      klarn::mtError, {klarn::mbOK});
    return;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(query.Field(QStringLiteral("SETTING_CLOB_VALUE")).toString().toUtf8()) < 0 ||
      !file.commit())
    throw ora::Exception(QStringLiteral("Неможливо записати файл опису структури пакету \"%1\": %2")
                             .arg(fileName, file.errorString()));
  resultFile = fileName;
}

QString DefaultPackageName(const QString& programVersion, const QString& identifier,
                           const QDateTime& now, const QString& nodeId) {
  return QString(programVersion).remove('.') + '_' + identifier + '_' +
         now.toString(QStringLiteral("yyyy.MM.dd_hh.mm")) + '_' + nodeId;
}

QString TickedSchoolsText(const QStringList& ticked, bool asNames) {
  if (ticked.isEmpty()) return QString::fromLatin1(kSchoolListMarker);
  if (!asNames) return ticked.join(',');
  QStringList lines;
  for (const QString& name : ticked) lines << QStringLiteral(" - ") + name;
  return lines.join(QStringLiteral(",\r\n"));
}

TPackHeaderCheck CheckPackHeader(const QString& fileName, const QString& shownName,
                                 const QString& programVersion) {
  TPackHeaderCheck check;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    check.lines << refusal(shownName, QStringLiteral("неможливо прочитати: ") + file.errorString());
    return check;
  }
  const QByteArray head = file.read(4096);
  if (std::size_t(head.size()) < tavn::crypto::kCryptHeaderSize) {
    check.lines << refusal(shownName, QStringLiteral("коротший за заголовок пакета (%1 байт "
                                                     "замість щонайменше %2), це не пакет")
                                          .arg(head.size())
                                          .arg(tavn::crypto::kCryptHeaderSize));
    return check;
  }
  tavn::crypto::TCryptHeader header;
  tavn::crypto::LoaderHeader loader;
  tavn::exchange::TPackCryptography::LoadInfoFromPackHeaderBytes(head, header, loader);
  if (header.magicText() != "CRYPTO ")
    check.lines << refusal(shownName, QStringLiteral("не є пакетним"));
  const int own = tavn::crypto::TCryptographerDSTU().GetVersion() >> 8;
  const int generation = header.generation();
  if (generation < own) {
    check.lines << refusal(shownName,
                           QStringLiteral("був створений у версії АС \"Тарвін\" ранішу за %1")
                               .arg(programVersion));
    return check;
  }
  if (generation > own) {
    check.lines << refusal(shownName,
                           QStringLiteral("був створений у версії АС \"Тарвін\" пізнішу %1")
                               .arg(programVersion));
    return check;
  }
  const QByteArray packType =
      QByteArray(reinterpret_cast<const char*>(loader.data()) + 24, 12).trimmed();
  check.isZnzPack = packType == kPackTypeZnz;
  check.accepted = true;
  return check;
}

} // namespace exchange
