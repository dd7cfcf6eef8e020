/*
 * Turns the server's texts into checked numbers and hands them to attributes. NumberWord does the
 * parsing for all the others; it and NumberWords report a bad word through their result, while
 * ServerNumber, ServerNumbers and SetServerValue throw through Refuse, so the error names the
 * parameter and quotes the text. Values are parsed in 64 bits and narrowed only after the range
 * check.
 */
#include "QVA_ServerValues.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_MarloAttributes.h"
#include "QVA_SysUtils.h"

namespace {

[[noreturn]] void Refuse(const std::string& Name, const std::string& Text, const std::string& Why) {
  throw EMarloUnitParameterFormatError("The server's value \"" + Text + "\" of " + Name + " " + Why);
}

}  // namespace

std::optional<int64_t> NumberWord(const std::string& Word) {
  // The sign is stepped over before the prefix is looked for, so "-0x10" is read as hexadecimal 10
  // and negated to -16.
  size_t first = (!Word.empty() && Word[0] == '-') ? 1 : 0;
  int base = 10;
  if (Word.compare(first, 2, "0x") == 0 || Word.compare(first, 2, "0X") == 0) {
    first += 2;
    base = 16;
  } else if (Word.compare(first, 1, "$") == 0) {
    first += 1;
    base = 16;
  }
  // No digits are left in "", "-", "0x" or "$".
  if (first >= Word.size()) return std::nullopt;
  // Each character is checked because strtoll would stop quietly at the first bad one and read
  // "12a" as 12.
  for (size_t i = first; i < Word.size(); ++i)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(Word[i]))
                     : std::isdigit(static_cast<unsigned char>(Word[i]))))
      return std::nullopt;
  // strtoll reports overflow through errno and does not reset it on success, so an old ERANGE must
  // be cleared first.
  errno = 0;
  const long long value = std::strtoll(Word.c_str() + first, nullptr, base);
  if (errno == ERANGE) return std::nullopt;
  return Word[0] == '-' ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// Appends to Values without clearing it, so callers pass an empty vector. A blank text is true
// with no numbers.
bool NumberWords(const std::string& Text, std::vector<int64_t>& Values) {
  std::istringstream words(Text);
  for (std::string w; words >> w;) {
    const std::optional<int64_t> value = NumberWord(w);
    if (!value) return false;
    Values.push_back(*value);
  }
  return true;
}

int32_t ServerNumber(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max) {
  // Units write their byte lists in decimal or as "0x"/"$" hexadecimal.
  const std::optional<int64_t> value = NumberWord(Trim(Text));
  // Checked before the cast, so 4294967296 is refused instead of wrapping to 0.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) Refuse(Name, Text, "is no number");
  if (*value < Min || *value > Max) Refuse(Name, Text, "is outside " + IntToStr(Min) + " to " + IntToStr(Max));
  return static_cast<int32_t>(*value);
}

std::vector<int32_t> ServerNumbers(const std::string& Name, const std::string& Text, int32_t Min, int32_t Max) {
  std::vector<int32_t> values;
  size_t start = 0;
  // After the last number start is npos, where the search finds nothing and the loop ends. A blank
  // text gives an empty list.
  while ((start = Text.find_first_not_of(' ', start)) != std::string::npos) {
    const size_t end = Text.find(' ', start);
    values.push_back(ServerNumber(Name, Text.substr(start, end == std::string::npos ? end : end - start), Min, Max));
    start = end;
  }
  return values;
}

void SetServerValue(TQVAAttribute* Attribute, const std::string& Text) {
  // Called only for its check: the result is dropped, and a bad entry throws before the attribute
  // is touched.
  if (dynamic_cast<TIntArrayMarloAttribute*>(Attribute))
    ServerNumbers(Attribute->GetName(), Text, INT32_MIN, INT32_MAX);
  // A single number is read as every other server number is, hexadecimal
  // included; an empty one keeps the attribute's own handling.
  std::string value = Text;
  // "$0A" reaches the attribute as "10".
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
