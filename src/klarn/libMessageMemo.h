#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <QString>

#include "KlarnGlobal.h"

class QHBoxLayout;
class QKeyEvent;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace klarn {

struct ShownDialog;

// A resizable window that shows a long read-only text.
class KLARN_EXPORT TfrmMessageMemo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMessageMemo(QWidget* owner = nullptr);

  // Puts a stored text into the memo; its line breaks are kept.
  void setText(const QString& text);
  virtual ShownDialog describe() const;

 protected slots:
  virtual void btnOkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl+A selects the whole text of the memo that got the key, or of the main memo when the
  // key came from elsewhere in the window. True when the key was used.
  bool memErrorKeyDown(QPlainTextEdit* source, QKeyEvent* event);
  // Read-only, reachable by the mouse but not by Tab.
  QPlainTextEdit* createMemo(const QString& name);

  QVBoxLayout* mainLayout;
  QPlainTextEdit* memDetail;
  QWidget* pnlBottom;
  QHBoxLayout* bottomLayout;  // holds a stretch, then btnOk
  QPushButton* btnOk;
};

// Shows a long text in a window of its own (line breaks kept) until the user closes it.
KLARN_EXPORT void ShowMessageMemo(const QString& caption, const QString& text,
                                  bool unused = false);

} // namespace klarn
