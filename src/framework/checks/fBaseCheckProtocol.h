// TfrmBaseCheckProtocol: runs a server check and shows what it wrote to the check journal:
// one row per finding, coloured by level (red gross errors, yellow errors, aqua warnings),
// with a box per level that shows or hides its rows. A double-click opens the record of a
// finding through the checker manager the product supplies. Closing only hides the window;
// the holder shows it again through IDebugScheduleLoad.
//
// Each kind of check is a small subclass that returns its action id (and may set its
// statement's variables in PrepareCheck, change the row limit or show the wait window).
#pragma once

#include <memory>

#include <QColor>
#include <QString>

#include "fTempl.h"
#include "uInterfaceShared.h"

class QAction;
class QCheckBox;
class QLabel;
class QWidget;

namespace ora {
class TOracleDataSet;
class TOracleQuery;
class TOracleSession;
} // namespace ora

namespace grids {
class TDBGridComboEh;
} // namespace grids

namespace controls {
class TStringsComponent;
} // namespace controls

namespace checks {

class TCLOBParser;

// Opens the record a finding is about; the product's manager knows the kinds.
class TCheckerManager {
 public:
  virtual ~TCheckerManager() = default;
  virtual void ExecAnketa(const QString& keyId, const QString& anketaType) = 0;
};

class TfrmBaseCheckProtocol : public forms::TfrmAnyForm, public forms::IDebugScheduleLoad {
  Q_OBJECT

 public:
  // The check and the journal run on this session (the program's own when null).
  explicit TfrmBaseCheckProtocol(ora::TOracleSession* session = nullptr,
                                 QWidget* parent = nullptr);
  ~TfrmBaseCheckProtocol() override;

  grids::TDBGridComboEh* dbgViewCheck() const { return dbgViewCheck_; }
  QWidget* pnlHints() const { return pnlHints_; }
  QCheckBox* cbError() const { return cbError_; }
  QCheckBox* cbWarning() const { return cbWarning_; }
  QCheckBox* cbHint() const { return cbHint_; }
  QLabel* lblErrLegend() const { return lblErrLegend_; }
  QLabel* lblWarnLegend() const { return lblWarnLegend_; }
  QLabel* lblHintLegend() const { return lblHintLegend_; }
  ora::TOracleDataSet* odsProtocol() const { return odsProtocol_.get(); }
  ora::TOracleQuery* odsCheck() const { return odsCheck_.get(); }
  controls::TStringsComponent* strcFieldsInducted() const { return strcFieldsInducted_; }
  TCLOBParser* Parser();

  // Owned: freed with the window.
  void SetCheckerManager(std::unique_ptr<TCheckerManager> manager);
  TCheckerManager* CheckerManager() const { return checkerManager_.get(); }
  bool UseWaitWindow = false;

  virtual void HideProtocol();
  virtual int GetCurrentMsgLevel();
  virtual void PrepareCheck();
  virtual QColor GetColorMsg(int kind);
  virtual void ApplyLevelFilter();
  virtual bool IsProtocolOpen();
  virtual void GetLevelFilterText(QString& text);
  virtual int GetActionID();
  virtual std::unique_ptr<TCLOBParser> CreateCLOBParser();
  virtual void ShowProtocol();

  // IDebugScheduleLoad
  void RunCheck() override;
  bool IsProtocolVisible() override;
  void SetUserFlag(bool value) override { userFlag_ = value; }
  bool GetUserFlag() override { return userFlag_; }

  // The levels shown (1, 2, 3) as the boxes say.
  bool LevelShown(int level) const;

  void FormCreate() override;
  void FormActivate() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void loadProtocol();
  void cbErrorClick();
  void dbgViewCheckDblClick();

  ora::TOracleSession* session_;
  grids::TDBGridComboEh* dbgViewCheck_;
  QWidget* pnlHints_;
  QCheckBox* cbError_;
  QCheckBox* cbWarning_;
  QCheckBox* cbHint_;
  QLabel* lblErrLegend_;
  QLabel* lblWarnLegend_;
  QLabel* lblHintLegend_;
  std::unique_ptr<ora::TOracleDataSet> odsProtocol_;
  std::unique_ptr<ora::TOracleQuery> odsCheck_;
  controls::TStringsComponent* strcFieldsInducted_;
  std::unique_ptr<TCheckerManager> checkerManager_;
  std::unique_ptr<TCLOBParser> parser_;
  bool userFlag_ = false;
};

// Runs one check (checkSQL, a statement such as "begin pck_checker.check_x; end;") and shows
// its protocol in a new window, which takes the checker manager. The window's picture comes
// from menuItem when given, its caption from caption when not empty. A user without the right
// to run the check is told "Бракує прав на операцію" and gets no window (null); any other
// error passes on. The window belongs to the main window (or, without one, to the caller).
TfrmBaseCheckProtocol* ShowCheckProtocol(std::unique_ptr<TCheckerManager> checkerManager,
                                         const QString& checkSQL, const QString& caption,
                                         const QAction* menuItem,
                                         ora::TOracleSession* session = nullptr);

} // namespace checks
