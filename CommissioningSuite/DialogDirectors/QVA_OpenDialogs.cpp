#include "QVA_OpenDialogs.h"

#include "QVA_TApplicationManager.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TDialogDirector.h"

TDialogDirector* DialogUnder(const TCustomFlashObject* Root) {
  TamgSkerry* amg = amgSkerry();
  if (!amg || !Root) return nullptr;
  for (TDialogDirector* d : amg->Directors) {
    auto* f = dynamic_cast<TddFoundationObject*>(d);
    if (!f || f->Finished) continue;
    for (const TCustomFlashObject* o = f->FoundationObject; o; o = o->GetParent())
      if (o == Root) return d;
  }
  return nullptr;
}

TDialogDirector* ShowDialogUnder(const TCustomFlashObject* Root) {
  // What asks may free model objects next: the dialogs closed just before go
  // first, whole, their units read back, before anything of theirs is freed.
  if (TamgSkerry* amg = amgSkerry()) amg->FreeFinishedDirectors();
  TDialogDirector* d = DialogUnder(Root);
  if (d) amgSkerry()->ShowExistingDirector(static_cast<TddFoundationObject*>(d)->FoundationObject);
  return d;
}

std::map<const void*, std::function<void()>>& DirectorGoneListeners() {
  static std::map<const void*, std::function<void()>> listeners;
  return listeners;
}

void TellDirectorGone() {
  // A copy: a listener may take itself, or another, away.
  const auto listeners = DirectorGoneListeners();
  for (const auto& [owner, listener] : listeners)
    if (DirectorGoneListeners().count(owner)) listener();
}
