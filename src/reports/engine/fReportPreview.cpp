#include "fReportPreview.h"

#include <cmath>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "Klarn.h"
#include "dmImagesShared.h"
#include "uFileDialogs.h"
#include "uReportPrinter.h"
#include "uToolbar.h"

namespace reports {

namespace {

constexpr int kGap = 12;        // pixels around and between the pages
constexpr int kMaxCached = 6;   // pages kept painted

QString fileNameOf(const QString& text) {
  QString name = text;
  for (QChar& c : name)
    if (c.isSpace() || QStringLiteral("\"*/:?\\|<>").contains(c)) c = u' ';
  name = name.simplified();
  return name.isEmpty() ? QStringLiteral("Звіт") : name;
}

} // namespace

// ---- the pages ---------------------------------------------------------------------------------

TReportPagesView::TReportPagesView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("PagesView");
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  verticalScrollBar()->setSingleStep(20);
}

void TReportPagesView::SetReport(const TRenderedReport* report) {
  report_ = report;
  cache_.clear();
  markedPage_ = markedItem_ = -1;
  updateGeometry();
  viewport()->update();
}

void TReportPagesView::SetZoom(Zoom zoom) {
  if (zoom_ == zoom) return;
  const int page = CurrentPage();
  zoom_ = zoom;
  cache_.clear();
  updateGeometry();
  ShowPage(page);
  viewport()->update();
}

double TReportPagesView::Scale() const {
  if (!report_) return 1;
  const double screen = logicalDpiX() / 72.0;
  const double byWidth = (viewport()->width() - 2 * kGap) / report_->pageWidth;
  const double byHeight = (viewport()->height() - 2 * kGap) / report_->pageHeight;
  switch (zoom_) {
    case PageWidth: return std::max(byWidth, 0.1);
    case WholePage: return std::max(std::min(byWidth, byHeight), 0.1);
    case ActualSize: return screen;
  }
  return screen;
}

QRect TReportPagesView::pageRect(int page) const {
  const double s = Scale();
  const int w = int(std::lround(report_->pageWidth * s)), h = int(std::lround(report_->pageHeight * s));
  const int contentWidth = std::max(w + 2 * kGap, viewport()->width());
  return QRect((contentWidth - w) / 2, kGap + page * (h + kGap), w, h);
}

void TReportPagesView::updateGeometry() {
  if (!report_ || report_->PageCount() == 0) {
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
    return;
  }
  const QRect last = pageRect(report_->PageCount() - 1);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, last.bottom() + kGap - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, last.width() + 2 * kGap - viewport()->width()));
}

int TReportPagesView::CurrentPage() const {
  if (!report_ || report_->PageCount() == 0) return 0;
  const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
  const int step = pageRect(1).top() - pageRect(0).top();
  return std::clamp((middle - kGap) / std::max(step, 1), 0, report_->PageCount() - 1);
}

void TReportPagesView::ShowPage(int page) {
  if (!report_ || report_->PageCount() == 0) return;
  page = std::clamp(page, 0, report_->PageCount() - 1);
  verticalScrollBar()->setValue(pageRect(page).top() - kGap);
  viewport()->update();
}

void TReportPagesView::Mark(int page, int item) {
  markedPage_ = page;
  markedItem_ = item;
  if (report_ && page >= 0 && page < report_->PageCount() && item >= 0) {
    const QRectF r = report_->pages[std::size_t(page)].items[std::size_t(item)].rect;
    const double s = Scale();
    const QRect p = pageRect(page);
    const int y = p.top() + int(r.top() * s);
    if (y < verticalScrollBar()->value() || y > verticalScrollBar()->value() + viewport()->height() - 40)
      verticalScrollBar()->setValue(y - viewport()->height() / 3);
  }
  viewport()->update();
}

const QImage& TReportPagesView::pageImage(int page) {
  auto it = cache_.find(page);
  if (it != cache_.end()) return *it;
  if (cache_.size() >= kMaxCached) cache_.clear();
  const double s = Scale();
  const QRect r = pageRect(page);
  QImage image(r.size(), QImage::Format_RGB32);
  // The image's resolution is the zoom's: the page paints its points at that scale.
  image.setDotsPerMeterX(int(std::lround(s * 72 / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(s * 72 / 0.0254)));
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  report_->PaintPage(painter, page);
  return *cache_.insert(page, image);
}

void TReportPagesView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (!report_) return;
  const QPoint offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  const QRect visible = viewport()->rect().translated(-offset);
  for (int p = 0; p < report_->PageCount(); ++p) {
    const QRect r = pageRect(p);
    if (r.top() > visible.bottom()) break;
    if (!r.intersects(visible)) continue;
    painter.drawImage(r.topLeft() + offset, pageImage(p));
    painter.setPen(Qt::black);
    painter.drawRect(r.translated(offset).adjusted(0, 0, -1, -1));
    if (p == markedPage_ && markedItem_ >= 0) {
      const QRectF item = report_->pages[std::size_t(p)].items[std::size_t(markedItem_)].rect;
      const double s = Scale();
      const QRectF mark(r.left() + offset.x() + item.left() * s, r.top() + offset.y() + item.top() * s,
                        item.width() * s, item.height() * s);
      painter.fillRect(mark, QColor(255, 230, 0, 110));
      painter.setPen(QPen(QColor(230, 120, 0), 1.5));
      painter.drawRect(mark);
    }
  }
}

void TReportPagesView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (zoom_ != ActualSize) cache_.clear();
  updateGeometry();
}

void TReportPagesView::scrollContentsBy(int, int) {
  viewport()->update();
  const int page = CurrentPage();
  if (page != lastPage_) {
    lastPage_ = page;
    emit CurrentPageChanged(page);
  }
}

// ---- the window --------------------------------------------------------------------------------

TfrmReportPreview::TfrmReportPreview(QWidget* parent) : forms::TfrmAnyForm(parent) {
  setObjectName("frmReportPreview");
  setWindowTitle(QStringLiteral("Перегляд звіту"));
  resize(820, 640);
  setMinimumSize(420, 300);
  HelpContext = 0;

  bicContainer_ = new forms::TTBItemContainer("bicContainer", this);
  bicContainer_->SetImages(forms::dmImagesShared().ilMain);
  auto item = [this](const char* name, const char* caption, int image, const QKeySequence& keys) {
    auto* created = new forms::TTBItem(QString::fromLatin1(name), QString::fromUtf8(caption), image, bicContainer_);
    bicContainer_->Add(created);
    created->setShortcut(keys);
    created->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(created);
    return created;
  };
  biPrint_ = item("biPrint", "Друкувати", 23, QKeySequence::Print);
  biPdf_ = item("biPdf", "Зберегти у PDF", 22, QKeySequence(Qt::CTRL | Qt::Key_S));
  biPng_ = item("biPng", "Зберегти сторінки як малюнки PNG", 21, QKeySequence());
  bicContainer_->AddSeparator();
  biFirst_ = item("biFirst", "Перша сторінка", 66, QKeySequence(Qt::CTRL | Qt::Key_Home));
  biPrior_ = item("biPrior", "Попередня сторінка", 67, QKeySequence(Qt::Key_PageUp));
  biNext_ = item("biNext", "Наступна сторінка", 68, QKeySequence(Qt::Key_PageDown));
  biLast_ = item("biLast", "Остання сторінка", 69, QKeySequence(Qt::CTRL | Qt::Key_End));
  bicContainer_->AddSeparator();
  biFind_ = item("biFind", "Шукати далі", 37, QKeySequence(Qt::Key_F3));

  toolbar_ = new forms::TTBToolbar("tbPreview", this);
  toolbar_->SetImages(forms::dmImagesShared().ilMain);
  toolbar_->ShowItems(bicContainer_);
  cbZoom_ = new QComboBox(this);
  cbZoom_->setObjectName("cbZoom");
  cbZoom_->addItems({QStringLiteral("За шириною сторінки"), QStringLiteral("Уся сторінка"),
                     QStringLiteral("Справжній розмір")});
  cbZoom_->setToolTip(QStringLiteral("Масштаб"));
  edSearch_ = new QLineEdit(this);
  edSearch_->setObjectName("edSearch");
  edSearch_->setPlaceholderText(QStringLiteral("Знайти текст"));
  edSearch_->setClearButtonEnabled(true);
  edSearch_->setMinimumWidth(160);
  lblPage_ = new QLabel(this);
  lblPage_->setObjectName("lblPage");
  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 2, 4, 2);
  top->addWidget(toolbar_);
  top->addWidget(cbZoom_);
  top->addWidget(new QLabel(QStringLiteral("Знайти:"), this));
  top->addWidget(edSearch_, 1);
  top->addWidget(lblPage_);

  view_ = new TReportPagesView(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(view_, 1);

  connect(biPrint_, &QAction::triggered, this, [this] { Print(); });
  connect(biPdf_, &QAction::triggered, this, [this] { ExportPdf(); });
  connect(biPng_, &QAction::triggered, this, [this] { ExportPng(); });
  connect(biFirst_, &QAction::triggered, this, [this] { view_->ShowPage(0); });
  connect(biPrior_, &QAction::triggered, this, [this] { view_->ShowPage(view_->CurrentPage() - 1); });
  connect(biNext_, &QAction::triggered, this, [this] { view_->ShowPage(view_->CurrentPage() + 1); });
  connect(biLast_, &QAction::triggered, this, [this] { view_->ShowPage(report_.PageCount() - 1); });
  connect(biFind_, &QAction::triggered, this, [this] { FindNext(); });
  connect(edSearch_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  connect(edSearch_, &QLineEdit::textChanged, this, [this] { view_->Mark(-1, -1); });
  connect(cbZoom_, &QComboBox::currentIndexChanged, this,
          [this](int index) { view_->SetZoom(TReportPagesView::Zoom(index)); });
  connect(view_, &TReportPagesView::CurrentPageChanged, this, [this](int page) { updatePageLabel(page); });
}

TfrmReportPreview::~TfrmReportPreview() {
  if (!closedSignalled_) emit PreviewClosed();
}

void TfrmReportPreview::FormCreate() {
  forms::TfrmAnyForm::FormCreate();
  setAttribute(Qt::WA_DeleteOnClose);
}

void TfrmReportPreview::ActivateNotify() {
  forms::TfrmAnyForm::ActivateNotify();
  ShowToolbar(bicContainer_);
}

void TfrmReportPreview::SetReport(TRenderedReport report, const QString& caption) {
  report_ = std::move(report);
  if (report_.title.isEmpty()) report_.title = caption;
  setWindowTitle(caption);
  bicContainer_->SetCaption(caption);
  view_->SetReport(&report_);
  updatePageLabel(0);
}

void TfrmReportPreview::updatePageLabel(int page) {
  lblPage_->setText(QStringLiteral("Сторінка %1 з %2").arg(report_.PageCount() ? page + 1 : 0).arg(report_.PageCount()));
}

bool TfrmReportPreview::FindNext() {
  const QString text = edSearch_->text().trimmed();
  if (text.isEmpty()) return false;
  int page = std::max(view_->MarkedPage(), 0);
  int item = view_->MarkedPage() >= 0 ? view_->MarkedItem() + 1 : 0;
  if (report_.Find(text, &page, &item)) {
    view_->Mark(page, item);
    updatePageLabel(page);
    return true;
  }
  view_->Mark(-1, -1);
  klarn::MessageDlg(QStringLiteral("Текст «%1» не знайдено.").arg(text), klarn::mtInformation, {klarn::mbOK});
  return false;
}

void TfrmReportPreview::Print() { PrintReport(report_, windowTitle(), this); }

QString TfrmReportPreview::suggestedFileName(const QString& extension) const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QDir(folder).filePath(fileNameOf(windowTitle()) + extension);
}

void TfrmReportPreview::ExportPdf() {
  QString fileName = suggestedFileName(QStringLiteral(".pdf"));
  if (!controls::PromptForFileName(this, QStringLiteral("pdf"), QStringLiteral("Документ PDF|*.pdf"), false,
                                   fileName, QStringLiteral("Зберегти звіт у PDF"), QString()))
    return;
  QString error;
  if (!report_.ExportPdf(fileName, &error)) klarn::MessageDlg(error, klarn::mtError, {klarn::mbOK});
}

void TfrmReportPreview::ExportPng() {
  QString fileName = suggestedFileName(QStringLiteral(".png"));
  if (!controls::PromptForFileName(this, QStringLiteral("png"), QStringLiteral("Малюнок PNG|*.png"), false,
                                   fileName, QStringLiteral("Зберегти сторінки звіту як малюнки"), QString()))
    return;
  QString error;
  QStringList written;
  if (!report_.ExportPng(fileName, &written, &error)) klarn::MessageDlg(error, klarn::mtError, {klarn::mbOK});
}

void TfrmReportPreview::closeEvent(QCloseEvent* event) {
  forms::TfrmAnyForm::closeEvent(event);
  if (event->isAccepted() && !closedSignalled_) {
    closedSignalled_ = true;
    emit PreviewClosed();
  }
}

} // namespace reports
