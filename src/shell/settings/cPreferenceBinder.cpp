#include "cPreferenceBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>

#include "cPreference.h"
#include "cStrings.h"

namespace shell {

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
const QDate kNoDate(1900, 1, 1);

} // namespace

TPreferenceBinder::TPreferenceBinder(prefs::TPreference* preference, QObject* parent)
    : QObject(parent), preference_(preference) {}

void TPreferenceBinder::write(const QString& key, const QString& value) {
  if (refreshing_ || !preference_) return;
  if (preference_->GetStrParamByName(key) == value) return;
  preference_->SetStrParamByName(key, value);
  emit Written();
}

QString TPreferenceBinder::ListKey(const QComboBox* list) {
  return list->currentIndex() < 0 ? QString() : list->currentData(kKeyRole).toString();
}

void TPreferenceBinder::BindEdit(QLineEdit* edit, const QString& key) {
  setRefresher(edit, [this, edit, key] { edit->setText(preference_->GetStrParamByName(key)); });
  connect(edit, &QLineEdit::textEdited, this, [this, key](const QString& text) { write(key, text); });
  connect(edit, &QLineEdit::textChanged, this, [this, edit, key](const QString& text) {
    // A text the program puts in (a folder chosen in the dialog) counts as the user's.
    if (!edit->hasFocus()) write(key, text);
  });
}

void TPreferenceBinder::BindCheck(QCheckBox* box, const QString& key) {
  setRefresher(box, [this, box, key] { box->setChecked(preference_->GetBoolParamByName(key)); });
  connect(box, &QCheckBox::toggled, this,
          [this, key](bool checked) { write(key, checked ? QStringLiteral("1") : QStringLiteral("0")); });
}

void TPreferenceBinder::BindList(QComboBox* list, const QString& key, const TStrings& items) {
  // Filled again (the lists of another organisation kind): the old binding goes.
  disconnect(list, nullptr, this, nullptr);
  {
    // The first item a list gets becomes its current one: that is no choice of the user's.
    const QScopedValueRollback<bool> filling(refreshing_, true);
    list->clear();
    for (const TStrings::Item& item : items.Items()) {
      list->addItem(item.text);
      list->setItemData(list->count() - 1, item.object.toString(), kKeyRole);
    }
  }
  setRefresher(list, [this, list, key] {
    const QString value = preference_->GetStrParamByName(key);
    int index = -1;
    for (int i = 0; i < list->count(); ++i) {
      if (list->itemData(i, kKeyRole).toString() == value) index = i;
    }
    list->setCurrentIndex(index);
  });
  connect(list, &QComboBox::currentIndexChanged, this,
          [this, list, key] { if (list->currentIndex() >= 0) write(key, ListKey(list)); });
}

void TPreferenceBinder::BindValues(QComboBox* list, const QString& key, const QStringList& values) {
  disconnect(list, nullptr, this, nullptr);
  {
    const QScopedValueRollback<bool> filling(refreshing_, true);
    list->clear();
    for (const QString& value : values) {
      list->addItem(value);
      list->setItemData(list->count() - 1, value, kKeyRole);
    }
  }
  setRefresher(list, [this, list, key] {
    list->setCurrentIndex(list->findData(preference_->GetStrParamByName(key), kKeyRole));
  });
  connect(list, &QComboBox::currentIndexChanged, this,
          [this, list, key] { if (list->currentIndex() >= 0) write(key, ListKey(list)); });
}

void TPreferenceBinder::BindDate(QDateEdit* edit, const QString& key) {
  {
    const QScopedValueRollback<bool> preparing(refreshing_, true);
    edit->setMinimumDate(kNoDate);
    edit->setSpecialValueText(QStringLiteral(" "));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  }
  setRefresher(edit, [this, edit, key] {
    const QString text = preference_->GetStrParamByName(key);
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    edit->setDate(date.isValid() ? date : kNoDate);
  });
  connect(edit, &QDateEdit::dateChanged, this, [this, key](const QDate& date) {
    write(key, date == kNoDate ? QString() : date.toString(QStringLiteral("dd.MM.yyyy")));
  });
}

void TPreferenceBinder::BindNumber(QSpinBox* edit, const QString& key) {
  setRefresher(edit, [this, edit, key] {
    edit->setValue(int(preference_->GetFloatParamByName(key)));
  });
  connect(edit, &QSpinBox::valueChanged, this,
          [this, key](int value) { write(key, QString::number(value)); });
  connect(edit, &QSpinBox::editingFinished, this, [edit] {
    // An emptied editor means the lowest value.
    if (edit->text().trimmed().isEmpty()) edit->setValue(edit->minimum());
  });
}

void TPreferenceBinder::setRefresher(QObject* control, std::function<void()> refresh) {
  for (auto& entry : refreshers_) {
    if (entry.first == control) {
      entry.second = std::move(refresh);
      return;
    }
  }
  refreshers_.append({control, std::move(refresh)});
}

void TPreferenceBinder::Refresh() {
  const QScopedValueRollback<bool> refreshing(refreshing_, true);
  for (const auto& entry : std::as_const(refreshers_)) entry.second();
}

} // namespace shell
