#include "uFormComponents.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>

#include "OracleDataSet.h"
#include "cPictures.h"
#include "fTempl.h"
#include "uRealizeMainFormInterfaces.h"

namespace forms {

TBitBtn::TBitBtn(const QString& name, QWidget* parent) : QPushButton(parent) {
  setObjectName(name);
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (modalResult_ == 0) return;
    if (TfrmAnyForm* form = ParentForm(this)) {
      form->SetModalResult(modalResult_);
    } else if (auto* dialog = qobject_cast<QDialog*>(window())) {
      dialog->done(modalResult_);
    }
  });
}

namespace {

void collectComponents(QObject* parent, QList<QObject*>& list) {
  for (QObject* child : parent->children()) {
    const QString name = child->objectName();
    // Qt's inner parts are not components, but what the window put into them is (the pages
    // of a tab widget stand in its inner stack, a scroll area's contents in its viewport).
    if (!name.isEmpty() && !name.startsWith("qt_")) list.append(child);
    // A window nested in another keeps its components to itself.
    if (!qobject_cast<TfrmAnyForm*>(child)) collectComponents(child, list);
  }
}

bool isRadioGroup(const QGroupBox* box) {
  return box && !box->findChildren<QRadioButton*>().isEmpty();
}

} // namespace

QList<QObject*> OwnedComponents(QObject* form) {
  QList<QObject*> list;
  if (form) collectComponents(form, list);
  return list;
}

void SetComponentReadOnly(QObject* component, bool readOnly) {
  if (auto* dataSet = qobject_cast<ora::TOracleDataSet*>(component)) dataSet->ReadOnly = readOnly;
  if (auto* edit = qobject_cast<QLineEdit*>(component)) edit->setReadOnly(readOnly);
  if (auto* memo = qobject_cast<QTextEdit*>(component)) memo->setReadOnly(readOnly);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(component)) memo->setReadOnly(readOnly);
  if (auto* combo = qobject_cast<QComboBox*>(component)) combo->setEnabled(!readOnly);
  if (auto* group = qobject_cast<QGroupBox*>(component); isRadioGroup(group)) {
    group->setEnabled(!readOnly);
    // Read-only captions are greyed; editable ones take the normal text colour again, so
    // they stay readable on the window's background.
    QPalette palette = group->palette();
    const QPalette& normal = QApplication::palette();
    palette.setColor(QPalette::WindowText,
                     readOnly ? normal.color(QPalette::Disabled, QPalette::WindowText)
                              : normal.color(QPalette::Active, QPalette::WindowText));
    group->setPalette(palette);
  }
  if (qobject_cast<QRadioButton*>(component) || qobject_cast<QCheckBox*>(component) ||
      qobject_cast<TImage*>(component)) {
    static_cast<QWidget*>(component)->setEnabled(!readOnly);
  }
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(component)) {
    // Date and number edits lose their buttons while read-only.
    spin->setReadOnly(readOnly);
    spin->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons
                                    : QAbstractSpinBox::UpDownArrows);
    if (auto* date = qobject_cast<QDateTimeEdit*>(component)) date->setCalendarPopup(!readOnly);
  }
  if (auto* grid = qobject_cast<QTableView*>(component)) {
    if (readOnly) {
      grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
      grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    } else {
      grid->setSelectionBehavior(QAbstractItemView::SelectItems);
      grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    }
  }
  if (auto* list = qobject_cast<QListWidget*>(component)) {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsEnabled
                              : item->flags() | Qt::ItemIsEnabled);
    }
    list->viewport()->update();
  }
  if (auto* frame = dynamic_cast<IReadOnlyFrame*>(component)) frame->SetReadOnly(readOnly);
}

klarn::ShownDialog DescribeForm(QDialog& form) {
  klarn::ShownDialog shown;
  shown.kind = klarn::DialogKind::Message;
  shown.type = klarn::mtCustom;
  shown.caption = form.windowTitle();
  QList<QPushButton*> buttons;
  for (QPushButton* button : form.findChildren<QPushButton*>()) {
    if (button->isVisibleTo(&form)) buttons.append(button);
  }
  auto position = [&form](const QPushButton* b) { return b->mapTo(&form, QPoint(0, 0)); };
  std::stable_sort(buttons.begin(), buttons.end(), [&](QPushButton* a, QPushButton* b) {
    const QPoint pa = position(a), pb = position(b);
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  for (QPushButton* button : buttons) {
    const auto* bitBtn = qobject_cast<TBitBtn*>(button);
    shown.buttons.append({button->text(), bitBtn ? bitBtn->ModalResult() : 0,
                          button->isEnabled(), button});
  }
  return shown;
}

namespace {

// Paints the handles of one splitter in one colour; a child of the splitter, found again by its
// name when the colour changes.
class TSplitterColor : public QObject {
 public:
  explicit TSplitterColor(QSplitter* splitter) : QObject(splitter), splitter_(splitter) {
    setObjectName(QStringLiteral("tavnSplitterColor"));
    splitter->installEventFilter(this);
  }

  void SetColor(const QColor& color) {
    color_ = color;
    for (int i = 0; i < splitter_->count(); ++i) watch(splitter_->handle(i));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == splitter_) {
      if (event->type() == QEvent::ChildPolished)
        watch(qobject_cast<QSplitterHandle*>(static_cast<QChildEvent*>(event)->child()));
      return false;
    }
    if (event->type() != QEvent::Paint) return false;
    auto* handle = static_cast<QWidget*>(watched);
    QPainter painter(handle);
    painter.fillRect(handle->rect(), color_);
    return true;
  }

 private:
  void watch(QSplitterHandle* handle) {
    if (!handle) return;
    handle->removeEventFilter(this);
    handle->installEventFilter(this);
    handle->update();
  }

  QSplitter* splitter_;
  QColor color_;
};

} // namespace

void SetSplitterColor(QSplitter* splitter, const QColor& color) {
  if (!splitter) return;
  auto* painter = dynamic_cast<TSplitterColor*>(splitter->findChild<QObject*>(
      QStringLiteral("tavnSplitterColor"), Qt::FindDirectChildrenOnly));
  if (!painter) painter = new TSplitterColor(splitter);
  painter->SetColor(color);
}

} // namespace forms
