#include "QVA_MarloStringRoutines.h"

#include "QVA_Maths.h"

// The program's decimal separator is always ".", so the server's text is read
// as it stands.
double MarloStrToFloat(std::string_view Text) { return StrToFloatDef(Text, 0); }

TSplitArray Split(std::string_view Text, std::string_view Delimiter) {
  TSplitArray r;
  if (Delimiter.empty()) {
    if (!Text.empty()) r.emplace_back(Text);
    return r;
  }
  size_t start = 0;
  for (size_t p = Text.find(Delimiter); p != std::string_view::npos; p = Text.find(Delimiter, start)) {
    r.emplace_back(Text.substr(start, p - start));
    start = p + Delimiter.size();
  }
  if (start < Text.size()) r.emplace_back(Text.substr(start));
  return r;
}
