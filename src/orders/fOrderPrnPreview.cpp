#include "fOrderPrnPreview.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QVBoxLayout>

#include "Klarn.h"
#include "uFileDialogs.h"
#include "uFileUtils.h"
#include "uFormComponents.h"

namespace orders {

namespace {

// A caption as a file name: what a file system refuses becomes a blank.
QString fileNameOf(const QString& text) {
  QString name = text;
  for (QChar& c : name)
    if (c.isSpace() || QStringLiteral("\"*/:?\\|<>").contains(c)) c = u' ';
  name = name.simplified();
  return name.isEmpty() ? QStringLiteral("Наказ") : name;
}

} // namespace

QString ChooseOrderPrinter(const QString& named, const QStringList& installed) {
  const QString wanted = named.trimmed();
  if (!wanted.isEmpty() && installed.contains(wanted)) return wanted;
  return installed.isEmpty() ? QString() : installed.first();
}

TfrmOrderPrnPreview::TfrmOrderPrnPreview(QWidget* parent)
    : forms::TfrmTemplatePBOkTavn(parent),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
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
  // Saving as PDF, at the footer's other end: no printer is needed for it.
  btnSavePdf_ = new forms::TBitBtn("btnSavePdf", pnlFooter());
  btnSavePdf_->setText("Зберегти у PDF");
  btnSavePdf_->setShortcut(QKeySequence("Ctrl+S"));
  btnSavePdf_->setGeometry(10, 8, qMax(120, btnSavePdf_->sizeHint().width()), 25);
  connect(btnSavePdf_, &QPushButton::clicked, this, [this] { SavePdfAsked(); });
}

void TfrmOrderPrnPreview::SetView(QTextEdit* view) { view_ = view; }

void TfrmOrderPrnPreview::SetPrinterName(const QString& name) {
  if (name.isEmpty()) return;
  printer_->setPrinterName(name);
  // A printer comes with its own paper: the order's is A4; and where it cannot print so near
  // the edge, its margins are the least it allows.
  printer_->setPageSize(QPageSize(QPageSize::A4));
  printer_->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Millimeter);
  printer_->setDocName("Order");
}

std::unique_ptr<QTextDocument> TfrmOrderPrnPreview::pageDocument(QPagedPaintDevice& device) const {
  if (!view_) return std::make_unique<QTextDocument>();
  QTextDocument* shown = view_->document();
  std::unique_ptr<QTextDocument> copy(shown->clone());
  // The text's own margins, in the view's pixels, inside the page's printable area.
  const QTextFrameFormat own = shown->rootFrame()->frameFormat();
  QTextFrameFormat root = copy->rootFrame()->frameFormat();
  root.setLeftMargin(own.leftMargin());
  root.setRightMargin(own.rightMargin());
  root.setTopMargin(own.topMargin());
  root.setBottomMargin(own.bottomMargin());
  copy->rootFrame()->setFrameFormat(root);
  // The page in the same pixels: a paginated text prints as it is laid out, scaled to the
  // device (an unpaginated one Qt lays out again with margins of its own).
  const QRectF printable = device.pageLayout().paintRect(QPageLayout::Point);
  const double dpiX = view_->logicalDpiX() > 0 ? view_->logicalDpiX() : 96;
  const double dpiY = view_->logicalDpiY() > 0 ? view_->logicalDpiY() : 96;
  copy->setPageSize(QSizeF(printable.width() * dpiX / 72.0, printable.height() * dpiY / 72.0));
  return copy;
}

void TfrmOrderPrnPreview::PrintTo(QPrinter& printer) {
  if (printer.printRange() == QPrinter::Selection) return;
  pageDocument(printer)->print(&printer);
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

void TfrmOrderPrnPreview::SavePdfAsked() {
  if (!view_) return;
  // The user's documents, or his home folder where he has none.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
  QString caption = GetBaseCaption();
  caption.replace("Попередній перегляд наказу", "Наказ");
  QString fileName = QDir(folder).filePath(fileNameOf(caption) + ".pdf");
  if (!controls::PromptForFileName(this, "pdf", "Документ PDF|*.pdf", false, fileName,
                                   "Зберегти наказ у PDF", QString()))
    return;
  if (!util::CheckFileForWrite(fileName)) return;
  QString error;
  if (!SavePdf(fileName, &error)) klarn::MessageDlg(error, klarn::mtError, {klarn::mbOK});
}

bool TfrmOrderPrnPreview::SavePdf(const QString& fileName, QString* error) {
  QSaveFile file(fileName);
  const auto failed = [&] {
    if (error)
      *error = QString("Не вдалося записати файл «%1»: %2").arg(fileName, file.errorString());
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return failed();
  {
    QPdfWriter pdf(&file);
    pdf.setTitle(GetBaseCaption());
    pdf.setCreator("АС \"Тарвін\"");
    // The pages of the print: the paper and the printer's margins chosen.
    pdf.setPageLayout(printer_->pageLayout());
    pageDocument(pdf)->print(&pdf);
  }
  if (!file.commit()) return failed();
  return true;
}

void OrderPrnPreviewExecute(QTextEdit* view, const QString& caption, const QString& printerName) {
  if (!view) return;
  std::unique_ptr<TfrmOrderPrnPreview> form(forms::CreateForm<TfrmOrderPrnPreview>());
  form->SetView(view);
  // The order's picture, that of the window whose text it prints (the main window's child).
  if (QWidget* owner = forms::ParentForm(view); owner && !owner->windowIcon().isNull())
    form->setWindowIcon(owner->windowIcon());
  form->SetPrinterName(printerName);
  form->SetBaseCaption(caption);
  form->ShowModal();
}

} // namespace orders
