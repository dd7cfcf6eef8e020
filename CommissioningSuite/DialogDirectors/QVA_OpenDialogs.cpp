#include "QVA_OpenDialogs.h"

#include "QVA_TApplicationManager.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TDialogDirector.h"

TDialogDirector* ShowDialogUnder(const TCustomFlashObject* Root) {
  TamgSkerry* amg = amgSkerry();
  if (!amg || !Root) return nullptr;
  for (TDialogDirector* d : amg->Directors) {
    auto* f = dynamic_cast<TddFoundationObject*>(d);
    if (!f || f->Finished) continue;
    for (const TCustomFlashObject* o = f->FoundationObject; o; o = o->GetParent())
      if (o == Root) {
        amg->ShowExistingDirector(f->FoundationObject);
        return d;
      }
  }
  return nullptr;
}
