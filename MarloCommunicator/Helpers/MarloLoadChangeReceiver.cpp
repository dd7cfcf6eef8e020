#include "MarloLoadChangeReceiver.h"

#include <array>
#include <atomic>
#include <functional>
#include <string_view>

#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

QVA_CONSTRUCTOR(TmrLoadChangeReceiver, TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t);

namespace {

// Count characters of Text from Start, blanks and control characters at
// both ends left out (as Trim does), without a copy.
std::string_view TrimmedPart(std::string_view Text, size_t Start, size_t Count) {
  return Start >= Text.size() ? std::string_view() : TrimmedView(Text.substr(Start, Count));
}

// The text after Key up to the next blank; empty without Key.
std::string_view FieldAfter(std::string_view Line, std::string_view Key) {
  const size_t at = Line.find(Key);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = Line.substr(at + Key.size());
  return rest.substr(0, rest.find(' '));
}

// Up to Count blank-separated words of Text, as views into it; returns how
// many there were. A pushed line is read without a copy of its words.
size_t Words(std::string_view Text, std::string_view* Out, size_t Count) {
  size_t n = 0, i = 0;
  while (n < Count && i < Text.size()) {
    while (i < Text.size() && Text[i] == ' ') ++i;
    const size_t start = i;
    while (i < Text.size() && Text[i] != ' ') ++i;
    if (i > start) Out[n++] = Text.substr(start, i - start);
  }
  return n;
}

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C; }

// The text after the first Keyword (given in lower case), letter case ignored.
std::string_view RestAfter(std::string_view Line, std::string_view LowerKeyword) {
  if (LowerKeyword.size() > Line.size()) return {};
  for (size_t at = 0; at + LowerKeyword.size() <= Line.size(); ++at) {
    size_t k = 0;
    while (k < LowerKeyword.size() && AsciiLower(Line[at + k]) == LowerKeyword[k]) ++k;
    if (k == LowerKeyword.size()) return Line.substr(at + k);
  }
  return {};
}

struct TForm {
  const char* Keyword;
  TLoadChangeKind Kind;
  bool TargetOnly;
};

// The preference's name as GetPreferenceName gives it, without a copy.
const std::string& NameOf(const TQVAPreference& Preference) {
  return Preference.Name.empty() ? Preference.Caption : Preference.Name;
}

// The registered Boolean preference of that name, or null. Each pushed line
// asks for two of them, so the place where a name was found last is looked at
// before the whole list (a place kept for each of a few names).
TBooleanPreference* FindBoolean(std::string_view Name) {
  static std::array<std::atomic<int>, 8> lastFoundOf{-1, -1, -1, -1, -1, -1, -1, -1};
  std::atomic<int>& lastFound = lastFoundOf[std::hash<std::string_view>{}(Name) % lastFoundOf.size()];
  TPreferenceManager& preferences = PreferenceManager();
  const int count = preferences.GetCount();
  const int hint = lastFound.load(std::memory_order_relaxed);
  if (hint >= 0 && hint < count)
    if (auto* p = dynamic_cast<TBooleanPreference*>(preferences.GetItem(hint)))
      if (SameText(NameOf(*p), Name)) return p;
  for (int i = 0; i < count; ++i)
    if (auto* p = dynamic_cast<TBooleanPreference*>(preferences.GetItem(i)))
      if (SameText(NameOf(*p), Name)) {
        lastFound.store(i, std::memory_order_relaxed);
        return p;
      }
  return nullptr;
}

TBooleanPreference* FindOrRegister(const char* Name, const char* Description) {
  if (TBooleanPreference* p = FindBoolean(Name)) return p;
  TPreferenceManager& preferences = PreferenceManager();
  auto* p = new TBooleanPreference();
  p->Name = Name;
  p->Caption = Description;
  preferences.AddObject(p);
  return p;
}

}  // namespace

TLoadChangeLine ParseLoadChangeLine(const std::string& Line) {
  static const std::array<TForm, 9> forms{{{"lighting on ", lckOn, true},
                                           {"lighting off ", lckOff, true},
                                           {"terminateramp ", lckRampTerminated, true},
                                           {"lighting ramp ", lckRamp, false},
                                           {"trigger ", lckTrigger, false},
                                           {"heating on ", lckOn, true},
                                           {"heating off ", lckOff, true},
                                           {"heating ramp ", lckRamp, false},
                                           {"enable set ", lckNetworkVariable, false}}};
  TLoadChangeLine change;
  change.Line = Line;
  for (const TForm& form : forms) {
    const size_t at = Line.find(form.Keyword);
    if (at == std::string::npos) continue;
    if (form.TargetOnly) {
      change.Kind = form.Kind;
      const std::string_view target = TrimmedPart(Line, at + std::string_view(form.Keyword).size(), 255);
      change.Target = target.substr(0, target.find(' '));
      break;
    }
    std::string_view keyword = form.Keyword;
    if (form.Kind == lckTrigger) {
      keyword = {};
      for (const char* k : {"trigger min ", "trigger max ", "trigger event "})
        if (Line.find(k) != std::string::npos) {
          keyword = k;
          break;
        }
      if (keyword.empty()) break;  // unrecognised
    }
    std::string_view words[3];
    const size_t count = Words(RestAfter(Line, keyword), words, 3);
    if (form.Kind == lckTrigger && count == 0) break;  // nothing follows: unrecognised
    change.Kind = form.Kind;
    if (count > 0) change.Target = words[0];
    if (count > 1) change.Value = StrToIntSafe(words[1]);
    if (form.Kind == lckRamp && count > 2) change.Seconds = StrToIntSafe(words[2]);
    break;
  }
  change.OID = FieldAfter(Line, " OID=");
  change.SourceUnit = StrToIntSafe(FieldAfter(Line, "#sourceunit="));
  return change;
}

TLoadChangeProcessor& LoadChangeProcessor() {
  static TLoadChangeProcessor processor;
  return processor;
}

void TmrLoadChangeReceiver::OnDataReceived(TObject*, const std::string& Line) {
  if (Paused || BooleanPreferenceValue("LoadChangePortDisable")) return;
  try {
    ProcessLoadChangeResponse(Line);
  } catch (...) {
    // A line that cannot be applied is lost; the next one may well apply.
    LogCaughtException("Load change \"" + Line + "\"");
  }
}

void TmrLoadChangeReceiver::ProcessLoadChangeResponse(const std::string& Line) {
  const TLoadChangeLine change = ParseLoadChangeLine(Line);
  if (LoadChangeProcessor()) LoadChangeProcessor()(change);
}

TBooleanPreference* LoadChangePortDisablePreference() {
  return FindOrRegister("LoadChangePortDisable", "Disable the Load Change Port");
}

TBooleanPreference* ApplicationLogDisablePreference() {
  return FindOrRegister("ApplicationLogDisable", "Disable the Appliction Log");
}

bool BooleanPreferenceValue(std::string_view Name) {
  const TBooleanPreference* p = FindBoolean(Name);
  return p && p->Value;
}
