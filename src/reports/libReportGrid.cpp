#include "libReportGrid.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "DBNavigator.h"
#include "dmImagesShared.h"
#include "uDB.h"
#include "uToolbar.h"

namespace reports {

TfrmReportGrid::TfrmReportGrid(QWidget* parent) : grids::TfrmTemplGN(parent) {
  setObjectName("frmReportGrid");
  resize(760, 480);
  setMinimumSize(360, 240);
  dbgMain()->SetEditing(false);
  dbgMain()->AllowInsert = false;
  dbgMain()->SetMultiSelect(true);
  dbgMain()->SetTitleLines(2);

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const QString& caption, int image) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), caption, image, bicContainer_);
    bicContainer_->Add(created);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biPrint_ = item("biPrint", QStringLiteral("Роздрукувати обрані рядки"), 23);
  biPrint_->setToolTip(biPrint_->text());
  biPrint_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  biExport_ = item("biExport", QStringLiteral("Експорт в Excel"), 22);
  biExport_->setToolTip(biExport_->text());
  biExport_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  TBItem1_ = item("TBItem1", QStringLiteral("Експорт в CSV"), 56);
  // The two items do what their keys do in the grid.
  auto sendKey = [this](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
    dbgMainKeyDown(dbgMain(), &event);
  };
  connect(biPrint_, &QAction::triggered, this, [sendKey] { sendKey(Qt::Key_P); });
  connect(biExport_, &QAction::triggered, this, [sendKey] { sendKey(Qt::Key_E); });
  connect(TBItem1_, &QAction::triggered, this, [this] { ExportToCsv(); });
  toolbar_ = new forms::TTBToolbar("tbContainer", this);
  toolbar_->SetImages(forms::dmImagesShared().ilMain);
  toolbar_->ShowItems(bicContainer_);
  FormLayout()->insertWidget(0, toolbar_);
}

TfrmReportGrid::~TfrmReportGrid() {
  // The grid's model goes before the data set it shows (the reporter's).
  dbgMain()->SetDataSet(nullptr);
}

void TfrmReportGrid::FormCreate() {
  grids::TfrmTemplGN::FormCreate();
  setAttribute(Qt::WA_DeleteOnClose);
  SetButtonsKind(11);
  dbnMain()->hide();
}

void TfrmReportGrid::ActivateNotify() {
  grids::TfrmTemplGN::ActivateNotify();
  ShowToolbar(bicContainer_);
}

void TfrmReportGrid::ShowDataSet(ora::TOracleDataSet* dataSet, const QString& settingsName,
                                 const QString& caption) {
  dbgMain()->SetDataSet(dataSet);
  dbnMain()->SetDataSet(dataSet);
  SetupGridColumns(dbgMain());
  SetGridSettingsName(settingsName);
  setWindowTitle(caption);
  setToolTip(caption);
  bicContainer_->SetCaption(caption);
}

} // namespace reports
