// port list, port probe, port kniscan and net project_identify.
#include <cstdio>

#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

void List(Command& cmd) {
  std::vector<std::string> lines;
  {
    auto lk = cmd.LockState();
    // The texts are built under the lock, so the sending below needs none.
    for (auto& p : cmd.State().SerialPorts) lines.push_back("port=" + p.Name + " type=" + p.Type);
  }
  if (lines.empty()) return cmd.Final(220, "no ports");
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(125, lines[i]);
  cmd.Final(125, lines.back());
}

void Probe(Command& cmd) {
  // The port name is the fourth word; the third is not looked at.
  std::string name = cmd.Token(3);
  auto lk = cmd.LockState();
  // The first port of that name, in any letter case, decides. A port with some other Probe value
  // leaves the loop and gets the same 432 as a name that is not in the list.
  for (auto& p : cmd.State().SerialPorts) {
    if (!IEquals(p.Name, name)) continue;
    if (p.Probe == "hif") return cmd.Final(230, "PC interface found on " + p.Name);
    if (p.Probe == "inuse") return cmd.Final(431, "Port in use: " + p.Name);
    break;
  }
  cmd.Final(432, "PC interface not detected on " + name);
}

void KniScan(Command& cmd) {
  std::vector<std::string> lines;
  {
    auto lk = cmd.LockState();
    for (auto& k : cmd.State().KniInterfaces)
      lines.push_back("ip-address=" + k.Ip + " port=" + std::to_string(k.Port));
  }
  // An empty result has a code of its own, 130, and not the 129 of the entries.
  if (lines.empty()) return cmd.Final(130, "no interfaces found");
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(129, lines[i]);
  cmd.Final(129, lines.back());
}

// "net project_identify serial@COM3" or "... kni@<ip>:<port>": the project
// whose network uses that interface, padded to eight characters.
void ProjectIdentify(Command& cmd) {
  std::string itf = cmd.Token(2);
  size_t at = itf.find('@');
  if (at == std::string::npos) return cmd.Final(400, "Syntax Error: net project_identify <type>@<address>");
  // What stands before the "@" is not compared; only the address decides.
  std::string address = itf.substr(at + 1);
  auto lk = cmd.LockState();
  Installation& st = cmd.State();
  // Goes down the database records from project root to network to interface. The first interface
  // that fits ends the search, so the order of the projects matters when two use the same one.
  for (auto& p : st.Projects) {
    DbRecord* root = st.Record(p->RootOid);
    if (!root) continue;
    for (auto& nc : root->Children) {
      DbRecord* net = st.Record(nc);
      if (!net || net->Class != "Network") continue;
      for (auto& ic : net->Children) {
        DbRecord* r = st.Record(ic);
        if (!r || r->Class != "Interface") continue;
        std::string a = r->Values.Get("InterfaceAddress").value_or("");
        // Either side may leave out the port: "<ip>" fits "<ip>:<port>" and the reverse, but two
        // different ports do not fit. The added ":" keeps "COM1" from fitting "COM10".
        if (!IEquals(a, address) && !IStartsWith(a, address + ":") && !IStartsWith(address, a + ":")) continue;
        auto number = ToInt(net->Values.Get("NetworkNumber").value_or(""));
        size_t count = 0;
        // The count test comes first, because the index operator would create a live network. A
        // network that is not live reports count=0.
        if (number && p->Networks.count(int(*number))) count = p->Networks[int(*number)].Units.size();
        char buf[64];
        // The name is padded and also cut to eight characters: "HOME" gets four blanks and
        // "WAREHOUSE" becomes "WAREHOUS". With a count of 20 digits the text takes 44 bytes with
        // its end mark, so the buffer is large enough.
        std::snprintf(buf, sizeof buf, "project=%-8.8s count=%zu", p->Name.c_str(), count);
        return cmd.Final(305, buf);
      }
    }
  }
  cmd.Final(408, "Operation failed: no project found on " + itf);
}

}  // namespace

void RegisterPortCommands(CommandTable& t) {
  t.Add("port", "list", List);
  t.Add("port", "probe", Probe);
  t.Add("port", "kniscan", KniScan);
  t.Add("net", "project_identify", ProjectIdentify);
}

}  // namespace marlosim
