// Progress of long work on the main thread, on two levels (0 the whole, 1 the step at hand):
// each level a progress bar with a caption control (a label or a group box) placed in any
// window, and an optional stop button that asks before it stops. One controller exists at a
// time; every update lets the window system paint and take the user's clicks.
//
//   CreateProgressControler(prgbTotal, prgbDetail, lblTotal, lblDetail, btnStop, "Таблиці", "");
//   for (...) { SetTotalProgress(0, n, i); SetDetailText(name, 0); if (IsProgressCancelled())
//   break; ... }
//   FreeProgressControler();
#pragma once

#include <array>

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QProgressBar;
class QWidget;

namespace grids {

class TProgressControler : public QObject {
  Q_OBJECT

 public:
  // The stop control keeps its own click handlers, silenced while the controller lives; every
  // way of pressing it (a click, Space, Enter, its mnemonic, Enter in a dialog whose default
  // button it is) asks the stop question instead.
  TProgressControler(QProgressBar* totalBar, QProgressBar* detailBar, QWidget* totalCaption,
                     QWidget* detailCaption, QAbstractButton* stopControl,
                     const QString& totalPrefix, const QString& detailPrefix);
  // Clears both captions and bars and gives the stop control its handlers back.
  ~TProgressControler() override;

  // Range and position; the caption shows the position followed by "%".
  void SetProgress(int level, int minimum, int maximum, int position);
  // Position and caption text.
  void SetText(int level, const QString& text, int position);
  // The level's prefix, shown as its caption.
  void SetCaption(int level, const QString& prefix);
  bool Stopped() const { return stopped_; }
  // What the caption of a level shows for a text: "prefix: text", whole when it fits the width
  // of the level's bar, else cut with "..." to it.
  QString CaptionText(int level, const QString& text) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCaption(int level, const QString& text);
  void askToStop();

  std::array<QPointer<QProgressBar>, 2> bars_;
  std::array<QPointer<QWidget>, 2> captions_;
  std::array<QString, 2> prefixes_;
  QPointer<QAbstractButton> stop_;
  QPointer<QWidget> window_; // the stop control's window, for Enter on its default button
  bool stopSignalsWereBlocked_ = false;
  bool stopped_ = false;
};

// ---- the one controller of the program
// ------------------------------------------------------------ Frees the controller there is and
// makes a new one.
void CreateProgressControler(QProgressBar* totalBar, QProgressBar* detailBar,
                             QWidget* totalCaption, QWidget* detailCaption,
                             QAbstractButton* stopControl, const QString& totalPrefix,
                             const QString& detailPrefix);
void FreeProgressControler();
TProgressControler* ProgressControler();
void SetTotalProgress(int minimum, int maximum, int position);
void SetDetailProgress(int minimum, int maximum, int position);
void SetTotalText(const QString& text, int position);
void SetDetailText(const QString& text, int position);
void SetTotalCaption(const QString& prefix);
void SetDetailCaption(const QString& prefix);
// The user stopped the work (callers test it between steps).
bool IsProgressCancelled();

} // namespace grids
