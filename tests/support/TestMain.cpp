#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>

namespace tavn::test {

void prepareTestEnvironment() {
  static QTemporaryDir home(QDir::tempPath() + "/tavn-test-XXXXXX");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const QString root = home.path();
  for (const char* sub : {"config", "config-system", "data", "cache", "runtime"})
    QDir().mkpath(root + "/" + sub);
  QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
  qputenv("HOME", root.toUtf8());
  qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
  qputenv("XDG_CONFIG_DIRS", (root + "/config-system").toUtf8());
  qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
  qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
  qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
}

}  // namespace tavn::test
