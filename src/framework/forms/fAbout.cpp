#include "fAbout.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Klarn.h"
#include "cPictures.h"
#include "uFormComponents.h"
#include "uVersionInfo.h"

namespace forms {

TLinkLabel::TLinkLabel(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  setCursor(Qt::PointingHandCursor);
  setAlignment(Qt::AlignCenter);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
}

void TLinkLabel::setHighlighted(bool highlighted) {
  QFont linkFont = font();
  linkFont.setUnderline(highlighted);
  setFont(linkFont);
  QPalette linkPalette = palette();
  linkPalette.setColor(QPalette::WindowText,
                       highlighted ? QColor(Qt::blue)
                                   : QApplication::palette().color(QPalette::WindowText));
  setPalette(linkPalette);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  setHighlighted(true);
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  setHighlighted(false);
  QLabel::leaveEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
  QLabel::mouseReleaseEvent(event);
}

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("frmAbout");
  setWindowTitle("Про програму...");
  setFixedSize(461, 281);

  imgLogo = new TImageJPGRes(this);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setFixedWidth(170);
  auto centred = [this](const QString& name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
  };
  lblCompanyName = centred("lblCompanyName");
  lblProductName = centred("lblProductName");
  QFont large = lblProductName->font();
  large.setBold(true);
  large.setPointSizeF(large.pointSizeF() * 1.5);
  lblProductName->setFont(large);
  lblVersion = centred("lblVersion");
  lblVersion->setText("Версія ");
  lblEmail = new TLinkLabel("lblEmail", this);
  lblWWW = new TLinkLabel("lblWWW", this);
  lblPhone = centred("lblPhone");
  QFont bold = lblPhone->font();
  bold.setBold(true);
  lblPhone->setFont(bold);
  cmdOk = new TBitBtn("cmdOk", this);
  cmdOk->setText("Так");
  static_cast<TBitBtn*>(cmdOk)->SetModalResult(klarn::mrOk);
  cmdOk->setDefault(true);

  auto* right = new QVBoxLayout;
  right->addWidget(lblCompanyName);
  right->addWidget(lblProductName);
  right->addWidget(lblVersion);
  right->addStretch();
  right->addWidget(lblEmail);
  right->addWidget(lblWWW);
  right->addWidget(lblPhone);
  right->addWidget(cmdOk, 0, Qt::AlignHCenter);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(imgLogo);
  layout->addLayout(right, 1);

  connect(lblEmail, &TLinkLabel::clicked, this, [this] {
    if (!Email.isEmpty()) QDesktopServices::openUrl(QUrl("mailto:" + Email));
  });
  connect(lblWWW, &TLinkLabel::clicked, this, [this] {
    if (!Web.isEmpty()) QDesktopServices::openUrl(QUrl("http://" + Web));
  });
}

void ShowAboutBox(const QString& email, const QString& web, const QString& phone) {
  TFileVersionInfo info;
  if (!GetExeVersionInfo(info)) return;
  TfrmAbout about;
  about.imgLogo->SetResourseName("ABOUT_LOGO");
  about.imgLogo->LoadImage();
  about.Email = email.trimmed();
  if (!about.Email.isEmpty()) about.lblEmail->setText("e-mail: " + about.Email);
  about.Web = web.trimmed();
  if (!about.Web.isEmpty()) about.lblWWW->setText("WWW: " + about.Web);
  about.lblProductName->setText(info.ProductName);
  about.lblCompanyName->setText(info.CompanyName);
  about.lblVersion->setText(about.lblVersion->text() + info.FileVersion);
  about.lblPhone->setText(phone);
  klarn::runModal(about, [&about] { return DescribeForm(about); });
}

} // namespace forms
