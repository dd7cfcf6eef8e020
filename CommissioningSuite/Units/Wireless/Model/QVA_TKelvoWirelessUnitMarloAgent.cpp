/*
 * Moves a wireless unit's radio settings between the server's parameters and the model. On a load,
 * CheckServerValues vets the raw text and AfterLoadProgrammingInformation fills the unit from it.
 * On a save, BeforeSaveProgrammingInformation refuses a malformed house code, writes the model
 * back through WriteRadioParameters and, for a changes-only save to the unit, carries over the
 * edited flags. The house code changes form on the way: the server holds four blank-separated
 * bytes, least significant first, and the model one run of hexadecimal digits, most significant
 * first.
 */
#include "QVA_TKelvoWirelessUnitMarloAgent.h"

#include <cctype>
#include <vector>

#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoWirelessUnit.h"

QVA_REGISTER_CLASS(TKelvoWirelessUnitMarloAgent);
QVA_REGISTER_CLASS(TKelvoRemoteControlMarloAgent);

namespace {

constexpr int HouseCodeBytes = 4;

// Splits on blanks only. Leading, trailing and repeated blanks yield no empty tokens, so "1  2 "
// gives "1" and "2".
std::vector<std::string> Tokens(const std::string& Text) {
  std::vector<std::string> out;
  std::string current;
  for (char c : Text) {
    if (c == ' ') {
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

}  // namespace

// Walks the bytes from last to first, which reverses their order: "1 2 3 4" becomes "04030201".
std::string FourByteArrayToHexStr(const std::string& Text) {
  const std::vector<std::string> tokens = Tokens(Text);
  std::string out;
  for (int i = HouseCodeBytes - 1; i >= 0; --i) {
    int32_t value = 0;
    // The index test comes first, so a short list never reads past its end; a missing byte, like
    // one that is no number, counts as 0.
    if (static_cast<size_t>(i) < tokens.size() && !TryStrToInt(tokens[i], value)) value = 0;
    // The precision pads to two digits, 5 becoming "05", but does not cut: 256 would give "100"
    // and shift the digits after it. CheckServerValues therefore limits each byte to 255.
    out += LowerCase(Format("%2.2x", static_cast<unsigned>(value)));
  }
  return out;
}

// The reverse of FourByteArrayToHexStr: "04030201" becomes "0x01 0x02 0x03 0x04", the last digit
// pair first.
std::string HexStrToFourByteArray(const std::string& Text) {
  std::string out;
  for (int pair = HouseCodeBytes - 1; pair >= 0; --pair) {
    const size_t start = static_cast<size_t>(pair) * 2;
    // substr throws when its start lies beyond the text, hence the test; a pair that is absent is
    // written as "00".
    std::string digits = start < Text.size() ? Text.substr(start, 2) : std::string();
    if (digits.empty()) digits = "00";
    if (!out.empty()) out += ' ';
    out += "0x" + digits;
  }
  return out;
}

bool IsValidHouseCode(const std::string& Text) {
  if (Text.empty() || Text.size() > 8) return false;
  // The cast matters because isxdigit is undefined for negative values, which a plain char may
  // hold for non-ASCII input.
  for (char c : Text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// ---------------------------------------------------------------------------

TKelvoWirelessUnitMarloAgent::TKelvoWirelessUnitMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  const std::string none;
  HouseCode = new TMarloAttribute(am, "HouseCode", none, true);
  PropagateCollisions = new TBooleanMarloAttribute(am, "PropagateCollisions", none, true);
  UseSecurity = new TBooleanMarloAttribute(am, "UseSecurity", none, true);
  RepeatSALTransmission = new TBooleanMarloAttribute(am, "RepeatSALTransmission", none, true);
  RepeaterKind = new TIntegerMarloAttribute(am, "RepeaterKind", none, true);
  MaxTransmitAttempts = new TIntegerMarloAttribute(am, "MaxTransmitAttempts", none, true);
  MaxAvoidanceCollisions = new TIntegerMarloAttribute(am, "MaxAvoidanceCollisions", none, true);
  MaxPacketCollisions = new TIntegerMarloAttribute(am, "MaxPacketCollisions", none, true);
  LockFlag = new TIntegerMarloAttribute(am, "LockFlag", none, true);
}

// The cast yields nullptr for a missing object as well as for one of another class, so the
// assertion covers both.
TKelvoWirelessUnit* TKelvoWirelessUnitMarloAgent::GetKelvoWirelessUnit() {
  auto* unit = dynamic_cast<TKelvoWirelessUnit*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TKelvoWirelessUnit");
  return unit;
}

void TKelvoWirelessUnitMarloAgent::CheckServerValues() {
  TKelvoUnitMarloAgent::CheckServerValues();
  // A byte the unit reports as more than a byte, or as no number, would
  // make a house code of other digits than the unit has.
  for (const std::string& token : Tokens(HouseCode->GetAsString())) ServerNumber("HouseCode", token, 0, 255);
  // Keeps a number outside the enumeration from reaching the assertion in
  // IntegerAsWirelessRepeaterKind during the load.
  ServerNumber("RepeaterKind", RepeaterKind->GetAsString(), wrkNone, wrkAutomaticType1);
}

void TKelvoWirelessUnitMarloAgent::AfterLoadProgrammingInformation() {
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TKelvoWirelessUnit* unit = GetKelvoWirelessUnit();
  unit->SetHouseCode(FourByteArrayToHexStr(HouseCode->GetAsString()));
  unit->SetPropagateCollisions(PropagateCollisions->AsBoolean());
  unit->SetUseSecurity(UseSecurity->AsBoolean());
  unit->SetRepeatSALTransmission(RepeatSALTransmission->AsBoolean());
  unit->SetRepeaterKind(IntegerAsWirelessRepeaterKind(RepeaterKind->AsInteger()));
  unit->SetMaxTransmitAttempts(MaxTransmitAttempts->AsInteger());
  unit->SetMaxAvoidanceCollisions(MaxAvoidanceCollisions->AsInteger());
  unit->SetMaxPacketCollisions(MaxPacketCollisions->AsInteger());
  // The parameter is a number but the model holds a yes or no: anything above 0 counts as locked,
  // so a loaded 2 is written back as 1.
  unit->SetLockFlag(LockFlag->AsInteger() > 0);
}

void TKelvoWirelessUnitMarloAgent::WriteRadioParameters() {
  TKelvoWirelessUnit* unit = GetKelvoWirelessUnit();
  HouseCode->SetAsString(HexStrToFourByteArray(unit->GetHouseCode()));
  PropagateCollisions->SetAsBoolean(unit->GetPropagateCollisions());
  UseSecurity->SetAsBoolean(unit->GetUseSecurity());
  RepeatSALTransmission->SetAsBoolean(unit->GetRepeatSALTransmission());
  RepeaterKind->SetAsInteger(WirelessRepeaterKindAsInteger(unit->GetRepeaterKind()));
  MaxTransmitAttempts->SetAsInteger(unit->GetMaxTransmitAttempts());
  MaxAvoidanceCollisions->SetAsInteger(unit->GetMaxAvoidanceCollisions());
  MaxPacketCollisions->SetAsInteger(unit->GetMaxPacketCollisions());
  LockFlag->SetAsInteger(unit->GetLockFlag() ? 1 : 0);
}

void TKelvoWirelessUnitMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoWirelessUnit* unit = GetKelvoWirelessUnit();
  const std::string houseCode = unit->GetHouseCode();
  // Checked before any parameter is written, so a refused house code leaves the radio parameters
  // as they were.
  if (!IsValidHouseCode(houseCode))
    throw EMarloUnitParameterFormatError("HouseCode \"" + houseCode + "\" is not 1 to 8 hexadecimal digits");
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteRadioParameters();
  // Saves to the database and full saves stop here, with the edited flags left alone.
  if (SaveToDatabase || !SaveChangesOnly) return;
  // A changes-only save to the unit sends a radio parameter only when the
  // user changed its setting.
  TQVAAttribute* const parameters[] = {HouseCode,   PropagateCollisions,    UseSecurity,
                                       RepeatSALTransmission, RepeaterKind, MaxTransmitAttempts,
                                       MaxAvoidanceCollisions, MaxPacketCollisions, LockFlag};
  TQVAAttribute* const settings[] = {unit->HouseCode,   unit->PropagateCollisions,    unit->UseSecurity,
                                     unit->RepeatSALTransmission, unit->RepeaterKind, unit->MaxTransmitAttempts,
                                     unit->MaxAvoidanceCollisions, unit->MaxPacketCollisions, unit->LockFlag};
  // Pairs the two arrays by position, so both must list the same settings in the same order.
  // Copying after WriteRadioParameters makes the user's edits decide the flags, whatever the
  // writes did to them.
  for (size_t i = 0; i < std::size(parameters); ++i) parameters[i]->Edited = settings[i]->Edited;
}
