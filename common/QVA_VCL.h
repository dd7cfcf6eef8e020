// Turn an object or a class into an index for a switch statement.
#pragma once

#include <initializer_list>

#include "QVA_Class.h"

// Index of the first entry that is Object itself; -1 when none.
int CaseObject(const TObject* Object, std::initializer_list<const TObject*> Objects);
// Index of the first class that Object's class is or descends from; -1 when none.
int CaseObjectInheritsFrom(const TObject* Object, std::initializer_list<TClass> Classes);
// Index of the first entry that is Class itself; -1 when none.
int CaseClass(TClass Class, std::initializer_list<TClass> Classes);
