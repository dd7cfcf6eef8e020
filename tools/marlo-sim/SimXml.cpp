#include "SimXml.h"

#include "SimText.h"

namespace marlosim {

namespace {

void Element(std::string& out, std::string_view name, std::string_view value) {
  out += '<';
  out += name;
  out += '>';
  out += XmlEscape(value);
  out += "</";
  out += name;
  out += '>';
}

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

std::string ProjectXml(Installation& inst, const Project& project) {
  const DbRecord* root = inst.Record(project.RootOid);
  return root ? RecordXml(inst, *root) : std::string();
}

std::string TreeXml(const LiveNetwork& net) {
  std::string out = "<Network>";
  for (const auto& [addr, u] : net.Units) {
    out += "<Unit>";
    Element(out, "Address", std::to_string(addr));
    Element(out, "Type", u.Type());
    Element(out, "Version", u.Firmware());
    std::string serial = u.Serial();
    Element(out, "SerialNo", serial.empty() ? "{none}" : serial);
    Element(out, "Application", CommaList(u.Params.Get("Application").value_or(""), true));
    Element(out, "Groups", CommaList(u.Params.Get("GroupAddress").value_or(""), false));
    Element(out, "Voltage", u.Live.Get("NetVoltage").value_or("36.0"));
    Element(out, "Burden", u.Live.Get("BurdenActive").value_or("no"));
    Element(out, "Clock", u.Live.Get("ClockGenActive").value_or("no"));
    out += "</Unit>";
  }
  out += "</Network>";
  return out;
}

std::string CatalogueXml(const Installation& inst) {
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
