/*
 * Turns fixture text into the records, live networks, catalogue, ports and files of an
 * Installation, one directive per line. ParseFixture hands each line to a Parser, which splits it
 * into words and key=value pairs and then dispatches on the keyword. Lines lean on those before
 * them: a project opens the place for networks, a network for applications and units, and the
 * Parser remembers the current one of each. A unit can be written to the database side, the live
 * side or both. Finish must run after the last line, because it supplies what no line gave.
 */
#include "SimFixture.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "SimText.h"

namespace marlosim {

namespace {

// Marks errors in the fixture's own format, so that ParseFixture can catch just these and put the
// line number in front.
struct FixtureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Words of a directive: blank-separated, a word or the value of key=... may
// be "quoted" (\" and \\ inside).
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    while (i < line.size() && (quoted || line[i] != ' ')) {
      char c = line[i++];
      // A quote only switches the treatment of blanks and is dropped itself, so it may open in
      // mid-word: tag="Living Room" becomes the single word tag=Living Room.
      if (c == '"') {
        quoted = !quoted;
      } else if (quoted && c == '\\' && i < line.size()) {
        // The backslash escapes only inside quotes; elsewhere it is an ordinary character, so an
        // unquoted C:\dir keeps its backslash.
        w += line[i++];
      } else {
        w += c;
      }
    }
    if (quoted) throw FixtureError("unterminated quote");
    // Pushed even when empty, so "" still takes up a position in the directive.
    out.push_back(w);
  }
  return out;
}

// Holds the position reached in the fixture between lines. Each directive method reads its
// arguments from Positional and Keys, which Line refills every time, and attaches its records to
// the OIDs left by earlier directives.
class Parser {
 public:
  explicit Parser(Installation& inst) : I(inst) {}

  void Line(const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') return;
    // Every directive passes through Words, so an unbalanced quote is rejected even where the
    // handler later takes its value from the raw line.
    auto words = Words(line);
    const std::string kw = Lower(words[0]);
    Positional.clear();
    Keys.clear();
    for (size_t i = 1; i < words.size(); ++i) {
      size_t eq = words[i].find('=');
      // A word with no '=' or starting with one is positional. Otherwise the first '=' splits it:
      // a=b=c gives key a with value b=c. Keys are stored in lower case, and a repeated key keeps
      // its last value.
      if (eq == std::string::npos || eq == 0)
        Positional.push_back(words[i]);
      else
        Keys[Lower(words[i].substr(0, eq))] = words[i].substr(eq + 1);
    }
    if (kw == "version") return Version();
    if (kw == "project") return ProjectLine();
    if (kw == "network") return NetworkLine();
    if (kw == "application") return ApplicationLine();
    if (kw == "group") return GroupLine();
    if (kw == "level") return LevelLine();
    if (kw == "unit") return UnitLine();
    // Directives whose value may hold blanks or quotes also get the raw line, since splitting into
    // words has already lost them.
    if (kw == "param" || kw == "dbparam" || kw == "liveparam") return ParamLine(kw, line);
    if (kw == "live") return LiveLine(line);
    if (kw == "raw") return RawLine();
    if (kw == "language") return LanguageLine(line);
    if (kw == "detail") return DetailLine(line);
    if (kw == "catalogue" || kw == "catalog") return CatalogueLine();
    if (kw == "specparam") return SpecParamLine(line);
    if (kw == "serialport") return SerialPortLine();
    if (kw == "kni") return KniLine();
    if (kw == "file") return FileLine(line);
    throw FixtureError("unknown directive '" + words[0] + "'");
  }

  // Call once, after the last line: only then is it known which networks received no language line
  // of their own.
  void Finish() {
    // Every network gets its language list: the default language id (ID 0)
    // and English.
    for (auto& [oid, rec] : I.Records) {
      if (rec.Class != "Network") continue;
      bool has = false;
      for (auto& c : rec.Children)
        if (auto* r = I.Record(c); r && r->Class == "Languages") has = true;
      if (has) continue;
      // Collected first and handled after the loop, because AddLanguages inserts into the same
      // Records that are being walked here.
      Pending.push_back(oid);
    }
    for (auto& oid : Pending) AddLanguages(oid);
  }

 private:
  std::string Key(const char* k, std::string def = {}) const {
    auto it = Keys.find(k);
    return it == Keys.end() ? def : it->second;
  }
  // A key that is present with a value other than yes, true or 1 counts as false, even where the
  // default is true.
  bool Flag(const char* k, bool def) const {
    auto it = Keys.find(k);
    if (it == Keys.end()) return def;
    std::string v = Lower(it->second);
    return v == "yes" || v == "true" || v == "1";
  }
  // Reads a required number that must not be negative; pos counts from 0 after the keyword and
  // skips key=value words. Negative values are refused because -1 means "none" in the parser's own
  // state.
  int Number(size_t pos, const char* what) const {
    if (pos >= Positional.size()) throw FixtureError(std::string("missing ") + what);
    auto n = ToInt(Positional[pos]);
    if (!n || *n < 0) throw FixtureError(std::string("bad ") + what + " '" + Positional[pos] + "'");
    return int(*n);
  }
  Project& Proj() {
    if (!CurProject) throw FixtureError("no project before this line");
    return *CurProject;
  }
  DbRecord& NetRec() {
    if (NetOid.empty()) throw FixtureError("no network before this line");
    return *I.Record(NetOid);
  }
  // Rest of the line after "<keyword> <Name>=": the value keeps its blanks.
  static std::pair<std::string, std::string> NameValueRest(const std::string& line) {
    std::string rest = RestAfterTokens(line, 1);
    size_t eq = rest.find('=');
    if (eq == std::string::npos || eq == 0) throw FixtureError("expected Name=value");
    return {Trim(rest.substr(0, eq)), rest.substr(eq + 1)};
  }

  void Version() {
    if (Positional.empty()) throw FixtureError("missing version");
    I.Version = Positional[0];
    if (Positional.size() > 1) I.Build = Positional[1];
  }

  // Opens a project, creating it if needed. Naming an existing one goes back to it: oid= is then
  // ignored, and the status stays unless status= is given or the project is system.
  void ProjectLine() {
    if (Positional.empty()) throw FixtureError("missing project name");
    std::string name = Positional[0];
    Project* p = I.FindProject(name);
    if (!p) {
      std::string oid = Key("oid");
      if (!oid.empty()) {
        // The root record takes the given OID.
        p = &I.AddProject(name);
        // Records is keyed by OID, so changing the OID means copying the record, erasing it and
        // inserting it under the new key. The children's Parent and the project's RootOid must
        // follow, or walks up and down the tree would break.
        DbRecord old = *I.Record(p->RootOid);
        I.Records.erase(p->RootOid);
        old.Oid = Upper(oid);
        for (auto& c : old.Children) I.Record(c)->Parent = old.Oid;
        I.Records[old.Oid] = old;
        p->RootOid = old.Oid;
      } else {
        p = &I.AddProject(name);
      }
    }
    p->Status = Key("status", IEquals(name, "system") ? "loaded" : p->Status);
    p->NeedsTransform = Flag("transform", false);
    CurProject = p;
    // The remembered OIDs belong to the project left behind; clearing them makes a group or unit
    // line fail until a new network is opened here.
    NetOid.clear();
    AppOid.clear();
    GroupOid.clear();
    UnitAddr = -1;
  }

  // Creates both sides of a network: the database record, with an Interface child if itype= is
  // given, and the live state in p.Networks under the same number.
  void NetworkLine() {
    Project& p = Proj();
    int n = Number(0, "network number");
    std::string ns = std::to_string(n);
    // The seed is the project name and number, such as HOME/254, so without oid= the same fixture
    // yields the same OID on each run.
    DbRecord& rec = I.AddRecord(p.RootOid, "Network", p.Name + "/" + ns, Key("oid"));
    rec.Values.Set("TagName", Key("tag", "Network " + ns));
    rec.Values.Set("Address", ns);
    rec.Values.Set("NetworkNumber", ns);
    if (!Key("description").empty()) rec.Values.Set("Description", Key("description"));
    if (!Key("itype").empty()) {
      DbRecord& itf = I.AddRecord(rec.Oid, "Interface", p.Name + "/" + ns + "/interface", Key("ioid"));
      itf.Values.Set("InterfaceType", Key("itype"));
      itf.Values.Set("InterfaceAddress", Key("iaddr"));
    }
    LiveNetwork& live = p.Networks[n];
    live.Number = n;
    live.State = Key("state", "ok");
    live.InterfaceState = Key("interface", "closed");
    live.OpenError = Key("openerror");
    NetOid = rec.Oid;
    NetNumber = n;
    AppOid.clear();
    GroupOid.clear();
    UnitAddr = -1;
  }

  void ApplicationLine() {
    Project& p = Proj();
    int a = Number(0, "application address");
    std::string seed = p.Name + "/" + std::to_string(NetNumber) + "/" + std::to_string(a);
    DbRecord& rec = I.AddRecord(NetRec().Oid, "Application", seed, Key("oid"));
    rec.Values.Set("TagName", Key("tag", "Application " + std::to_string(a)));
    rec.Values.Set("Address", std::to_string(a));
    AppOid = rec.Oid;
    AppNo = a;
    // A group belongs to one application, so a level line must not attach to a group of the
    // previous one.
    GroupOid.clear();
  }

  void GroupLine() {
    Project& p = Proj();
    if (AppOid.empty()) throw FixtureError("no application before this line");
    int g = Number(0, "group address");
    std::string key = std::to_string(NetNumber) + "/" + std::to_string(AppNo) + "/" + std::to_string(g);
    DbRecord& rec = I.AddRecord(AppOid, "Group", p.Name + "/" + key, Key("oid"));
    rec.Values.Set("TagName", Key("tag", "Group " + std::to_string(g)));
    rec.Values.Set("Address", std::to_string(g));
    GroupOid = rec.Oid;
    if (!Key("text").empty()) AddTag(GroupOid, Key("text"), p.Name + "/" + key);
    // The current level is kept by address, for example 254/56/1 for network 254, application 56,
    // group 1. A level= that is not a number becomes 0.
    p.Levels[key] = int(ToInt(Key("level", "0")).value_or(0));
  }

  void LevelLine() {
    Project& p = Proj();
    if (GroupOid.empty()) throw FixtureError("no group before this line");
    int l = Number(0, "level address");
    // The group's OID is part of the seed, which keeps equal level addresses in different groups
    // apart.
    std::string seed = p.Name + "/" + I.Record(GroupOid)->Oid + "/level/" + std::to_string(l);
    DbRecord& rec = I.AddRecord(GroupOid, "Level", seed, Key("oid"));
    rec.Values.Set("TagName", Key("tag", "Level " + std::to_string(l)));
    rec.Values.Set("Address", std::to_string(l));
    // Without value= the level's value is its own address, so level 5 has the value 5.
    rec.Values.Set("Value", Key("value", std::to_string(l)));
    if (!Key("text").empty()) AddTag(rec.Oid, Key("text"), seed);
  }

  // Hangs a text below a group or level as TagsQMX with one TagQMX inside, in language 1, the ID
  // that AddLanguages gives to English.
  void AddTag(const std::string& ownerOid, const std::string& text, const std::string& seed) {
    DbRecord& tags = I.AddRecord(ownerOid, "TagsQMX", seed + "/tags");
    DbRecord& tag = I.AddRecord(tags.Oid, "TagQMX", seed + "/tag");
    tag.Values.Set("LanguageID", "1");
    tag.Values.Set("FlavourID", "1");
    tag.Values.Set("TagType", "TEXT");
    tag.Values.Set("TagValue", text);
  }

  // Creates a unit in the database, on the live network or on both, as db= and live= say; both
  // default to yes. The two flags stay set for the lines that follow and decide where their
  // parameters go.
  void UnitLine() {
    Project& p = Proj();
    // Called only for its check: with db=no nothing else here would notice that no network is
    // open.
    NetRec();
    int u = Number(0, "unit address");
    std::string type = Key("type");
    std::string fw = Key("fw");
    if (type.empty() || fw.empty()) throw FixtureError("a unit needs type= and fw=");
    std::string addr = std::to_string(u);
    std::string name = Key("name", Upper(type).substr(0, 8));
    std::string serial = Key("serial");
    UnitAddr = u;
    UnitInDb = Flag("db", true);
    UnitLive = Flag("live", true);
    // Both sides take their identity from this one place, so they start out equal and differ only
    // through later dbparam or liveparam lines.
    auto common = [&](ValueList& params) {
      params.Set("UnitType", type);
      params.Set("FirmwareVersion", fw);
      params.Set("UnitName", name);
      params.Set("UnitAddress", addr);
      params.Set("SerialNo", serial.empty() ? "1048575.4095" : serial);
    };
    if (UnitInDb) {
      DbRecord& rec = I.AddRecord(NetRec().Oid, "Unit", p.Name + "/" + std::to_string(NetNumber) + "/p/" + addr,
                                  Key("oid"));
      rec.Values.Set("TagName", Key("tag", name));
      rec.Values.Set("Address", addr);
      rec.Values.Set("UnitAddress", addr);
      rec.Values.Set("UnitName", name);
      rec.Values.Set("UnitType", type);
      rec.Values.Set("FirmwareVersion", fw);
      rec.Values.Set("SerialNumber", serial.empty() ? "1048575.4095" : serial);
      rec.Values.Set("CatalogNumber", Key("catalog"));
      common(rec.Params);
      // Must follow common(), because it fills only the names still absent, such as Application
      // and Project.
      CompleteDbUnitParams(rec, p.Name);
      UnitOid = rec.Oid;
    } else {
      UnitOid.clear();
    }
    if (UnitLive) {
      LiveUnit& live = I.LiveUnitAt(p, NetNumber, u);
      live.State = Key("state", "ok");
      live.LoadError = Key("loaderror");
      live.SaveError = Key("saveerror");
      live.AddressError = Flag("addresserror", false);
      common(live.Params);
    }
  }

  void RequireUnit() {
    if (UnitAddr < 0) throw FixtureError("no unit before this line");
  }

  // Writes to the sides the keyword allows: param to both, dbparam to the database, liveparam to
  // the live unit. A side the unit does not have is skipped without an error, whereas LiveLine and
  // RawLine throw for a unit that is not live.
  void ParamLine(const std::string& kw, const std::string& line) {
    RequireUnit();
    auto [name, value] = NameValueRest(line);
    if (kw != "liveparam" && UnitInDb) I.Record(UnitOid)->Params.Set(name, value);
    if (kw != "dbparam" && UnitLive) I.LiveUnitAt(Proj(), NetNumber, UnitAddr).Params.Set(name, value);
  }

  void SpecParamLine(const std::string& line) {
    if (Positional.empty()) throw FixtureError("missing unit type");
    // Skips two tokens, the keyword and the unit type, so that the value keeps its blanks. Types
    // are stored in upper case, which makes their spelling in the fixture irrelevant.
    std::string rest = RestAfterTokens(line, 2);
    size_t eq = rest.find('=');
    if (eq == std::string::npos || eq == 0) throw FixtureError("expected Name=value");
    I.SpecParams[Upper(Positional[0])].Set(Trim(rest.substr(0, eq)), rest.substr(eq + 1));
  }

  void LiveLine(const std::string& line) {
    RequireUnit();
    if (!UnitLive) throw FixtureError("the unit is not on the network (live=no)");
    auto [name, value] = NameValueRest(line);
    I.LiveUnitAt(Proj(), NetNumber, UnitAddr).Live.Set(name, value);
  }

  void RawLine() {
    RequireUnit();
    if (!UnitLive) throw FixtureError("the unit is not on the network (live=no)");
    std::string hex;
    for (auto& w : Positional) hex += Upper(w);
    // Appends, so a long dump may be spread over several raw lines and over blank-separated words.
    I.LiveUnitAt(Proj(), NetNumber, UnitAddr).Raw += hex;
  }

  // Adds one language to the current network. The first such line creates the Languages record,
  // and its presence stops Finish from adding the defaults, so a fixture that lists languages must
  // list all it wants.
  void LanguageLine(const std::string& line) {
    DbRecord& net = NetRec();
    int id = Number(0, "language id");
    std::string text = RestAfterTokens(line, 2);
    std::string langsOid;
    for (auto& c : net.Children)
      if (auto* r = I.Record(c); r && r->Class == "Languages") langsOid = r->Oid;
    if (langsOid.empty()) langsOid = I.AddRecord(net.Oid, "Languages", net.Oid + "/languages").Oid;
    DbRecord& lang = I.AddRecord(langsOid, "Language", net.Oid + "/language/" + std::to_string(id));
    lang.Values.Set("ID", std::to_string(id));
    lang.Values.Set("TagValue", text);
  }

  void AddLanguages(const std::string& netOid) {
    DbRecord& langs = I.AddRecord(netOid, "Languages", netOid + "/languages");
    std::string lo = langs.Oid;
    DbRecord& def = I.AddRecord(lo, "Language", netOid + "/language/0");
    def.Values.Set("ID", "0");
    def.Values.Set("TagValue", "1");
    DbRecord& en = I.AddRecord(lo, "Language", netOid + "/language/1");
    en.Values.Set("ID", "1");
    en.Values.Set("TagValue", "English");
  }

  // Fills the InstallationDetail record of the system project, whichever project is current; the
  // Installation constructor has already created both.
  void DetailLine(const std::string& line) {
    auto [name, value] = NameValueRest(line);
    Project* sys = I.FindProject("system");
    for (auto& c : I.Record(sys->RootOid)->Children)
      if (auto* r = I.Record(c); r && r->Class == "InstallationDetail") r->Values.Set(name, value);
  }

  // Appends a catalogue entry. With only a type given, the version range is 0 to 99 and the spec
  // name is the type in lower case plus .spec.
  void CatalogueLine() {
    if (Positional.empty()) throw FixtureError("missing unit type");
    CatalogueUnit c;
    c.UnitType = Positional[0];
    c.SpecName = Key("spec", Lower(c.UnitType) + ".spec");
    c.MinVersion = Key("min", "0");
    c.MaxVersion = Key("max", "99");
    c.GroupCount = int(ToInt(Key("groups", "0")).value_or(0));
    c.Family = Key("family", c.Family);
    c.Category = Key("category", c.Category);
    c.CatalogNumber = Key("catalog");
    c.Description = Key("description", c.UnitType);
    I.Catalogue.push_back(c);
  }

  void SerialPortLine() {
    if (Positional.empty()) throw FixtureError("missing port name");
    I.SerialPorts.push_back({Positional[0], Key("type", "serial"), Key("probe", "hif")});
  }

  void KniLine() {
    if (Positional.empty()) throw FixtureError("missing address");
    I.KniInterfaces.push_back({Positional[0], Positional.size() > 1 ? Number(1, "port") : 10001});
  }

  void FileLine(const std::string& line) {
    // Split again from the raw line because Positional lacks words containing '=', which would
    // shift the positions if the file name had one. Here w[0] is the keyword, w[1] the name and
    // w[2] the encoding.
    auto w = Words(line);
    if (w.size() < 3) throw FixtureError("expected: file <name> text|base64 <content>");
    std::string content = RestAfterTokens(line, 3);
    std::string data;
    if (IEquals(w[2], "text")) {
      // "\n" in the text stands for a CR LF line end.
      for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] == 'n') {
          data += "\r\n";
          ++i;
        } else {
          data += content[i];
        }
      }
    } else if (IEquals(w[2], "base64")) {
      auto d = Base64Decode(content);
      if (!d) throw FixtureError("bad base64");
      data = *d;
    } else {
      throw FixtureError("file content must be 'text' or 'base64'");
    }
    // The key is the normalized name, so a later line for the same file replaces the earlier one;
    // the name as written is stored beside the data.
    I.Files[Installation::FileKey(w[1])] = {w[1], data};
  }

  Installation& I;
  std::vector<std::string> Positional;
  std::map<std::string, std::string> Keys;
  // Stays valid while further projects are added, since the Installation holds each project
  // through its own unique_ptr.
  Project* CurProject = nullptr;
  std::string NetOid, AppOid, GroupOid, UnitOid;
  // -1 means that no such line has been seen yet; RequireUnit relies on this for UnitAddr.
  int NetNumber = -1, AppNo = -1, UnitAddr = -1;
  bool UnitInDb = false, UnitLive = false;
  std::vector<std::string> Pending;
};

}  // namespace

// Lines are applied as they are read, so when one throws, inst keeps everything the earlier lines
// wrote.
void ParseFixture(const std::string& text, Installation& inst) {
  Parser p(inst);
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // getline leaves the CR of a CR LF file in place, and it would otherwise end up in values
    // taken raw from the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      p.Line(line);
    } catch (const FixtureError& e) {
      throw std::runtime_error("fixture line " + std::to_string(n) + ": " + e.what());
    }
  }
  p.Finish();
}

}  // namespace marlosim
