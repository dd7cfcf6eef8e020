// The attribute kinds of server objects: the address and tag every server
// object carries, and the typed parameters whose names are the server's
// parameter names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_FlashAttributeKinds.h"

// The "Address" of a server object: "NA" (no address, 0), empty (255), a
// decimal number, or a path ending in one ("254/56/12" is 12).
class TMarloAddressAttribute : public TStringAttribute {
  QVA_CLASS(TMarloAddressAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;

  // A text that is none of the accepted forms raises EConvertError.
  int32_t GetSimpleDecimalAddress();
  // At least two upper-case digits: 12 gives "0C".
  std::string GetSimpleHexaDecimalAddress();
  // At least three digits, or "Undefined" when there is no text.
  std::string GetDisplayAddress();
  void InternalClear() override;
  void Changed() override;
  // How many times a unit's address changed: the unit lists indexed by
  // address compare it to know their index still holds.
  static uint64_t ChangeCount();

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  int32_t FCachedAddress = 0;
  bool FStale = true;
};

class TQVATagAttribute : public TStringAttribute {
  QVA_CLASS(TQVATagAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;
};

// A programming parameter held by a unit agent as plain text.
class TStringMarloObjectAttribute : public TStringAttribute {
  QVA_CLASS(TStringMarloObjectAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;
};

class TMarloAttribute : public TStringAttribute {
  QVA_CLASS(TMarloAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;
  // 0 for an empty text or one that is no number.
  int32_t asSafeInteger();
};

// Model data with a server parameter's name that programming never writes.
class TStringMarloAttribute : public TStringAttribute {
  QVA_CLASS(TStringMarloAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;
};

// Written "0" and "1"; only "1" reads as true. A text read that says the
// same in other words (a flag held as 255 reads as false) is written back as
// it was read until the flag is set to the other value: an unedited save
// gives the unit what it held.
class TBooleanMarloAttribute : public TBooleanAttribute {
  QVA_CLASS(TBooleanMarloAttribute, TBooleanAttribute)
public:
  TBooleanMarloAttribute();
  TBooleanMarloAttribute(TAttributeManager* AManager, const std::string& AName,
                         const std::string& AText = std::string(), bool AProgrammable = false);

  void SetAsBoolean(bool Value) override;
  std::string GetAsString() override;
  void InternalClear() override;

protected:
  void InternalSetAsString(const std::string& Value) override;

private:
  // The text last read, while the flag still says what it said; empty once
  // the flag changed.
  std::string FReadText;
};

class TIntegerMarloAttribute : public TIntegerAttribute {
  QVA_CLASS(TIntegerMarloAttribute, TIntegerAttribute)
public:
  using TIntegerAttribute::TIntegerAttribute;
};

// A list of integers held as their text, one blank between items ("12 0 255").
// Two blanks in a row hold an item 0.
class TIntArrayMarloAttribute : public TStringAttribute {
  QVA_CLASS(TIntArrayMarloAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;

  // Default when the list is shorter; a negative Index is a programming error.
  int32_t AsArrayInteger(int Index, int32_t Default);
  // Lengthens the list with 0 items when needed.
  void SetArrayInteger(int Index, int32_t Value);
  void SetArrayIntegers(const std::vector<int32_t>& Values);
};

// A list of booleans held as "1" and "0" items, one blank between them.
class TBooleanArrayMarloAttribute : public TStringAttribute {
  QVA_CLASS(TBooleanArrayMarloAttribute, TStringAttribute)
public:
  using TStringAttribute::TStringAttribute;

  bool AsArrayBoolean(int Index, bool Default);
  void SetArrayBoolean(int Index, bool Value);
  void SetArrayBooleans(const std::vector<bool>& Values);
};
