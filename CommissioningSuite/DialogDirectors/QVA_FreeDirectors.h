// The end of the program frees the unit dialogs still open before the
// sites whose units their pages watch.
#pragma once

class TApplicationManager;

// Frees the application manager's open modeless directors, the last opened
// first.
void FreeOpenDirectors(TApplicationManager& Manager);
