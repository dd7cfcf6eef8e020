// The output family's model: its unit classes, named to the metaclass
// registry so the shell can find them by name. Programs call it at start;
// later calls do nothing.
#pragma once

void RegisterOutputModel();
