// The status page of a bus network, shown when its node is selected: the
// template "network.htm" beside the program with the network's name, unit
// and application counts, status and the results of its bus power
// calculation in place of the placeholders.
#pragma once

#include <string>

#include "QVA_TKelvoObjectHTMLRenderer.h"

class TKelvoNetwork;

class TKelvoNetworkHTMLRenderer : public TKelvoObjectHTMLRenderer {
  QVA_CLASS(TKelvoNetworkHTMLRenderer, TKelvoObjectHTMLRenderer)
public:
  TKelvoNetwork* Network() const;
  // Empty when the template is missing.
  std::string GetHTML() override;
  // The placeholders of Page filled for Network, each in turn, every
  // occurrence, letter case ignored; a value is escaped as page text.
  static std::string FillTemplate(std::string Page, TKelvoNetwork* Network);

  static constexpr const char* TemplateName = "network.htm";
};
