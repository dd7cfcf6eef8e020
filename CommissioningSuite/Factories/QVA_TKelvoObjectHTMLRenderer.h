// The base of the page renderers of bus objects.
#pragma once

#include "QVA_TFlashHTMLRenderer.h"

class TKelvoObjectHTMLRenderer : public TFlashHTMLRenderer {
  QVA_CLASS(TKelvoObjectHTMLRenderer, TFlashHTMLRenderer)
};
