// The wireless family's model: the wireless input units and remotes by
// type code and firmware range, the key vocabulary its keys and blocks are
// programmed with (key commands, micro functions and their groups, key
// functions and the subsets each model offers), filled in the order each
// looks up the one before, and its classes named to the metaclass registry
// so the shell and the XML reader find them by name. Programs call it at
// start, after the shell's own registrations; later calls do nothing.
#pragma once

void RegisterWirelessModel();
