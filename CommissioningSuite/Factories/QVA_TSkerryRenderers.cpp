/*
 * Ties page names to renderer classes in the renderer factory; the flag is set before registering,
 * so a repeated call adds nothing twice.
 */
#include "QVA_TSkerryRenderers.h"

#include "QVA_TInstallationHTMLRenderer.h"
#include "QVA_TKelvoNetworkHTMLRenderer.h"
#include "QVA_TRendererFactory.h"

void RegisterSkerryRenderers() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RendererFactory().RegisterRenderer("KELVONetworkHTML", TKelvoNetworkHTMLRenderer::StaticClass());
  RendererFactory().RegisterRenderer("IntroductionToKelvo", TInstallationHTMLRenderer::StaticClass());
}
