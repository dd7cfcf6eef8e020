// Group levels, trigger events, raw bus messages, application labels and the
// pass-through command: the texts they send and how each reply ends them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "Commands/MarloBusCommands.h"
#include "Commands/TmrcGeneric.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

namespace {
// One lighting group, one trigger group and unit 26, which answers identify
// attribute 48 with the bytes 0A 1B 2C 3D 4E 5F 60 71.
const char* BusFixture = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 1 tag="Kitchen" level=0
group 2 tag="Lounge" level=0
application 202 tag="Trigger Control"
group 5 tag="Scenes"
unit 26 type=PADM4 fw=1.4.92 serial=26.1 name=LABELS tag=Labels
live cal30=0A1B2C3D4E5F6071
)";

// Reads the text a command builds without sending it. GenerateCommandText may also change TimeOut,
// as the label command shows, so a test that checks the time-out must call this first.
std::string TextOf(TMarloCommand& C) {
  C.GenerateCommandText();
  return C.CommandText;
}
}  // namespace

// The commands here are made with a null communicator. That is enough to build text, but none of
// them may be executed.
TEST(BusCommandText, EachCommandBuildsItsLineFromItsFields) {
  TmrcRamp ramp(nullptr);
  ramp.Group = "!3456";
  ramp.Level = 128;
  ramp.Seconds = 4;
  // The ramp time carries the suffix "s", so Seconds = 4 gives "4s". The word "force" is absent
  // until Force is set and then comes last.
  EXPECT_EQ(TextOf(ramp), "ramp !3456 128 4s");
  ramp.Force = true;
  EXPECT_EQ(TextOf(ramp), "ramp !3456 128 4s force");

  TmrcOn on(nullptr);
  on.Group = "!3456";
  on.Force = true;
  EXPECT_EQ(TextOf(on), "on !3456 force");
  TmrcOff off(nullptr);
  off.Group = "254/56/1";
  EXPECT_EQ(TextOf(off), "off 254/56/1");
  off.Force = true;
  EXPECT_EQ(TextOf(off), "off 254/56/1 force");

  TmrcTriggerEvent trigger(nullptr);
  trigger.Group = "!77";
  trigger.ActionSelector = 3;
  EXPECT_EQ(TextOf(trigger), "trigger event !77 3");

  TmrcSendCALIdentify identify(nullptr);
  identify.Network = "254";
  identify.UnitAddress = 26;
  identify.Attribute = 48;
  // Decimal fields go out as two hex digits each: unit 26 becomes 1A after "\06", and attribute 48
  // becomes the closing 30. The doubled backslash is C++ escaping for a single one on the line.
  EXPECT_EQ(TextOf(identify), "send 254 \\061A002130");
  // No SetTimeOut call precedes this, so 5000 is the command's own value.
  EXPECT_EQ(identify.TimeOut, 5000u);

  TmrcSendRaw raw(nullptr);
  raw.Network = "254";
  raw.UnitAddress = 10;
  raw.Payload = "00A3FF0027";
  // The unit is padded to two digits, 10 giving 0A, and the payload follows it unchanged.
  EXPECT_EQ(TextOf(raw), "send 254 \\060A00A3FF0027");
  EXPECT_EQ(raw.TimeOut, 5000u);

  TmrcGeneric generic(nullptr);
  generic.CommandTextToSend = "identify on 254/$FB/$FF";
  EXPECT_EQ(TextOf(generic), "identify on 254/$FB/$FF");
}

// Field4 is optional and sits between Field3 and Kind. While it is empty it must leave no extra
// blank behind, which is why the same object is checked before and after it is set.
TEST(BusCommandText, LabelLineHasFieldFourOnlyWhenGivenAndDynamicWaitsLonger) {
  TmrcApplicationLabel label(nullptr);
  label.ApplicationType = "LIGHTING";
  label.Address = "!900";
  label.Field1 = "1";
  label.Field2 = "5";
  label.Field3 = "-";
  label.Kind = "TEXT";
  label.Data = "\"Kitchen\"";
  EXPECT_EQ(TextOf(label), "LIGHTING LABEL !900 1 5 - TEXT \"Kitchen\"");
  label.Field4 = "F0";
  EXPECT_EQ(TextOf(label), "LIGHTING LABEL !900 1 5 - F0 TEXT \"Kitchen\"");
  EXPECT_EQ(label.TimeOut, 20000u);

  label.Kind = "DYNAMIC";
  label.Dynamic = true;
  label.Data = "7 64 16 10 00";
  label.SetTimeOut(1000);  // the text sets its own
  EXPECT_EQ(TextOf(label), "LIGHTING LABEL !900 1 5 - F0 DYNAMIC 7 64 16 10 00");
  // The 1000 set above is gone: generating the text with Dynamic set puts 30000 in its place,
  // against 20000 for the plain label.
  EXPECT_EQ(label.TimeOut, 30000u);

  // A set-language line keeps the blank before its empty data.
  TmrcApplicationLabel language(nullptr);
  language.ApplicationType = "ENABLE";
  language.Address = "!903";
  language.Field1 = "3";
  language.Field2 = "0";
  language.Field3 = "-";
  language.Kind = "SET_LANGUAGE";
  EXPECT_EQ(TextOf(language), "ENABLE LABEL !903 3 0 - SET_LANGUAGE ");
}

// The first argument is a byte index from zero, the second the value returned when the response
// has no such byte. Index 6 reads characters 12 and 13, "60", which is hex for 96. Digits that are
// present but not hex give -1 whatever the second argument is.
TEST(BusCommandText, ResponseByteReadsTwoDigitPieces) {
  TmrcSendCALIdentify identify(nullptr);
  identify.Response = "0A1B2C3D4E5F6071";
  EXPECT_EQ(identify.ResponseByte(0, 0), 0x0A);
  EXPECT_EQ(identify.ResponseByte(6, 0), 96);
  EXPECT_EQ(identify.ResponseByte(7, 0), 0x71);
  EXPECT_EQ(identify.ResponseByte(8, -7), -7);
  identify.Response = "0AZZ";
  // Byte 1 is "ZZ": it exists, so the result is -1 and not the fallback 0.
  EXPECT_EQ(identify.ResponseByte(1, 0), -1);
  identify.Response.clear();
  EXPECT_EQ(identify.ResponseByte(0, 5), 5);
}

// Base of the tests that execute commands against the simulated server. Each test passes
// StartBusSim a different loopback address.
class BusActionWire : public TSimTest {
protected:
  // The fixture is loaded before the connection is made, and the project is chosen before a test
  // uses a short path such as 254/56/1. It returns void because ASSERT_EQ can only be used in such
  // a function.
  void StartBusSim(const std::string& Address) {
    StartSim(Address);
    Sim->LoadFixtureText(BusFixture);
    ConnectOrFail(true);
    // Paths without a project name are read in the connection's project.
    TmrcGeneric use(Comm.get());
    use.CommandTextToSend = "project use HOME";
    use.SetTimeOut(3000);
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
    // Drops the "project use HOME" line, so that ReceivedCommands can be compared with exactly
    // what the test itself sends.
    Sim->ClearReceivedLines();
  }
};

TEST_F(BusActionWire, ForcedGroupLevelsReachTheServerAndSetTheGroup) {
  StartBusSim("127.0.0.130");
  // The commands name the group by its object identifier, while GroupLevel below reads it by its
  // numbers. The level checks therefore also prove that both lead to the same group.
  const std::string group = "!" + Sim->Oid("//HOME/254/56/1");

  TmrcRamp ramp(Comm.get());
  ramp.Group = group;
  ramp.Level = 128;
  ramp.Seconds = 4;
  ramp.Force = true;
  ramp.SetTimeOut(3000);
  EXPECT_EQ(ramp.CommandExecute(), TMarloCommand::ceCompleted);
  // The target level is expected as soon as the command has ended; the test does not wait out the
  // 4 seconds.
  EXPECT_EQ(Sim->GroupLevel("HOME", 254, 56, 1), 128);

  TmrcOn on(Comm.get());
  on.Group = group;
  on.Force = true;
  on.SetTimeOut(3000);
  EXPECT_EQ(on.CommandExecute(), TMarloCommand::ceCompleted);
  EXPECT_EQ(Sim->GroupLevel("HOME", 254, 56, 1), 255);

  TmrcOff off(Comm.get());
  off.Group = group;
  off.Force = true;
  off.SetTimeOut(3000);
  EXPECT_EQ(off.CommandExecute(), TMarloCommand::ceCompleted);
  // The fixture starts the group at level 0, so this check has meaning only because the group was
  // raised to 255 just before.
  EXPECT_EQ(Sim->GroupLevel("HOME", 254, 56, 1), 0);

  TmrcTriggerEvent trigger(Comm.get());
  trigger.Group = "!" + Sim->Oid("//HOME/254/202/5");
  trigger.ActionSelector = 1;
  trigger.SetTimeOut(3000);
  EXPECT_EQ(trigger.CommandExecute(), TMarloCommand::ceCompleted);

  // Compares the complete list in sending order. It has to stand before the unknown group is
  // tried, since that command would add a fifth line.
  EXPECT_EQ(Sim->ReceivedCommands(),
            (std::vector<std::string>{"ramp " + group + " 128 4s force", "on " + group + " force",
                                      "off " + group + " force", "trigger event " + trigger.Group + " 1"}));

  // A group the server does not know is answered "bad object": still no error.
  TmrcOn unknown(Comm.get());
  unknown.Group = "!no-such-group";
  unknown.Force = true;
  unknown.SetTimeOut(3000);
  EXPECT_EQ(unknown.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(BusActionWire, LevelAndTriggerCommandsEndWithoutErrorOnEveryServerAnswer) {
  StartBusSim("127.0.0.131");
  using TMake = std::function<std::unique_ptr<TMarloCommand>()>;
  // One command kind with the replies that must end it normally. Make builds a new command for
  // each reply, so no state carries over from one execution to the next.
  struct Case {
    const char* Name;
    TMake Make;
    std::vector<std::string> Completing;
  };
  TMarloCommunicator* comm = Comm.get();
  // Takes ownership of the new object. The parameter is generic because Group must be set through
  // the concrete class, before the pointer becomes one to TMarloCommand.
  const auto level = [comm](auto* C) {
    C->Group = "254/56/1";
    return std::unique_ptr<TMarloCommand>(C);
  };
  const std::vector<std::string> common = {"200 OK", "401 Bad Object or device ID",
                                           "408 Operation Failed: network not open"};
  // Puts the common replies before the extra ones, so "on" is run with 3 + 2 = 5 replies and
  // "ramp" with 3 + 1 = 4. Extra is a copy and can be changed freely.
  auto with = [&](std::vector<std::string> Extra) {
    Extra.insert(Extra.begin(), common.begin(), common.end());
    return Extra;
  };
  const Case cases[] = {
      {"on", [&] { return level(new TmrcOn(comm)); }, with({"402 Method on not found", "200 Queued for sending"})},
      {"off", [&] { return level(new TmrcOff(comm)); }, with({"402 Method OFF not found", "200 queued for sending"})},
      {"ramp", [&] { return level(new TmrcRamp(comm)); }, with({"402 Method ramp not found"})},
      {"trigger", [&] { return level(new TmrcTriggerEvent(comm)); },
       with({"400 Parameter out of range", "402 Operation not supported by group"})},
  };
  for (const auto& c : cases) {
    for (const auto& reply : c.Completing) {
      Sim->OverrideReply("^(on|off|ramp|trigger event) ", {"[{id}] " + reply}, 1);
      auto cmd = c.Make();
      cmd->SetTimeOut(3000);
      EXPECT_EQ(cmd->CommandExecute(), TMarloCommand::ceCompleted) << c.Name << ": " << reply;
    }
    // An answer that no rule knows leaves only the time-out.
    Sim->OverrideReply("^(on|off|ramp|trigger event) ", {"[{id}] 300 something else"}, 1);
    auto cmd = c.Make();
    // This wait is used up in full, so it is kept shorter than the 3000 given to commands that are
    // expected to complete.
    cmd->SetTimeOut(500);
    EXPECT_THROW(cmd->CommandExecute(), EMarloCommandTimeOut) << c.Name;
  }
  // "queued for sending" ends only the on and off commands.
  Sim->OverrideReply("^ramp ", {"[{id}] 200 Queued for sending"}, 1);
  // The code alone does not decide: "200 OK" ended a ramp above, while the same 200 with the
  // queued text must leave it waiting.
  TmrcRamp ramp(comm);
  ramp.Group = "254/56/1";
  ramp.SetTimeOut(500);
  EXPECT_THROW(ramp.CommandExecute(), EMarloCommandTimeOut);
}

TEST_F(BusActionWire, OneRampGroupObjectRampsSeveralGroupsEachUnderANewIdentifier) {
  StartBusSim("127.0.0.132");
  TmrcRampGroup ramp(Comm.get());
  ramp.SetTimeOut(3000);
  EXPECT_EQ(ramp.Ramp("254/56/1", 200, 0), TMarloCommand::ceCompleted);
  // Kept in a variable because the second Ramp call gives the same object a new CommandID.
  const int32_t first = ramp.CommandID;
  // Any reply line ends it, also an error the server gives for its text.
  EXPECT_EQ(ramp.Ramp("254/56/2", 100, 2), TMarloCommand::ceCompleted);
  EXPECT_GT(ramp.CommandID, first);
  // Only the reply of the second ramp is left; results do not pile up when the object is used
  // again.
  EXPECT_EQ(ramp.Results.Count(), 1);
  EXPECT_EQ(Sim->ReceivedCommands(), (std::vector<std::string>{"ramp 254/56/1 200 0", "ramp 254/56/2 100 2"}));
  EXPECT_EQ(Sim->GroupLevel("HOME", 254, 56, 1), 200);
}

TEST_F(BusActionWire, IdentifyAttributeOfAUnitIsReadFromItsAnswer) {
  StartBusSim("127.0.0.133");
  TmrcSendCALIdentify identify(Comm.get());
  identify.Network = "254";
  identify.UnitAddress = 26;
  identify.Attribute = 48;
  EXPECT_EQ(identify.CommandExecute(), TMarloCommand::ceCompleted);
  EXPECT_EQ(Sim->ReceivedCommands(), std::vector<std::string>{"send 254 \\061A002130"});
  EXPECT_EQ(identify.Response, "0A1B2C3D4E5F6071");
  EXPECT_EQ(identify.ResponseByte(6, 0), 96);
  EXPECT_EQ(identify.ResponseByte(7, 0), 0x71);
  // The answer has eight bytes, so index 8 lies just past the end and yields the fallback.
  EXPECT_EQ(identify.ResponseByte(8, 0), 0);

  // The server names the unit before the colon of its answer.
  Sim->OverrideReply("^send ", {"[{id}] 300 1A: Response=0A1B2C3D4E5F6071"}, 1);
  TmrcSendRaw clear(Comm.get());
  clear.Network = "254";
  clear.UnitAddress = 26;
  clear.Payload = "00A3FF0027";
  EXPECT_EQ(clear.CommandExecute(), TMarloCommand::ceCompleted);
  // Only the digits after "Response=" are kept; the unit prefix "1A:" is not part of the response.
  EXPECT_EQ(clear.Response, "0A1B2C3D4E5F6071");

  // A unit that is not there never answers: only the time-out ends the wait.
  TmrcSendRaw nobody(Comm.get());
  nobody.Network = "254";
  nobody.UnitAddress = 99;
  nobody.Payload = "00A3FF0027";
  nobody.SetTimeOut(500);
  EXPECT_THROW(nobody.CommandExecute(), EMarloCommandTimeOut);
  // After a time-out the response stays empty, so ResponseByte would return its fallback for any
  // index.
  EXPECT_TRUE(nobody.Response.empty());
}

TEST_F(BusActionWire, LabelRepliesCompleteOrRaiseTheirExceptions) {
  StartBusSim("127.0.0.134");
  const std::string app = "!" + Sim->Oid("//HOME/254/56");
  const auto makeLabel = [&] {
    auto l = std::make_unique<TmrcApplicationLabel>(Comm.get());
    l->ApplicationType = "LIGHTING";
    l->Address = app;
    l->Field1 = "1";
    l->Field2 = "5";
    l->Field3 = "-";
    l->Field4 = "F0";
    l->Kind = "TEXT";
    l->Data = "\"Kitchen\"";
    l->SetTimeOut(3000);
    return l;
  };
  auto label = makeLabel();
  EXPECT_EQ(label->CommandExecute(), TMarloCommand::ceCompleted);
  EXPECT_EQ(Sim->Labels(), std::vector<std::string>{"LIGHTING LABEL " + app + " 1 5 - F0 TEXT \"Kitchen\""});

  struct Case {
    std::string Reply;
    // Compared with ClassType for equality, so an exception of a derived class would not pass.
    TClass Raised;  // none: completes
    std::string Message;
  };
  const Case cases[] = {
      {"401 Bad object or device ID: Application not found", nullptr, ""},
      {"400 Syntax Error: unknown kind", EMarloCommandSyntaxError::StaticClass(), "Syntax Error: unknown kind"},
      {"400 Syntax error: unknown kind", EMarloCommandSyntaxError::StaticClass(), "Syntax Error: unknown kind"},
      {"408 Operation failed: System Exception", EMarloException::StaticClass(), "Operation Failed"},
      {"408 Operation failed: Send failed", EMarloException::StaticClass(), "Operation Failed"},
      {"402 Operation not supported", EMarloException::StaticClass(), "Operation Not Supported"},
  };
  for (const auto& c : cases) {
    Sim->OverrideReply("^LIGHTING LABEL ", {"[{id}] " + c.Reply}, 1);
    auto l = makeLabel();
    if (!c.Raised) {
      EXPECT_EQ(l->CommandExecute(), TMarloCommand::ceCompleted) << c.Reply;
      // A case without a class has been checked by now and must not reach the try block, which
      // counts a normal return as a failure.
      continue;
    }
    try {
      l->CommandExecute();
      ADD_FAILURE() << c.Reply << " did not fail";
    } catch (const EMarloCommandException& e) {
      EXPECT_EQ(e.ClassType(), c.Raised) << c.Reply << " raised " << e.ClassName();
      // The message is normalised: both spellings of "Syntax error" give "Syntax Error" with the
      // server's detail kept, whereas the detail after "Operation failed:" is dropped.
      EXPECT_EQ(e.Message, c.Message) << c.Reply;
    }
  }
}

TEST_F(BusActionWire, GenericCommandEndsOnAnyFinalCodeAboveOneHundred) {
  StartBusSim("127.0.0.135");
  struct Case {
    std::vector<std::string> Reply;
    bool Completes;
  };
  // A status needs exactly three digits, so "20" and "2001 x" are passed over. Code 100 is not
  // above the limit and leaves the command waiting. A hyphen after the code marks a line that does
  // not end it, yet "120-still Done" does.
  const Case cases[] = {
      {{"[{id}] 120-progress", "[{id}] 201 Something"}, true},
      {{"[{id}] 200 OK"}, true},
      {{"[{id}] 200"}, true},
      {{"[{id}] 120-progress", "[{id}] 202 Done"}, true},
      {{"[{id}] 120-still Done"}, true},
      {{"[{id}] 120-progress"}, false},
      {{"[{id}] 100 continue"}, false},
      // Parts of a status are no status: the real reply still ends it.
      {{"[{id}] 2", "[{id}] 200 OK"}, true},
      {{"[{id}] ", "[{id}] 200 OK"}, true},
      {{"[{id}] 20", "[{id}] 2001 x", "[{id}] 200 OK"}, true},
      // A stray CR inside a line hides nothing.
      {{"[{id}] 300-first\rsecond", "[{id}] 200 OK"}, true},
      {{"[{id}] 300-first\r", "[{id}] 200 OK"}, true},
  };
  for (const auto& c : cases) {
    Sim->OverrideReply("^any text$", c.Reply, 1);
    TmrcGeneric g(Comm.get());
    g.CommandTextToSend = "any text";
    std::vector<std::string> partial;
    // Must be set before CommandExecute, as the lines arrive while it runs.
    g.OnPartialResults = [&](const std::string& Line) { partial.push_back(Line); };
    if (c.Completes) {
      g.SetTimeOut(3000);
      EXPECT_EQ(g.CommandExecute(), TMarloCommand::ceCompleted) << c.Reply.back();
    } else {
      g.SetTimeOut(500);
      EXPECT_THROW(g.CommandExecute(), EMarloCommandTimeOut) << c.Reply.back();
    }
    // The callback sees every reply line, including the final one, unfinished codes and lines
    // before a time-out. A stray CR must not split a line: "300-first\rsecond" and "200 OK" count
    // as two.
    EXPECT_EQ(partial.size(), c.Reply.size()) << c.Reply.back();
  }
}
