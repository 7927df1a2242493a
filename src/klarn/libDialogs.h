#pragma once

#include <array>
#include <bit>
#include <initializer_list>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "KlarnGlobal.h"

class QKeyEvent;
class QLabel;
class QTimer;

namespace klarn {

struct ShownDialog;

// A set of up to 16 members of an enumeration, bit n standing for ordinal n.
template <typename Enum, int Count>
class EnumSet {
  static_assert(Count > 0 && Count <= 16);

 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<Enum> members) {
    for (Enum member : members) bits_ |= bit(member);
  }
  // Bits beyond the enumeration are dropped.
  static constexpr EnumSet fromBits(quint16 bits) {
    EnumSet set;
    set.bits_ = bits & allBits;
    return set;
  }

  constexpr quint16 bits() const { return bits_; }
  constexpr bool contains(Enum member) const { return (bits_ & bit(member)) != 0; }
  constexpr int count() const { return std::popcount(bits_); }
  constexpr bool isEmpty() const { return bits_ == 0; }
  constexpr EnumSet operator|(EnumSet other) const { return fromBits(bits_ | other.bits_); }
  friend constexpr bool operator==(EnumSet, EnumSet) = default;

 private:
  static constexpr quint16 allBits = quint16((1u << Count) - 1);
  static constexpr quint16 bit(Enum member) {
    const int ordinal = static_cast<int>(member);
    return ordinal >= 0 && ordinal < Count ? quint16(1u << ordinal) : quint16(0);
  }
  quint16 bits_ = 0;
};

enum TMsgDlgType : quint8 { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : quint8 {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll,
  mbClose, mbDetail, mbHelp
};
inline constexpr int msgDlgBtnCount = mbHelp + 1;

using TMsgDlgButtons = EnumSet<TMsgDlgBtn, msgDlgBtnCount>;

struct TMsgButtonInfo {
  TMsgDlgBtn Kind = mbOK;  // which button the row stands for; the dialog never reads it
  QString Caption;         // with "&" before the accelerator letter
  quint16 KeyCode = 0;     // virtual-key code of the physical key that clicks the button
  qint32 ModalResult = 0;  // what the button answers; 0 keeps the dialog open

  friend bool operator==(const TMsgButtonInfo&, const TMsgButtonInfo&) = default;
};
using TMsgBtnInfoArray = QList<TMsgButtonInfo>;

// Every button kind's caption, key and result, indexed by TMsgDlgBtn. The key is the physical
// key of the underlined letter in the Ukrainian layout, so it works in the Latin layout too.
extern KLARN_EXPORT const std::array<TMsgButtonInfo, msgDlgBtnCount> cnstMessageButtonInfoArray;

// A push button of the message dialogs: clicking it closes its dialog with its modal result
// (a result of 0 does nothing); its key code clicks it from the keyboard.
class KLARN_EXPORT MessageButton : public QPushButton {
  Q_OBJECT

 public:
  MessageButton(const QString& caption, QWidget* owner, int modalResult, quint16 keyCode);

  int modalResult() const { return modalResult_; }
  quint16 keyCode() const { return keyCode_; }

 private:
  int modalResult_;
  quint16 keyCode_;
};

class KLARN_EXPORT TfrmMessageDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMessageDlg(QWidget* owner = nullptr);
  TfrmMessageDlg(QWidget* owner, const QString& msg, TMsgDlgType dlgType,
                 const TMsgBtnInfoArray& buttons, int helpCtx, const QString& caption);

  void SetDlgType(TMsgDlgType dlgType);
  void SetDialogCaption(const QString& caption);
  void SetDialogTypedCaption();
  void SetMessageCaption(const QString& msg);
  void AddButtons(const TMsgBtnInfoArray& buttons);
  void SetEscHandlerToCancelBtn();
  int GetButtonCount() const { return static_cast<int>(buttons().size()); }

  TMsgDlgType dlgType() const { return DlgType; }
  // The buttons in order on screen, and the one Esc clicks (null when Esc has none).
  QList<MessageButton*> buttons() const;
  MessageButton* escapeButton() const { return escapeButton_; }
  // Closes the dialog through its last button once the given seconds have run out.
  void startTimeOut(int seconds);

  ShownDialog describe() const;

 public slots:
  // One tick of the countdown (the timer fires it every second).
  void timTimeOutTimer();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Keys that every button passes on to the dialog. True when the key was used.
  bool FormKeyDown(QKeyEvent* event);
  // The close box answers Cancel.
  void reject() override;

 private:
  void placeButtons();

  QLabel* imgMain;
  QLabel* lblMessage;
  QTimer* timTimeOut;
  TMsgDlgType DlgType = mtWarning;
  int TickCount = 0;
  int TimeOutSeconds = 0;
  QPointer<MessageButton> escapeButton_;
};

KLARN_EXPORT int MessageDlg(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                            int helpCtx = 0, const QString& caption = {});
// "Видалити <name>?" with Так / Ні.
KLARN_EXPORT int ConfirmDeleteDlg(const QString& name);
// "Зберегти зміни в [<name>]?" with Так / Ні / Відміна.
KLARN_EXPORT int ConfirmSaveDlg(const QString& name);
// A plain message with one button, without a picture, under the application's title.
KLARN_EXPORT int ShowMessage(const QString& msg);
// A message with the caller's own buttons, in the caller's order.
KLARN_EXPORT int ShowCustomMessageDlg(const QString& msg, TMsgDlgType dlgType,
                                      const TMsgBtnInfoArray& buttons, int helpCtx = 0,
                                      const QString& caption = {});
// An information message that closes itself after the given seconds, counting down on its
// button.
KLARN_EXPORT void ShowTimingMessage(const QString& msg, int seconds);
// The message ended in exactly one "." or, when it asked a question, one "?".
KLARN_EXPORT QString GetCorrectMessage(const QString& msg);
KLARN_EXPORT TMsgButtonInfo GetNewMsgButtonInfo(TMsgDlgBtn btn, const QString& caption,
                                                quint16 keyCode, int modalResult);
// Puts a message button on owner at (left, top); returns the left of the next one.
KLARN_EXPORT int CreateMessageButton(const QString& caption, QWidget* owner, int left, int top,
                                     int modalResult, quint16 keyCode);
// Lets Esc answer a message dialog with its Cancel or No button; other windows are left alone.
KLARN_EXPORT void SetCancelToNoOrCancel(QWidget* control);

} // namespace klarn
