// on/off/ramp/trigger event (with their level-change lines), send, and the
// application label lines.
#include <cctype>

#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

// Holds copies of the texts rather than pointers into the state, so the level line can still be
// built after the state lock is released.
struct GroupTarget {
  std::string Path;  // //<project>/<net>/<app>/<group>
  std::string Oid;
  std::string Key;   // <net>/<app>/<group>
  int App = -1;
};

// Fills g and proj only when the path names a Group record within a project. The caller must hold
// the state lock, and proj may be used only while it does.
bool FindGroup(Command& cmd, const std::string& path, GroupTarget& g, Project*& proj) {
  Resolved r = cmd.Resolve(path);
  if (!r.Record || r.Record->Class != "Group" || !r.Proj) return false;
  proj = r.Proj;
  g.Key = std::to_string(r.NetNumber) + "/" + std::to_string(r.App) + "/" + std::to_string(r.Group);
  g.Path = "//" + r.Proj->Name + "/" + g.Key;
  g.Oid = r.Record->Oid;
  g.App = r.App;
  return true;
}

// The level-change line a group action causes, in the form the client
// parses on the level port.
std::string LevelLine(const GroupTarget& g, const std::string& action, int level, int seconds) {
  std::string tail = " OID=" + g.Oid + " #sourceunit=0";
  // Application 203 reports the bare level for on, off and ramp alike, so "on" gives 255 and a
  // ramp's duration is not shown.
  if (g.App == 203) return "enable set " + g.Path + " " + std::to_string(level) + tail;
  std::string kind = g.App == 136 ? "heating" : "lighting";
  if (action == "on" || action == "off") return kind + " " + action + " " + g.Path + tail;
  // A ramp of group 1 in application 56 to 128 over 4 seconds gives "lighting ramp //HOME/254/56/1
  // 128 4", followed by the OID and source unit.
  return kind + " ramp " + g.Path + " " + std::to_string(level) + " " + std::to_string(seconds) + tail;
}

// Shared path of on, off and ramp: check the arguments, store the level under the lock, answer,
// then push the event line.
void GroupAction(Command& cmd, const std::string& action) {
  std::string path = cmd.Token(1);
  int level = action == "on" ? 255 : 0, seconds = 0;
  if (action == "ramp") {
    auto l = ToInt(cmd.Token(2));
    std::string secs = cmd.Token(3);
    // The trailing "s" is optional: "4s" and "4" both mean 4 seconds.
    if (EndsWith(secs, "s")) secs.pop_back();
    auto s = ToInt(secs);
    if (!l || !s || *l < 0 || *l > 255 || *s < 0) return cmd.Final(400, "Syntax Error: ramp <group> <level> <seconds>s");
    level = int(*l);
    seconds = int(*s);
  }
  GroupTarget g;
  {
    auto lk = cmd.LockState();
    Project* p = nullptr;
    if (!FindGroup(cmd, path, g, p)) return cmd.Final(401, std::string(replies::BadObject) + ": Group not found");
    // A ramp stores its target level at once; no intermediate levels are produced while the
    // seconds run.
    p->Levels[g.Key] = level;
  }
  // The lock's scope has ended here, so neither the answer nor the push runs with the state held.
  // The command is answered before its level line is pushed.
  cmd.Ok();
  cmd.Host().Push(PortKind::Levels, LevelLine(g, action, level, seconds));
}

void On(Command& cmd) { GroupAction(cmd, "on"); }
void Off(Command& cmd) { GroupAction(cmd, "off"); }
void Ramp(Command& cmd) { GroupAction(cmd, "ramp"); }

// Works like GroupAction, but the group is token 2, because token 1 is the word "event", and the
// value is stored as the group's level.
void TriggerEvent(Command& cmd) {
  auto value = ToInt(cmd.Token(3));
  if (!value || *value < 0 || *value > 255) return cmd.Final(400, "Syntax Error: trigger event <group> <value>");
  GroupTarget g;
  {
    auto lk = cmd.LockState();
    Project* p = nullptr;
    if (!FindGroup(cmd, cmd.Token(2), g, p)) return cmd.Final(401, std::string(replies::BadObject) + ": Group not found");
    p->Levels[g.Key] = int(*value);
  }
  cmd.Ok();
  cmd.Host().Push(PortKind::Levels,
                  "trigger event " + g.Path + " " + std::to_string(*value) + " OID=" + g.Oid + " #sourceunit=0");
}

// An empty text is not hexadecimal. Send relies on this check, because std::stoi would throw on a
// text without digits.
bool IsHex(const std::string& s) {
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// "send <net> \06<UU><payload>": a unit that is not there does not answer,
// so the client runs into its time-out.
void Send(Command& cmd) {
  std::string net = cmd.Token(1), msg = cmd.Token(2);
  if (!StartsWith(msg, "\\06") || msg.size() < 5 || !IsHex(msg.substr(3)))
    return cmd.Final(400, "Syntax Error: send <network> \\06<unit><payload>");
  // Three characters of prefix, two of unit address, then the payload: "\0605002199" gives unit
  // "05" and payload "002199". Upper case makes the payload match the "cal" keys.
  std::string uu = Upper(msg.substr(3, 2)), payload = Upper(msg.substr(5));
  auto lk = cmd.LockState();
  // The unit address is hexadecimal in the message but decimal in the path: "0A" asks for
  // ".../p/10".
  Resolved r = cmd.Resolve(net + "/p/" + std::to_string(std::stoi(uu, nullptr, 16)));
  if (!r.Unit) return;
  // Payloads other than 0021 plus two digits are answered with "00". Payload "002199" returns the
  // live value "cal99", or sixteen zeros if the unit has none.
  std::string response = "00";
  if (StartsWith(payload, "0021") && payload.size() == 6)
    response = r.Unit->Live.Get("cal" + payload.substr(4)).value_or("0000000000000000");
  cmd.Final(300, uu + ": Response=" + response);
}

// Serves three command words, all with the application path as token 2. The text is only recorded
// in Labels; no group, level or record changes.
void Label(Command& cmd) {
  if (cmd.Tokens().size() < 6) return cmd.Final(400, "Syntax Error: <TYPE> LABEL <app> <f1> <f2> <f3> <kind> <data>");
  auto lk = cmd.LockState();
  Resolved r = cmd.Resolve(cmd.Token(2));
  if (!r.Record || r.Record->Class != "Application")
    return cmd.Final(401, std::string(replies::BadObject) + ": Application not found");
  cmd.State().Labels.push_back(cmd.Text());
  cmd.Ok();
}

}  // namespace

// "trigger" is entered twice and told apart by its second word, "event" or "label".
void RegisterBusCommands(CommandTable& t) {
  t.Add("on", "", On);
  t.Add("off", "", Off);
  t.Add("ramp", "", Ramp);
  t.Add("trigger", "event", TriggerEvent);
  t.Add("send", "", Send);
  t.Add("lighting", "label", Label);
  t.Add("trigger", "label", Label);
  t.Add("enable", "label", Label);
}

}  // namespace marlosim
