// Reading a unit's serial number from a scanned bar code: the unit's own
// serial-number label, or the box label that carries it at its end.
#pragma once

#include <string>

// True when Text is a serial-number bar code; SerialNumber gets the number,
// blanks removed. Anything else shows the wrong-bar-code window and leaves
// SerialNumber empty.
bool IsSerialNumber(const std::string& Text, std::string& SerialNumber);
