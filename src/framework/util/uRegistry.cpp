#include "uRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "OraErrors.h"
#include "uSettingsKeys.h"

#include <atomic>

namespace util {

namespace {

QSettings::Scope scopeOf(RegistryRoot root) {
  return root == HKEY_LOCAL_MACHINE ? QSettings::SystemScope : QSettings::UserScope;
}

// The stored spelling of an entry of a folder, or the name itself.
QString folderEntry(const QDir& folder, const QString& name, QDir::Filters filters) {
  return detail::storedSpelling(folder.entryList(filters), name);
}

// The settings file of <vendor>/<product> in the root's scope. Neither scope falls back to
// the other: a user value must never be read from the machine's settings or the reverse.
std::unique_ptr<QSettings> openStore(RegistryRoot root, QString vendor, QString product) {
  auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, scopeOf(root), vendor,
                                              product);
  if (!QFileInfo::exists(settings->fileName())) {
    const QFileInfo file(settings->fileName());
    QDir base = file.dir();
    base.cdUp();
    vendor = folderEntry(base, vendor, QDir::Dirs | QDir::NoDotAndDotDot);
    const QString suffix = "." + file.suffix();
    const QString stored =
        folderEntry(QDir(base.filePath(vendor)), product + suffix, QDir::Files);
    product = stored.left(stored.size() - suffix.size());
    settings = std::make_unique<QSettings>(QSettings::NativeFormat, scopeOf(root), vendor,
                                           product);
  }
  settings->setFallbacksEnabled(false);
  return settings;
}

// Every write of the program's registry objects: a store another object kept from before it
// reads its file again.
std::atomic<quint64> storeWrites{0};

bool flushWrite(QSettings& settings) {
  const bool flushed = detail::flush(settings);
  ++storeWrites;
  return flushed;
}

QStringList splitKey(const QString& key) { return key.split('\\', Qt::SkipEmptyParts); }

bool validName(const QString& name) {
  return !name.isEmpty() && !name.contains('/') && !name.contains('\\');
}

}  // namespace

QString ProgramRegistryKey(const QString& programName) {
  return "\\SOFTWARE\\Kovrel\\" + programName + "\\";
}

// Where a key lives: the file of its vendor and product, and the group below them.
struct TRegistry::Location {
  QString vendor;
  QString product;
  QStringList rest;
};

TRegistry::TRegistry(RegistryRoot root) : root_(root) {}

TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(RegistryRoot root) {
  CloseKey();
  root_ = root;
}

std::optional<TRegistry::Location> TRegistry::locate(const QString& key) const {
  QStringList components = splitKey(key);
  if (!key.startsWith('\\')) components = path_ + components;
  if (components.size() < 3 || components.first().compare("SOFTWARE", Qt::CaseInsensitive))
    return std::nullopt;
  for (const QString& component : components)
    if (component.contains('/')) return std::nullopt;
  return Location{components.at(1), components.at(2), components.mid(3)};
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  return open(key, canCreate ? Mode::CreateWrite : Mode::Write);
}

bool TRegistry::OpenKeyReadOnly(const QString& key) { return open(key, Mode::Read); }

bool TRegistry::open(const QString& key, Mode mode) {
  const auto location = locate(key);
  if (!location) return false;
  // Reading the window's settings one value after the other opens its key each time: the
  // store read for the one before serves as long as its file is as it was read.
  const bool kept = storeStillFits(*location);
  std::unique_ptr<QSettings> opened;
  if (!kept) opened = openStore(root_, location->vendor, location->product);
  QSettings& settings = kept ? *settings_ : *opened;
  const QString group = detail::resolveGroup(settings, location->rest);
  if (mode != Mode::Read && !settings.isWritable()) return false;
  if (mode != Mode::CreateWrite && !detail::groupExists(settings, group)) return false;
  if (!kept) {
    settings_ = std::move(opened);
    storeVendor_ = location->vendor;
    storeProduct_ = location->product;
    noteStoreRead();
  }
  group_ = group;
  path_ = QStringList{"SOFTWARE", settings_->organizationName(), settings_->applicationName()};
  if (!group_.isEmpty()) path_ += group_.split('/');
  readOnly_ = mode == Mode::Read;
  return true;
}

bool TRegistry::storeStillFits(const Location& location) const {
  if (!settings_ || !storeStamp_ || storeWrites_ != storeWrites.load()) return false;
  if (location.vendor != storeVendor_ || location.product != storeProduct_) return false;
  return detail::StampOf(settings_->fileName()) == *storeStamp_;
}

// The file's state as the store has it. A file changed a moment ago may change again
// unseen within the same step of its times: its store is not kept.
void TRegistry::noteStoreRead() {
  storeWrites_ = storeWrites.load();
  const detail::FileStamp stamp = detail::StampOf(settings_->fileName());
  storeStamp_.reset();
  if (detail::Settled(stamp)) storeStamp_ = stamp;
}

void TRegistry::CloseKey() {
  settings_.reset();
  storeStamp_.reset();
  group_.clear();
  path_.clear();
  readOnly_ = false;
}

QString TRegistry::CurrentPath() const {
  return settings_ ? "\\" + path_.join('\\') : QString();
}

bool TRegistry::KeyExists(const QString& key) const {
  const auto location = locate(key);
  if (!location) return false;
  auto settings = openStore(root_, location->vendor, location->product);
  return detail::groupExists(*settings, detail::resolveGroup(*settings, location->rest));
}

bool TRegistry::DeleteKey(const QString& key) {
  const auto location = locate(key);
  if (!location) return false;
  auto settings = openStore(root_, location->vendor, location->product);
  const QString group = detail::resolveGroup(*settings, location->rest);
  if (!detail::groupExists(*settings, group)) return false;
  if (!settings->isWritable()) return false;
  if (group.isEmpty())
    settings->clear();
  else
    settings->remove(group);
  return flushWrite(*settings);
}

bool TRegistry::MoveKey(const QString& oldKey, const QString& newKey, bool deleteOld) {
  const auto from = locate(oldKey);
  const auto to = locate(newKey);
  if (!from || !to) return false;
  auto source = openStore(root_, from->vendor, from->product);
  const QString sourceGroup = detail::resolveGroup(*source, from->rest);
  if (!detail::groupExists(*source, sourceGroup)) return false;
  auto target = openStore(root_, to->vendor, to->product);
  if (!target->isWritable()) return false;
  const QString targetGroup = detail::resolveGroup(*target, to->rest);
  if (targetGroup.compare(sourceGroup, Qt::CaseInsensitive) == 0 &&
      target->fileName() == source->fileName())
    return true;

  source->beginGroup(sourceGroup);
  const QStringList keys = source->allKeys();
  QList<QVariant> values;
  for (const QString& name : keys) values << source->value(name);
  source->endGroup();

  target->beginGroup(targetGroup);
  for (qsizetype i = 0; i < keys.size(); ++i) target->setValue(keys.at(i), values.at(i));
  target->endGroup();
  if (!flushWrite(*target)) return false;
  // Both objects may be one file: drop the copy's handle before the source changes it.
  target.reset();
  if (!deleteOld) return true;
  // Key by key, so that a new key inside the old one survives.
  source->beginGroup(sourceGroup);
  for (const QString& name : keys) source->remove(name);
  source->endGroup();
  return flushWrite(*source);
}

QStringList TRegistry::GetKeyNames() const {
  if (!settings_) return {};
  settings_->beginGroup(group_);
  const QStringList names = settings_->childGroups();
  settings_->endGroup();
  return names;
}

QStringList TRegistry::GetValueNames() const {
  if (!settings_) return {};
  settings_->beginGroup(group_);
  const QStringList names = settings_->childKeys();
  settings_->endGroup();
  return names;
}

bool TRegistry::HasSubKeys() const { return !GetKeyNames().isEmpty(); }

QString TRegistry::valueKey(const QString& name) const {
  const QString stored = detail::resolveValue(*settings_, group_, name);
  return group_.isEmpty() ? stored : group_ + '/' + stored;
}

bool TRegistry::ValueExists(const QString& name) const {
  return settings_ && validName(name) && settings_->contains(valueKey(name));
}

QString TRegistry::ReadString(const QString& name) const {
  if (!ValueExists(name)) return {};
  return detail::valueText(settings_->value(valueKey(name)));
}

std::optional<int> TRegistry::ReadInteger(const QString& name) const {
  if (!ValueExists(name)) return std::nullopt;
  const QString text = ReadString(name).trimmed();
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) throw ora::EConvertError::invalidInteger(text, name);
  return value;
}

bool TRegistry::write(const QString& name, const QVariant& value) {
  if (!settings_ || readOnly_ || !validName(name)) return false;
  settings_->setValue(valueKey(name), value);
  const bool flushed = flushWrite(*settings_);
  noteStoreRead();
  return flushed;
}

bool TRegistry::WriteString(const QString& name, const QString& value) {
  return write(name, value);
}

bool TRegistry::WriteInteger(const QString& name, int value) { return write(name, value); }

bool TRegistry::DeleteValue(const QString& name) {
  if (readOnly_ || !ValueExists(name)) return false;
  settings_->remove(valueKey(name));
  const bool flushed = flushWrite(*settings_);
  noteStoreRead();
  return flushed;
}

QString RegReadString(RegistryRoot root, const QString& key, const QString& name) {
  TRegistry registry(root);
  if (!registry.OpenKeyReadOnly(key)) return {};
  return registry.ReadString(name);
}

int RegReadInteger(RegistryRoot root, const QString& key, const QString& name) {
  TRegistry registry(root);
  if (!registry.OpenKeyReadOnly(key)) return -1;
  return registry.ReadInteger(name).value_or(-1);
}

bool RegWriteInteger(RegistryRoot root, const QString& key, const QString& name, int value,
                     bool canCreate) {
  TRegistry registry(root);
  return registry.OpenKey(key, canCreate) && registry.WriteInteger(name, value);
}

bool RegWriteString(RegistryRoot root, const QString& key, const QString& name,
                    const QString& value, bool canCreate) {
  TRegistry registry(root);
  return registry.OpenKey(key, canCreate) && registry.WriteString(name, value);
}

}  // namespace util
