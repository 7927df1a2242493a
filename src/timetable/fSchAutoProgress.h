// TfrmSchAutoProgress ("Виконання процесу складання розкладу"): the parameters and the state
// of the automatic timetabling job, read every 500 ms while it runs (states 1, 2, 4), and its
// commands: start a new one (the wizard), stop, continue, cancel, read again. Several may be
// open; they share the parameters last read, which "Продовжити" starts the job with again.
#pragma once

#include <QString>

#include "fTemplatePBOkTavn.h"

class QAction;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace forms {
class TTBItem;
class TTBItemContainer;
} // namespace forms

namespace timetable {

class TfrmSchAutoProgress : public forms::TfrmTemplatePBOkTavn {
  Q_OBJECT

 public:
  explicit TfrmSchAutoProgress(QWidget* parent = nullptr);

  // Reads the job's state (the first time a job whose worker fell silent is marked stopped)
  // and its parameters, and shows them.
  void LoadState();
  // Reads the state and shows it.
  void CheckState();
  int State() const { return state_; }

  QLineEdit* edName() const { return edName_; }
  QLineEdit* edType() const { return edType_; }
  QLineEdit* edWeek() const { return edWeek_; }
  QLineEdit* edSession() const { return edSession_; }
  QLineEdit* edHalfYear() const { return edHalfYear_; }
  QLineEdit* edYear() const { return edYear_; }
  QLineEdit* edStatus() const { return edStatus_; }
  QGroupBox* gbProgress() const { return gbProgress_; }
  QProgressBar* pbProgress() const { return pbProgress_; }
  QTimer* tmrPoll() const { return tmrPoll_; }
  forms::TTBItem* biCreate() const { return biCreate_; }
  forms::TTBItem* biContinue() const { return biContinue_; }
  forms::TTBItem* biStop() const { return biStop_; }
  forms::TTBItem* biCancel() const { return biCancel_; }
  forms::TTBItem* biRefresh() const { return biRefresh_; }
  forms::TTBItem* biOpenResult() const { return biOpenResult_; }

  void FormCreate() override;

 private:
  void applyState(int state);
  void readParameters();
  void clearParameters();
  void showParameters();
  int readState();
  void timerTick();
  void stopJob();
  void continueJob();
  void cancelJob();
  void createJob();

  QLineEdit* edName_;
  QLineEdit* edType_;
  QLineEdit* edWeek_;
  QLineEdit* edSession_;
  QLineEdit* edHalfYear_;
  QLineEdit* edYear_;
  QLineEdit* edStatus_;
  QGroupBox* gbParams_;
  QGroupBox* gbProgress_;
  QProgressBar* pbProgress_;
  QTimer* tmrPoll_;
  forms::TTBItemContainer* bicTPGNConContainer_;
  forms::TTBItem* biCreate_;
  forms::TTBItem* biContinue_;
  forms::TTBItem* biStop_;
  forms::TTBItem* biCancel_;
  forms::TTBItem* biRefresh_;
  forms::TTBItem* biOpenResult_;
  int state_ = -1;
  bool firstCheck_ = true;
};

// "Процес складання розкладу": a new progress window on every call.
TfrmSchAutoProgress* SchAutoProgressExecute(const QAction* item = nullptr);
// The open progress window of the main window, if any.
TfrmSchAutoProgress* OpenedSchAutoProgress();

} // namespace timetable
