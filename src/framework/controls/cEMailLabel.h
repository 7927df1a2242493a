// TEMailLabel: a label that shows an e-mail address after its caption, opens the address in
// the user's mail program on click and validates it (IsValidEMail unless the window sets its
// own validator).
#pragma once

#include <functional>

#include <QCursor>
#include <QLabel>
#include <QString>

class QObject;

namespace controls {

// A validator: true when the address is good; otherwise reason says what is wrong with it.
using TValidMailEvent = std::function<bool(QObject* sender, QString& reason)>;

// The program's check of an e-mail address (compared lower-cased). reason comes back with
// every fault found, each text ending in "; " (empty for a good address).
bool IsValidEMail(const QString& address, QString& reason);

class TEMailLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString DefCaption READ DefCaption WRITE SetDefCaption)

 public:
  explicit TEMailLabel(QWidget* parent = nullptr);

  QString DefCaption() const { return defCaption_; }
  void SetDefCaption(const QString& caption);
  QString EMail() const { return email_; }
  // Keeps the address and shows it after the caption.
  void SetEMail(const QString& address);

  // Asks the validator about the address shown; true when it is good.
  bool Validate(QString& reason);

  // The built-in validator reads the label's address; a window may put its own here.
  TValidMailEvent OnIsValidEMail;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void showCaption();
  void setHover(bool hover);

  QString email_;
  QString defCaption_;
  QCursor savedCursor_;
  bool hover_ = false;
};

} // namespace controls
