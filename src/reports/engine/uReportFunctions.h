// The functions the report layouts may use over their pipelines, registered by name when the
// program starts: RecCount, the record count of a pipeline (a layout's recCount object), and
// CreateTitleForCrossTab, the title of a cross table (a layout's crossTab object).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace reports {

class TReportPipeline;
struct TReportBand;

// The functions over pipelines: their category and what layout authors read of them.
class TPipelines {
 public:
  virtual ~TPipelines() = default;
  static QString Category() { return QStringLiteral("dbPipeline"); }
  virtual QString Name() const = 0;
  virtual QString Signature() const = 0;
};

class TRecCount : public TPipelines {
 public:
  QString Name() const override { return QStringLiteral("RecCount"); }
  QString Signature() const override {
    return QStringLiteral("function RecCount(ppDataPipline: TppDataPipeline): Integer;");
  }
  // The records of the pipeline: 0 for one whose query returned none.
  int Execute(TReportPipeline* pipeline) const;
};

// One column of a cross table: the id of its title record and the detail label's index in its
// band.
using TCrossTabColumns = QList<QPair<QString, int>>;

class TCreateTitleForCrossTab : public TPipelines {
 public:
  QString Name() const override { return QStringLiteral("CreateTitleForCrossTab"); }
  QString Signature() const override {
    return QStringLiteral(
        "function CreateTitleForCrossTab(ppTitlePipeline: TppDataPipeline;ppTitleBand, "
        "ppDetailBand: TppBand;const AFieldID, AFieldName: String;const ATop, ALeft, AWidth: "
        "Integer): TStringList;");
  }
  // For each record of the title pipeline, in its order (column i = 0, 1 …): a label written
  // upwards in the title band (top, left = width × i + left, as high as titleHeight) captioned
  // with the field `fieldName`, and a label in the detail band (top 0, the same left, the
  // width, centred, "-"). The list of (the record's `fieldId` as text, the detail label) is
  // sorted by its texts. Without a title pipeline: false and no list.
  bool Execute(TReportPipeline* titlePipeline, TReportBand* titleBand, TReportBand* detailBand,
               const QString& fieldId, const QString& fieldName, double top, double left,
               double width, double titleHeight, TCrossTabColumns* result) const;
};

// Registers and unregisters the functions (at the program's start and end); a layout that uses
// one that is not registered cannot be printed.
void RegisterReportFunctions();
void UnregisterReportFunctions();
// The registered function of a name, or null.
const TPipelines* FindReportFunction(const QString& name);

} // namespace reports
