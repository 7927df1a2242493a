#include "fOrderPrnPreview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QVBoxLayout>

#include "Klarn.h"
#include "uFormComponents.h"

namespace orders {

TfrmOrderPrnPreview::TfrmOrderPrnPreview(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent), printer_(std::make_unique<QPrinter>()) {
  setObjectName("frmOrderPrnPreview");
  resize(760, 600);
  setMinimumSize(600, 400);
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter);
  printer_->setDocName("Order");
  auto* layout = new QVBoxLayout(ClientArea());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout();
  layout->addLayout(row, 1);
  RVPrnPreview_ = new QPrintPreviewWidget(printer_.get(), ClientArea());
  RVPrnPreview_->setObjectName("RVPrnPreview");
  RVPrnPreview_->setViewMode(QPrintPreviewWidget::SinglePageView);
  RVPrnPreview_->setZoomMode(QPrintPreviewWidget::FitInView);
  row->addWidget(RVPrnPreview_, 1);
  sbMain_ = new QScrollBar(Qt::Vertical, ClientArea());
  sbMain_->setObjectName("sbMain");
  sbMain_->setRange(1, 1);
  sbMain_->setPageStep(1);
  row->addWidget(sbMain_);
  stbrMain_ = new QStatusBar(ClientArea());
  stbrMain_->setObjectName("stbrMain");
  stbrMain_->setSizeGripEnabled(false);
  layout->addWidget(stbrMain_);
  connect(RVPrnPreview_, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter* printer) { PrintTo(*printer); });
  connect(sbMain_, &QScrollBar::valueChanged, this, [this](int page) { showPage(page); });
}

TfrmOrderPrnPreview::~TfrmOrderPrnPreview() = default;

void TfrmOrderPrnPreview::FormCreate() {
  forms::TfrmTemplatePBOkTavn::FormCreate();
  SetButtonsKind(2);
  bbtnSave()->setText("Друкувати");
  bbtnSave()->SetModalResult(klarn::mrNone);
  pnlFooter()->setFixedHeight(41);
  connect(bbtnSave(), &QPushButton::clicked, this, [this] { Print(); });
}

void TfrmOrderPrnPreview::SetView(QTextEdit* view) { view_ = view; }

std::unique_ptr<QTextDocument> TfrmOrderPrnPreview::pageDocument() const {
  if (!view_) return std::make_unique<QTextDocument>();
  std::unique_ptr<QTextDocument> copy(view_->document()->clone());
  // The view's own margins go with its text.
  QTextFrameFormat root = view_->document()->rootFrame()->frameFormat();
  copy->rootFrame()->setFrameFormat(root);
  return copy;
}

void TfrmOrderPrnPreview::PrintTo(QPrinter& printer) {
  if (printer.printRange() == QPrinter::Selection) return;
  pageDocument()->print(&printer);
}

int TfrmOrderPrnPreview::PageCount() const { return RVPrnPreview_->pageCount(); }

void TfrmOrderPrnPreview::Prepare() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  RVPrnPreview_->updatePreview();
  QGuiApplication::restoreOverrideCursor();
  const int pages = qMax(1, PageCount());
  const QSignalBlocker quiet(sbMain_);
  sbMain_->setRange(1, pages);
  sbMain_->setPageStep(1);
  sbMain_->setValue(1);
  prepared_ = true;
  showPage(1);
}

void TfrmOrderPrnPreview::showPage(int page) {
  if (page <= 0) return;
  RVPrnPreview_->setCurrentPage(page);
  stbrMain_->showMessage(QString("Сторінка %1 із %2").arg(page).arg(PageCount()));
}

void TfrmOrderPrnPreview::showEvent(QShowEvent* event) {
  forms::TfrmTemplatePBOkTavn::showEvent(event);
  if (!prepared_) Prepare();
}

void TfrmOrderPrnPreview::Print() {
  if (!view_ || view_->document()->isEmpty()) return;
  if (!prepared_) Prepare();
  QPrintDialog dialog(printer_.get(), this);
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection |
                    QAbstractPrintDialog::PrintCollateCopies |
                    QAbstractPrintDialog::PrintToFile);
  dialog.setMinMax(1, qMax(1, PageCount()));
  printer_->setFromTo(1, qMax(1, PageCount()));
  if (dialog.exec() != QDialog::Accepted) return;
  printer_->setDocName("Order");
  PrintTo(*printer_);
}

void OrderPrnPreviewExecute(QTextEdit* view, const QString& caption) {
  if (!view) return;
  std::unique_ptr<TfrmOrderPrnPreview> form(forms::CreateForm<TfrmOrderPrnPreview>());
  form->SetView(view);
  form->SetBaseCaption(caption);
  form->ShowModal();
}

} // namespace orders
