// The GUI update lock as the framework takes it around bursts of model
// changes (destruction, clearing a collection): one reference to the shared
// controller, locked, and the matching release.
#pragma once

class TGuiController;

// Takes a reference to the shared controller and locks it.
TGuiController* FlashGuiLock();
// Unlocks and releases what FlashGuiLock gave; a nil lock does nothing. The
// pointer is cleared so a second release cannot unbalance the count.
void FlashGuiUnlock(TGuiController*& Lock);
// The same for destructors: a refresh that raises goes to the program's
// error path instead of leaving.
void FlashGuiUnlockReporting(TGuiController*& Lock) noexcept;
