// TfrmDepartmentTreeAdv: the classes window that the main menu's "Навчальні класи" opens. It is
// the class list with, below the grid, the selected class's preferences for the timetable
// (TfrSchPreference): whether a lesson at a time is desirable, undesirable or impossible for
// the class, painted with the mouse and saved with "Зберегти побажання до розкладу". Unsaved
// preferences are asked about before the list leaves its class, before another node of the tree
// is listed, when the panel is hidden and when the window closes. Only an administrator of a
// school's installation changes them (the server checks the same); others see them greyed.
// Outside a school the panel is not there.
#pragma once

#include <QSplitter>

#include "fDepartmentTree.h"

class QAction;
class QSplitter;

namespace timetable {

class TfrSchPreference;

class TfrmDepartmentTreeAdv : public school::TfrmDepartmentTree {
  Q_OBJECT

 public:
  explicit TfrmDepartmentTreeAdv(QWidget* parent = nullptr);
  ~TfrmDepartmentTreeAdv() override;

  QSplitter* splHorizontal = nullptr;
  TfrSchPreference* pnlPreference = nullptr;
  forms::TTBItem* biSavePreferences = nullptr;
  forms::TTBItem* biShowHidePref = nullptr;

  // The panel is offered (an installation that serves a school).
  bool PreferencesOffered() const { return offered_; }
  bool PreferencesShown() const { return offered_ && shown_; }

  // Asks "Зберегти зміни в побажаннях до розкладу навчального класу "…"?" while there is
  // something to save; "Так" saves. False when a save was asked for and failed: the changes
  // and the save item stay.
  bool AskSavePreferences();
  void biSavePreferencesClick();
  void biShowHidePrefClick();
  void FormResize();

  void RefreshItemsState() override;
  void RefreshTree(tree::TisTree* tree) override;
  void odsListAfterScroll() override;
  void odsListAfterOpen() override;
  void FormCreate() override;
  void FormClose() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The list has arrived at a row: its preferences (read anew when the class is another one,
  // or always with reload) and whether they can be edited.
  void rowArrived(bool reload);
  bool mayEdit() const;
  int intSetting(const QString& name, int fallback) const;

  bool offered_ = true;
  bool shown_ = true;
  bool created_ = false;
  bool refreshing_ = false;
  bool weeksLater_ = false; // the list opened: its class's preferences are read on the next turn
  QString loadedKey_;
};

// "Навчальні класи" of the main menu and the timetabling error list: a new class window as a
// child window each time; without a connected session an error and no window.
TfrmDepartmentTreeAdv* DepartmentTreeAdvExecute(QAction* item = nullptr);

} // namespace timetable
