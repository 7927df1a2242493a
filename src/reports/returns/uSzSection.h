// What every section window of ЗНЗ-1 and 83-РВК shares: its books and template items are kept
// as resources of the program under the window's class name (":/szsections/<class>/<book>.xlsx"
// and ":/szsections/<class>.json", written at build time), and each book stands under a
// heading, alone or on a page of its own.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QLabel;
class QTabWidget;

namespace reports {

class TF1Book;
class TfrmSzTempl;

// A page of a section window: its book, the page's tab (empty for a window of one book) and
// the heading over the book.
struct TSzPage {
  QString book;
  QString tab;
  QString heading;
};

// The books and headings a section window was given, by book name.
struct TSzSectionPages {
  QHash<QString, TF1Book*> books;
  QHash<QString, QLabel*> headings;
  QTabWidget* tabs = nullptr;  // only for a window of several pages

  TF1Book* book(const QString& name) const { return books.value(name); }
};

// Reads the window's books and template items and lays the books out in its book area.
TSzSectionPages LoadSzSection(TfrmSzTempl* form, const QString& className,
                              const QList<TSzPage>& pages);

} // namespace reports
