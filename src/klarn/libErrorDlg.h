#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "KlarnGlobal.h"
#include "libMessageMemo.h"

class QCheckBox;

namespace klarn {

// A failure worth reporting: the message, the technical details on demand, and a way for the
// user to end the program.
class KLARN_EXPORT TfrmErrorDlg : public TfrmMessageMemo {
  Q_OBJECT

 public:
  explicit TfrmErrorDlg(QWidget* owner = nullptr);
  ~TfrmErrorDlg() override;

  void PrimaryAction(const QString& caption, const QString& message, const QString& details,
                     const QString& unused = {});
  ShownDialog describe() const override;

 protected slots:
  void btnOkClick() override;
  void btnDetailClick();

 protected:
  // Neither Esc nor Enter has a button of its own here; the close box closes the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* btnDetail;
  QCheckBox* cbTerminate;
  QPlainTextEdit* memErrorDetail;
  bool terminateRequested_ = false;
};

// Shows an error with optional details. Ticking "Припинити роботу" before "Ok" ends the program
// once control is back in its main loop.
KLARN_EXPORT void ShowError(const QString& caption, const QString& message,
                            const QString& details = {}, const QString& unused = {});

} // namespace klarn
