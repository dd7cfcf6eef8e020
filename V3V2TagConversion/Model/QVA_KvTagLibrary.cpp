/*
 * Answers the tag library's calls directly from a project's version-2 files. Queries go through
 * Load, which merges the tag file with the transaction file, indexes the result by network key and
 * addresses, and keeps one project in memory while both files stay unchanged. New applications,
 * groups and levels are appended to the transaction file, whereas networks are edited in the tag
 * file itself. Functions that write call Forget first, so the next query reads the files again.
 * KvTagLibraryTable offers the functions by name to the tag library wrapper.
 */
#include "QVA_KvTagLibrary.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <sys/stat.h>

#include "QVA_KelvoConversions.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TagDLLWrapper.h"
#include "QVA_V2Files.h"
#include "QVA_V2TagFile.h"

namespace fs = std::filesystem;

namespace kvtag {

namespace {

// The texts of the old library's buffers held at most 30 characters.
void Out(std::string& Target, const std::string& Text) { Target = Utf8Left(Text, 30); }

// Keeps the low byte only, so the result has two digits: 254 gives "FE" and 261 gives "05".
std::string Hex2(int32_t Value) { return IntToHex(static_cast<uint32_t>(Value & 0xFF), 2); }

// Addresses compare as numbers, so "38" and "038" are one application.
bool SameAddress(const std::string& A, const std::string& B) {
  // A text that is not hexadecimal reads as -1. The test for a >= 0 keeps two unreadable addresses
  // from counting as equal.
  const int32_t a = SafeStrHexToInt(Trim(A)), b = SafeStrHexToInt(Trim(B));
  return a >= 0 && a == b;
}

bool SameName(const std::string& A, const std::string& B) { return SameText(Trim(A), Trim(B)); }

// The item named Name: the one of that very name first, so that names that
// differ only in letter case ("Hall", "HALL") stay apart, else the first
// whose name matches without regard to case and outer blanks.
template <typename T>
const T* ItemNamed(const std::vector<T>& Items, const std::string& Name) {
  // The exact pass must finish before the loose one starts; in a single pass "HALL" would be
  // answered with an earlier "Hall".
  for (const auto& item : Items)
    if (item.Name == Name) return &item;
  for (const auto& item : Items)
    if (SameName(item.Name, Name)) return &item;
  return nullptr;
}

struct TProjectFiles {
  std::string Folder, Tag, Trn;
};

TProjectFiles Files(const std::string& P) {
  TProjectFiles f;
  f.Folder = V2ProjectFolder(V2ProjectsDir(), P);
  f.Tag = V2TagFileName(f.Folder, P);
  f.Trn = V2TrnFileName(f.Folder, P);
  return f;
}

// The tag file's records with the transactions added since.
TV2TagContents Read(const TProjectFiles& F) {
  // The tag file's records come first and the transactions follow in file order. Since lookups by
  // name take the first match, a record in the tag file wins over a later transaction of the same
  // name.
  TV2TagContents c = ReadV2TagContents(ReadV2TextLines(F.Tag), F.Tag);
  std::error_code ec;
  if (!fs::exists(F.Trn, ec)) return c;
  const TV2Lines lines = ReadV2TextLines(F.Trn);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (V2LineIsBlank(lines[i])) continue;
    // Lines are counted from 1 for the parser, while i starts at 0.
    const TTrnRecord r = ParseTrnRecord(lines[i], F.Trn, static_cast<int>(i) + 1, &c.Networks);
    // A transaction names its network, but groups and levels are filed by network key, so the name
    // is resolved here. An unknown network leaves the key empty.
    const TV2TagNetwork* network = ItemNamed(c.Networks, r.NetworkName);
    const std::string key = network ? network->Key : std::string();
    if (r.RecordType == trtApplication) {
      // An application whose address is already listed keeps its first name. Groups and levels are
      // appended without such a check.
      const bool listed = std::any_of(c.Applications.begin(), c.Applications.end(),
                                      [&](const auto& a) { return a.Address == r.ApplicationAddress; });
      if (!listed) c.Applications.push_back({r.ApplicationName, r.ApplicationAddress});
    } else if (r.RecordType == trtGroup) {
      c.Groups.push_back({r.GroupName, key, r.GroupAddress, r.ApplicationAddress});
    } else if (r.RecordType == trtLevel) {
      c.Levels.push_back({r.LevelName, key, r.GroupAddress, r.ApplicationAddress, r.LevelValue});
    }
  }
  return c;
}

// What identifies a version of a file without reading it; a missing file
// has a stamp of its own.
struct TFileStamp {
  // While this is false the other fields keep their zero defaults, so two stamps of missing files
  // compare equal and a file that appears later differs from them.
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const TFileStamp& O) const {
    return Exists == O.Exists && Device == O.Device && Inode == O.Inode && Size == O.Size &&
           Modified.tv_sec == O.Modified.tv_sec && Modified.tv_nsec == O.Modified.tv_nsec;
  }
};

TFileStamp StampOf(const std::string& FileName) {
  struct stat st {};
  TFileStamp s;
  // Any failure of stat counts as a missing file, not only its absence.
  if (::stat(FileName.c_str(), &st) != 0) return s;
  s.Exists = true, s.Device = st.st_dev, s.Inode = st.st_ino, s.Size = st.st_size, s.Modified = st.st_mtim;
  return s;
}

// An import asks the library a few questions per group and level: the files
// are read again only when they changed, so a run stays linear in their
// size. The library forgets them at every start and end of a run and at
// every write of its own.
// Items in file order and, for a name, the first item that bears it.
template <typename T>
struct TNamedList {
  std::vector<T> Items;
  // Positions in Items and not pointers, because the vector may move its elements as it grows.
  std::unordered_map<std::string, size_t> ByName, ByExactName;
  void Add(const T& Item) {
    // Both maps take the size before push_back, which is the position the item is about to get;
    // pushing first would put every entry one too far. emplace ignores a name already present.
    // After "Hall" and "HALL", ByName holds "HALL" at 0, and ByExactName holds "Hall" at 0 and
    // "HALL" at 1.
    ByName.emplace(UpperCase(Trim(Item.Name)), Items.size());
    ByExactName.emplace(Item.Name, Items.size());
    Items.push_back(Item);
  }
};

std::string ListKey(const std::string& Key, int32_t Application, int32_t Group = -1) {
  // Network "254" with application 0x38 gives "254|56", and with group 12 "254|56|12". A key
  // always contains a bar, so the empty text never names a stored list.
  return Key + "|" + IntToStr(Application) + (Group < 0 ? "" : "|" + IntToStr(Group));
}

// Load fills this by position, so the order of the fields must match its initialiser.
struct TLoaded {
  std::string Tag, Trn;
  TFileStamp TagStamp, TrnStamp;
  TV2TagContents Contents;
  // By network key and application, and for levels by group as well.
  std::unordered_map<std::string, TNamedList<TV2TagGroup>> Groups;
  std::unordered_map<std::string, TNamedList<TV2TagLevel>> LevelsOfApplication, LevelsOfGroup;
};
std::optional<TLoaded>& Loaded() {
  // The one cache all queries share. Asking for another project replaces its content, so a
  // reference obtained from Load must not be used after a later Load or Forget.
  static std::optional<TLoaded> loaded;
  return loaded;
}
void Forget() { Loaded().reset(); }

// The application and group numbers used in list keys come from here; -1 means the text is not
// hexadecimal.
int32_t AddressOf(const std::string& Text) { return SafeStrHexToInt(Trim(Text)); }

const TLoaded& Load(const std::string& P) {
  const TProjectFiles f = Files(P);
  // Stamped before the files are read: if one changes during the reading, its new stamp differs
  // from the kept one and the next query reads again. Stamping afterwards could hide that change.
  const TFileStamp tag = StampOf(f.Tag), trn = StampOf(f.Trn);
  std::optional<TLoaded>& loaded = Loaded();
  if (loaded && loaded->Tag == f.Tag && loaded->Trn == f.Trn && loaded->TagStamp == tag && loaded->TrnStamp == trn)
    return *loaded;
  // Emptied before reading, so an exception from Read leaves no cache instead of an outdated one.
  loaded.reset();
  TLoaded l{f.Tag, f.Trn, tag, trn, Read(f), {}, {}, {}};
  // Groups whose application address cannot be read enter no list; they remain in Contents but the
  // group queries do not find them.
  for (const auto& g : l.Contents.Groups)
    if (const int32_t a = AddressOf(g.Application); a >= 0) l.Groups[ListKey(g.Key, a)].Add(g);
  // A level goes into the list of its application and, if its group address is readable, into that
  // group's list too. Counting and listing use the second, the search for a value by name uses the
  // first.
  for (const auto& v : l.Contents.Levels) {
    const int32_t a = AddressOf(v.Application);
    if (a < 0) continue;
    l.LevelsOfApplication[ListKey(v.Key, a)].Add(v);
    if (const int32_t g = AddressOf(v.Group); g >= 0) l.LevelsOfGroup[ListKey(v.Key, a, g)].Add(v);
  }
  loaded = std::move(l);
  return *loaded;
}

std::string NetworkKey(const TV2TagContents& C, const std::string& N) {
  const TV2TagNetwork* network = ItemNamed(C.Networks, N);
  return network ? network->Key : std::string();
}

template <typename T>
const TNamedList<T>& Found(const std::unordered_map<std::string, TNamedList<T>>& Lists, const std::string& Key) {
  // One shared empty list per item type, so that a missing key can still be answered by reference.
  // Looking up with find leaves the map unchanged, where operator[] would add an entry.
  static const TNamedList<T> none;
  const auto it = Lists.find(Key);
  return it == Lists.end() ? none : it->second;
}

const TNamedList<TV2TagGroup>& GroupsOf(const TLoaded& L, const std::string& N, const std::string& A) {
  const int32_t a = AddressOf(A);
  // No list is stored under the empty key, so an unreadable address gets the empty list.
  if (a < 0) return Found(L.Groups, "");
  return Found(L.Groups, ListKey(NetworkKey(L.Contents, N), a));
}

const TNamedList<TV2TagLevel>& LevelsOf(const TLoaded& L, const std::string& N, const std::string& A,
                                        const std::string* G) {
  // G is null when the levels of the whole application are wanted. A given but unreadable group
  // gives the empty list and does not fall back to the application.
  const int32_t a = AddressOf(A), g = G ? AddressOf(*G) : -1;
  if (a < 0 || (G && g < 0)) return Found(L.LevelsOfGroup, "");
  const std::string key = NetworkKey(L.Contents, N);
  return G ? Found(L.LevelsOfGroup, ListKey(key, a, g)) : Found(L.LevelsOfApplication, ListKey(key, a));
}

void AppendTrn(const std::string& P, const TTrnRecord& Record) {
  // Comes first, so the cache is gone even if reading or writing the file below fails.
  Forget();
  const TProjectFiles f = Files(P);
  TV2Lines lines;
  std::error_code ec;
  // The whole transaction file is read and written back with one line more; a file that does not
  // exist yet starts empty. Each added record therefore costs a pass over the file.
  if (fs::exists(f.Trn, ec)) lines = ReadV2TextLines(f.Trn);
  lines.push_back(TrnRecordLine(Record));
  WriteV2TextLines(f.Trn, lines);
}

// The name of the item at Index (0 and an empty name when there is none),
// and the field of the item of that name.
template <typename T>
int32_t NameAt(const std::vector<T>& Items, int32_t Index, std::string& Name) {
  // Cleared before the range check, so a failed call never leaves the caller with the name from
  // the previous one.
  Name.clear();
  if (Index < 0 || Index >= static_cast<int32_t>(Items.size())) return 0;
  Out(Name, Items[static_cast<size_t>(Index)].Name);
  return 1;
}

template <typename T>
int32_t NameAt(const TNamedList<T>& List, int32_t Index, std::string& Name) {
  return NameAt(List.Items, Index, Name);
}

template <typename T, typename TField>
int32_t FieldOf(const TNamedList<T>& List, const std::string& Name, TField Field, std::string& Value) {
  Value.clear();
  // The same order as ItemNamed, but through the maps: the exact name first, then the upper-case
  // trimmed one. " hall" finds "Hall" as long as no item is called exactly " hall".
  auto it = List.ByExactName.find(Name);
  if (it == List.ByExactName.end()) {
    it = List.ByName.find(UpperCase(Trim(Name)));
    if (it == List.ByName.end()) return 0;
  }
  Out(Value, List.Items[it->second].*Field);
  return 1;
}

template <typename T, typename TField>
int32_t FieldOf(const std::vector<T>& Items, const std::string& Name, TField Field, std::string& Value) {
  Value.clear();
  // Networks and applications are kept in plain vectors without an index, so this overload
  // searches them in turn.
  const T* item = ItemNamed(Items, Name);
  if (!item) return 0;
  Out(Value, item->*Field);
  return 1;
}

bool ProjectListed(const fs::path& Folder) {
  const std::string name = Folder.filename().string();
  // The separator has to be there, as FindV2File gets the folder as a prefix; Alias_SetProject
  // adds it in the same way.
  const std::string folder = Folder.string() + "/";
  std::error_code ec;
  return fs::exists(FindV2File(folder, name + ".tag"), ec) || fs::exists(FindV2File(folder, name + ".DBF"), ec);
}

std::vector<std::string> ProjectNames() {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads make an unreadable projects folder end the list early instead of
  // throwing.
  for (fs::directory_iterator it(GetKelvoV2ProjectsDir(), ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec) && ProjectListed(it->path())) names.push_back(it->path().filename().string());
  // Directory order is unspecified. Sorting gives an index the same meaning from one call to the
  // next, which callers that count first and then ask by index depend on.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return CompareText(a, b) < 0; });
  return names;
}

}  // namespace

int32_t Alias_Initialise2(int32_t) {
  // The argument is ignored; starting a run means no more than dropping what an earlier one had
  // loaded.
  Forget();
  return 1;
}
int32_t Alias_Close2(int32_t) {
  Forget();
  return 1;
}

int32_t Alias_SetProject(const std::string& P) {
  Forget();
  const std::string dir = V2ProjectsDir();
  // Must stay ahead of the lines below, which build paths from the name and may create a folder.
  CheckPlainV2Name(P, "project name");
  // An existing folder is used in the spelling it has on disk; only when there is none is one
  // created under the name as given.
  std::string folder = FindV2File(dir, P);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    folder = dir + P;
    fs::create_directories(folder, ec);
    if (ec) throw EInOutError(Format("Cannot create the folder %s", folder.c_str()));
  }
  const std::string tag = V2TagFileName(folder + "/", P);
  // A new project gets a tag file with all its section headers and the local network as its first
  // record. An existing file is left alone.
  if (!fs::exists(tag, ec))
    WriteV2TextLines(tag, {"#Networks", V2NetworkRecord({V2LocalNetworkName, "FE", "", IntToStr(V2LocalNetworkKey), "1"}),
                           "", "#Applications", "", "#Groups", "", "#Levels", "", "#Bridges", ""});
  return 1;
}

int32_t Alias_GetProjectCount() { return static_cast<int32_t>(ProjectNames().size()); }

int32_t Alias_GetProjectByIndex(int32_t Index, std::string& Name) {
  // The folder is scanned again at each call, so an index refers to the projects present now, not
  // to those of an earlier count.
  const auto names = ProjectNames();
  Name.clear();
  if (Index < 0 || Index >= static_cast<int32_t>(names.size())) return 0;
  Out(Name, names[static_cast<size_t>(Index)]);
  return 1;
}

int32_t Alias_GetNetworkCount(const std::string& P) { return static_cast<int32_t>(Load(P).Contents.Networks.size()); }

int32_t Alias_GetNetDescByIndex(const std::string& P, int32_t Index, std::string& N) {
  return NameAt(Load(P).Contents.Networks, Index, N);
}

int32_t Alias_GetNetworkAddress(const std::string& P, const std::string& N, std::string& Address) {
  return FieldOf(Load(P).Contents.Networks, N, &TV2TagNetwork::Address, Address);
}

int32_t Alias_GetNetKeyByDesc(const std::string& P, const std::string& N) {
  // 0 stands both for an unknown network and for a key that is not a number.
  return StrToIntDef(NetworkKey(Load(P).Contents, N), 0);
}

int32_t Alias_GetAppCount(const std::string& P) { return static_cast<int32_t>(Load(P).Contents.Applications.size()); }

int32_t Alias_GetAppByIndex(const std::string& P, int32_t Index, std::string& Name) {
  return NameAt(Load(P).Contents.Applications, Index, Name);
}

int32_t Alias_GetAppAdd(const std::string& P, const std::string& Name, std::string& Address) {
  return FieldOf(Load(P).Contents.Applications, Name, &TV2TagApplication::Address, Address);
}

int32_t Alias_GetGroupCount(const std::string& P, const std::string& N, const std::string& A) {
  // Count and Alias_GetGroupDescByIndex use the same list, so the valid indexes run from 0 to this
  // count less one.
  return static_cast<int32_t>(GroupsOf(Load(P), N, A).Items.size());
}

int32_t Alias_GetGroupDescByIndex(const std::string& P, const std::string& N, const std::string& A, int32_t Index,
                                  std::string& Name) {
  return NameAt(GroupsOf(Load(P), N, A), Index, Name);
}

int32_t Alias_GetGroupAddress(const std::string& P, const std::string& N, const std::string& A,
                              const std::string& Name, std::string& Address) {
  return FieldOf(GroupsOf(Load(P), N, A), Name, &TV2TagGroup::Group, Address);
}

int32_t Alias_GetGroupLevelCount(const std::string& P, const std::string& N, const std::string& A,
                                 const std::string& G) {
  return static_cast<int32_t>(LevelsOf(Load(P), N, A, &G).Items.size());
}

int32_t Alias_GetGroupLevelDescByIndex(const std::string& P, const std::string& N, const std::string& A,
                                       const std::string& G, int32_t Index, std::string& Name) {
  return NameAt(LevelsOf(Load(P), N, A, &G), Index, Name);
}

int32_t Alias_GetLevelAddress(const std::string& P, const std::string& N, const std::string& A,
                              const std::string& Name, std::string& Address) {
  // The address of a level is its Value field. No group is passed, so the name is sought in all
  // levels of the application, and of several with that name the first in file order answers.
  return FieldOf(LevelsOf(Load(P), N, A, nullptr), Name, &TV2TagLevel::Value, Address);
}

int32_t Alias_AddNetwork(const std::string& P, int32_t Address, const std::string& N, const std::string& Path,
                         int32_t Key, int32_t Number) {
  Forget();
  const TProjectFiles f = Files(P);
  TV2Lines lines = ReadV2TextLines(f.Tag);
  // The result is dropped; the call is there for the exception a malformed file raises, before
  // anything is written.
  ReadV2TagContents(lines, f.Tag);  // the file is checked before it changes
  const int header = V2FindSection(lines, "#Networks");
  int end = V2SectionEnd(lines, header);
  // A negative end means that no later section follows, so the records run to the last line.
  if (end < 0) end = static_cast<int>(lines.size());
  const std::string record = V2NetworkRecord({N, Hex2(Address), Path, IntToStr(Key), IntToStr(Number)});
  bool replaced = false;
  // Only a network of that very name is replaced: "HALL" is another than "Hall".
  for (int i = header + 1; i < end; ++i)
    if (ParseV2NetworkRecord(lines[static_cast<size_t>(i)], f.Tag, i + 1).Name == N) {
      lines[static_cast<size_t>(i)] = record;
      replaced = true;
      break;
    }
  // end is the position just past the lines searched, so the new record still falls inside the
  // networks section.
  if (!replaced) lines.insert(lines.begin() + end, record);
  WriteV2TextLines(f.Tag, lines);
  return 1;
}

int32_t Alias_AppAddExists(const std::string& P, const std::string& A) {
  const auto& c = Load(P).Contents;
  return std::any_of(c.Applications.begin(), c.Applications.end(),
                     [&](const auto& a) { return SameAddress(a.Address, A); })
             ? 1
             : 0;
}

int32_t Alias_GroupAddExists(const std::string& P, const std::string& N, const std::string& A, const std::string& G) {
  // The list is already limited to the network and application, so the group address is the one
  // thing left to compare, as a number.
  const auto& groups = GroupsOf(Load(P), N, A).Items;
  return std::any_of(groups.begin(), groups.end(), [&](const auto& g) { return SameAddress(g.Group, G); }) ? 1 : 0;
}

int32_t Alias_AddApplication(const std::string& P, const std::string& A, const std::string& Name) {
  TTrnRecord r;
  // No network is set: applications belong to the project as a whole, and Read files them without
  // a network key.
  r.RecordType = trtApplication, r.Project = P, r.ApplicationAddress = A, r.ApplicationName = Name;
  AppendTrn(P, r);
  return 1;
}

int32_t Alias_AddGroup(const std::string& P, const std::string& N, const std::string& A, const std::string& G,
                       const std::string& Name) {
  TTrnRecord r;
  r.RecordType = trtGroup, r.Project = P, r.NetworkName = N, r.ApplicationAddress = A, r.GroupAddress = G,
  r.GroupName = Name;
  // Whether the group exists is not checked here; Alias_GroupAddExists lets a caller ask
  // beforehand.
  AppendTrn(P, r);
  return 1;
}

int32_t Alias_AddLevel(const std::string& P, const std::string& N, const std::string& A, const std::string& G,
                       const std::string& Level, const std::string& Name) {
  TTrnRecord r;
  // The level carries its group's address as well as its own value, since Read needs both to file
  // it under the group.
  r.RecordType = trtLevel, r.Project = P, r.NetworkName = N, r.ApplicationAddress = A, r.GroupAddress = G,
  r.LevelValue = Level, r.LevelName = Name;
  AppendTrn(P, r);
  return 1;
}

}  // namespace kvtag

TTagLibraryTable KvTagLibraryTable() {
  // The macro runs once per library entry and pairs the function's name with its address. The
  // static_cast to the wrapper's type for that name makes a differing signature fail to compile,
  // which reinterpret_cast alone would accept. Whoever takes a pointer from the table must cast it
  // back to that same type before calling it.
  TTagLibraryTable table;
#define KELVO_TAG_TABLE_ENTRY(Name, Params, Args) \
  table.emplace_back(#Name, reinterpret_cast<TTagLibraryProc>(static_cast<TTagDLLWrapper::T##Name>(&kvtag::Name)));
  KELVO_TAG_LIBRARY_ENTRIES(KELVO_TAG_TABLE_ENTRY)
#undef KELVO_TAG_TABLE_ENTRY
  return table;
}
