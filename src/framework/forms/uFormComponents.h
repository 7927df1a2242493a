// The components of a window and what the framework does with them as a whole: the list of a
// window's own components, their read-only look, the footer buttons with modal results, and
// the description of a modal window for the dialog responder of the tests.
#pragma once

#include <QList>
#include <QObject>
#include <QPushButton>
#include <QSplitter>
#include <QString>

#include "DialogResponder.h"

class QColor;
class QDialog;
class QSplitter;

namespace forms {

// A button that closes a window shown modally with its modal result (0 closes nothing).
class TBitBtn : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

 public:
  explicit TBitBtn(const QString& name, QWidget* parent);

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

 private:
  int modalResult_ = 0;
};

// The window's own components, in creation order: every named object below it, without the
// inner parts of Qt's compound widgets ("qt_…") and without what belongs to a window nested in
// it.
QList<QObject*> OwnedComponents(QObject* form);

// The read-only (or editable) state of one component, by its kind. A component of several
// kinds gets every matching effect.
void SetComponentReadOnly(QObject* component, bool readOnly);

// What a window shows, for the dialog responder: its title and its visible push buttons in
// order on screen (row by row, left to right).
klarn::ShownDialog DescribeForm(QDialog& form);

// Fills the splitter's handles (those it has and those it makes later) with the colour, as the
// user chose it for splitters. A style sheet would do the same, but a style sheet set on the
// splitter reaches every widget inside it and sends all their drawing through the style
// sheet's style: each cell of a list then costs several times as much to paint.
void SetSplitterColor(QSplitter* splitter, const QColor& color);

} // namespace forms
