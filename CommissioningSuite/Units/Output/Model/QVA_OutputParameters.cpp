/*
 * Converts the output units' parameter texts to bounded numbers and back, building a list by
 * repeated appends to a text that the caller has emptied first.
 */
#include "QVA_OutputParameters.h"

#include <climits>

#include "QVA_FlashAttribute.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

std::vector<int32_t> OutputParameterList(TQVAAttribute* Parameter, int32_t Min, int32_t Max) {
  return ServerNumbers(Parameter->GetName(), Parameter->GetAsString(), Min, Max);
}

std::vector<int32_t> OutputParameterValues(TQVAAttribute* Parameter) {
  return OutputParameterList(Parameter, INT32_MIN, INT32_MAX);
}

int32_t OutputParameterNumber(TQVAAttribute* Parameter, int32_t Default, int32_t Min, int32_t Max) {
  // A text of blanks counts as empty too. Default is returned without a check against Min and Max.
  const std::string text = Trim(Parameter->GetAsString());
  return text.empty() ? Default : ServerNumber(Parameter->GetName(), text, Min, Max);
}

// The text "0 0 " and the value 5 give "0 0 5 "; a bool arrives here as 0 or 1.
void AppendOutputValue(TQVAAttribute* Parameter, int32_t Value) {
  Parameter->SetAsString(Parameter->GetAsString() + IntToStr(Value) + " ");
}

int32_t OutputGroupAddress(TKelvoGroup* Group) { return Group ? Group->GetAddressAsInteger() : 255; }
