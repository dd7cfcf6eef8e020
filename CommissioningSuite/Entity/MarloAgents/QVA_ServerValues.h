// Numbers the server reports for the model. Our own calls check their
// arguments with assertions; a server's value is outside input, so one that
// is no number or lies outside what the model can hold fails the load with
// EMarloUnitParameterFormatError naming the parameter and the value, before
// the agent writes anything.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"

class TQVAAttribute;

// A word written as units write numbers: decimal or "0x"/"$" hexadecimal,
// a leading "-" allowed; none for any other word or one past 64 bits.
std::optional<int64_t> NumberWord(const std::string& Word);
// The numbers of a blank-separated text, each a NumberWord; false when a
// word is none (Values then holds those before it).
bool NumberWords(const std::string& Text, std::vector<int64_t>& Values);

// An integer, decimal or "0x"/"$" hexadecimal, blanks around it allowed,
// within Min..Max.
int32_t ServerNumber(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max);
// Blank-separated integers, each within Min..Max.
std::vector<int32_t> ServerNumbers(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max);
// Sets a programming parameter from the server's text: integer and integer
// list parameters must hold numbers their attribute takes; any value the
// attribute refuses is a format error.
void SetServerValue(TQVAAttribute* Attribute, const std::string& Text);
