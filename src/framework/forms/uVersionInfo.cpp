#include "uVersionInfo.h"

#include <elf.h>

#include <cstring>

#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include "OraErrors.h"

namespace forms {

namespace {

constexpr char sectionName[] = ".tavn_version";

template <typename T>
bool readAt(QFile& file, qint64 offset, T& value) {
  return file.seek(offset) && file.read(reinterpret_cast<char*>(&value), sizeof value) ==
                                  qint64(sizeof value);
}

// The bytes of the named section of an ELF file of the machine's own byte order.
template <typename Ehdr, typename Shdr>
QByteArray elfSection(QFile& file, const char* name) {
  Ehdr header{};
  if (!readAt(file, 0, header) || header.e_shentsize != sizeof(Shdr) ||
      header.e_shstrndx >= header.e_shnum) {
    return {};
  }
  auto sectionHeader = [&](int index, Shdr& section) {
    return readAt(file, qint64(header.e_shoff) + qint64(index) * qint64(sizeof(Shdr)), section);
  };
  Shdr names{};
  if (!sectionHeader(header.e_shstrndx, names) || !file.seek(qint64(names.sh_offset))) return {};
  const QByteArray nameTable = file.read(qint64(names.sh_size));
  for (int i = 0; i < header.e_shnum; ++i) {
    Shdr section{};
    if (!sectionHeader(i, section) || section.sh_name >= size_t(nameTable.size())) continue;
    if (std::strcmp(nameTable.constData() + section.sh_name, name) != 0) continue;
    if (section.sh_type == SHT_NOBITS || !file.seek(qint64(section.sh_offset))) return {};
    return file.read(qint64(section.sh_size));
  }
  return {};
}

QByteArray versionSection(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray ident = file.read(EI_NIDENT);
  if (ident.size() != EI_NIDENT || !ident.startsWith(ELFMAG) ||
      ident.at(EI_DATA) != (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB
                                                                          : ELFDATA2MSB)) {
    return {};
  }
  if (ident.at(EI_CLASS) == ELFCLASS64) {
    return elfSection<Elf64_Ehdr, Elf64_Shdr>(file, sectionName);
  }
  if (ident.at(EI_CLASS) == ELFCLASS32) {
    return elfSection<Elf32_Ehdr, Elf32_Shdr>(file, sectionName);
  }
  return {};
}

} // namespace

bool ReadFileVersionInfo(TFileVersionInfo& info, const QString& fileName) {
  const QByteArray section = versionSection(fileName);
  if (section.isEmpty()) return false;
  QMap<QString, QString> values;
  for (const QByteArray& entry : section.split('\0')) {
    const int equals = entry.indexOf('=');
    if (equals > 0) values.insert(QString::fromUtf8(entry.left(equals)),
                                  QString::fromUtf8(entry.mid(equals + 1)));
  }
  if (values.contains("CompanyName")) info.CompanyName = values.value("CompanyName");
  if (values.contains("ProductName")) info.ProductName = values.value("ProductName");
  if (values.contains("FileDescription")) info.FileDescription = values.value("FileDescription");
  if (values.contains("FileVersion")) info.FileVersion = values.value("FileVersion");
  info.Major = GetVersionPart(info.FileVersion, 1);
  info.Minor = GetVersionPart(info.FileVersion, 2);
  info.Release = GetVersionPart(info.FileVersion, 3);
  info.Build = GetVersionPart(info.FileVersion, 4);
  return true;
}

bool GetExeVersionInfo(TFileVersionInfo& info) {
  return ReadFileVersionInfo(info, QCoreApplication::applicationFilePath());
}

int GetVersionPart(const QString& version, int n) {
  QString text = version;
  if (!text.endsWith('.')) text += '.';
  const QString part = text.section('.', n - 1, n - 1);
  bool ok = false;
  const int value = part.toInt(&ok);
  if (!ok || n < 1) throw ora::EConvertError::invalidInteger(part, {});
  return value;
}

} // namespace forms
