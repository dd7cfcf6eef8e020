// The introduction page of a server site, shown when its installation node
// is selected: the template "IntroductionToKelvo.htm" beside the program,
// with the default interface in place of "!COMPORT!" and the site's details
// (read from the server when the node was focused) in place of theirs.
#pragma once

#include <string>

#include "QVA_TKelvoObjectHTMLRenderer.h"

class TInstallationHTMLRenderer : public TKelvoObjectHTMLRenderer {
  QVA_CLASS(TInstallationHTMLRenderer, TKelvoObjectHTMLRenderer)
public:
  // Empty in basic mode and when the template is missing.
  std::string GetHTML() override;

  // "HIF/<Default COM Port>" when the default interface type contains
  // "serial" (any case), else "KNI/<Default KNI Address>".
  static std::string PortText();
  // The template's name beside the program.
  static constexpr const char* TemplateName = "IntroductionToKelvo.htm";
};
