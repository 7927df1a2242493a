#include "cisFileEdit.h"

#include <QAction>
#include <QKeyEvent>
#include <QStyle>

#include "uFileDialogs.h"

namespace controls {

TisFileEdit::TisFileEdit(QWidget* parent) : QLineEdit(parent) {
  button_ = addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), TrailingPosition);
  button_->setObjectName("actFileDialog");
  button_->setToolTip("Вибрати файл (Alt+↓)");
  connect(button_, &QAction::triggered, this, [this] { ButtonClick(); });
}

bool TisFileEdit::ButtonClick() {
  QString name = text();
  if (!PromptForFileName(window(), ODDefaultExt, ODFilter, !IsSaveDialog, name, ODTitle,
                         ODInitialDir))
    return false;
  setText(name);
  return true;
}

void TisFileEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
    ButtonClick();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

} // namespace controls
