// The sensor family's registrations: the unit types of the multisensor,
// the occupancy, light-level and temperature sensors, their agents and
// live-reading verbs. Programs call it at start, before a unit is made;
// later calls do nothing.
#pragma once

void RegisterSensorModel();
