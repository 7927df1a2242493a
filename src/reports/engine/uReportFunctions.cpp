#include "uReportFunctions.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "cReportLayout.h"
#include "cReportRenderer.h"

namespace reports {

namespace {

std::vector<std::unique_ptr<TPipelines>>& registry() {
  static std::vector<std::unique_ptr<TPipelines>> functions;
  return functions;
}

} // namespace

int TRecCount::Execute(TReportPipeline* pipeline) const {
  return pipeline ? pipeline->RecordCount() : 0;
}

bool TCreateTitleForCrossTab::Execute(TReportPipeline* titlePipeline, TReportBand* titleBand,
                                      TReportBand* detailBand, const QString& fieldId,
                                      const QString& fieldName, double top, double left,
                                      double width, double titleHeight,
                                      TCrossTabColumns* result) const {
  result->clear();
  if (!titlePipeline || !titleBand || !detailBand) return false;
  int i = 0;
  for (bool more = titlePipeline->First(); more; more = titlePipeline->Next(), ++i) {
    TReportObject title;
    title.kind = TReportObjectKind::Label;
    title.name = QStringLiteral("crossTitle%1").arg(i);
    title.angle = 90;
    title.top = top;
    title.left = width * i + left;
    title.width = width;
    title.height = titleHeight > 0 ? titleHeight : std::max(titleBand->height - top, 1.0);
    title.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    title.text = titlePipeline->Value(fieldName).toString();
    titleBand->objects.push_back(title);

    TReportObject cell;
    cell.kind = TReportObjectKind::Label;
    cell.name = QStringLiteral("crossCell%1").arg(i);
    cell.top = 0;
    cell.left = title.left;
    cell.width = width;
    cell.height = detailBand->height;
    cell.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    cell.text = QStringLiteral("-");
    detailBand->objects.push_back(cell);
    result->append({titlePipeline->Value(fieldId).toString(), int(detailBand->objects.size()) - 1});
  }
  // Sorted by text, as a string list sorts: "10" before "9".
  std::stable_sort(result->begin(), result->end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

void RegisterReportFunctions() {
  if (FindReportFunction(QStringLiteral("RecCount"))) return;
  registry().push_back(std::make_unique<TRecCount>());
  registry().push_back(std::make_unique<TCreateTitleForCrossTab>());
}

void UnregisterReportFunctions() { registry().clear(); }

const TPipelines* FindReportFunction(const QString& name) {
  for (const auto& f : registry())
    if (f->Name().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

} // namespace reports
