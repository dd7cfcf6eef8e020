// The steps a unit's transfer names as it goes, for those who tell what a
// failure left of it.
#pragma once

// The step of a transfer to the database in which the unit's record is
// written: a failure before it leaves the record as it was.
inline constexpr const char* TransferSavingStepText = "Saving the programming to the database";
