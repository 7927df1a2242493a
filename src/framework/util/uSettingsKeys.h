// Internal to the util library: the Windows stores kept their key, section and value names
// without regard to case, while QSettings compares them exactly. These helpers find the
// stored spelling of a name so that "SOFTWARE\KOVREL\TAVN" and "\SOFTWARE\Kovrel\TAVN" stay
// one key, and "[preference]" one section with "[PREFERENCE]".
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace util::detail {

// The stored spelling of `name` among `names`, or `name` itself when none matches.
QString storedSpelling(const QStringList& names, const QString& name);

// The stored spelling of the group path `components` (from the settings' top level): each
// component is matched among the child groups of the one before. Components that do not exist
// yet keep the spelling given.
QString resolveGroup(QSettings& settings, const QStringList& components);

// The stored spelling of a value name directly under `group` ("" = top level).
QString resolveValue(QSettings& settings, const QString& group, const QString& name);

// True when the group holds any value, directly or below it.
bool groupExists(QSettings& settings, const QString& group);

// A value as a text: QSettings turns a hand-written value with commas into a list.
QString valueText(const QVariant& value);

// Writes pending changes and tells whether they reached the file.
bool flush(QSettings& settings);

}  // namespace util::detail
