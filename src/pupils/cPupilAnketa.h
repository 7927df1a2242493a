// TPupilAnketa: the one pupil record that a pupil card shows and saves, a record object whose
// fields are made in code, so that the card binds its controls before any row is read and
// switches the record between the live table and its dated versions by copying the statements
// of a template dataset (the record knows no SQL of its own).
//
// TAnketaDictVarCollection: the program's dictionary collection as the cards need it; the main
// window makes it after the logon (through the shell's collection factory) and frees it when
// it disconnects.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>

#include "cDataSetObject.h"
#include "cVarsShared.h"

namespace ora {
class TOracleSession;
} // namespace ora

namespace pupils {

class TPupilAnketa : public prefs::TDataSetObject {
  Q_OBJECT

 public:
  // The fields in their order, required ones marked with the labels of the missing-field
  // message; Oracle errors of the record are raised as TOracleErrorEx with their number.
  TPupilAnketa(ora::TOracleSession* session, QObject* owner);
  ~TPupilAnketa() override;

  // Last name, first name and patronymic joined by single blanks (empty parts left out).
  QString CaptionText() const;
  // Told whenever the record's modified flag changes (the card's EnableSave).
  void SetOnModified(std::function<void(bool modified)> handler);
  // The labels of the required fields, in the order of the fields.
  static const QStringList& RequiredFieldNames();
  static const QStringList& RequiredFieldLabels();
};

// The objects nothing in the program puts in yet; owned, freed last first.
class TEditFieldList {
 public:
  TEditFieldList() = default;
  ~TEditFieldList();
  TEditFieldList(const TEditFieldList&) = delete;
  TEditFieldList& operator=(const TEditFieldList&) = delete;
  void Add(std::unique_ptr<QObject> object) { items_.push_back(std::move(object)); }
  int Count() const { return int(items_.size()); }

 private:
  std::vector<std::unique_ptr<QObject>> items_;
};

class TAnketaDictVarCollection : public dict::TDictVarCollection {
 public:
  TAnketaDictVarCollection();
  ~TAnketaDictVarCollection() override;
  TEditFieldList& EditFieldList() { return *editFieldList_; }

 private:
  std::unique_ptr<TEditFieldList> editFieldList_;
};

} // namespace pupils
