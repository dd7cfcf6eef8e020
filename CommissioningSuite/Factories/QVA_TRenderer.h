// The base of the explorer's page renderers: one object turned into a page.
#pragma once

#include "QVA_TBaseObject.h"

class TRenderer : public TBASEObject {
  QVA_CLASS(TRenderer, TBASEObject)
public:
  TRenderer();
  virtual void Render() {}
};
