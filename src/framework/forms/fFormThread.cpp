#include "fFormThread.h"

#include <cmath>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "OracleSession.h"
#include "fTempl.h"
#include "uForms.h"
#include "uRealizeMainFormInterfaces.h"

namespace forms {

// A sheet of paper flying from one folder to the other, like the copying of files.
class TWaitAnimation : public QWidget {
 public:
  explicit TWaitAnimation(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      frame_ = (frame_ + 1) % frameCount;
      update();
    });
  }
  void Start() { timer_.start(); }
  void Stop() { timer_.stop(); }
  bool IsRunning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF left(8, height() - 34, 40, 28);
    const QRectF right(width() - 48, height() - 34, 40, 28);
    drawFolder(painter, left);
    drawFolder(painter, right);
    const double t = double(frame_) / (frameCount - 1);
    const double x = left.center().x() + t * (right.center().x() - left.center().x());
    const double y = left.top() - 4 - std::sin(t * M_PI) * (height() - 44);
    painter.save();
    painter.translate(x, y);
    painter.rotate(-20 + 40 * t);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-7, -9, 14, 18));
    for (int line = 0; line < 3; ++line) painter.drawLine(QPointF(-4, -5 + 4 * line),
                                                         QPointF(4, -5 + 4 * line));
    painter.restore();
  }

 private:
  static void drawFolder(QPainter& painter, const QRectF& r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 4);
    path.lineTo(r.left() + 12, r.top() + 4);
    path.lineTo(r.left() + 15, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    painter.setPen(QPen(QColor(150, 120, 30), 1));
    painter.setBrush(QColor(240, 200, 80));
    painter.drawPath(path);
  }

  static constexpr int frameCount = 24;
  QTimer timer_;
  int frame_ = 0;
};

namespace {

struct WaitState {
  QPointer<TfrmThread> window;
  TDisabledWindows disabledWindows;
  QPointer<TfrmAnyForm> quietChild;  // the active child whose deactivation is held back
};

WaitState& state() {
  static WaitState s;
  return s;
}

constexpr char defaultMessage[] = "Зачекайте, задача виконується...";

} // namespace

TfrmThread::TfrmThread(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setObjectName("frmThread");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(315, 85);
  lbMessage_ = new QLabel(defaultMessage, this);
  lbMessage_->setObjectName("lbMessage");
  lbMessage_->setGeometry(1, 1, 313, 25);
  lbMessage_->setAlignment(Qt::AlignCenter);
  lbMessage_->setWordWrap(true);
  aniWait_ = new TWaitAnimation(this);
  aniWait_->setObjectName("aniWait");
  aniWait_->setGeometry(32, 24, 249, 61);
}

void TfrmThread::closeEvent(QCloseEvent* event) {
  if (!canClose_) {
    event->ignore();
    return;
  }
  aniWait_->Stop();
  event->accept();
}

void TfrmThread::keyPressEvent(QKeyEvent* event) {
  // Esc would reject the dialog past the close check.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TfrmThread::mousePressEvent(QMouseEvent* event) {
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmThread::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

void TfrmThread::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ShowWaitForm(const QString& text) {
  WaitState& s = state();
  if (s.window) {
    SetWaitFormMessage(text.isEmpty() ? QString(defaultMessage) : text);
    return;
  }
  try {
    // The active child must not unmerge its toolbars because the wait window came up.
    if (auto* host = MainFormInterface<IMdiHost>()) {
      s.quietChild = qobject_cast<TfrmAnyForm*>(host->ActiveMdiChild());
      if (s.quietChild) s.quietChild->SetDeactivateNoticesHeld(true);
    }
    auto* window = new TfrmThread;
    s.window = window;
    s.disabledWindows.Disable(window);
    if (!text.isEmpty()) {
      window->setWindowTitle(text);
      window->lbMessage()->setText(text);
    }
    QWidget* mainForm = ApplicationMainForm();
    const QRect area = mainForm && mainForm->isVisible()
                           ? mainForm->frameGeometry()
                           : QApplication::primaryScreen()->availableGeometry();
    window->move(area.center() - window->rect().center());
    window->show();
    window->raise();
    window->aniWait()->Start();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window->lbMessage()->repaint();
  } catch (...) {
    CloseWaitForm();
    throw;
  }
}

void SetWaitFormMessage(const QString& text) {
  if (TfrmThread* window = state().window) {
    window->lbMessage()->setText(text);
    window->lbMessage()->repaint();
  }
}

void CloseWaitForm() {
  WaitState& s = state();
  if (s.window) {
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    s.disabledWindows.Enable();
    TfrmThread* window = s.window;
    s.window = nullptr;
    window->AllowClose();
    window->close();
  }
  if (s.quietChild) {
    s.quietChild->SetDeactivateNoticesHeld(false);
    s.quietChild = nullptr;
  }
}

TfrmThread* WaitForm() { return state().window; }

void ShowWaitFormDuringLongCalls(ora::TOracleSession* session) {
  // Once per session, however often its main windows are made.
  static const char kWatched[] = "tavnWaitFormWatched";
  if (!session || session->property(kWatched).toBool()) return;
  session->setProperty(kWatched, true);
  auto openedByCall = std::make_shared<bool>(false);
  QObject::connect(session, &ora::TOracleSession::LongCallStarted, session, [openedByCall] {
    if (WaitForm()) return;
    ShowWaitForm();
    *openedByCall = true;
  });
  QObject::connect(session, &ora::TOracleSession::LongCallFinished, session, [openedByCall] {
    if (!*openedByCall) return;
    *openedByCall = false;
    CloseWaitForm();
  });
}

} // namespace forms
