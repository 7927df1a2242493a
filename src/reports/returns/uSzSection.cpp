#include "uSzSection.h"

#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "cExceptions.h"
#include "cF1Book.h"
#include "fSLC.h"
#include "fSzTempl.h"

namespace reports {

namespace {

QLabel* szSectionHeading(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName("lblHeading");
  label->setWordWrap(true);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  label->setContentsMargins(6, 4, 6, 4);
  return label;
}

} // namespace

TSzSectionPages LoadSzSection(TfrmSzTempl* form, const QString& className,
                              const QList<TSzPage>& pages) {
  TSzSectionPages out;
  forms::LoadStringContainers(form, ":/szsections/" + className + ".json");
  if (pages.size() > 1) {
    out.tabs = new QTabWidget(form);
    out.tabs->setObjectName("pcSections");
    form->BookArea()->addWidget(out.tabs);
  }
  for (const TSzPage& page : pages) {
    QWidget* holder = form;
    QVBoxLayout* layout = form->BookArea();
    if (out.tabs) {
      holder = new QWidget(out.tabs);
      holder->setObjectName("ts" + page.book);
      layout = new QVBoxLayout(holder);
      layout->setContentsMargins(0, 0, 0, 0);
      out.tabs->addTab(holder, page.tab);
    }
    QLabel* heading = szSectionHeading(holder, page.heading);
    layout->addWidget(heading);
    auto* book = new TF1Book(holder);
    book->setObjectName(page.book);
    QFile file(":/szsections/" + className + "/" + page.book + ".xlsx");
    QString error;
    TAVN_DEVELOPER_CHECK(file.open(QIODevice::ReadOnly) && book->ReadXlsxData(file.readAll(), &error),
                         "Розробнику, немає книги " + page.book + " вікна " + className + ": " +
                             error);
    layout->addWidget(book, 1);
    out.books.insert(page.book, book);
    out.headings.insert(page.book, heading);
  }
  return out;
}

} // namespace reports
