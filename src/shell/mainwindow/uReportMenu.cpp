#include "uReportMenu.h"

#include <QAction>
#include <QPointer>

namespace shell {

namespace {

IReportMenuBuilder* builder = nullptr;

const char kHintProperty[] = "TavnHint";
const char kTagProperty[] = "TavnTag";

} // namespace

void SetReportMenuBuilder(IReportMenuBuilder* reportBuilder) { builder = reportBuilder; }

IReportMenuBuilder* ReportMenuBuilder() { return builder; }

QString ItemHint(const QAction* item) { return item->property(kHintProperty).toString(); }

void SetItemHint(QAction* item, const QString& hint) { item->setProperty(kHintProperty, hint); }

QObject* ItemTag(const QAction* item) {
  return item->property(kTagProperty).value<QPointer<QObject>>().data();
}

void SetItemTag(QAction* item, QObject* tag) {
  item->setProperty(kTagProperty, QVariant::fromValue(QPointer<QObject>(tag)));
}

} // namespace shell
