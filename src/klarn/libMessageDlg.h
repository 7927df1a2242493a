#pragma once

#include <optional>

#include <QDialog>
#include <QStyle>
#include <QString>

#include "KlarnGlobal.h"
#include "libDialogs.h"

class QLabel;
class QPushButton;

namespace klarn {

struct ShownDialog;

enum TQuestionButton : quint8 { qbOK, qbNo, qbCancel };
using TQuestionButtons = EnumSet<TQuestionButton, qbCancel + 1>;

enum TQuestionPicture : quint8 { qpWarning, qpInform, qpError, qpConfirm };

// A small question window, always on top, with Так / Ні / Відмова as asked.
class KLARN_EXPORT TfrmQuestion : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmQuestion(QWidget* owner = nullptr);

  void setText(const QString& text);
  void setButtons(TQuestionButtons buttons);
  // No picture for an empty value.
  void setPicture(std::optional<TQuestionPicture> picture);
  ShownDialog describe() const;

 protected:
  // Esc answers Відмова where it is shown, else Ні.
  void keyPressEvent(QKeyEvent* event) override;
  // The close box answers Відмова.
  void reject() override;

 private:
  // The window keeps its width and grows downwards for a text that does not fit.
  void fitToText();
  QLabel* createPicture(const QString& name, QStyle::StandardPixmap kind);
  QPushButton* createButton(const QString& name, const QString& caption, int modalResult,
                            int panelWidth);

  QWidget* pnlPictures;
  QLabel* imError;
  QLabel* imInform;
  QLabel* imWarning;
  QLabel* imConfirm;
  QLabel* lblText;
  QWidget* pnlBottom;
  QPushButton* cmdOk;
  QPushButton* cmdNo;
  QPushButton* cmdCancel;
};

// A question in the small window: mbOK shows "&Так" (1), mbNo "&Ні" (7), mbCancel "&Відмова"
// (2); no other button kind has a button here. The text is shown as given.
KLARN_EXPORT int MessageDlgEx(const QString& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
                              int helpCtx = 0);
KLARN_EXPORT int ShowQuestion(const QString& caption, const QString& text,
                              TQuestionButtons buttons, TQuestionPicture picture);

} // namespace klarn
