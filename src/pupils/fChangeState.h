// TfrmChangeState ("Зміна стану"): the state of a pupil or an employee, the date from which it
// holds and a comment. The caller fills the states, takes out those that may not be chosen by
// hand, tells whether the person belongs to a class, sets the values of an edited state and
// writes the answer into its own state list.
//
//   TfrmChangeState dialog;
//   dialog.SetStates(dictionary);                    // names with their integer ids
//   dialog.DeleteItemsByID({"2", "3"});
//   dialog.SetAttachedToClass(true);
//   dialog.SetActualFrom(GetServerDate(session));
//   if (dialog.ShowModal() == klarn::mrOk) use(dialog.ChosenKey(), dialog.ActualFrom());
#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>
#include <QStringList>

#include "fTemplatePBOkTavn.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class TStrings;

namespace pupils {

class TfrmChangeState : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  // The state of external study: the pupil leaves the class.
  static constexpr int kExternalStudy = 15;

  explicit TfrmChangeState(QWidget* parent = nullptr);

  QComboBox* dbcbState() const { return dbcbState_; }
  QDateTimeEdit* dbdtpActualFrom() const { return dbdtpActualFrom_; }
  QLineEdit* dbeComments() const { return dbeComments_; }

  // The states: the dictionary's names with their ids.
  void SetStates(const TStrings& dictionary);
  void SetStates(const QStringList& names, const QStringList& ids);
  // Takes the states of these ids out; ids not offered are ignored.
  void DeleteItemsByID(const QStringList& ids);
  void SetAttachedToClass(bool value) { attachedToClass_ = value; }
  bool AttachedToClass() const { return attachedToClass_; }
  // Off while the caller puts the edited state in: no question then.
  void SetReactToStateChanges(bool value) { reactToStateChanges_ = value; }
  // Chooses the state of that name (none when it is not offered).
  void SetStateText(const QString& text);
  void SetActualFrom(const QDateTime& value);
  void SetComments(const QString& text);

  // The chosen state's id ("" when none), its name, the date (null when empty), the comment.
  QString ChosenKey() const;
  QString StateText() const;
  QDateTime ActualFrom() const;
  QString Comments() const;
  int RememberedIndex() const { return rememberedIndex_; }

  void FormCreate() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void stateChanged(int index);
  void actualFromExit();
  void refreshSave();

  QLabel* lblState_;
  QComboBox* dbcbState_;
  QLabel* lblActualFrom_;
  QDateTimeEdit* dbdtpActualFrom_;
  QLabel* lblComments_;
  QLineEdit* dbeComments_;
  QStringList ids_;
  bool attachedToClass_ = false;
  bool reactToStateChanges_ = true;
  int rememberedIndex_ = -1;
};

} // namespace pupils
