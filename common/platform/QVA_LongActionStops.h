// A wait for the server that the running long action's Cancel ended before
// its answer came. The user is told, once the action has ended, that it was
// stopped there.
#pragma once

#include <string>

// What is the wait's operation in words ("reading a unit's programming").
void NoteWaitStoppedByCancel(const std::string& What);
