#pragma once

#include "QVA_TKelvoInstallation.h"

// The project's save bracket for the life of a scope: the saves of one
// operation become one. End() closes it where a failed save must reach the
// caller; a scope left by an exception closes it and reports a failed save.
class TProjectSaveScope {
public:
  explicit TProjectSaveScope(TProject* Project) : FProject(Project) {
    if (FProject) FProject->BeginSaveLock();
  }
  ~TProjectSaveScope();
  void End() {
    TProject* project = FProject;
    FProject = nullptr;
    if (project) project->EndSaveLock();
  }
  TProjectSaveScope(const TProjectSaveScope&) = delete;
  TProjectSaveScope& operator=(const TProjectSaveScope&) = delete;

private:
  TProject* FProject;
};
