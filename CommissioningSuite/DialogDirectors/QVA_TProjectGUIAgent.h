// The user-interface side of adding, renaming and copying a project: asks
// the name with the project name dialog and has the project's agent do the
// work on the server.
#pragma once

#include <string>

#include "QVA_TBaseObject.h"

class TKelvoInstallation;
class TProject;

class TProjectGUIAgent : public TObject {
  QVA_CLASS(TProjectGUIAgent, TObject)
public:
  // The new project, or none when cancelled or when the server refused it.
  TProject* AddProject(TKelvoInstallation* Installation);
  bool RenameProject(TProject* Project);
  bool CopyProject(TProject* Project);

  // The name given to the copy by the last CopyProject; empty after a
  // failed copy.
  std::string CopyName;
};
