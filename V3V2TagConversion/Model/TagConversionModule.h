// The version-2 import and export, headless part: registers our tag library
// so that the wrapper finds it, and the launcher's numbered messages. May
// run more than once.
#pragma once

void RegisterTagConversionModel();
