// The individual lessons of a timetable window (a lesson of a teacher with one pupil): their
// texts in the grids, their making and editing through the individual-lesson wizard, their
// removal and move, and their saving with the window's lessons. The window keeps the view
// from its creation to its destruction and reaches it only through IViewIndividualLessons.
//
// An individual lesson is a cell whose SA is "2"; its pupil is a row of the window's
// odsIndividualLesson keyed by the lesson's key: S, or C while the lesson has not been saved
// (a new lesson carries its future key in the cabinet part, which such lessons do not use).
#pragma once

#include <memory>

#include "fTimetableParent.h"

namespace timetable {

// Raises "TViewIndividualLessons.Create: not Assigned(ASubMainForm)!" without a window.
std::unique_ptr<IViewIndividualLessons> CreateViewIndividualLessons(TfrmTimetableParent* window);

} // namespace timetable
