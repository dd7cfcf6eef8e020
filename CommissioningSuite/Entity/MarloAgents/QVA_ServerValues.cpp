#include "QVA_ServerValues.h"

#include <cctype>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_MarloAttributes.h"
#include "QVA_SysUtils.h"

namespace {

[[noreturn]] void Refuse(const std::string& Name, const std::string& Text, const std::string& Why) {
  throw EMarloUnitParameterFormatError("The server's value \"" + Text + "\" of " + Name + " " + Why);
}

}  // namespace

int32_t ServerNumber(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max) {
  const std::string t = Trim(Text);
  // Units write their byte lists in decimal or as "0x"/"$" hexadecimal.
  size_t first = (!t.empty() && t[0] == '-') ? 1 : 0;
  bool hex = false;
  if (t.compare(first, 2, "0x") == 0 || t.compare(first, 2, "0X") == 0) {
    first += 2;
    hex = true;
  } else if (t.compare(first, 1, "$") == 0) {
    first += 1;
    hex = true;
  }
  bool digits = first < t.size();
  for (size_t i = first; digits && i < t.size(); ++i)
    digits = hex ? std::isxdigit(static_cast<unsigned char>(t[i])) != 0 : (t[i] >= '0' && t[i] <= '9');
  int32_t value = 0;
  if (!digits || !TryStrToInt(t, value)) Refuse(Name, Text, "is no number");
  if (value < Min || value > Max)
    Refuse(Name, Text, "is outside " + IntToStr(Min) + " to " + IntToStr(Max));
  return value;
}

std::vector<int32_t> ServerNumbers(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max) {
  std::vector<int32_t> values;
  size_t start = 0;
  while ((start = Text.find_first_not_of(' ', start)) != std::string::npos) {
    const size_t end = Text.find(' ', start);
    values.push_back(ServerNumber(Name, Text.substr(start, end == std::string::npos ? end : end - start), Min, Max));
    start = end;
  }
  return values;
}

void SetServerValue(TQVAAttribute* Attribute, const std::string& Text) {
  if (dynamic_cast<TIntArrayMarloAttribute*>(Attribute))
    ServerNumbers(Attribute->GetName(), Text, INT32_MIN, INT32_MAX);
  // A single number is read as every other server number is, hexadecimal
  // included; an empty one keeps the attribute's own handling.
  std::string value = Text;
  if (dynamic_cast<TIntegerAttribute*>(Attribute) && !Trim(Text).empty())
    value = IntToStr(ServerNumber(Attribute->GetName(), Text, INT32_MIN, INT32_MAX));
  try {
    Attribute->SetAsString(value);
  } catch (const EFlashAttributeValidationException& e) {
    // A value the attribute refuses (too long, say) is the server's fault,
    // not the user's: the load fails as on any other bad value.
    Refuse(Attribute->GetName(), Text, "is not taken: " + e.Message);
  } catch (const EConvertError& e) {
    Refuse(Attribute->GetName(), Text, "is not taken: " + e.Message);
  }
}
