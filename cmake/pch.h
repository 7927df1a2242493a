// The headers that most units include, compiled once and shared by every target. Kept to
// what is used nearly everywhere: a header that holds all of Qt's modules made every unit
// two to three times slower to compile than without it, since each compilation loads the
// whole precompiled image (docs/building.md). A unit includes what else it uses itself.
#pragma once
#ifdef __cplusplus
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <QColor>
#include <QFont>
#include <QKeyEvent>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#endif
