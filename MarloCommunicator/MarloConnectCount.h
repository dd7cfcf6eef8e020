// How many times a communicator connected to its server. What the server held
// for an earlier connect (programming sessions, locks) may have gone with a
// restart of the server in between.
#pragma once

#include <cstdint>

class TMarloCommunicator;

// 0 before the first connect that succeeded.
uint32_t MarloConnectCount(const TMarloCommunicator* Communicator);
