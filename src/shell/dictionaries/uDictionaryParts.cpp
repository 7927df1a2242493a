#include "uDictionaryParts.h"

#include <QApplication>
#include <QPointer>

#include "dataDictionaryTavn.h"
#include "fDictionary.h"
#include "uOpeners.h"

namespace shell {

namespace {

QPointer<TdmDictionaryTavn>& mainModule() {
  static QPointer<TdmDictionaryTavn> module;
  return module;
}

} // namespace

TdmDictionaryTavn* dmDictionaryTavn() { return mainModule(); }

void RegisterDictionaryParts() {
  AddDictionaryProvider(
      {[] {
         if (!mainModule()) mainModule() = new TdmDictionaryTavn(qApp);
       },
       [](dict::TDictionaryList& list) { RegisterDictionariesTavn(list, mainModule()); },
       [] { delete mainModule().data(); }});
  SetDictionaryOpener([](const QString& name, QAction* item, bool readOnly) {
    DictionaryExecute(name, item, readOnly);
  });
}

} // namespace shell
