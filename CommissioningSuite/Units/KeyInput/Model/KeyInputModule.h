// The key input family's start-up: everything the family registers with the
// bus model's factories and registries. Programs call it once at start, with
// the other module registrations; the shell never calls it.
#pragma once

void RegisterKeyInputModel();
