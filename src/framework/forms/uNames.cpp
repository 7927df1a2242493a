#include "uNames.h"

#include <array>
#include <memory>

#include <QComboBox>
#include <QSignalBlocker>

#include "uNamesData.h"

namespace {

TNameList build(const char* const* names, int count) {
  TNameList list;
  list.reserve(count);
  for (int i = 0; i < count; ++i) list.append(QString::fromUtf8(names[i]));
  return list;
}

// The unit's lists, made on first need and freed when the program ends.
std::array<std::unique_ptr<TNameList>, 4>& lists() {
  static std::array<std::unique_ptr<TNameList>, 4> built;
  return built;
}

const TNameList& list(TNameListKind kind) {
  std::unique_ptr<TNameList>& slot = lists()[size_t(kind)];
  if (!slot) {
    switch (kind) {
      case TNameListKind::MaleFirstNames:
        slot = std::make_unique<TNameList>(BuildMaleFirstNames());
        break;
      case TNameListKind::MalePatronymics:
        slot = std::make_unique<TNameList>(BuildMalePatronymics());
        break;
      case TNameListKind::FemaleFirstNames:
        slot = std::make_unique<TNameList>(BuildFemaleFirstNames());
        break;
      case TNameListKind::FemalePatronymics:
        slot = std::make_unique<TNameList>(BuildFemalePatronymics());
        break;
    }
  }
  return *slot;
}

void replaceItems(QComboBox* box, const TNameList& names) {
  if (!box) return;
  const QSignalBlocker quiet(box);
  const QString typed = box->currentText();
  box->clear();
  box->addItems(names);
  if (box->isEditable())
    box->setEditText(typed);
  else
    box->setCurrentIndex(box->findText(typed));
}

} // namespace

TNameList BuildMaleFirstNames() {
  return build(names_data::kMaleFirstNames, names_data::kMaleFirstNameCount);
}
TNameList BuildMalePatronymics() {
  return build(names_data::kMalePatronymics, names_data::kMalePatronymicCount);
}
TNameList BuildFemaleFirstNames() {
  return build(names_data::kFemaleFirstNames, names_data::kFemaleFirstNameCount);
}
TNameList BuildFemalePatronymics() {
  return build(names_data::kFemalePatronymics, names_data::kFemalePatronymicCount);
}

bool IsNameListBuilt(TNameListKind kind) { return bool(lists()[size_t(kind)]); }

void FillNameLists(QStringList& firstNames, QStringList& patronymics, bool female) {
  firstNames = list(female ? TNameListKind::FemaleFirstNames : TNameListKind::MaleFirstNames);
  patronymics =
      list(female ? TNameListKind::FemalePatronymics : TNameListKind::MalePatronymics);
}

void FillNameLists(QComboBox* firstNames, QComboBox* patronymics, bool female) {
  replaceItems(firstNames,
               list(female ? TNameListKind::FemaleFirstNames : TNameListKind::MaleFirstNames));
  replaceItems(patronymics,
               list(female ? TNameListKind::FemalePatronymics : TNameListKind::MalePatronymics));
}

