// What a catch block does with what it caught when it does not pass it on:
// the feedback log always gets it, so a support engineer can follow what
// went wrong even where the program rightly carried on; the user gets it
// through the program's error path where his work is affected.
#pragma once

#include <string>

// "<class>: <message>" of the exception in flight. Call inside a catch block.
std::string CaughtExceptionText();

// Writes "<Where>: <class>: <message>" to the feedback log and goes on.
// Call inside a catch block; Where says what was being done.
void LogCaughtException(const std::string& Where);

// Logs as above, then hands the exception to the program's error path (a
// dialog exception shows its numbered message, any other the exception
// report). For failures the user must hear of.
void ReportCaughtException(const std::string& Where);

// Logs as above at once and hands the exception to the error path from the
// main thread's queue: for destructors and other places where nothing may
// leave and no dialog may open in the middle of the work.
void ReportCaughtExceptionLater(const std::string& Where) noexcept;
