#include "QVA_KeyInputParameters.h"

#include "Commands/MarloObjectExceptions.h"
#include "QVA_Log.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"

void RaiseKeyInputParameterFormatError(const std::string& Name, const std::string& Text, const std::string& Why) {
  const std::string message = "Unit parameter \"" + Name + "\" holds \"" + Text + "\": " + Why;
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add(message);
  throw EMarloUnitParameterFormatError(message);
}

namespace {

int32_t CheckedItem(const std::string& Name, const std::string& Text, const std::string& Item, int32_t Min,
                    int32_t Max) {
  try {
    return ServerNumber(Name, Item, Min, Max);
  } catch (const EMarloUnitParameterFormatError& e) {
    RaiseKeyInputParameterFormatError(Name, Text, e.Message);
  }
}

}  // namespace

int32_t KeyInputParameterInteger(const std::string& Name, const std::string& Text, int32_t Default, int32_t Min,
                                 int32_t Max) {
  const std::string trimmed = Trim(Text);
  if (trimmed.empty()) return Default;
  return CheckedItem(Name, Text, trimmed, Min, Max);
}

std::vector<int32_t> KeyInputParameterIntegers(const std::string& Name, const std::string& Text, int32_t Min,
                                               int32_t Max) {
  std::vector<int32_t> values;
  const std::string trimmed = Trim(Text);
  if (trimmed.empty()) return values;
  size_t from = 0;
  for (;;) {
    const size_t blank = trimmed.find(' ', from);
    const std::string item = trimmed.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
    values.push_back(item.empty() ? 0 : CheckedItem(Name, Text, item, Min, Max));
    if (blank == std::string::npos) break;
    from = blank + 1;
  }
  return values;
}

std::vector<int32_t> KeyInputParameterBytes(const std::string& Name, const std::string& Text) {
  return KeyInputParameterIntegers(Name, Text, 0, 255);
}

std::string KeyInputDecimalList(const std::vector<int32_t>& Values) {
  std::string text;
  for (size_t i = 0; i < Values.size(); ++i) {
    if (i) text += ' ';
    text += IntToStr(Values[i]);
  }
  return text;
}
