#include "uSettingsKeys.h"

namespace util::detail {

QString storedSpelling(const QStringList& names, const QString& name) {
  if (names.contains(name)) return name;
  for (const QString& candidate : names)
    if (candidate.compare(name, Qt::CaseInsensitive) == 0) return candidate;
  return name;
}

QString resolveGroup(QSettings& settings, const QStringList& components) {
  QStringList resolved;
  bool exists = true;
  for (const QString& component : components) {
    QString stored = component;
    // A group as spelt is found by its own keys, without listing every group beside it (the
    // top level holds every window's).
    if (exists && groupExists(settings, resolved.isEmpty()
                                            ? component
                                            : resolved.join('/') + '/' + component)) {
      resolved << stored;
      continue;
    }
    if (exists) {
      settings.beginGroup(resolved.join('/'));
      const QStringList children = settings.childGroups();
      settings.endGroup();
      stored = storedSpelling(children, component);
      exists = children.contains(stored);
    }
    resolved << stored;
  }
  return resolved.join('/');
}

QString resolveValue(QSettings& settings, const QString& group, const QString& name) {
  if (settings.contains(group.isEmpty() ? name : group + '/' + name)) return name;
  settings.beginGroup(group);
  const QStringList keys = settings.childKeys();
  settings.endGroup();
  return storedSpelling(keys, name);
}

bool groupExists(QSettings& settings, const QString& group) {
  settings.beginGroup(group);
  const bool exists = !settings.childKeys().isEmpty() || !settings.childGroups().isEmpty();
  settings.endGroup();
  return exists;
}

QString valueText(const QVariant& value) {
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(", ");
  return value.toString();
}

bool flush(QSettings& settings) {
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace util::detail
