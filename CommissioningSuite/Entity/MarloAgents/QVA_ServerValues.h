// Numbers the server reports for the model. Our own calls check their
// arguments with assertions; a server's value is outside input, so one that
// is no number or lies outside what the model can hold fails the load with
// EMarloUnitParameterFormatError naming the parameter and the value, before
// the agent writes anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"

class TQVAAttribute;

// An integer, decimal or "0x"/"$" hexadecimal, blanks around it allowed,
// within Min..Max.
int32_t ServerNumber(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max);
// Blank-separated integers, each within Min..Max.
std::vector<int32_t> ServerNumbers(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max);
// Sets a programming parameter from the server's text: integer and integer
// list parameters must hold numbers their attribute takes; any value the
// attribute refuses is a format error.
void SetServerValue(TQVAAttribute* Attribute, const std::string& Text);
