// Modal prompts for one string (AskString) and for two (AskTwoStrings, optionally masked, as
// for a password and its repetition). Enter in an edit answers the prompt as its save button.
#pragma once

#include <QChar>
#include <QString>

#include "TPOK.h"

class QAction;
class QLabel;
class QLineEdit;

namespace controls {

class TfrmAskString : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmAskString(QWidget* parent = nullptr);

  QLabel* lblStringCaption() const { return lblStringCaption_; }
  QLineEdit* etStringToInput() const { return etStringToInput_; }

  void FormCreate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Enter in this edit presses the save button.
  void answerOnEnter(QLineEdit* edit);

 private:
  QLabel* lblStringCaption_;
  QLineEdit* etStringToInput_;
};

class TfrmAskTwoStrings : public TfrmAskString {
  Q_OBJECT

 public:
  explicit TfrmAskTwoStrings(QWidget* parent = nullptr);

  QLabel* lblStringCaption2() const { return lblStringCaption2_; }
  QLineEdit* edStringToInput2() const { return edStringToInput2_; }

 private:
  QLabel* lblStringCaption2_;
  QLineEdit* edStringToInput2_;
};

// The text typed, or an empty string when the user cancelled. A maxLength of 0 allows any
// length; an initial text longer than maxLength is a programming error.
QString AskString(const QString& label, const QString& initialText, const QString& caption,
                  int maxLength = 0);

// True when the user answered OK; value1 and value2 get the texts typed in either case. A
// non-null passwordChar masks both edits; iconItem gives the window its picture.
bool AskTwoStrings(const QString& caption, const QString& label1, const QString& label2,
                   QString& value1, QString& value2, const QString& initial1 = {},
                   const QString& initial2 = {}, const QAction* iconItem = nullptr,
                   QChar passwordChar = QChar());

} // namespace controls
