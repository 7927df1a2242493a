#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>

namespace tavn::test {

namespace {
// Longer than any test's CTest timeout: in effect, none.
constexpr int kNoFunctionTimeoutMs = 24 * 3600 * 1000;
}  // namespace

void prepareTestEnvironment() {
  static QTemporaryDir home(QDir::tempPath() + "/tavn-test-XXXXXX");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test function is stopped by Qt Test's own watchdog (5 minutes by default): a function
  // that waits on the database, LibreOffice or a program it started takes as long as a loaded
  // machine needs, and only the test's own timeout (CTest's) bounds the whole program.
  if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
    qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(kNoFunctionTimeoutMs));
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
