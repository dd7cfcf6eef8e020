// A room of the bound-control tests: one attribute of every kind a bound
// control shows, a reference to another room and a list of rooms.
#pragma once

#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashCollection.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TFlashObject.h"

// The static sits in an inline function, so the sources that include this header share one
// description, built on the first call and alive to the program's end; Mode is given its address.
// The names count from 0, which makes rmAuto 2.
inline const TEnumTypeInfo& RoomModeType() {
  static const TEnumTypeInfo info{"TRoomMode", 0, {"rmOff", "rmOn", "rmAuto"}};
  return info;
}

class TRoom : public TFlashObject {
  QVA_CLASS(TRoom, TFlashObject)
public:
  explicit TRoom(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {
    SetName("Room");
    Name = new TStringAttribute(GetAttributeManager(), "Name");
    Level = new TIntegerAttribute(GetAttributeManager(), "Level");
    Lamp = new TIntegerAttribute(GetAttributeManager(), "Lamp");
    Delay = new TIntegerAttribute(GetAttributeManager(), "Delay");
    // The limit lets a test have a value refused: 25 is above 10, and Delay keeps what it had.
    Delay->SetMax(10);
    Lit = new TBooleanAttribute(GetAttributeManager(), "Lit");
    Lit->TrueText = "Yes";
    Lit->FalseText = "No";
    Mixed = new TBooleanAttribute(GetAttributeManager(), "Mixed");
    Mode = new TEnumeratedTypeAttribute(GetAttributeManager(), "Mode", &RoomModeType());
    Partner = new TObjectReferenceAttribute(GetAttributeManager(), "Partner");
    Rooms = new TFlashObjectReferenceCollection(GetCollectionManager(), "Rooms");
  }
  // Called here, while the TRoom part and its fields still exist; in a base destructor they would
  // be gone.
  ~TRoom() override { BeforeDestruction(); }

  // Lists and references show a room by this text, so renaming a room changes what they show.
  void GetDefaultRepresentation(std::string& Text) override { Text = Name->GetAsString(); }

  TStringAttribute* Name;
  TIntegerAttribute* Level;
  TIntegerAttribute* Lamp;
  TIntegerAttribute* Delay;
  TBooleanAttribute* Lit;
  TBooleanAttribute* Mixed;
  TEnumeratedTypeAttribute* Mode;
  TObjectReferenceAttribute* Partner;
  TFlashObjectReferenceCollection* Rooms;
};
