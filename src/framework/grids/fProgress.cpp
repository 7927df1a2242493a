#include "fProgress.h"

#include <memory>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Klarn.h"
#include "OraErrors.h"
#include "cProgressControler.h"

namespace grids {

namespace {

QPointer<TfrmProgress>& globalWindow() {
  static QPointer<TfrmProgress> window;
  return window;
}

} // namespace

// ---- the animation
// ---------------------------------------------------------------------------------

TProgressAnimation::TProgressAnimation(QWidget* parent) : QWidget(parent) {
  setObjectName("Animate");
  timer_ = new QTimer(this);
  timer_->setInterval(90);
  connect(timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % 24;
    update();
  });
}

void TProgressAnimation::SetKind(int kind) {
  kind_ = kind >= 0 && kind <= 8 ? kind : 0;
  setVisible(kind_ != 0);
  if (kind_ != 0)
    timer_->start();
  else
    timer_->stop();
}

bool TProgressAnimation::Playing() const { return timer_->isActive(); }

void TProgressAnimation::Stop() { timer_->stop(); }

void TProgressAnimation::paintEvent(QPaintEvent*) {
  if (kind_ == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect area = rect().adjusted(20, 10, -20, -10);
  // Where the work takes its things from and where they go: two folders, or a folder and a
  // bin; a sheet travels between them.
  const bool bin = kind_ >= 6;
  const bool search = kind_ <= 3;
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setBrush(QColor(240, 200, 90));
  const QRect from(area.left(), area.top(), 36, area.height());
  painter.drawRoundedRect(from, 3, 3);
  const QRect to(area.right() - 36, area.top(), 36, area.height());
  painter.setBrush(bin ? QColor(170, 170, 170) : QColor(240, 200, 90));
  if (!search) painter.drawRoundedRect(to, 3, 3);
  const int travel = to.left() - from.right() - 16;
  const int x = from.right() + travel * frame_ / 23;
  painter.setBrush(Qt::white);
  if (search)
    painter.drawEllipse(QPoint(x + 8, area.center().y()), 8, 8);
  else
    painter.drawRect(x, area.center().y() - 10, 16, 20);
}

// ---- the window
// -------------------------------------------------------------------------------------

TfrmProgress::TfrmProgress(const QString& caption, const QString& cancelCaption,
                           const QString& detailText, const QString& totalText, int animation,
                           bool showTotal, bool canCancel, QWidget* parent)
    : QDialog(parent), canCancel_(canCancel) {
  setObjectName("frmProgress");
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 (canCancel ? Qt::WindowCloseButtonHint : Qt::WindowType(0)));
  auto* layout = new QVBoxLayout(this);
  animate_ = new TProgressAnimation(this);
  animate_->setFixedHeight(60);
  layout->addWidget(animate_);
  auto* gauges = new QWidget(this);
  gauges->setObjectName("pnlGauges");
  auto* column = new QVBoxLayout(gauges);
  lblDetail_ = new QLabel(gauges);
  lblDetail_->setObjectName("lblDetail");
  prgbDetail_ = new QProgressBar(gauges);
  prgbDetail_->setObjectName("prgbDetail");
  lblTotal_ = new QLabel(gauges);
  lblTotal_->setObjectName("lblTotal");
  prgbTotal_ = new QProgressBar(gauges);
  prgbTotal_->setObjectName("prgbTotal");
  for (QProgressBar* bar : {prgbDetail_, prgbTotal_}) {
    bar->setFixedWidth(300);
    bar->setRange(0, 100);
    bar->setValue(0);
  }
  for (QWidget* w : {static_cast<QWidget*>(lblDetail_), static_cast<QWidget*>(prgbDetail_),
                     static_cast<QWidget*>(lblTotal_), static_cast<QWidget*>(prgbTotal_)})
    column->addWidget(w);
  auto* row = new QHBoxLayout;
  row->addWidget(gauges, 1);
  btnCancel_ =
      new QPushButton(cancelCaption.isEmpty() ? QString("Прервать") : cancelCaption, this);
  btnCancel_->setObjectName("btnCancel");
  btnCancel_->setDefault(true);
  row->addWidget(btnCancel_, 0, Qt::AlignBottom);
  layout->addLayout(row);
  connect(btnCancel_, &QPushButton::clicked, this, [this] { cancelClicked(); });

  lblTotal_->setVisible(showTotal);
  prgbTotal_->setVisible(showTotal);
  btnCancel_->setVisible(canCancel);
  btnCancel_->setEnabled(canCancel);
  animate_->SetKind(animation);
  setFixedSize(canCancel ? 410 : 320, showTotal ? 190 : 150);
  CreateProgressControler(prgbTotal_, prgbDetail_, lblTotal_, lblDetail_, nullptr, QString(),
                          QString());
  controler_ = ProgressControler();
  // The texts the caller gave stay on show until the first update.
  lblTotal_->setText(totalText);
  lblDetail_->setText(detailText);
}

TfrmProgress::~TfrmProgress() {
  animate_->Stop();
  // A controller made for another task since is not this window's to free.
  if (ProgressControler() == controler_) FreeProgressControler();
}

void TfrmProgress::SetBarRange(int minimum, int maximum, int position, int level) {
  if (level == 0) SetTotalProgress(minimum, maximum, position);
  if (level == 1) SetDetailProgress(minimum, maximum, position);
}

void TfrmProgress::SetBarText(const QString& text, int position, int level) {
  if (level == 0) SetTotalText(text, position);
  if (level == 1) SetDetailText(text, position);
  repaint();
  QApplication::processEvents();
}

void TfrmProgress::cancelClicked() { cancelled_ = true; }

void TfrmProgress::reject() {
  // Esc and the close box count as the stop, never as a way out of running work.
  if (canCancel_ && !finished_) cancelled_ = true;
  if (!running_) QDialog::reject();
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
  if (canCancel_ && !finished_) cancelled_ = true;
  if (running_) {
    event->ignore(); // the work sees the flag and ends; then the window closes
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmProgress::RunModal(const std::function<void()>& work) {
  failure_ = nullptr;
  QTimer::singleShot(0, this, [this, work] {
    running_ = true;
    try {
      if (work) work();
    } catch (...) {
      failure_ = std::current_exception();
    }
    running_ = false;
    finished_ = true;
    accept();
  });
  exec();
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// ---- managed
// ------------------------------------------------------------------------------------------

TfrmProgressManaged::~TfrmProgressManaged() { enableOthers(); }

void TfrmProgressManaged::ShowManaged() {
  disabled_.Disable(this);
  show();
  raise();
  QApplication::processEvents();
}

void TfrmProgressManaged::enableOthers() {
  disabled_.Enable();
}

void TfrmProgressManaged::hideEvent(QHideEvent* event) {
  enableOthers();
  TfrmProgress::hideEvent(event);
}

void TfrmProgressManaged::cancelClicked() {
  cancelled_ = true;
  close();
}

void TfrmProgressManaged::SetBarRange(int minimum, int maximum, int position, int level) {
  if (cancelled_) throw ora::EAbort();
  TfrmProgress::SetBarRange(minimum, maximum, position, level);
}

void TfrmProgressManaged::SetBarText(const QString& text, int position, int level) {
  if (cancelled_) throw ora::EAbort();
  if (finished_) return;
  TfrmProgress::SetBarText(text, position, level);
}

void TfrmProgressManaged::Finish() {
  if (cancelled_) throw ora::EAbort();
  finished_ = true;
  close();
}

// ---- the one window
// -------------------------------------------------------------------------------------

bool ShowProgressWindow(const QString& caption, const QString&, const QString& cancelCaption,
                        const QString& detailText, const QString& totalText, int animation,
                        bool showTotal, bool canCancel) {
  CloseProgressWindow();
  try {
    globalWindow() = new TfrmProgress(caption, cancelCaption, detailText, totalText, animation,
                                      showTotal, canCancel);
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    return true;
  } catch (const std::exception& e) {
    klarn::MessageDlg(QString::fromUtf8(e.what()), klarn::mtError, {klarn::mbOK}, 0, "Помилка");
    CloseProgressWindow();
    return false;
  }
}

void SetProgressWindowRange(int minimum, int maximum, int position, int level) {
  if (TfrmProgress* window = ProgressWindow())
    window->SetBarRange(minimum, maximum, position, level);
}

bool SetProgressWindowText(const QString& text, int position, int level) {
  TfrmProgress* window = ProgressWindow();
  if (!window) return false;
  window->SetBarText(text, position, level);
  return true;
}

void RunInProgressWindow(const std::function<void()>& work) {
  if (TfrmProgress* window = ProgressWindow()) window->RunModal(work);
}

bool IsProgressWindowCancelled() { return ProgressWindow() && ProgressWindow()->Cancelled(); }

bool CloseProgressWindow() {
  QPointer<TfrmProgress>& window = globalWindow();
  if (!window) return false;
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  window->Animate()->Stop();
  delete window.data();
  window = nullptr;
  return true;
}

TfrmProgress* ProgressWindow() { return globalWindow(); }

} // namespace grids
