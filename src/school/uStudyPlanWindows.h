// The two editors that the study plan list opens: the study plan editor and the typical
// plan editor. Their part sets them once at start-up (in RegisterSchoolParts); while one is
// not set, the list's items that would open it are disabled, so no item ever does nothing.
#pragma once

#include <functional>

#include <QIcon>
#include <QString>

namespace school {

// The caption of a typical plan's editor: the plan's name and its study year's text
// ("2025/2026"). A new plan's editor shows its caption once a name and year are typed.
struct TCaptionTypicalPlan {
  QString Name;
  QString Year;
};

struct TStudyPlanWindows {
  // StudyPlanEditorExecute: the plan's key (empty for a new plan), the key of the typical
  // plan it is (to be) built on, whether the plan is new, the icon of the calling window.
  std::function<void(const QString& studyPlanId, const QString& typicalPlanId, bool isNew,
                     const QIcon& icon)>
      StudyPlanEditor;
  // StudyPlanTypExecute: the typical plan's key (empty for a new plan), its caption, the
  // icon of the calling window, and whether it opens read-only.
  std::function<void(const QString& typicalPlanId, const TCaptionTypicalPlan& caption,
                     const QIcon& icon, bool readOnly)>
      TypicalPlanEditor;
};
TStudyPlanWindows& StudyPlanWindows();

} // namespace school
