/*
 * Cuts words, numbers and tails out of server reply lines and runs lower-case searches on them for
 * the command classes. A key that does not occur, or a null reply, comes back as empty text, 0 or
 * false. Numbers pass through TruncatedNumber, which keeps them within 32 bits.
 */
#include "MarloReplyRules.h"

#include <cmath>
#include <limits>

#include "Commands/MarloCommand.h"
#include "Commands/QVA_MarloStringRoutines.h"
#include "QVA_SysUtils.h"

namespace MarloReply {

bool LowerHolds(std::string_view Response, std::string_view LowerText) {
  return LowerCase(Response).find(LowerText) != std::string::npos;
}

std::string TextAfter(std::string_view S, std::string_view Sub, size_t MaxLength) {
  const size_t p = S.find(Sub);
  if (p == std::string_view::npos) return {};
  return std::string(S.substr(p + Sub.size(), MaxLength));
}

std::string TextAfterText(std::string_view S, std::string_view Sub, size_t MaxLength) {
  // The position is found in the lower-cased copy but used in S, so lower-casing must not change
  // the length. The text returned keeps its own letter case.
  const size_t p = LowerCase(S).find(LowerCase(Sub));
  if (p == std::string::npos) return {};
  return std::string(S.substr(p + Sub.size(), MaxLength));
}

int32_t TruncatedNumber(std::string_view Text) {
  const double v = MarloStrToFloat(Trim(Text));
  // Out of range is no number the server would write; it reads as none.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
  // Cuts toward zero: "-3.7" gives -3.
  return static_cast<int32_t>(std::trunc(v));
}

int32_t NumberAfterFirstEquals(std::string_view Response) { return TruncatedNumber(TextAfter(Response, "=", 255)); }

std::string WordAfter(std::string_view Line, std::string_view Key) {
  size_t p = Line.find(Key);
  if (p == std::string_view::npos) return {};
  constexpr std::string_view separators = " :=";
  p = Line.find_first_not_of(separators, p + Key.size());
  if (p == std::string_view::npos) return {};
  // "unit count: 12 ok" with the key "unit count" gives "12"; without a later separator the word
  // runs to the end of Line.
  return std::string(Line.substr(p, Line.find_first_of(separators, p) - p));
}

}  // namespace MarloReply

namespace MarloReply {

bool LowerHoldsAll(std::string_view Response, std::initializer_list<std::string_view> LowerSubs) {
  return HoldsAll(LowerCase(Response), LowerSubs);
}
int32_t ReplyCode(const TCommandResponse* Reply) { return Reply ? Reply->Code : 0; }
bool ReplyFinal(const TCommandResponse* Reply) { return Reply && Reply->Final; }
std::string_view ReplyText(const TCommandResponse* Reply) { return Reply ? Reply->Text() : std::string_view(); }

}  // namespace MarloReply
