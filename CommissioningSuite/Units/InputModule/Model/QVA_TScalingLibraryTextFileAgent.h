// Keeps a scaling library in a ".GLB" file: one "X=Y" line per point in the
// library's order, then the scale factors, monotonic mode, range,
// coefficients and point count as "Data..." lines, floats always with ".".
#pragma once

#include "QVA_TTextFileAgent.h"

class TScalingLibrary;

// The message of a save refused because the Y scale factor is 0: the file's
// last line holds its reciprocal.
inline constexpr const char* ZeroYScaleText =
    "The library's Y scale factor is 0, so the library cannot be saved.";

class TScalingLibraryTextFileAgent : public TTextFileAgent {
  QVA_CLASS(TScalingLibraryTextFileAgent, TTextFileAgent)
public:
  explicit TScalingLibraryTextFileAgent(TFlashWorkSpace* AWorkSpace = nullptr) : TTextFileAgent(AWorkSpace) {}

  std::string GetFileExtDef() override { return "GLB"; }
  std::string GetFileFilter() override { return "Library files (*.GLB)|*.GLB"; }
  std::string GetFilePath() override { return std::string(); }
  // A Y scale factor of 0 raises ETextFileError before a line is made.
  void PopulateLines() override;
  void PopulateObject() override;

  TScalingLibrary* ScalingLibrary();
};

// Registers the agent for TScalingLibrary in the program's agent factory and
// the input types' texts. Later calls do nothing.
void RegisterScalingLibrary();
