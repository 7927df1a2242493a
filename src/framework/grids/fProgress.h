// The progress window: two levels of progress (the detail above, the whole below) with an
// animation strip and a stop button. Shown modally it runs the caller's work from the moment
// it is on screen and closes when the work is done (RunInProgressWindow); the managed kind
// (TfrmProgressManaged) stays open beside the caller's own loop, keeps every other window
// disabled, and turns the user's stop into a silent abort at the next update.
#pragma once

#include <exception>
#include <functional>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QString>

#include "uForms.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace grids {

class TProgressControler;

// A small animation of what the work does: 0 none, 1 searching a folder, 2 a file, 3 a
// computer, 4 copying files, 5 a file, 6 recycling a file, 7 emptying the bin, 8 deleting.
class TProgressAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit TProgressAnimation(QWidget* parent = nullptr);
  int Kind() const { return kind_; }
  void SetKind(int kind);
  bool Playing() const;
  void Stop();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* timer_;
  int kind_ = 0;
  int frame_ = 0;
};

class TfrmProgress : public QDialog {
  Q_OBJECT

 public:
  // Without a parent the window is centred on the screen and stays usable while the managed
  // kind disables every other window.
  TfrmProgress(const QString& caption, const QString& cancelCaption, const QString& detailText,
               const QString& totalText, int animation, bool showTotal, bool canCancel,
               QWidget* parent = nullptr);
  ~TfrmProgress() override;

  TProgressAnimation* Animate() const { return animate_; }
  QLabel* lblDetail() const { return lblDetail_; }
  QProgressBar* prgbDetail() const { return prgbDetail_; }
  QLabel* lblTotal() const { return lblTotal_; }
  QProgressBar* prgbTotal() const { return prgbTotal_; }
  QPushButton* btnCancel() const { return btnCancel_; }

  bool Cancelled() const { return cancelled_; }
  bool Finished() const { return finished_; }
  bool CanCancel() const { return canCancel_; }

  // Level 0 the whole, 1 the detail; other levels do nothing.
  virtual void SetBarRange(int minimum, int maximum, int position, int level);
  virtual void SetBarText(const QString& text, int position, int level);
  // Shows the window modally and runs work as soon as it is shown; the window closes when the
  // work returns. An error of the work comes out of here.
  void RunModal(const std::function<void()>& work);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  virtual void cancelClicked();

  bool cancelled_ = false;
  bool finished_ = false;

 private:
  TProgressAnimation* animate_;
  QLabel* lblDetail_;
  QProgressBar* prgbDetail_;
  QLabel* lblTotal_;
  QProgressBar* prgbTotal_;
  QPushButton* btnCancel_;
  bool canCancel_;
  bool running_ = false;
  const TProgressControler* controler_ = nullptr; // the one this window made
  std::exception_ptr failure_;
};

class TfrmProgressManaged : public TfrmProgress {
  Q_OBJECT

 public:
  using TfrmProgress::TfrmProgress;
  ~TfrmProgressManaged() override;

  // Shows the window beside the caller, every other window of the program disabled.
  void ShowManaged();
  // A stop of the user raises the silent abort; a finished window takes no text.
  void SetBarRange(int minimum, int maximum, int position, int level) override;
  void SetBarText(const QString& text, int position, int level) override;
  // The work is done: a stopped run raises the silent abort, else the window closes.
  void Finish();

 protected:
  void hideEvent(QHideEvent* event) override;
  void cancelClicked() override;

 private:
  void enableOthers();
  TDisabledWindows disabled_;
};

// ---- the one progress window of the program
// ------------------------------------------------------- Closes the window there is and shows a
// new one (the message is not shown); false, after "Помилка", when it could not be made.
bool ShowProgressWindow(const QString& caption, const QString& message,
                        const QString& cancelCaption, const QString& detailText,
                        const QString& totalText, int animation, bool showTotal, bool canCancel);
void SetProgressWindowRange(int minimum, int maximum, int position, int level);
bool SetProgressWindowText(const QString& text, int position, int level);
void RunInProgressWindow(const std::function<void()>& work);
bool IsProgressWindowCancelled();
bool CloseProgressWindow();
TfrmProgress* ProgressWindow();

} // namespace grids
