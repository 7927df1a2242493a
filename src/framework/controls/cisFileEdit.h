// TisFileEdit: a file-name field with a button (and Alt+Down) that opens the system's open or
// save dialog, starting at the name typed; the name chosen replaces the text.
#pragma once

#include <QLineEdit>
#include <QString>

class QAction;

namespace controls {

class TisFileEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString ODDefaultExt MEMBER ODDefaultExt)
  Q_PROPERTY(QString ODFilter MEMBER ODFilter)
  Q_PROPERTY(QString ODInitialDir MEMBER ODInitialDir)
  Q_PROPERTY(QString ODTitle MEMBER ODTitle)
  Q_PROPERTY(bool IsSaveDialog MEMBER IsSaveDialog)

 public:
  explicit TisFileEdit(QWidget* parent = nullptr);

  QString ODDefaultExt;
  QString ODFilter;  // Windows form: "Text|*.a;*.b|…"
  QString ODInitialDir;
  QString ODTitle;
  bool IsSaveDialog = false;

  // The button in the field.
  QAction* ButtonAction() const { return button_; }
  // Shows the dialog; true when a name was chosen.
  bool ButtonClick();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAction* button_;
};

} // namespace controls
