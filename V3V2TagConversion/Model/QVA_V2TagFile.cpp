/*
 * Translates between the text lines of the version-2 tag and transaction files and plain records,
 * in both directions. A tag file is read by finding a section's header and parsing line after line
 * up to the first blank one; a transaction is split at its commas and put together again where a
 * name held some. The parsers throw at the first record they cannot take, so a caller gets either
 * complete results or an error with file and line. The name check at the end mirrors the losses of
 * the writing and reading code, so a change to either side needs a look at the other.
 */
#include "QVA_V2TagFile.h"

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_V2Files.h"

// An empty line gives npos as well and so is blank; a tab counts as content.
bool V2LineIsBlank(const std::string& Line) { return Line.find_first_not_of(' ') == std::string::npos; }

int V2FindSection(const TV2Lines& Lines, const std::string& Header, bool Contains) {
  for (size_t i = 0; i < Lines.size(); ++i) {
    // The two modes differ in case too: Contains looks for the exact letters, the whole-line
    // comparison ignores case but allows no extra blanks.
    const bool match = Contains ? Lines[i].find(Header) != std::string::npos : SameText(Lines[i], Header);
    if (match) return static_cast<int>(i);
  }
  return -1;
}

// HeaderIndex must come from a search that succeeded: -1 would wrap around and start the scan at
// the first line.
int V2SectionEnd(const TV2Lines& Lines, int HeaderIndex) {
  for (size_t i = static_cast<size_t>(HeaderIndex) + 1; i < Lines.size(); ++i)
    if (V2LineIsBlank(Lines[i])) return static_cast<int>(i);
  return -1;
}

namespace {

[[noreturn]] void Fail(const std::string& FileName, int Line, const std::string& What) {
  throw EV2TagFileError(Format("%s, line %d: %s", FileName.c_str(), Line, What.c_str()));
}

// The name between the record's letter and its "=", and the "|" fields after it.
std::vector<std::string> SplitRecord(const std::string& Record, size_t MinFields, std::string& Name,
                                     const std::string& FileName, int Line) {
  // The fields never hold "=", the name may: the last "=" ends the name.
  const size_t eq = Record.rfind('=');
  if (eq == std::string::npos || Record.size() < 2) Fail(FileName, Line, "the record \"" + Record + "\" has no \"=\"");
  // "GA=B=5|1|0|38" has its last "=" at index 3, so the name is the two characters... "A=B" from
  // index 1, and the fields are "5", "1", "0" and "38".
  Name = Record.substr(1, eq - 1);
  std::vector<std::string> fields;
  std::string rest = Record.substr(eq + 1);
  // Empty fields are kept, also after a closing "|", so each field stays at its place; text
  // without a "|" is one field.
  for (size_t start = 0;;) {
    const size_t bar = rest.find('|', start);
    fields.push_back(rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  if (fields.size() < MinFields)
    Fail(FileName, Line, Format("the record \"%s\" has fewer than %d \"|\" fields", Record.c_str(),
                                static_cast<int>(MinFields)));
  return fields;
}

}  // namespace

TV2TagNetwork ParseV2NetworkRecord(const std::string& Record, const std::string& FileName, int Line) {
  TV2TagNetwork n;
  const auto f = SplitRecord(Record, 4, n.Name, FileName, Line);
  n.Address = f[0], n.Path = f[1], n.Key = f[2], n.Number = f[3];
  return n;
}

TV2TagApplication ParseV2ApplicationRecord(const std::string& Record, const std::string& FileName, int Line) {
  TV2TagApplication a;
  // Called for the name and the "=" check only. The address is everything after the last "=",
  // taken whole even if it holds a "|".
  SplitRecord(Record, 1, a.Name, FileName, Line);
  a.Address = Record.substr(Record.rfind('=') + 1);
  return a;
}

TV2TagGroup ParseV2GroupRecord(const std::string& Record, const std::string& FileName, int Line) {
  TV2TagGroup g;
  const auto f = SplitRecord(Record, 4, g.Name, FileName, Line);
  // The third field is passed over; V2GroupRecord writes a fixed "0" there, so another value does
  // not survive reading and writing back.
  g.Key = f[0], g.Group = f[1], g.Application = f[3];
  return g;
}

TV2TagLevel ParseV2LevelRecord(const std::string& Record, const std::string& FileName, int Line) {
  TV2TagLevel l;
  const auto f = SplitRecord(Record, 5, l.Name, FileName, Line);
  // Laid out like a group record, third field passed over included, with the level's value added
  // as the fifth.
  l.Key = f[0], l.Group = f[1], l.Application = f[3], l.Value = f[4];
  return l;
}

// These four writers are the inverse of the parsers and escape nothing: a "|" in a field would
// shift the ones after it, and a "=" in a field would be taken for the end of the name.
std::string V2NetworkRecord(const TV2TagNetwork& n) {
  return "N" + n.Name + "=" + n.Address + "|" + n.Path + "|" + n.Key + "|" + n.Number;
}
std::string V2ApplicationRecord(const TV2TagApplication& a) { return "A" + a.Name + "=" + a.Address; }
std::string V2GroupRecord(const TV2TagGroup& g) {
  return "G" + g.Name + "=" + g.Key + "|" + g.Group + "|0|" + g.Application;
}
std::string V2LevelRecord(const TV2TagLevel& l) {
  return "L" + l.Name + "=" + l.Key + "|" + l.Group + "|0|" + l.Application + "|" + l.Value;
}

namespace {

template <typename TRecord, typename TParse>
std::vector<TRecord> ReadSection(const TV2Lines& Lines, const std::string& Header, const std::string& FileName,
                                 TParse Parse) {
  std::vector<TRecord> records;
  const int header = V2FindSection(Lines, Header);
  // A missing section looks the same as an empty one to the caller.
  if (header < 0) return records;
  for (size_t i = static_cast<size_t>(header) + 1; i < Lines.size() && !V2LineIsBlank(Lines[i]); ++i)
    records.push_back(Parse(Lines[i], FileName, static_cast<int>(i) + 1));
  return records;
}

}  // namespace

TV2TagContents ReadV2TagContents(const TV2Lines& Lines, const std::string& FileName) {
  // Checked here because ReadSection would return an empty list, and a file of another kind would
  // pass for a project without networks.
  if (V2FindSection(Lines, "#Networks") < 0) throw EV2TagFileError(FileName + ": the file has no \"#Networks\" section");
  TV2TagContents c;
  c.Networks = ReadSection<TV2TagNetwork>(Lines, "#Networks", FileName, ParseV2NetworkRecord);
  c.Applications = ReadSection<TV2TagApplication>(Lines, "#Applications", FileName, ParseV2ApplicationRecord);
  c.Groups = ReadSection<TV2TagGroup>(Lines, "#Groups", FileName, ParseV2GroupRecord);
  c.Levels = ReadSection<TV2TagLevel>(Lines, "#Levels", FileName, ParseV2LevelRecord);
  return c;
}

TTrnRecord ParseTrnRecord(const std::string& Line, const std::string& FileName, int LineNumber,
                          const std::vector<TV2TagNetwork>* Networks) {
  std::vector<std::string> f;
  for (size_t start = 0;;) {
    const size_t comma = Line.find(',', start);
    f.push_back(Line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The split yields at least one field, so f[0] exists even for an empty line, which then fails
  // as an unknown type.
  const std::string type = Trim(f[0]);
  // The least number of fields, the name included; the name is therefore expected at index need -
  // 1.
  size_t need = 0;
  TTrnRecord r;
  if (type == "10") r.RecordType = trtApplication, need = 4;
  else if (type == "30") r.RecordType = trtGroup, need = 6;
  else if (type == "60") r.RecordType = trtLevel, need = 7;
  else Fail(FileName, LineNumber, "the transaction type \"" + type + "\" is unknown");
  if (f.size() < need) Fail(FileName, LineNumber, "the transaction \"" + Line + "\" has too few fields");
  // A network name holding "," spans several fields: the known name they
  // make together is taken, the fields after it keeping their places. One
  // network's name may begin another's ("Floor 1", "Floor 1, East"): the
  // name taken is the one followed by the record's addresses.
  if (Networks && r.RecordType != trtApplication) {
    // Blanks around the name and its case do not matter, so a transaction may spell the network a
    // little differently from the tag file.
    const auto known = [&](const std::string& Name) {
      for (const auto& n : *Networks)
        if (n.Name == Name) return true;
      for (const auto& n : *Networks)
        if (SameText(Trim(n.Name), Trim(Name))) return true;
      return false;
    };
    // One or two hexadecimal digits; V2NameProblem applies the same test to the parts of a network
    // name, and the two must stay alike.
    const auto isAddress = [](const std::string& Field) {
      const std::string t = Trim(Field);
      return !t.empty() && t.size() <= 2 && t.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
    };
    // The addresses after the name: application and group, and a level's value.
    const size_t addresses = need - 4;
    const auto addressesAfter = [&](size_t Last) {
      for (size_t k = 1; k <= addresses; ++k)
        if (Last + k >= f.size() || !isAddress(f[Last + k])) return false;
      return true;
    };
    std::string joined = f[2];
    // Tries the shortest name first and leaves room for the addresses and the item's name. In
    // "30,HOUSE,Floor 1, East,38,05,Lamp" the name "Floor 1" is known but " East" is no address,
    // so the next round joins "Floor 1, East", followed by 38 and 05. If nothing fits, the fields
    // stay as they were split.
    for (size_t last = 2; last + (need - 3) < f.size(); ++last) {
      if (last > 2) joined += "," + f[last];
      if (!known(joined) || !addressesAfter(last)) continue;
      f[2] = joined;
      // Removes the pieces now held in f[2], so that the addresses return to index 3 and up; for a
      // name without a comma the range is empty.
      f.erase(f.begin() + 3, f.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      break;
    }
  }
  // Puts back the commas of the item's own name: with need 6, "Lamp" and " left" at indexes 5 and
  // 6 become "Lamp, left".
  std::string name = f[need - 1];
  for (size_t i = need; i < f.size(); ++i) name += "," + f[i];
  r.Project = f[1];
  switch (r.RecordType) {
    case trtApplication:
      r.ApplicationAddress = f[2], r.ApplicationName = V2StripAngleBrackets(name);
      break;
    case trtGroup:
      r.NetworkName = f[2], r.ApplicationAddress = f[3], r.GroupAddress = f[4], r.GroupName = V2StripAngleBrackets(name);
      break;
    // Only levels get here, as unknown types have failed above. Their names keep "<" and ">".
    default:
      r.NetworkName = f[2], r.ApplicationAddress = f[3], r.GroupAddress = f[4], r.LevelValue = f[5], r.LevelName = name;
      break;
  }
  return r;
}

std::string TrnRecordLine(const TTrnRecord& r) {
  switch (r.RecordType) {
    case trtApplication:
      return "10," + r.Project + "," + r.ApplicationAddress + "," + r.ApplicationName;
    case trtGroup:
      return "30," + r.Project + "," + r.NetworkName + "," + r.ApplicationAddress + "," + r.GroupAddress + "," +
             r.GroupName;
    case trtLevel:
      return "60," + r.Project + "," + r.NetworkName + "," + r.ApplicationAddress + "," + r.GroupAddress + "," +
             r.LevelValue + "," + r.LevelName;
    // A record without a type gives an empty string, not an error.
    default:
      return {};
  }
}

std::string V2StripAngleBrackets(const std::string& Name) {
  std::string out;
  for (char c : Name)
    if (c != '<' && c != '>') out += c;
  return out;
}

std::string V2ImportedName(const std::string& Name) {
  std::string out = Trim(Name);
  for (char& c : out) c = c == '[' ? '(' : c == ']' ? ')' : c;
  return out;
}

std::string V2NameProblem(const std::string& Name, TV2NameKind Kind) {
  const bool bracketsDropped = Kind == TV2NameKind::Application || Kind == TV2NameKind::Group;
  const std::string stored = bracketsDropped ? V2StripAngleBrackets(Name) : Name;
  // A group named "<>" is not empty itself but is once stored, and gets its own message; a level
  // of that name passes, since levels keep the brackets.
  if (Trim(stored).empty()) return bracketsDropped && !Trim(Name).empty() ? "its name is only \"<\" and \">\", which version 2 drops"
                                                                          : "its name is empty";
  for (char c : Name)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') return "its name holds a line break or another control character";
  // A character the code page lacks comes back as "?", so the round trip changes the name;
  // malformed UTF-8 is caught the same way.
  if (Windows1252ToUtf8(Utf8ToWindows1252(Name)) != Name) return "its name holds characters version 2 cannot store";
  if (Trim(Name) != Name) return "its name starts or ends with a blank, which version 2 does not keep";
  if (bracketsDropped && stored != Name) return "its name holds \"<\" or \">\", which version 2 drops";
  if (Name.find_first_of("[]") != std::string::npos) return "its name holds \"[\" or \"]\", which version 2 reads as \"(\" or \")\"";
  if (Kind == TV2NameKind::Network) {
    // A transaction record names the network between commas, the addresses
    // following it: a part that reads as an address would make the record
    // name another network.
    for (size_t comma = Name.find(','); comma != std::string::npos; comma = Name.find(',', comma + 1)) {
      const size_t next = Name.find(',', comma + 1);
      const std::string part = Trim(Name.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1));
      if (!part.empty() && part.size() <= 2 && part.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos)
        return "a part of its name after a comma reads as an address";
    }
  }
  return {};
}

// Also used to name a file still to be created: without a match the result is the project's
// spelling plus the extension.
std::string V2TagFileName(const std::string& Folder, const std::string& Project) {
  return FindV2File(Folder, Project + ".tag");
}

std::string V2TrnFileName(const std::string& Folder, const std::string& Project) {
  return FindV2File(Folder, Project + ".trn");
}
