#include "QVA_ParametersAsRead.h"

#include <cstdlib>
#include <sstream>

#include "QVA_FlashAttribute.h"
#include "QVA_SysUtils.h"

namespace {

// The numbers of a blank-separated text, decimal or "0x"/"$" hexadecimal;
// false when a word is no number.
bool Numbers(const std::string& Text, std::vector<long>& Values) {
  std::istringstream words(Text);
  for (std::string w; words >> w;) {
    size_t from = 0;
    int base = 10;
    if (w.rfind("0x", 0) == 0 || w.rfind("0X", 0) == 0) {
      from = 2;
      base = 16;
    } else if (w[0] == '$') {
      from = 1;
      base = 16;
    }
    char* end = nullptr;
    const long value = std::strtol(w.c_str() + from, &end, base);
    if (from == w.size() || *end != '\0') return false;
    Values.push_back(value);
  }
  return true;
}

}  // namespace

bool SameParameterValue(const std::string& A, const std::string& B) {
  if (Trim(A) == Trim(B)) return true;
  std::vector<long> a, b;
  return Numbers(A, a) && Numbers(B, b) && a == b;
}

void TParametersAsRead::Remember(const std::vector<TQVAAttribute*>& Parameters, const std::function<void()>& Write) {
  std::vector<std::string> read;
  for (TQVAAttribute* p : Parameters) read.push_back(p->GetAsString());
  Write();
  FTexts.clear();
  for (size_t i = 0; i < Parameters.size(); ++i) {
    FTexts[Parameters[i]->GetName()] = {read[i], Parameters[i]->GetAsString()};
    Parameters[i]->SetAsString(read[i]);
  }
}

void TParametersAsRead::KeepUnedited(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    // A unit that gave no text keeps what the model writes.
    if (found == FTexts.end() || Trim(found->second.first).empty()) continue;
    if (SameParameterValue(p->GetAsString(), found->second.second)) p->SetAsString(found->second.first);
  }
}

void TParametersAsRead::KeepEntriesPastModel(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    if (found == FTexts.end()) continue;
    std::vector<long> read, now;
    if (!Numbers(found->second.first, read) || !Numbers(p->GetAsString(), now) || read.size() <= now.size()) continue;
    std::istringstream words(found->second.first);
    std::string text = p->GetAsString();
    // Lists are written with a blank after each entry.
    if (!text.empty() && text.back() != ' ') text += ' ';
    size_t index = 0;
    for (std::string w; words >> w; ++index)
      if (index >= now.size()) text += w + " ";
    p->SetAsString(text);
  }
}

void TParametersAsRead::LeaveUnwrittenWhereNoneWasRead(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    if (found == FTexts.end() || !Trim(found->second.first).empty()) continue;
    if (SameParameterValue(p->GetAsString(), found->second.second)) p->Programmable = false;
  }
}
