// Settings whose values must never stand in the feedback log (a unit's own
// password): the server still gets them, but every log line that names one
// shows "****" for its value, whether the line sets it ("... Password x") or
// reports it ("Password=x").
#pragma once

#include <string>

inline constexpr const char* LogSecretMask = "****";

// Names compare exactly, as the server writes them; registering again does
// nothing.
void RegisterLogSecretParameter(const std::string& Name);
// Line with the value of each registered name it holds masked.
std::string MaskLogSecrets(std::string Line);
