#include "uOpeners.h"

#include <QAction>
#include <QHash>

namespace shell {

namespace {

const char kOpenerProperty[] = "TavnOpener";

QHash<QString, TOpener>& openers() {
  static QHash<QString, TOpener> registered;
  return registered;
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

void SetDictionaryOpener(TDictionaryOpener opener) { dictionaryOpener() = std::move(opener); }

const TDictionaryOpener& DictionaryOpener() { return dictionaryOpener(); }

} // namespace shell
