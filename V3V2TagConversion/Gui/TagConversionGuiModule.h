// The version-2 import and export on screen: the project selection dialog
// and the installation node's "Import Projects..." and "Export
// Projects...". May run more than once.
#pragma once

void RegisterTagConversionGui();
