// The about box: the program's name, company and version from its own version information.
#pragma once

#include <QDialog>
#include <QLabel>

class QPushButton;

namespace forms {

class TImageJPGRes;

// A label that acts as a link: it turns blue and underlined under the mouse and reports
// clicks.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(const QString& name, QWidget* parent);

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void setHighlighted(bool highlighted);
};

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmAbout(QWidget* parent = nullptr);

  TImageJPGRes* imgLogo;
  QLabel* lblCompanyName;
  QLabel* lblProductName;
  QLabel* lblVersion;
  TLinkLabel* lblEmail;
  TLinkLabel* lblWWW;
  QLabel* lblPhone;
  QPushButton* cmdOk;

  // The addresses the two links open ("mailto:" + e-mail, "http://" + web address).
  QString Email;
  QString Web;
};

// Shows the about box modally; without version information of the program nothing is shown.
void ShowAboutBox(const QString& email, const QString& web, const QString& phone);

} // namespace forms
