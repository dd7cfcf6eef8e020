// Who hears that a communicator made its command connection again by
// itself, after closing it over a line this program refused: what was being
// read over the closed connection is lost, so a site reads again what it
// shows.
#pragma once

#include <functional>
#include <memory>

class TMarloCommunicator;

// Heard on the thread that made the connection again (the main thread),
// for as long as the answered token is kept.
std::shared_ptr<void> ListenCommandConnectionMadeAgain(TMarloCommunicator* Communicator,
                                                       std::function<void()> Heard);
void TellCommandConnectionMadeAgain(TMarloCommunicator* Communicator);
