// The output family's model: its unit types by type code, the agents of its
// model classes, its messages, and its classes named to the metaclass
// registry so the shell can find them by name. Programs call it at start,
// after the shell's own registrations; later calls do nothing.
#pragma once

void RegisterOutputModel();
