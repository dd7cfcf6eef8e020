// What would free model objects first asks whether an open dialog still
// edits one of them: the dialog would be left working on freed objects.
#pragma once

#include <functional>
#include <map>

class TCustomFlashObject;
class TDialogDirector;

// Said when the project to be deleted has a unit dialog open.
inline constexpr const char* ProjectDialogsOpenText =
    "A unit of this project is being edited, the project cannot be deleted, please finish editing the unit or "
    "cancel the editing process";

// Said when the projects are to be read again while a unit dialog is open.
inline constexpr const char* ProjectsHeldByDialogsText =
    "A unit is being edited, the projects cannot be read again, please finish editing the unit or cancel the "
    "editing process";

// The open dialog of the first object that is Root or lives under it (a unit
// under its network, project and installation), brought to the front, the
// closed ones not yet gone whole freed first; null when there is none.
TDialogDirector* ShowDialogUnder(const TCustomFlashObject* Root);
// The same dialog, left where it is.
TDialogDirector* DialogUnder(const TCustomFlashObject* Root);

// Work that waits for open dialogs to go, by its owner: each is called once
// a dialog's director has been freed, and stays until its owner takes it
// away. It runs inside the closing of that dialog: what may free objects
// others are working on is put off to a quiet moment.
std::map<const void*, std::function<void()>>& DirectorGoneListeners();
// Calls each of them; the application manager does once a director is freed.
void TellDirectorGone();
