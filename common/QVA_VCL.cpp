/*
 * Linear searches that return the position of the first match, so when matching by inheritance a
 * derived class must be listed before its base.
 */
#include "QVA_VCL.h"

int CaseObject(const TObject* Object, std::initializer_list<const TObject*> Objects) {
  int i = 0;
  for (const TObject* o : Objects) {
    if (o == Object) return i;
    ++i;
  }
  return -1;
}

int CaseObjectInheritsFrom(const TObject* Object, std::initializer_list<TClass> Classes) {
  // A null object has no class to ask.
  if (!Object) return -1;
  int i = 0;
  for (TClass c : Classes) {
    if (Object->InheritsFrom(c)) return i;
    ++i;
  }
  return -1;
}

int CaseClass(TClass Class, std::initializer_list<TClass> Classes) {
  int i = 0;
  for (TClass c : Classes) {
    if (c == Class) return i;
    ++i;
  }
  return -1;
}
