// Headers that nearly every unit includes; compiled once and shared by all targets.
#pragma once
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
