// TfrmOrderParamTextEditor: "Параметри сторінки" of the order editor: the four margins of the
// page in centimetres on an A4 page (21.0 x 29.7). A margin typed empty or negative is refused
// with a warning; one that leaves no room for the text (left + right not below the page's
// width, top + bottom not below its height) is refused silently; a refused value gives way to
// the one before it.
#pragma once

#include "fTemplatePBOkTavn.h"

class QDoubleSpinBox;
class QLineEdit;

namespace orders {

class TfrmOrderParamTextEditor : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmOrderParamTextEditor(QWidget* parent = nullptr);

  QDoubleSpinBox* edLeftMargin() const { return edLeftMargin_; }
  QDoubleSpinBox* edRightMargin() const { return edRightMargin_; }
  QDoubleSpinBox* edTopMargin() const { return edTopMargin_; }
  QDoubleSpinBox* edBottomMargin() const { return edBottomMargin_; }
  QLineEdit* edPageFormat() const { return edPageFormat_; }
  QDoubleSpinBox* edPageWidth() const { return edPageWidth_; }
  QDoubleSpinBox* edPageHeight() const { return edPageHeight_; }

  void SetMargins(double left, double right, double top, double bottom);
  double Margin(const QDoubleSpinBox* edit) const;

  void FormCreate() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes the typed text of the margin field, or puts its previous value back.
  void takeMargin(QDoubleSpinBox* edit);
  QDoubleSpinBox* partner(const QDoubleSpinBox* edit) const;

  QDoubleSpinBox* edLeftMargin_;
  QDoubleSpinBox* edRightMargin_;
  QDoubleSpinBox* edTopMargin_;
  QDoubleSpinBox* edBottomMargin_;
  QLineEdit* edPageFormat_;
  QDoubleSpinBox* edPageWidth_;
  QDoubleSpinBox* edPageHeight_;
  // The values taken, per margin field.
  QHash<const QDoubleSpinBox*, double> taken_;
  bool taking_ = false;
};

// The dialog over the four margins; on OK they and the page's width and height (cm) are
// replaced by the dialog's. Negative margins are a programming error.
bool OrderPageParamsModalExecute(double& leftMargin, double& rightMargin, double& topMargin,
                                 double& bottomMargin, double& pageWidth, double& pageHeight);

} // namespace orders
