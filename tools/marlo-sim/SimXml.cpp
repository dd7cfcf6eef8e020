/*
 * Turns the simulated installation into XML documents and reads a project document back into
 * records. Output is plain string building: database records are written by recursion over their
 * child OIDs, while the live network tree and the catalogue are flat loops over their containers.
 * Import works in two passes, first building records from the tags with a stack of open elements,
 * then walking the finished records to create the live networks and units. The functions take no
 * lock themselves, so the caller has to hold the state while they run.
 */
#include "SimXml.h"

#include "SimText.h"

namespace marlosim {

namespace {

// The value is escaped but the name is written as it stands, so names must already be valid
// element names.
void Element(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += '>';
  out += XmlEscape(value);
  out += "</";
  out += name;
  out += '>';
}

// Appends one record and, by recursion, everything below it to out. Values come before child
// records, both in stored order, and a child OID that has no record is skipped.
void EmitRecord(Installation& inst, const DbRecord& rec, std::string& out) {
  // The client wraps levels by the opening text '<Level Value="', so a level
  // always carries the attribute.
  if (rec.Class == "Level")
    out += "<Level Value=\"" + XmlEscape(rec.Values.Get("Value").value_or("")) + "\">";
  else
    out += "<" + rec.Class + ">";
  // Collections and the roots carry no OID of their own: the client would
  // take one inside <Languages> or <TagsQMX> for the network's.
  if (rec.Class != "Project" && rec.Class != "Languages" && rec.Class != "TagsQMX" &&
      rec.Class != "InstallationDetail")
    Element(out, "OID", rec.Oid);
  for (const auto& nv : rec.Values.Items) {
    // The installer's name is stored as a flat value but sent nested, as Installer with a Name
    // inside.
    if (rec.Class == "InstallationDetail" && nv.Name == "InstallerName") {
      out += "<Installer>";
      Element(out, "Name", nv.Value);
      out += "</Installer>";
    } else {
      Element(out, nv.Name, nv.Value);
    }
  }
  for (const auto& c : rec.Children)
    if (const DbRecord* child = inst.Record(c)) EmitRecord(inst, *child, out);
  out += "</" + rec.Class + ">";
}

// Turns a blank-separated parameter into a comma list. With dropUnused, "56 255" becomes "56";
// without it, the 255 entries stay and keep their positions.
std::string CommaList(const std::string& blankSeparated, bool dropUnused) {
  std::vector<std::string> items;
  for (auto& t : SplitBlanks(blankSeparated))
    if (!(dropUnused && t == "255")) items.push_back(t);
  return Join(items, ",");
}

}  // namespace

std::string RecordXml(Installation& inst, const DbRecord& rec) {
  std::string out;
  EmitRecord(inst, rec, out);
  return out;
}

// A project whose root record does not exist gives an empty string rather than an empty document.
std::string ProjectXml(Installation& inst, const Project& project) {
  const DbRecord* root = inst.Record(project.RootOid);
  return root ? RecordXml(inst, *root) : std::string();
}

std::string TreeXml(const LiveNetwork& net) {
  std::string out = "<Network>";
  // Units is a map keyed by address, so units appear in ascending address order.
  for (const auto& [addr, u] : net.Units) {
    out += "<Unit>";
    Element(out, "Address", std::to_string(addr));
    Element(out, "Type", u.Type());
    Element(out, "Version", u.Firmware());
    std::string serial = u.Serial();
    Element(out, "SerialNo", serial.empty() ? "{none}" : serial);
    // Application slots holding 255 are left out, whereas the group list below keeps them.
    Element(out, "Application", CommaList(u.Params.Get("Application").value_or(""), true));
    Element(out, "Groups", CommaList(u.Params.Get("GroupAddress").value_or(""), false));
    // Live values that were not set get fixed defaults, so the elements are present for each unit.
    Element(out, "Voltage", u.Live.Get("NetVoltage").value_or("36.0"));
    Element(out, "Burden", u.Live.Get("BurdenActive").value_or("no"));
    Element(out, "Clock", u.Live.Get("ClockGenActive").value_or("no"));
    out += "</Unit>";
  }
  out += "</Network>";
  return out;
}

std::string CatalogueXml(const Installation& inst) {
  // An override replaces the whole document, and the Catalogue entries are then not consulted.
  if (!inst.CatalogueXmlOverride.empty()) return inst.CatalogueXmlOverride;
  std::string out =
      "<UnitCatalog><FileVersion>1</FileVersion><Calculator><MaxSupplyCurrent>2000</MaxSupplyCurrent>"
      "<MinImpedance>30</MinImpedance><MaxImpedance>1000</MaxImpedance></Calculator><Units>";
  for (const auto& c : inst.Catalogue) {
    out += "<Unit>";
    Element(out, "UnitCode", c.UnitType);
    Element(out, "Description", c.Description);
    Element(out, "UnitTitle", "Family=" + c.Family + "; Category=" + c.Category);
    Element(out, "CatalogNumber", c.CatalogNumber);
    out += "<AlternativeCatalogNumbers></AlternativeCatalogNumbers>";
    Element(out, "GroupCount", std::to_string(c.GroupCount));
    Element(out, "IsAddressable", "True");
    out += "<FirmwareRevisions><FirmwareRevision>";
    Element(out, "MinVersion", c.MinVersion);
    Element(out, "MaxVersion", c.MaxVersion);
    // The unit type serves as unit code, class name and unit type alike; each catalogue entry gets
    // exactly one firmware revision range.
    Element(out, "ClassName", c.UnitType);
    Element(out, "UnitType", c.UnitType);
    Element(out, "UnitSpecName", c.SpecName);
    Element(out, "IsDefault", "True");
    Element(out, "IsReleased", "True");
    out += "</FirmwareRevision></FirmwareRevisions></Unit>";
  }
  out += "</Units></UnitCatalog>";
  return out;
}

}  // namespace marlosim

namespace marlosim {

namespace {

// Replaces the five named entities; numeric references stay as they are. The ampersand has to come
// last: "&amp;lt;" must end as the text "&lt;", and replacing it first would turn that into "<".
std::string XmlUnescape(std::string s) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string(to).size())
      s.replace(at, std::string(from).size(), to);
  return s;
}

// The elements that become records on import, matched with exact case. Project is not among them
// because it maps to the root record that AddProject supplies.
bool IsRecordClass(const std::string& element) {
  for (const char* c : {"Network", "Interface", "Application", "Group", "Level", "Unit"})
    if (element == c) return true;
  return false;
}

}  // namespace

bool ImportProjectXml(Installation& inst, const std::string& name, const std::string& xml) {
  // Tested before AddProject, so a text that is refused leaves the installation unchanged.
  if (xml.find("<Project") == std::string::npos) return false;
  Project& p = inst.AddProject(name);
  struct Frame {
    std::string Element;
    std::string Record;  // the record this element made, if any
    std::string Text;
    bool HasChildren = false;
  };
  // Holds the elements open at the current position, innermost last. A closing tag pops the top
  // frame without comparing names, so the import relies on well-formed nesting.
  std::vector<Frame> stack;
  int counter = 0;
  for (size_t at = 0; at < xml.size();) {
    const size_t open = xml.find('<', at);
    // Text between two tags belongs to the innermost open element; it is used only if that element
    // turns out to be a leaf.
    if (!stack.empty()) stack.back().Text += xml.substr(at, open == std::string::npos ? std::string::npos : open - at);
    if (open == std::string::npos) break;
    const size_t close = xml.find('>', open);
    if (close == std::string::npos) break;
    std::string tag = xml.substr(open + 1, close - open - 1);
    at = close + 1;
    if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
    const bool selfClosing = tag.back() == '/';
    if (tag[0] == '/') {
      if (stack.empty()) continue;
      Frame f = stack.back();
      stack.pop_back();
      const bool parentIsRecord = !stack.empty() && !stack.back().Record.empty();
      // A leaf directly inside a record's element becomes a value of that record. Leaves under
      // other elements are dropped, as is OID, because AddRecord gives the new record its own.
      if (f.Record.empty() && !f.HasChildren && parentIsRecord && f.Element != "OID")
        inst.Record(stack.back().Record)->Values.Set(f.Element, XmlUnescape(Trim(f.Text)));
      continue;
    }
    const std::string element = tag.substr(0, tag.find_first_of(" \t\r\n/"));
    // Set for self-closing children too, so an element containing one is no longer treated as a
    // leaf value.
    if (!stack.empty()) stack.back().HasChildren = true;
    // A self-closing element has no closing tag to pop a frame, so it must not be pushed; it
    // yields neither a record nor a value.
    if (selfClosing) continue;
    Frame f;
    f.Element = element;
    if (element == "Project") {
      f.Record = p.RootOid;
    } else if (IsRecordClass(element)) {
      std::string parent;
      // Searches outwards for the nearest element that made a record, so wrapper elements in
      // between do not break the parent link.
      for (auto it = stack.rbegin(); it != stack.rend() && parent.empty(); ++it) parent = it->Record;
      if (!parent.empty()) {
        // The counter gives each imported record a different seed, for example "HOME/import/1" and
        // "HOME/import/2".
        DbRecord& rec = inst.AddRecord(parent, element, name + "/import/" + std::to_string(++counter));
        f.Record = rec.Oid;
        // A level carries its value as the attribute of its opening tag.
        const size_t value = tag.find("Value=\"");
        if (value != std::string::npos) {
          // The 7 is the length of Value=" including the quote, so the search starts inside the
          // value and finds its closing quote.
          const size_t end = tag.find('"', value + 7);
          rec.Values.Set("Value", tag.substr(value + 7, end == std::string::npos ? std::string::npos : end - value - 7));
        }
      }
    }
    stack.push_back(f);
  }
  // Each unit on its live network, with the parameters a database unit holds.
  std::vector<std::string> pending = {p.RootOid};
  // A separate pass is needed because a record's values arrive after its opening tag, and a unit
  // can be placed only once its address and its network's number are known. Parents are taken
  // before their children, so a network exists in p.Networks before its units are handled.
  while (!pending.empty()) {
    DbRecord* rec = inst.Record(pending.back());
    pending.pop_back();
    if (!rec) continue;
    for (const auto& c : rec->Children) pending.push_back(c);
    if (rec->Class == "Network") {
      // NetworkNumber wins, then Address, then 0. A record with no usable NetworkNumber and
      // Address "254" becomes network 254.
      const int number = static_cast<int>(ToInt(rec->Values.Get("NetworkNumber").value_or("")).value_or(
          ToInt(rec->Values.Get("Address").value_or("0")).value_or(0)));
      p.Networks[number].Number = number;
    } else if (rec->Class == "Unit") {
      Resolved r;
      inst.Locate(*rec, r);
      const std::string address = rec->Values.Get("Address").value_or("0");
      for (const char* v : {"UnitType", "FirmwareVersion", "UnitName"})
        rec->Params.Set(v, rec->Values.Get(v).value_or(""));
      rec->Params.Set("UnitAddress", address);
      // Runs after the identity parameters are set, since it adds only those still lacking.
      CompleteDbUnitParams(*rec, p.Name);
      LiveUnit& live = inst.LiveUnitAt(p, r.NetNumber, static_cast<int>(ToInt(address).value_or(0)));
      // The live unit gets its own copy, so later changes to the database parameters do not reach
      // it through this assignment.
      live.Params = rec->Params;
    }
  }
  return true;
}

}  // namespace marlosim
