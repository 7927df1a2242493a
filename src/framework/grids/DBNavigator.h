// TDBNavigator: the row of buttons that moves through a dataset and edits it (first, prior,
// next, last, insert, delete, edit, post, cancel, refresh). Each button is enabled only when
// its action makes sense for the dataset's state and position.
#pragma once

#include <functional>

#include <QFlags>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "OracleDataSet.h"

class QToolButton;

namespace grids {

class TDBNavigator : public QWidget {
  Q_OBJECT

 public:
  enum Button {
    nbFirst = 0x1,
    nbPrior = 0x2,
    nbNext = 0x4,
    nbLast = 0x8,
    nbInsert = 0x10,
    nbDelete = 0x20,
    nbEdit = 0x40,
    nbPost = 0x80,
    nbCancel = 0x100,
    nbRefresh = 0x200,
  };
  Q_DECLARE_FLAGS(Buttons, Button)

  explicit TDBNavigator(QWidget* parent = nullptr);

  void SetDataSet(ora::TOracleDataSet* dataSet);
  ora::TOracleDataSet* DataSet() const { return dataSet_; }
  Buttons VisibleButtons() const { return visible_; }
  void SetVisibleButtons(Buttons buttons);
  // Delete asks "Видалити запис?" first.
  bool ConfirmDelete = true;
  // Runs before a button's action; raising (a silent abort) stops it.
  std::function<void(Button button)> BeforeAction;
  QToolButton* ButtonOf(Button button) const;
  // Runs a button's action, as a click does.
  void BtnClick(Button button);
  // Enables the buttons for the dataset's present state.
  void UpdateButtons();

 private:
  QPointer<ora::TOracleDataSet> dataSet_;
  QList<QToolButton*> buttons_;
  Buttons visible_;
};

} // namespace grids

Q_DECLARE_OPERATORS_FOR_FLAGS(grids::TDBNavigator::Buttons)
