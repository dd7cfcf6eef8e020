#include "QVA_TKelvoNetworkHTMLRenderer.h"

#include <clocale>
#include <utility>

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"

namespace {

// Every occurrence of From in Page (ASCII letter case ignored) replaced by
// To; the text put in is not searched again by this replacement.
std::string ReplaceAllIgnoringCase(const std::string& Page, const std::string& From, const std::string& To) {
  const std::string upperPage = UpperCase(Page), upperFrom = UpperCase(From);
  std::string out;
  size_t start = 0;
  for (size_t at = upperPage.find(upperFrom); at != std::string::npos; at = upperPage.find(upperFrom, start)) {
    out.append(Page, start, at - start);
    out += To;
    start = at + From.size();
  }
  out.append(Page, start, std::string::npos);
  return out;
}

// Kiloohms in the shortest general form, with the user's decimal separator.
std::string ImpedanceText(double Ohms) {
  if (Ohms <= 0) return "Infinity";
  std::string text = FloatToStrDot(Ohms / 1000);
  const lconv* lc = std::localeconv();
  const char separator = (lc && lc->decimal_point && lc->decimal_point[0]) ? lc->decimal_point[0] : '.';
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

}  // namespace

TKelvoNetwork* TKelvoNetworkHTMLRenderer::Network() const { return dynamic_cast<TKelvoNetwork*>(FlashObject); }

std::string TKelvoNetworkHTMLRenderer::GetHTML() {
  std::string page;
  if (!ReadTemplate(TemplateName, page)) return std::string();
  return FillTemplate(std::move(page), Network());
}

std::string TKelvoNetworkHTMLRenderer::FillTemplate(std::string Page, TKelvoNetwork* Network) {
  if (!Network) return Page;
  TCalculatorResults* results = Network->GetCalculatorResults();
  const std::pair<const char*, std::string> values[] = {
      {"!NETWORKNAME!", Network->TagName->GetAsString()},
      {"!NUMBERUNITS!", IntToStr(Network->Units->GetCount())},
      // Counted as the tree's applications branch counts them: the unused
      // application (255) is no application the user works with.
      {"!NUMBERAPPLICATIONs!", IntToStr(Network->Applications->CountExcludingUnused())},
      {"!NETWORKSTATUS!", Network->GetStatus()},
      {"!CALCULATORRESULT!", results->ResultString->GetAsString()},
      {"!IMPEDANCE!", ImpedanceText(results->Impedance->asFloat())},
      {"!UNITSCALCULATED!", results->UnitsCalculated->GetAsString()},
      {"!UNITSNOTCALCULATED!", results->UnitsNotCalculated->GetAsString()},
      {"!CURRENTSUPPLY!", results->CurrentSupply->GetAsString()},
      {"!CURRENTCONSUMPTION!", results->CurrentConsumption->GetAsString()},
  };
  // In this order: a value put in may hold a later placeholder, which is
  // then filled too.
  for (const auto& [placeholder, value] : values) Page = ReplaceAllIgnoringCase(Page, placeholder, HTMLEscape(value));
  return Page;
}
