// The shared catalogue of numbered messages of the application: the
// explorer, the dialogs, unit programming and the repository and project
// commands show these by number.
#pragma once

#include <exception>

// The maker's web address as the messages quote it, and as a full link.
inline constexpr const char* NorvaneWebAddress = "www.norvane.example";
inline constexpr const char* NorvaneWebLink = "https://www.norvane.example";

// Registers the catalogue with the error manager; later calls do nothing.
void RegisterSkerryErrors();

// When E is a command the server left without a line of reply, tells the
// user that the server is not answering and what the program was doing
// (message 2081) and answers true; a lost connection is told as such, in
// words with the way to connect again, and answers true too; any other
// failure is left to the caller.
bool ReportServerNotAnswering(const std::exception& E);
