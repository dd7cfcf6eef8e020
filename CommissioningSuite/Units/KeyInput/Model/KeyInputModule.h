// The key input family's registrations: the key vocabulary, the unit types
// of every key input and scene model, and their agents. Programs call it
// once at start, before a unit is made; later calls do nothing.
#pragma once

void RegisterKeyInputModel();
