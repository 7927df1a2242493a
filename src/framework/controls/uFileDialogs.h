// The system's open and save dialogs, shown the way every window of the program shows a modal
// window (so that they are answered like any other in the tests).
#pragma once

#include <QString>

class QWidget;

namespace controls {

// Asks for a file name. The filter is in the Windows form "Text|*.a;*.b|…"; defaultExt is
// added to a name typed without one. fileName is the starting name and, on OK, the chosen
// one. False when the user cancelled.
bool PromptForFileName(QWidget* owner, const QString& defaultExt, const QString& filter,
                       bool openDialog, QString& fileName, const QString& title,
                       const QString& initialDir);

// Every file dialog of the program shows the files' dates in the program's language: Qt's
// dialogs write them in the desktop's (with English month names where that is C or English).
// Installed once, at start.
void ShowFileDatesInProgramLanguage();

} // namespace controls
