// Controls of a settings dialog bound to keys of the preferences record: each shows its key's
// value and writes what the user enters back to the record (which is then modified and saved by
// the dialog). Values the program writes into a control itself are not taken as the user's.
#pragma once

#include <functional>

#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class TStrings;

namespace prefs {
class TPreference;
} // namespace prefs

namespace shell {

class TPreferenceBinder : public QObject {
  Q_OBJECT

 public:
  TPreferenceBinder(prefs::TPreference* preference, QObject* parent);

  void BindEdit(QLineEdit* edit, const QString& key);
  // Ticked for 1; writes 1 or 0.
  void BindCheck(QCheckBox* box, const QString& key);
  // The list's texts, each with its key (the item's object); writes the key.
  void BindList(QComboBox* list, const QString& key, const TStrings& items);
  // Values that are their own texts (printer names, counts).
  void BindValues(QComboBox* list, const QString& key, const QStringList& values);
  // An empty date shows blank and writes no date.
  void BindDate(QDateEdit* edit, const QString& key);
  // An emptied number writes the lowest value allowed.
  void BindNumber(QSpinBox* edit, const QString& key);

  // Every control shows its key again (after the record was read or its changes cancelled).
  void Refresh();
  // The key a bound list shows now ("" without a choice).
  static QString ListKey(const QComboBox* list);

 signals:
  // The user changed a value: the record holds it now.
  void Written();

 private:
  void write(const QString& key, const QString& value);
  // What shows the key's value in the control again; one per control.
  void setRefresher(QObject* control, std::function<void()> refresh);

  prefs::TPreference* preference_;
  QList<QPair<QObject*, std::function<void()>>> refreshers_;
  bool refreshing_ = false;
};

} // namespace shell
