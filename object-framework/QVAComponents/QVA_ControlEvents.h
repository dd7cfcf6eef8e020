// Event types of the program's own controls. Handlers receive the control
// that raised the event.
#pragma once

#include <functional>

class QObject;

using TControlNotifyEvent = std::function<void(QObject* Sender)>;
