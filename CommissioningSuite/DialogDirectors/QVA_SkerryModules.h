// What the program's modules register when it starts: numbered messages,
// preferences, pictures, agents, line receivers, node managers and the main
// window's director. Each registration runs once per process, however often
// this is called; the program calls it before anything else, and so do the
// tests, which never register anything of their own.
#pragma once

void RegisterSkerryModules();
