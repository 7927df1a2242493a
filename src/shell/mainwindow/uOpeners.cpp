#include "uOpeners.h"

#include <algorithm>

#include <QAction>
#include <QHash>
#include <QList>

#include "cVarsShared.h"

namespace shell {

namespace {

const char kOpenerProperty[] = "TavnOpener";

QHash<QString, TOpener>& openers() {
  static QHash<QString, TOpener> registered;
  return registered;
}

QList<TDictionaryProvider>& dictionaryProviders() {
  static QList<TDictionaryProvider> providers;
  return providers;
}

TDictVarCollectionFactory& collectionFactory() {
  static TDictVarCollectionFactory factory;
  return factory;
}

TDictionaryOpener& dictionaryOpener() {
  static TDictionaryOpener opener;
  return opener;
}

} // namespace

void RegisterOpener(const QString& name, TOpener opener) { openers().insert(name, opener); }

void UnregisterOpener(const QString& name) { openers().remove(name); }

bool OpenerRegistered(const QString& name) { return openers().contains(name); }

bool RunOpener(const QString& name, QAction* item) {
  const auto found = openers().constFind(name);
  if (found == openers().constEnd()) return false;
  const TOpener opener = found.value();  // a copy: the opener may register others
  opener(item);
  return true;
}

namespace {
TOpenerClickFilter& clickFilter() {
  static TOpenerClickFilter filter;
  return filter;
}
} // namespace

void SetOpenerClickFilter(TOpenerClickFilter filter) { clickFilter() = std::move(filter); }

bool OpenerClickAllowed(QAction* item) { return !clickFilter() || clickFilter()(item); }

void BindOpener(QAction* item, const QString& name) {
  item->setProperty(kOpenerProperty, name);
  QObject::connect(item, &QAction::triggered, item, [item, name] {
    if (OpenerClickAllowed(item)) RunOpener(name, item);
  });
  if (!OpenerRegistered(name)) {
    item->setEnabled(false);
    item->setVisible(false);
  }
}

void BindOpenerChoice(QAction* item, const QStringList& names, std::function<QString()> choose) {
  item->setProperty(kOpenerProperty, names);
  QObject::connect(item, &QAction::triggered, item, [item, choose] {
    if (!OpenerClickAllowed(item)) return;
    const QString name = choose();
    if (!name.isEmpty()) RunOpener(name, item);
  });
  if (OpenerMissing(item)) {
    item->setEnabled(false);
    item->setVisible(false);
  }
}

bool OpenerMissing(const QAction* item) {
  const QStringList names = item->property(kOpenerProperty).toStringList();
  return !names.isEmpty() && std::none_of(names.cbegin(), names.cend(), OpenerRegistered);
}

namespace {
QHash<QString, TRecordOpener>& recordOpeners() {
  static QHash<QString, TRecordOpener> registered;
  return registered;
}
} // namespace

void RegisterRecordOpener(const QString& name, TRecordOpener opener) {
  recordOpeners().insert(name, std::move(opener));
}

void UnregisterRecordOpener(const QString& name) { recordOpeners().remove(name); }

bool RunRecordOpener(const QString& name, const QString& key, QAction* item) {
  const auto found = recordOpeners().constFind(name);
  if (found == recordOpeners().constEnd()) return false;
  const TRecordOpener opener = found.value();
  opener(key, item);
  return true;
}

void AddDictionaryProvider(TDictionaryProvider provider) {
  dictionaryProviders().append(std::move(provider));
}

void CreateDictionaryModules() {
  for (const TDictionaryProvider& provider : dictionaryProviders())
    if (provider.CreateModule) provider.CreateModule();
}

void RegisterDictionaries(dict::TDictionaryList& list) {
  for (const TDictionaryProvider& provider : dictionaryProviders())
    if (provider.Register) provider.Register(list);
}

void FreeDictionaryModules() {
  for (const TDictionaryProvider& provider : dictionaryProviders())
    if (provider.FreeModule) provider.FreeModule();
}

void SetDictVarCollectionFactory(TDictVarCollectionFactory factory) {
  collectionFactory() = std::move(factory);
}

std::unique_ptr<dict::TDictVarCollection> MakeDictVarCollection() {
  return collectionFactory() ? collectionFactory()()
                             : std::make_unique<dict::TDictVarCollection>();
}

void SetDictionaryOpener(TDictionaryOpener opener) { dictionaryOpener() = std::move(opener); }

const TDictionaryOpener& DictionaryOpener() { return dictionaryOpener(); }

namespace {
TOrganizationSetup& organizationSetup() {
  static TOrganizationSetup setup;
  return setup;
}
} // namespace

void SetOrganizationSetup(TOrganizationSetup setup) { organizationSetup() = std::move(setup); }

int RunOrganizationSetup() { return organizationSetup() ? organizationSetup()() : 0; }

} // namespace shell
