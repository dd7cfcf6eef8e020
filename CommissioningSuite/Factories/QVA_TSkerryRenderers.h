// The program's page renderers, registered by name once at start-up.
#pragma once

// "IntroductionToKelvo": the installation node's page. Later calls do nothing.
void RegisterSkerryRenderers();
