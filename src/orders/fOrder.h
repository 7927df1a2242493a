// TfrmOrder: the editor of one order of the school: its name, series, number and date; its
// paragraphs (each a copy of a template's text, filled in the paragraph filling editor); its
// header and footer; and, on the first tab, the whole order assembled into one read-only text
// with the placeholders of the order's fields (%НОМЕР, %СЕРІЯ, %ДАТА, %НАЗВА) and of the text
// parameters (%ДИРЕКТОР, %ШКОЛА, ...) filled in. An order is changed only while it is being
// prepared (state 1); in any other state the window is view-only, and the server refuses every
// change of it besides.
//
// The order's record and removed paragraphs are written when the user saves, in one
// transaction; adding, filling and moving paragraphs write at once. Every write takes the
// version of the row read: a save another user's save overtook is refused, and the window
// keeps every edit.
#pragma once

#include <memory>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "fTemplateEditor.h"

class QActionGroup;
class QLineEdit;
class QTabWidget;
class QTextCursor;
class QTextEdit;
class QWidget;

namespace ora {
class TOracleDataSet;
class TOracleSession;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace richtext {
struct RtfFormatHooks;
} // namespace richtext

namespace orders {

class TDBRichViewEdit;
class TDBRichViewEditLayout;
class TdmOrder;
class TRVStyle;

// The margins of an order's texts in pixels: left, right, top, bottom and the text's maximum
// width (0: none), stored as "L=%d,R=%d,T=%d,B=%d,M=%d".
struct TDocMargins {
  int L = 5;
  int R = 5;
  int T = 5;
  int B = 5;
  int M = 0;
  // The pairs in any order; an empty text the defaults; a pair missing or not a whole number
  // keeps its default.
  static TDocMargins Parse(const QString& text);
  QString Text() const;
  bool operator==(const TDocMargins&) const = default;
};

// Centimetres and pixels at the resolution, rounded to whole numbers (halves to the even one).
int PixelsToCm(int pixels, double dpi);
int CmToPixels(double cm, double dpi);

// The text with every placeholder replaced: each is found as a whole token (not followed by a
// letter, digit or "_"), case counting, within one run of uniform format, longest first; the
// value takes the placeholder's format. A null value takes the placeholder out.
void SubstitutePlaceholders(QTextCursor& document, const QList<QPair<QString, QString>>& values);

// The style sheet of the assembled text ("RVStyleOrder"): the keyword items italic and maroon.
TRVStyle* CreateOrderStyleSheet(QObject* owner);

// The order's text from its parts at the cursor: the header; each paragraph after an empty
// line; the footer on the line after the last paragraph; then the placeholders replaced. One
// edit block: laid out once. `hooks`, when given, format every paragraph and run put in.
void AssembleOrderDocument(QTextCursor& cursor, const QString& header,
                           const QStringList& paragraphs, const QString& footer,
                           const QList<QPair<QString, QString>>& values,
                           const richtext::RtfFormatHooks* hooks = nullptr);

// The margins on an editor's text: its frame's, and the text's maximum width (none: the
// view's). What is already so is not set again (each setting lays the text out anew).
void ApplyDocMargins(TDBRichViewEdit& edit, const TDocMargins& margins);

// What the order editor shows on its first tab: the order's text assembled from its parts
// (AssembleOrderDocument) in place of the editor's text, in the editor's style sheet and with
// the margins given. The view lays out at once only the screens it shows.
void AssembleOrderInto(TDBRichViewEdit& edit, const TDocMargins& margins, const QString& header,
                       const QStringList& paragraphs, const QString& footer,
                       const QList<QPair<QString, QString>>& values);

class TfrmOrder : public grids::TfrmTemplateEditorTavn {
  Q_OBJECT

 public:
  explicit TfrmOrder(QWidget* parent = nullptr);
  ~TfrmOrder() override;

  TdmOrder* dmOrder() const { return dm_.get(); }
  QTabWidget* pcMain() const { return pcMain_; }
  QWidget* tsOrder() const { return tsOrder_; }
  QWidget* tsParagraph() const { return tsParagraph_; }
  QWidget* tsHeader() const { return tsHeader_; }
  QWidget* tsFooter() const { return tsFooter_; }
  QLineEdit* edOrderDescr() const { return edOrderDescr_; }
  QLineEdit* edOrderSeries() const { return edOrderSeries_; }
  QLineEdit* edOrderNumber() const { return edOrderNumber_; }
  QLineEdit* deOrderDate() const { return deOrderDate_; }
  TDBRichViewEditLayout* reOrderText() const { return reOrderText_; }
  grids::TDBGridComboEh* dbgParagraph() const { return dbgParagraph_; }
  TDBRichViewEditLayout* dbrelHeader() const { return dbrelHeader_; }
  TDBRichViewEditLayout* dbrelFooter() const { return dbrelFooter_; }
  forms::TTBItem* biSave() const { return biSave_; }
  forms::TTBItem* biAdd() const { return biAdd_; }
  forms::TTBItem* biParams() const { return biParams_; }
  forms::TTBItem* biRemove() const { return biRemove_; }
  forms::TTBItem* biMoveUp() const { return biMoveUp_; }
  forms::TTBItem* biMoveDown() const { return biMoveDown_; }
  forms::TTBItem* biLoadHeaderOrder() const { return biLoadHeaderOrder_; }
  forms::TTBItem* biLoadFooterOrder() const { return biLoadFooterOrder_; }
  forms::TTBItem* biImport() const { return biImport_; }
  forms::TTBItem* biLeft() const { return biLeft_; }
  forms::TTBItem* biCenter() const { return biCenter_; }
  forms::TTBItem* biRight() const { return biRight_; }
  forms::TTBItem* biJustify() const { return biJustify_; }
  forms::TTBItem* biPageParams() const { return biPageParams_; }
  forms::TTBItem* biFont() const { return biFont_; }
  forms::TTBItem* biPrint() const { return biPrint_; }
  QString OrderId() const { return orderId_; }
  bool OrderViewOnly() const { return orderViewOnly_; }

  void LoadOrder(const QString& orderId);
  // The server's answer whether the order may still be changed; its refusal is shown.
  bool CheckOrderAccess();
  bool CheckData();
  void AssembleOrderText();
  void ApplyDocMargin(const QString& text);
  void StoreDocMargin();
  TDocMargins CurrentMargins() const;

  // The toolbar's commands.
  void AddParagraph();
  void FillParameters();
  void RemoveParagraph();
  void MoveParagraph(int step);
  void LoadHeaderFooter(bool header);
  // Loads an RTF file into the header or footer (the active tab's); false when nothing was
  // read.
  bool ImportFile(const QString& fileName);
  void PageParams();
  void Print();

  bool isSaveChanges() override;
  void RefreshItemsState() override;
  bool CloseQueryYes() override;
  bool IsShowConfirmSaveDlg() override;
  QString GetModeText() override;
  void FormCreate() override;
  void FormClose() override;

 private:
  void buildControls();
  // The editor of the active tab (header or footer), null on the others.
  TDBRichViewEditLayout* activeTextEditor() const;
  void setOrderReadOnly(bool value);
  bool modified() const;
  // Applies and commits the paragraphs' pending changes; false when the server refused them.
  bool applyParagraphs();
  void reopenParagraphs(const QString& keepId = QString());
  // The text parameters' values, in the server's order; false when a query failed.
  bool textParameters(QList<QPair<QString, QString>>& values);

  std::unique_ptr<TdmOrder> dm_;
  std::unique_ptr<ora::TOracleDataSet> odsParams_;
  QString orderId_;
  bool orderViewOnly_ = false;
  TDocMargins margins_;
  bool parameterErrorShown_ = false;
  QTabWidget* pcMain_;
  QWidget* tsOrder_;
  QWidget* tsParagraph_;
  QWidget* tsApprove_;
  QWidget* tsHeader_;
  QWidget* tsFooter_;
  QLineEdit* edOrderDescr_;
  QLineEdit* edOrderSeries_;
  QLineEdit* edOrderNumber_;
  QLineEdit* deOrderDate_;
  QLineEdit* edOrderState_;
  QLineEdit* edOrderType_;
  QLineEdit* deApproveDate_;
  TDBRichViewEditLayout* reOrderText_;
  TRVStyle* rvsOrder_;
  grids::TDBGridComboEh* dbgParagraph_;
  grids::TDBGridComboEh* dbgApprove_;
  TDBRichViewEditLayout* dbrelHeader_;
  TDBRichViewEditLayout* dbrelFooter_;
  forms::TTBItemContainer* bicContainer_;
  forms::TTBItem* biSave_ = nullptr;
  forms::TTBItem* biAdd_;
  forms::TTBItem* biParams_;
  forms::TTBItem* biRemove_;
  forms::TTBItem* biMoveUp_;
  forms::TTBItem* biMoveDown_;
  forms::TTBItem* biLoadHeaderOrder_;
  forms::TTBItem* biLoadFooterOrder_;
  forms::TTBItem* biImport_;
  forms::TTBItem* biLeft_;
  forms::TTBItem* biCenter_;
  forms::TTBItem* biRight_;
  forms::TTBItem* biJustify_;
  forms::TTBItem* biPageParams_;
  forms::TTBItem* biFont_;
  forms::TTBItem* biPrint_;
  QActionGroup* alignment_;
};

// Opens the editor of the order (brings forward the one open for it instead).
TfrmOrder* OrderExecute(const QString& orderId);

} // namespace orders
