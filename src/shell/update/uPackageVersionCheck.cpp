#include "uPackageVersionCheck.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>

#include <QFileInfo>

#include "Klarn.h"
#include "cExceptions.h"
#include "uVersionInfo.h"

namespace shell {

namespace {

const QString kLibraryExtension = QStringLiteral(".so");

// "libKlarn.so.1.0.0.0" and "libKlarn.so.1" are the file "libKlarn.so" of the register.
QString withoutSoVersion(const QString& fileName) {
  const qsizetype at = fileName.indexOf(kLibraryExtension + '.', 0, Qt::CaseInsensitive);
  return at < 0 ? fileName : fileName.left(at + kLibraryExtension.size());
}

// "libKlarn.so" -> "KlarnVersion": the C function a library of ours without version
// information exports for its version.
QString versionFunctionName(const QString& fileName) {
  QString stem = withoutSoVersion(fileName);
  stem.chop(kLibraryExtension.size());
  if (stem.startsWith(QLatin1StringView("lib"))) stem = stem.mid(3);
  return stem + QStringLiteral("Version");
}

QString versionOf(const QString& path) {
  forms::TFileVersionInfo info;
  try {
    if (forms::ReadFileVersionInfo(info, path)) return info.FileVersion;
  } catch (const ora::Exception&) {
    return info.FileVersion;  // a version text that is not four numbers is still compared
  }
  // Only a library that is loaded already is asked: RTLD_NOLOAD never loads one.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return {};
  QString version;
  const QByteArray symbol = versionFunctionName(QFileInfo(path).fileName()).toLatin1();
  if (auto* function = reinterpret_cast<const char* (*)()>(dlsym(handle, symbol.constData())))
    version = QString::fromUtf8(function());
  dlclose(handle);
  return version;
}

int collectModule(dl_phdr_info* info, size_t, void* data) {
  auto* paths = static_cast<QStringList*>(data);
  // The program itself comes with an empty name; the vDSO has no file.
  if (info->dlpi_name && info->dlpi_name[0] == '/')
    paths->append(QFile::decodeName(info->dlpi_name));
  return 0;
}

const QString kIntegrityMessage = QStringLiteral(
    "Помилка цілiсності пакетів програми!\r\nВерсія завантаженого пакету %1 не є "
    "сумісною.\r\nОчікувана версія пакету %2.\r\n\r\nЗавантажені пакети:\r\n");

} // namespace

void TPackageVersionList::Register(const QString& fileName, const QString& expectedVersion,
                                   const QString& description, bool check) {
  TAVN_DEVELOPER_CHECK(!fileName.isEmpty(), QStringLiteral("Не указано имя рантайм пакета!"));
  QString name = fileName;
  if (!name.endsWith(kLibraryExtension, Qt::CaseInsensitive)) name += kLibraryExtension;
  const bool known = std::any_of(entries_.cbegin(), entries_.cend(), [&](const auto& entry) {
    return entry.FileName.compare(name, Qt::CaseInsensitive) == 0;
  });
  TAVN_DEVELOPER_CHECK(!known, QStringLiteral("Рантайм пакет ") + name +
                                   QStringLiteral(" уже добавлен!"));
  TAVN_DEVELOPER_CHECK(!expectedVersion.isEmpty(),
                       QStringLiteral("Не указана версия рантайм пакета!"));
  entries_.append({name, expectedVersion, description, check});
}

QString TPackageVersionList::FindExpectedVersion(const QString& fileName) const {
  const QString name = withoutSoVersion(fileName);
  for (const TPackageVersionInfo& entry : entries_) {
    if (entry.Check && entry.FileName.compare(name, Qt::CaseInsensitive) == 0)
      return entry.ExpectedVersion;
  }
  return {};
}

TPackageCheckResult TPackageVersionList::Verify(const QList<TLoadedModule>& modules) const {
  TPackageCheckResult result;
  if (entries_.isEmpty()) return result;
  QString failedModule;
  QString failedExpected;
  QString list;
  for (const TLoadedModule& module : modules) {
    const QString fileName = QFileInfo(module.Path).fileName();
    const QString expected = FindExpectedVersion(fileName);
    if (expected.isEmpty()) continue;
    if (module.Version.isEmpty() || module.Version != expected) {
      result.Ok = false;
      failedModule = fileName + QStringLiteral(" [") + module.Version + ']';
      failedExpected = expected;
    }
    list += fileName + ' ' + module.Version + QStringLiteral(" (очікувана ") + expected +
            QStringLiteral(")\r\n");
  }
  if (!result.Ok) result.Message = (kIntegrityMessage + list).arg(failedModule, failedExpected);
  return result;
}

TPackageVersionList& RuntimePackages() {
  static TPackageVersionList list;
  return list;
}

void RegisterRuntimePackage(const QString& fileName, const QString& expectedVersion,
                            const QString& description, bool check) {
  RuntimePackages().Register(fileName, expectedVersion, description, check);
}

QString FindExpectedPackageVersion(const QString& fileName) {
  return RuntimePackages().FindExpectedVersion(fileName);
}

QList<TLoadedModule> LoadedModules() {
  QStringList paths;
  dl_iterate_phdr(collectModule, &paths);
  QList<TLoadedModule> modules;
  for (const QString& path : paths) modules.append({path, versionOf(path)});
  return modules;
}

bool CheckRuntimePackages(bool showWindow) {
  if (RuntimePackages().IsEmpty()) return true;
  const TPackageCheckResult result = RuntimePackages().Verify(LoadedModules());
  if (result.Ok) return true;
  std::fputs(klarn::displayText(result.Message).toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
  if (showWindow) klarn::MessageDlg(result.Message, klarn::mtError, {klarn::mbOK});
  return false;
}

} // namespace shell
