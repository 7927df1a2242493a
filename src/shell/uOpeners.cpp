#include "uOpeners.h"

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

void BindOpener(QAction* item, const QString& name) {
  item->setProperty(kOpenerProperty, name);
  QObject::connect(item, &QAction::triggered, item, [item, name] { RunOpener(name, item); });
  if (!OpenerRegistered(name)) {
    item->setEnabled(false);
    item->setVisible(false);
  }
}

bool OpenerMissing(const QAction* item) {
  const QString name = item->property(kOpenerProperty).toString();
  return !name.isEmpty() && !OpenerRegistered(name);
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
