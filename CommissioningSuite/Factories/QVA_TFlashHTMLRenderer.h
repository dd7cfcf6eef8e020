// A page renderer of one model object.
#pragma once

#include "QVA_THTMLRenderer.h"

class TCustomFlashObject;

class TFlashHTMLRenderer : public THTMLRenderer {
  QVA_CLASS(TFlashHTMLRenderer, THTMLRenderer)
public:
  TCustomFlashObject* FlashObject = nullptr;  // not owned; set by the caller
};
