// Every unit family's start-up in one call, for the program and for tests
// that start as the program does. The shell never calls it: families plug
// into the shell's factories, not the other way round.
#pragma once

void RegisterUnitFamilies();
