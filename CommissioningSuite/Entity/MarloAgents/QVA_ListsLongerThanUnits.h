// Lists a family's model holds longer than some of its units do: the key
// units' block groups followed by an indicator brightness group the unit may
// have no place for, the wireless keys' output groups kept for four outputs
// whatever the unit has. A save writes such a list at the length the unit
// gave it where the model's further entries name nothing; every other list
// is written at the model's length, which is the unit's.
#pragma once

#include <string>

#include "QVA_Class.h"

// Name, a list of the agents of AgentClass and of the classes derived from it.
void RegisterListLongerThanUnits(TClass AgentClass, const std::string& Name);

// Whether Name, a parameter of an agent of AgentClass, is such a list.
bool ListLongerThanUnits(TClass AgentClass, const std::string& Name);
