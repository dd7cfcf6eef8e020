// The tests the command classes apply to a reply (the line after its
// identifier): "starts with", "holds", "holds all of", the lower-case form,
// and the pieces cut out of a reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class TCommandResponse;

namespace MarloReply {

// LowerSubs are given in lower case.
bool LowerHoldsAll(std::string_view Response, std::initializer_list<std::string_view> LowerSubs);
// The parts of a reply that may be absent (no reply yet).
int32_t ReplyCode(const TCommandResponse* Reply);
bool ReplyFinal(const TCommandResponse* Reply);
// A view into the reply, valid while the reply line is handled.
std::string_view ReplyText(const TCommandResponse* Reply);

inline bool StartsWith(std::string_view Response, std::string_view Prefix) {
  return Response.substr(0, Prefix.size()) == Prefix;
}

inline bool Holds(std::string_view Response, std::string_view Sub) {
  return Response.find(Sub) != std::string_view::npos;
}

inline bool HoldsAll(std::string_view Response, std::initializer_list<std::string_view> Subs) {
  for (const auto s : Subs)
    if (!Holds(Response, s)) return false;
  return true;
}

// LowerText is given in lower case.
bool LowerHolds(std::string_view Response, std::string_view LowerText);

// The text after the first Sub (at most MaxLength characters); empty when Sub
// does not occur.
std::string TextAfter(std::string_view S, std::string_view Sub, size_t MaxLength = std::string_view::npos);
// The same, finding Sub without regard to letter case.
std::string TextAfterText(std::string_view S, std::string_view Sub, size_t MaxLength = std::string_view::npos);
// A number as the server writes it, cut to an integer; 0 when it is none.
int32_t TruncatedNumber(std::string_view Text);
int32_t NumberAfterFirstEquals(std::string_view Response);
// The word after Key: separators (blank, ":", "=") skipped, up to the next one.
std::string WordAfter(std::string_view Line, std::string_view Key);

}  // namespace MarloReply
