/*
 * Keeps, by parameter name, two texts from the last load: what the server gave and what the model
 * wrote in its place. Remember fills this table, and the save methods compare what a parameter now
 * holds with the model's old text to tell an edit from an untouched value, then put back the
 * server's text, whole or entry by entry. A parameter whose name was not remembered is left as it
 * is. KeepUnedited comes before the methods that mend edited lists or hold back unread parameters.
 */
#include "QVA_ParametersAsRead.h"

#include <cstdlib>
#include <sstream>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"

namespace {

// What the model wrote into Parameter: a flag by the value it holds, since
// a flag keeps the text it read until its value changes; any other by its
// text.
std::string ModelText(TQVAAttribute* Parameter) {
  if (auto* flag = dynamic_cast<TBooleanAttribute*>(Parameter)) return flag->AsBoolean() ? "1" : "0";
  return Parameter->GetAsString();
}

// The blank-separated words of a list's text, as the unit wrote them.
std::vector<std::string> Words(const std::string& Text) {
  std::istringstream in(Text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

// The plain comparison comes first so that texts that are not numbers can match too. As number
// lists both must have the same length: "1 2" and "1 2 0" differ.
bool SameParameterValue(const std::string& A, const std::string& B) {
  if (Trim(A) == Trim(B)) return true;
  std::vector<int64_t> a, b;
  return NumberWords(A, a) && NumberWords(B, b) && a == b;
}

void TParametersAsRead::Remember(const std::vector<TQVAAttribute*>& Parameters, const std::function<void()>& Write) {
  // All server texts are copied before Write runs, because Write puts the model's values over
  // them.
  std::vector<std::string> read;
  for (TQVAAttribute* p : Parameters) read.push_back(p->GetAsString());
  Write();
  FTexts.clear();
  for (size_t i = 0; i < Parameters.size(); ++i) {
    FTexts[Parameters[i]->GetName()] = {read[i], ModelText(Parameters[i])};
    Parameters[i]->SetAsString(read[i]);
  }
}

void TParametersAsRead::KeepUnedited(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    // A unit that gave no text keeps what the model writes.
    if (found == FTexts.end() || Trim(found->second.first).empty()) continue;
    // With "0x0A" read and "10" written by the model after the load, a model still writing 10
    // gives "0x0A" back, while 11 stays as the edit.
    if (SameParameterValue(ModelText(p), found->second.second)) p->SetAsString(found->second.first);
  }
}

void TParametersAsRead::KeepUneditedMarks(const std::vector<TQVAAttribute*>& Parameters) const {
  std::vector<bool> marked;
  // The marks are copied first because KeepUnedited writes to the parameters, which may change
  // them.
  for (TQVAAttribute* p : Parameters) marked.push_back(p->Edited);
  KeepUnedited(Parameters);
  for (size_t i = 0; i < Parameters.size(); ++i) Parameters[i]->Edited = marked[i];
}

void TParametersAsRead::KeepUneditedEntries(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    if (found == FTexts.end() || dynamic_cast<TBooleanAttribute*>(p)) continue;
    const std::string now = p->GetAsString();
    std::vector<int64_t> read, loaded, model;
    // Passes over texts that are not all numbers, single values, which have no other entries to
    // keep, and lists that already say what the unit gave.
    if (!NumberWords(found->second.first, read) || !NumberWords(found->second.second, loaded) ||
        !NumberWords(now, model) || model.size() < 2 || SameParameterValue(now, found->second.first))
      continue;
    const std::vector<std::string> readWords = Words(found->second.first), modelWords = Words(now);
    std::string text;
    // Entries are compared with what the model wrote after the load, not with what was read, since
    // the two can differ. Read "7 2", loaded "0 2" and now "0 5" give "7 5 ": the first entry is
    // unedited and takes the unit's 7, the second keeps the edit. Entries past the read or loaded
    // list take the model's word.
    for (size_t i = 0; i < modelWords.size(); ++i)
      // Lists are written with a blank after each entry.
      text += (i < readWords.size() && i < loaded.size() && model[i] == loaded[i] ? readWords[i] : modelWords[i]) + " ";
    p->SetAsString(text);
  }
}

void TParametersAsRead::KeepEntriesPastModel(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    if (found == FTexts.end()) continue;
    std::vector<int64_t> read, now;
    if (!NumberWords(found->second.first, read) || !NumberWords(p->GetAsString(), now) || read.size() <= now.size())
      continue;
    const std::vector<std::string> words = Words(found->second.first);
    std::string text = p->GetAsString();
    // Lists are written with a blank after each entry.
    if (!text.empty() && text.back() != ' ') text += ' ';
    // Read "1 2 3 4" and now "1 9" give "1 9 3 4 ". A parameter that is now empty gets the unit's
    // whole list.
    for (size_t i = now.size(); i < words.size(); ++i) text += words[i] + " ";
    p->SetAsString(text);
  }
}

void TParametersAsRead::LeaveUnwrittenWhereNoneWasRead(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    // Handles just the parameters KeepUnedited passes over, those with a blank server text.
    if (found == FTexts.end() || !Trim(found->second.first).empty()) continue;
    if (SameParameterValue(p->GetAsString(), found->second.second)) p->Programmable = false;
  }
}

// Makes no comparison with the loaded text, so an edit to one of these parameters would be
// overwritten.
void TParametersAsRead::KeepAsRead(const std::vector<TQVAAttribute*>& Parameters) const {
  for (TQVAAttribute* p : Parameters) {
    const auto found = FTexts.find(p->GetName());
    if (found != FTexts.end() && !Trim(found->second.first).empty()) p->SetAsString(found->second.first);
  }
}
