// System facts for the exception report: processor, memory, operating
// system, default web browser and whether the user administers the machine.
// Every text routine answers "(unavailable)" when it finds nothing.
#pragma once

#include <string>

// Processor clock in MHz, measured over 500 ms.
double GetCPUSpeed();
// 1 model, 2 vendor, 3 MMX support, 4 numeric coprocessor, 5 clock,
// 6 processors, 7 active-processor mask, 8 revision.
std::string GetCpu(int Item);
// 1 load %, 2 total physical, 3 available physical, 4 total paging, 5
// available paging, 6 total virtual, 7 available virtual (bytes).
std::string GetMemory(int Item);
std::string GetWinVersion();
// The canonical form of Path; Path itself when it cannot be resolved.
std::string LongPathName(const std::string& Path);
std::string GetDefaultBrowser();
bool GetUserIsAdmin();
