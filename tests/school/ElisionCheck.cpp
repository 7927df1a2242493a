#include "ElisionCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

#include "DBGridEh.h"

namespace tavn::test {

namespace {

// What a cell, a footer cell and a title keep free on each side of their text.
constexpr int kCellPadding = 3;

QString named(const QWidget* widget) {
  QString name = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) name += ' ' + widget->objectName();
  return name;
}

// The text as shown: the "&" of a mnemonic is no character of it.
QString shownText(QString text) {
  text.replace(QLatin1String("&&"), QString(QChar(1)));
  text.remove('&');
  text.replace(QChar(1), '&');
  return text;
}

QString finding(const QWidget* widget, const QString& text, int needed, int has) {
  return QString("%1: \"%2\" needs %3 px, has %4").arg(named(widget), text).arg(needed).arg(has);
}

int widestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = qMax(widest, metrics.horizontalAdvance(line));
  return widest;
}

void checkLabel(QLabel* label, QStringList& found) {
  if (label->text().isEmpty() || !label->pixmap().isNull()) return;
  const QRect area = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
  const bool rich = label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  if (label->wordWrap()) {
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height())
      found << QString("%1: \"%2\" needs %3 px of height, has %4")
                   .arg(named(label), label->text())
                   .arg(needed)
                   .arg(label->height());
    return;
  }
  int needed = 0;
  if (rich) {
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    needed = qCeil(document.idealWidth());
  } else {
    needed = widestLine(label->fontMetrics(), shownText(label->text()));
  }
  if (needed > area.width()) found << finding(label, label->text(), needed, area.width());
}

void checkButton(QAbstractButton* button, QStringList& found) {
  if (button->text().isEmpty()) return;
  const QString text = shownText(button->text());
  int needed = 0;
  if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    needed = button->sizeHint().width();
  } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return;
    needed = button->fontMetrics().horizontalAdvance(text) + 6;
    if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
      needed += tool->iconSize().width() + 4;
  } else {
    needed = button->fontMetrics().horizontalAdvance(text) + 8;
    if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
  }
  if (needed > button->width()) found << finding(button, text, needed, button->width());
}

void checkGroup(QGroupBox* group, QStringList& found) {
  if (group->title().isEmpty()) return;
  const QString text = shownText(group->title());
  int needed = group->fontMetrics().horizontalAdvance(text) + 12;
  if (group->isCheckable()) needed += 20;
  if (needed > group->width()) found << finding(group, text, needed, group->width());
}

void checkTabs(QTabBar* tabs, QStringList& found) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    const QString text = shownText(tabs->tabText(i));
    int needed = tabs->fontMetrics().horizontalAdvance(text) + 16;
    if (!tabs->tabIcon(i).isNull()) needed += tabs->iconSize().width() + 4;
    const int has = tabs->tabRect(i).width();
    if (needed > has) found << finding(tabs, text, needed, has);
  }
}

// The leaf of a title written over levels ("upper|lower").
QString leafTitle(const grids::TDBGridComboEh* grid, int column) {
  QString title = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  if (grid->UseMultiTitle()) title = title.section('|', -1);
  return title;
}

void checkGrid(grids::TDBGridComboEh* grid, QStringList& found) {
  if (!grid->model()) return;
  QHeaderView* header = grid->horizontalHeader();
  const QFontMetrics titleMetrics(header->font());
  const QFontMetrics cellMetrics(grid->font());
  int filterHeight = 0;
  if (auto* filter = header->findChild<QWidget*>("qt_filterRow"); filter && filter->isVisible())
    filterHeight = filter->height();
  const int rows = grid->model()->rowCount();
  const int firstRow = qMax(0, grid->rowAt(0));
  int lastRow = grid->rowAt(grid->viewport()->height() - 1);
  if (lastRow < 0) lastRow = rows - 1;
  for (int column : grid->VisibleColumns()) {
    const int width = grid->columnWidth(column);
    const int room = width - 2 * kCellPadding;
    const QString where = QString("%1 column %2").arg(named(grid), grid->Column(column).fieldName);
    // The title may wrap over what the header's height holds; no word of it may be cut.
    const QString title = leafTitle(grid, column);
    const bool vertical = header->model()->headerData(column, Qt::Horizontal,
                                                      ora::VerticalTitleRole).toBool();
    if (header->isVisible() && !title.isEmpty() && !vertical) {
      const QRect wrapped =
          titleMetrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, title);
      const int parts = grid->UseMultiTitle()
                            ? int(grid->model()
                                      ->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                                      .toString()
                                      .count('|'))
                            : 0;
      const int upper = parts * (titleMetrics.lineSpacing() + 4);
      const int height = header->height() - filterHeight - upper - 4;
      if (wrapped.width() > room)
        found << QString("%1: title \"%2\" needs %3 px, has %4")
                     .arg(where, title)
                     .arg(wrapped.width() + 2 * kCellPadding)
                     .arg(width);
      else if (wrapped.height() > height)
        found << QString("%1: title \"%2\" needs %3 px of height, has %4")
                     .arg(where, title)
                     .arg(wrapped.height())
                     .arg(height);
    }
    for (int row = 0; row < grid->FooterRowCount(); ++row) {
      const QString text = grid->FooterText(column, row);
      if (!text.isEmpty() && cellMetrics.horizontalAdvance(text) > room)
        found << QString("%1: footer \"%2\" needs %3 px, has %4")
                     .arg(where, text)
                     .arg(cellMetrics.horizontalAdvance(text) + 2 * kCellPadding)
                     .arg(width);
    }
    if (grid->Column(column).checkBox) continue;
    // A timetable grid's values are cell strings it draws as its regions, never as text.
    if (grid->inherits("timetable::TDBSchGrid")) continue;
    for (int row = firstRow; row <= lastRow && row < rows; ++row) {
      const QString text = grid->model()->index(row, column).data(Qt::DisplayRole).toString();
      if (!text.isEmpty() && widestLine(cellMetrics, text) > room) {
        found << QString("%1: value \"%2\" needs %3 px, has %4")
                     .arg(where, text)
                     .arg(widestLine(cellMetrics, text) + 2 * kCellPadding)
                     .arg(width);
        break;
      }
    }
  }
}

} // namespace

QStringList elidedTexts(QWidget* window) {
  QStringList found;
  const auto shown = [](QWidget* widget) {
    return widget->isVisible() && widget->width() > 0 && widget->height() > 0 &&
           !widget->objectName().startsWith(QLatin1String("qt_"));
  };
  for (QLabel* label : window->findChildren<QLabel*>())
    if (shown(label)) checkLabel(label, found);
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (shown(button)) checkButton(button, found);
  for (QGroupBox* group : window->findChildren<QGroupBox*>())
    if (shown(group)) checkGroup(group, found);
  for (QTabBar* tabs : window->findChildren<QTabBar*>())
    if (shown(tabs)) checkTabs(tabs, found);
  for (grids::TDBGridComboEh* grid : window->findChildren<grids::TDBGridComboEh*>())
    if (shown(grid)) checkGrid(grid, found);
  // A text placed by hand may lie under a neighbour (a check box under a footer button).
  QList<QWidget*> texts;
  for (QLabel* label : window->findChildren<QLabel*>())
    if (shown(label) && !label->text().isEmpty()) texts << label;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (shown(button) && !button->text().isEmpty()) texts << button;
  for (QWidget* text : texts)
    if (QWidget* parent = text->parentWidget(); parent && !parent->rect().contains(text->geometry()))
      found << QString("%1 lies partly outside %2").arg(named(text), named(parent));
  for (int i = 0; i < texts.size(); ++i)
    for (int j = i + 1; j < texts.size(); ++j)
      if (texts[i]->parentWidget() == texts[j]->parentWidget() &&
          texts[i]->geometry().intersects(texts[j]->geometry()))
        found << QString("%1 and %2 lie over each other").arg(named(texts[i]), named(texts[j]));
  return found;
}

} // namespace tavn::test
