#pragma once

#include <QApplication>
#include <QTest>

namespace tavn::test {
// Points the settings, data and cache folders of the process at a fresh temporary folder
// (so no test reads or writes the user's own settings) and selects the headless platform.
// Call before the application object is created.
void prepareTestEnvironment();
}  // namespace tavn::test

// Like QTEST_MAIN, with the test environment prepared first.
#define TAVN_TEST_MAIN(TestClass)                         \
  int main(int argc, char** argv) {                       \
    ::tavn::test::prepareTestEnvironment();               \
    QApplication app(argc, argv);                         \
    app.setAttribute(Qt::AA_Use96Dpi, true);              \
    TestClass tc;                                         \
    QTEST_SET_MAIN_SOURCE_PATH                            \
    return QTest::qExec(&tc, argc, argv);                 \
  }
