#include "QVA_TSkerryRenderers.h"

#include "QVA_TInstallationHTMLRenderer.h"
#include "QVA_TRendererFactory.h"

void RegisterSkerryRenderers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RendererFactory().RegisterRenderer("IntroductionToKelvo", TInstallationHTMLRenderer::StaticClass());
}
