// TfrmTemplateWizard: the template of every step-by-step dialog. A picture at the left, pages
// without tabs at the right: the start page first, the wizard's own pages, then always the
// finish page (where "Виконати" runs the operation) and the result page; the footer offers
// "< Повернутися", "Далі >" and "Відмінити" (which asks first).
//
// A derived wizard adds its pages in its constructor (AddPage puts them before the finish
// page), implements FinishWizard and sets IsFinished there when the operation succeeded. It
// may override GetNextPage / GetPreviousPage to skip pages and RefreshButtons (calling the
// inherited one) to enable "Далі >" only when a page is filled in. With SetUseResultPage(true)
// "Виконати" leads to the result page, which offers "Завершити" after success and
// "< Повернутися" / "Відмінити" after a failure; without it the wizard closes itself after
// success (CompleteWizard in FinishWizard).
#pragma once

#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QString>
#include <QStringList>

#include "TPOK.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace ora {
class TOracleDataSet;
class TOracleSession;
} // namespace ora

namespace forms {
class TImageJPGRes;
} // namespace forms

namespace wizards {

class TfrmTemplateWizard : public forms::TfrmTemplatePBOk {
  Q_OBJECT

 public:
  explicit TfrmTemplateWizard(QWidget* parent = nullptr);

  QWidget* pnlWizard() const { return pnlWizard_; }
  forms::TImageJPGRes* imgWizard() const { return imgWizard_; }
  QStackedWidget* pcWizard() const { return pcWizard_; }
  QWidget* tsStart() const { return tsStart_; }
  QWidget* tsFinish() const { return tsFinish_; }
  QWidget* tsResult() const { return tsResult_; }
  forms::TBitBtn* btnNext() const { return btnNext_; }
  forms::TBitBtn* btnPrevious() const { return btnPrevious_; }

  // A page of the wizard's own, placed before the finish page.
  QWidget* AddPage(const QString& name);
  int ActivePageIndex() const;
  QWidget* ActivePage() const;
  void SetActivePageIndex(int index);
  int PageCount() const;

  bool UseResultPage() const { return useResultPage_; }
  void SetUseResultPage(bool value);
  // The name the wizards' callers use: whether the wizard goes on to its result page after
  // the finish page.
  void SetShowResultPage(bool value) { SetUseResultPage(value); }
  // Set by FinishWizard when the operation succeeded.
  bool IsFinished = false;
  // The session whose open transaction a failed operation rolls back (the program's own when
  // none is given).
  ora::TOracleSession* Session = nullptr;

  bool IsFirstPage() const;
  bool IsFinishPage() const;
  bool IsLastPage() const;

  virtual int GetPreviousPage(int index);
  virtual int GetNextPage(int index);
  virtual void RefreshButtons();
  // The operation of the wizard; sets IsFinished on success.
  virtual void FinishWizard() = 0;
  // Closes the wizard with OK.
  virtual void CompleteWizard();

  // Sets the integer field of every record of an open dataset to 1 or 0 ("mark all" and
  // "mark none" over a grid of choices), changing only the records that differ, and comes
  // back to the record that was current.
  void SetFlagForAllRecords(ora::TOracleDataSet* dataSet, bool value, const QString& fieldName);
  // The keys and names of the records whose flag field is 1, in the dataset's order (a record
  // still in edit is posted first); nothing when the dataset is closed.
  static void CheckedRecords(ora::TOracleDataSet* dataSet, const QString& flagField,
                             const QString& keyField, const QString& nameField,
                             QStringList& keys, QStringList& names);

  // The pieces of a wizard's pages: a wrapped text (a page's heading in bold), and the
  // read-only memo of the finish and result pages.
  static QLabel* PageLabel(const QString& text, QWidget* parent, bool bold = false);
  static QPlainTextEdit* PageMemo(const char* name, QWidget* parent);

  void MarkRequiredColumns() override {}
  void FormCreate() override;

  virtual void btnNextClick();
  virtual void btnPreviousClick();
  virtual void bbtnCancelClick();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The footer's buttons at their designed places: lefts of "< Повернутися", "Далі >" and
  // "Відмінити", and their widths.
  struct FooterPlaces {
    int previousLeft, nextLeft, cancelLeft;
    int previousWidth, nextWidth, cancelWidth;
  };
  // Fixes the window's size, its picture's and the footer's places (the two sizes).
  void SetWizardSize(int width, int height, int pictureWidth, int pictureHeight,
                     const FooterPlaces& places, const QString& picture);

 private:
  void placeWizardButtons();
  ora::TOracleSession* session() const;

  QWidget* pnlWizard_;
  forms::TImageJPGRes* imgWizard_;
  QStackedWidget* pcWizard_;
  QWidget* tsStart_;
  QWidget* tsFinish_;
  QWidget* tsResult_;
  forms::TBitBtn* btnNext_;
  forms::TBitBtn* btnPrevious_;
  bool useResultPage_ = false;
  FooterPlaces places_{192, 288, 387, 91, 89, 75};
};

} // namespace wizards
