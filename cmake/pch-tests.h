// The precompiled header of the test programs: the shared one, Qt Test (which brings the whole
// of QtCore) and the test support every test includes. Parsing these was most of what a test
// unit cost; compiled once here, a test unit parses only its own code and the windows it
// drives (docs/building.md).
#pragma once
#ifdef __cplusplus
#include <pch.h>

#include <QtTest>
#include <QSignalSpy>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <libpq-fe.h>

#include "ScopedDialogResponder.h"
#include "TestDatabase.h"
#include "TestMain.h"
#endif
