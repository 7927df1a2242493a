// The splash window of the start: the product's picture and the program's version, shown while
// the data modules are made and for at least the time of its timer (3 s).
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace forms {
class TImageJPGRes;
} // namespace forms

namespace shell {

class TfrmSplash : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSplash(QWidget* parent = nullptr);

  forms::TImageJPGRes* imjrImage;
  QLabel* lblVersion;
  // Runs from creation; the window agrees to close only once it has ticked.
  QTimer* tmSplash;

  bool CanClose() const { return !tmSplash->isActive(); }
  // The picture of the resources ("ZASTAVKA", a bitmap) and the colour of its corner pixel
  // made transparent; false when there is no picture to show.
  bool LoadPicture();
};

// The one splash window, null when none is shown.
TfrmSplash* Splash();
// Makes and shows the splash; without its picture (or on any error) there is none and the
// start goes on without a message.
void ShowSplash();
// Repaints the splash at once, so it stays drawn while the start-up works.
void UpdateSplash();
// Waits, turning the event loop, until the splash's timer has ticked, then frees it.
void WaitSplashClose();

} // namespace shell
