// Headers that nearly every unit includes; compiled once and shared by all targets.
#pragma once
// Put before every unit by a build that pre-includes it, the header also reaches the libraries
// without Qt (libcrovan.so): none may then need Qt's version tag when it is linked.
#ifndef QT_NO_VERSION_TAGGING
#define QT_NO_VERSION_TAGGING
#endif
#ifdef __cplusplus
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
#endif
