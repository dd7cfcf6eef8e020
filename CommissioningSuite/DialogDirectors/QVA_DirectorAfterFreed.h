// Work a dialog's close leaves for once its director, with its pages and
// their controls, is freed: a unit dialog left without saving reads its unit
// back when no control is bound to the unit any more, so that none follows
// the read. The application manager frees a closed director at a pass of its
// own and runs what it left at the pass after; a director freed by anyone
// else runs what it left as it goes.
#pragma once

#include <functional>

class TDialogDirector;

// Leaves Work for when Director is freed, in place of what it left before.
void LeaveForAfterFreed(const TDialogDirector* Director, std::function<void()> Work);
// Takes what Director left into the work waiting to run (the manager does,
// before it frees the director).
void QueueAfterFreed(const TDialogDirector* Director);
// Runs the work waiting, in the order it was queued; what a piece raises
// goes to the feedback log and the others still run.
void RunQueuedAfterFreed();
// True while a closed director's work is left or waiting to run.
bool AfterFreedWorkPending();
