#include "cLoaderKernelPreference.h"

#include <QDate>

#include "uIniFile.h"
#include "uLoaderTypes.h"

namespace tavn::exchange {

void LoadIniValue(const QString& fileName, const QString& section, const QString& key,
                  QVariant& value, const QVariant& defaultValue, int kind) {
  const util::TIniFile ini(fileName);
  const bool noFile = fileName.isEmpty();
  switch (kind) {
    case ivInteger: {
      const int d = defaultValue.isNull() ? 0 : defaultValue.toInt();
      value = noFile ? d : ini.ReadInteger(section, key, d);
      return;
    }
    case ivFloat: {
      const double d = defaultValue.isNull() ? 0.0 : defaultValue.toDouble();
      value = noFile ? d : ini.ReadFloat(section, key, d);
      return;
    }
    case ivString: {
      const QString d = defaultValue.isNull() ? QString() : defaultValue.toString();
      value = noFile ? d : ini.ReadString(section, key, d);
      return;
    }
    case ivBoolean: {
      // Written as a number: anything but 0 is true.
      const bool d = defaultValue.isNull() ? true : defaultValue.toBool();
      value = noFile ? d : ini.ReadInteger(section, key, d ? 1 : 0) != 0;
      return;
    }
    case ivDate: {
      const QDate d = defaultValue.isNull() ? QDate(1899, 12, 30) : defaultValue.toDate();
      value = noFile ? d : ini.ReadDate(section, key, d);
      return;
    }
    default: throw ELoaderError(QStringLiteral("Cann't load data type in libIniFile.LoadIniValue"));
  }
}

std::unique_ptr<TLoaderKernelPreference>& TLoaderKernelPreference::slot() {
  static std::unique_ptr<TLoaderKernelPreference> instance;
  return instance;
}

TLoaderKernelPreference& TLoaderKernelPreference::CreateInstance(const QString& iniFileName) {
  if (!slot()) slot().reset(new TLoaderKernelPreference(iniFileName));
  slot()->Load();
  return *slot();
}

void TLoaderKernelPreference::FreeInstance() {
  slot().reset();
}

TLoaderKernelPreference* TLoaderKernelPreference::Instance() {
  return slot().get();
}

void TLoaderKernelPreference::Load() {
  const QString section = QStringLiteral("LOADER_KERNEL");
  QVariant value;
  // SMART_CARD_PIN is not read: a PIN kept in a settings file would be a secret in the
  // clear. The card asks for it.
  PinForCard.clear();
  LoadIniValue(IniFileName, section, QStringLiteral("PACK_EXTENSIONS"), value, {}, ivString);
  PackExtensions = value.toString();
}

} // namespace tavn::exchange
