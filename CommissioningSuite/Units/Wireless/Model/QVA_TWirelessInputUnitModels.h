// The wireless key input models: seven families by key count, a class per
// type code, each in three firmware generations (full; without scene toggle
// or repeat transmission; without key sets either). The unit-type factory
// picks the class by type code and firmware range.
#pragma once

#include "QVA_TKelvoWirelessInputUnit.h"

// A family: keys per key set, 8 blocks, 1 channel, its key sets. The
// element name is the family's, for every model of it.
#define KELVO_WIRELESS_FAMILY(Name, Keys, Sets)                                          \
  class Name : public TKelvoWirelessInputUnit {                                          \
    QVA_CLASS(Name, TKelvoWirelessInputUnit)                                             \
  public:                                                                                \
    explicit Name(TFlashWorkSpace* AWorkSpace = nullptr) : TKelvoWirelessInputUnit(AWorkSpace) { SetName(#Name); } \
    int GetKeyCount() override { return Keys; }                                          \
    int GetBlockCount() override { return 8; }                                           \
    int GetChannelCount() override { return 1; }                                         \
    int GetKeySetCount() override { return Sets; }                                       \
  }

// Firmware without scene toggle, which cannot repeat transmissions either.
#define KELVO_WIRELESS_NO_SCENE_TOGGLE(Name, Base)                                       \
  class Name : public Base {                                                             \
    QVA_CLASS(Name, Base)                                                                \
  public:                                                                                \
    using Base::Base;                                                                    \
    bool GetRepeatSALTransmissionEnabled() override { return false; }                   \
    std::string MacroFunctionSubsetName() override { return "AQT_NOSCENETOGGLE"; }       \
  }

// The oldest firmware: no key sets either.
#define KELVO_WIRELESS_NO_KEY_SETS(Name, Base)                                           \
  class Name : public Base {                                                             \
    QVA_CLASS(Name, Base)                                                                \
  public:                                                                                \
    using Base::Base;                                                                    \
    bool GetAllowKeySets() override { return false; }                                    \
  }

// A model of a family, with its channel count when it is not the family's.
#define KELVO_WIRELESS_MODEL(Name, Base)                                                 \
  class Name : public Base {                                                             \
    QVA_CLASS(Name, Base)                                                                \
  public:                                                                                \
    using Base::Base;                                                                    \
  }
// The count of 2 lives in this override alone, so the older-firmware classes of a two-channel
// model must derive from that model. Derived from the family's own older class instead, they would
// compile and report the family's 1 channel.
#define KELVO_WIRELESS_TWO_CHANNEL_MODEL(Name, Base)                                     \
  class Name : public Base {                                                             \
    QVA_CLASS(Name, Base)                                                                \
  public:                                                                                \
    using Base::Base;                                                                    \
    int GetChannelCount() override { return 2; }                                         \
  }

// Two keys in each of four key sets, 2 x 4 = 8 key positions. The constructor sets the name from
// the macro argument, and the classes below inherit that constructor, so a TAQM2D1NoKeySets is
// also named "TAQM2". Each base must be declared before the classes built on it, which fixes the
// order of the lines in a family.
KELVO_WIRELESS_FAMILY(TAQM2, 2, 4);
// Overrides just the repeat-transmission answer and the macro function subset; key, block, channel
// and key set counts still come from TAQM2.
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM2NoSceneToggle, TAQM2);
// Built on the class without scene toggle, so the restrictions add up: no repeat transmission, the
// AQT_NOSCENETOGGLE subset and no key sets. GetKeySetCount still returns 4 here, since only
// GetAllowKeySets changes; code that needs to know whether sets may be used has to ask the latter.
KELVO_WIRELESS_NO_KEY_SETS(TAQM2NoKeySets, TAQM2NoSceneToggle);
// Adds no override, so it answers as TAQM2 does; it is a class of its own for its type code.
KELVO_WIRELESS_MODEL(TAQM2D1, TAQM2);
// Derives from TAQM2NoSceneToggle, not from TAQM2D1, so a cast to TAQM2D1 fails for it. That loses
// nothing while TAQM2D1 overrides nothing, but an override added there would not reach this class
// or the one below.
KELVO_WIRELESS_MODEL(TAQM2D1NoSceneToggle, TAQM2NoSceneToggle);
// The chain is TAQM2D1NoSceneToggle, TAQM2NoSceneToggle, TAQM2, so the subset and repeat answers
// arrive from two levels up.
KELVO_WIRELESS_NO_KEY_SETS(TAQM2D1NoKeySets, TAQM2D1NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQM2R1, TAQM2);
KELVO_WIRELESS_MODEL(TAQM2R1NoSceneToggle, TAQM2NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQM2R1NoKeySets, TAQM2R1NoSceneToggle);

// Four keys in each of four key sets, 4 x 4 = 16 key positions.
KELVO_WIRELESS_FAMILY(TAQM4, 4, 4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM4NoSceneToggle, TAQM4);
KELVO_WIRELESS_NO_KEY_SETS(TAQM4NoKeySets, TAQM4NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQM4D1, TAQM4);
KELVO_WIRELESS_MODEL(TAQM4D1NoSceneToggle, TAQM4NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQM4D1NoKeySets, TAQM4D1NoSceneToggle);
// GetChannelCount returns 2 here in place of the family's 1; keys, blocks and key sets stay 4, 8
// and 4.
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQM4D2, TAQM4);
// Unlike the one-channel models, this derives from its own full model, because the channel count
// of 2 has to be inherited. The scene toggle macro is therefore applied again instead of reusing
// TAQM4NoSceneToggle.
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM4D2NoSceneToggle, TAQM4D2);
// Still 2 channels, taken through TAQM4D2NoSceneToggle from TAQM4D2.
KELVO_WIRELESS_NO_KEY_SETS(TAQM4D2NoKeySets, TAQM4D2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQM4R1, TAQM4);
KELVO_WIRELESS_MODEL(TAQM4R1NoSceneToggle, TAQM4NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQM4R1NoKeySets, TAQM4R1NoSceneToggle);
// Same shape as the D2 group: the two older classes hang below this one to keep its 2 channels.
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQM4R2, TAQM4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM4R2NoSceneToggle, TAQM4R2);
KELVO_WIRELESS_NO_KEY_SETS(TAQM4R2NoKeySets, TAQM4R2NoSceneToggle);

// Twice the keys of TAQM4 but half the key sets, so 8 x 2 gives the same 16 key positions. The
// block count stays 8, as in each family.
KELVO_WIRELESS_FAMILY(TAQM8, 8, 2);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM8NoSceneToggle, TAQM8);
KELVO_WIRELESS_NO_KEY_SETS(TAQM8NoKeySets, TAQM8NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQM8D1, TAQM8);
KELVO_WIRELESS_MODEL(TAQM8D1NoSceneToggle, TAQM8NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQM8D1NoKeySets, TAQM8D1NoSceneToggle);
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQM8D2, TAQM8);
// Must stay below TAQM8D2; with TAQM8NoSceneToggle as its base it would answer 1 channel.
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM8D2NoSceneToggle, TAQM8D2);
KELVO_WIRELESS_NO_KEY_SETS(TAQM8D2NoKeySets, TAQM8D2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQM8R1, TAQM8);
KELVO_WIRELESS_MODEL(TAQM8R1NoSceneToggle, TAQM8NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQM8R1NoKeySets, TAQM8R1NoSceneToggle);
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQM8R2, TAQM8);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQM8R2NoSceneToggle, TAQM8R2);
KELVO_WIRELESS_NO_KEY_SETS(TAQM8R2NoKeySets, TAQM8R2NoSceneToggle);

// The same counts as TAQM2, yet a separate family: its models carry the name "TAQB2" and share no
// class with TAQM2 below TKelvoWirelessInputUnit, so a change to one does not reach the other.
KELVO_WIRELESS_FAMILY(TAQB2, 2, 4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB2NoSceneToggle, TAQB2);
KELVO_WIRELESS_NO_KEY_SETS(TAQB2NoKeySets, TAQB2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB2D1, TAQB2);
KELVO_WIRELESS_MODEL(TAQB2D1NoSceneToggle, TAQB2NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB2D1NoKeySets, TAQB2D1NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB2R1, TAQB2);
KELVO_WIRELESS_MODEL(TAQB2R1NoSceneToggle, TAQB2NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB2R1NoKeySets, TAQB2R1NoSceneToggle);

// Counts equal those of TAQM4, 4 keys by 4 sets, under its own name.
KELVO_WIRELESS_FAMILY(TAQB4, 4, 4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB4NoSceneToggle, TAQB4);
KELVO_WIRELESS_NO_KEY_SETS(TAQB4NoKeySets, TAQB4NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB4D1, TAQB4);
KELVO_WIRELESS_MODEL(TAQB4D1NoSceneToggle, TAQB4NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB4D1NoKeySets, TAQB4D1NoSceneToggle);
// Two channels, passed on to the two classes below through the base chain.
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQB4D2, TAQB4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB4D2NoSceneToggle, TAQB4D2);
KELVO_WIRELESS_NO_KEY_SETS(TAQB4D2NoKeySets, TAQB4D2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB4R1, TAQB4);
KELVO_WIRELESS_MODEL(TAQB4R1NoSceneToggle, TAQB4NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB4R1NoKeySets, TAQB4R1NoSceneToggle);
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQB4R2, TAQB4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB4R2NoSceneToggle, TAQB4R2);
KELVO_WIRELESS_NO_KEY_SETS(TAQB4R2NoKeySets, TAQB4R2NoSceneToggle);

// Six keys in each of two key sets, 6 x 2 = 12 key positions.
KELVO_WIRELESS_FAMILY(TAQB6, 6, 2);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB6NoSceneToggle, TAQB6);
KELVO_WIRELESS_NO_KEY_SETS(TAQB6NoKeySets, TAQB6NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB6D1, TAQB6);
KELVO_WIRELESS_MODEL(TAQB6D1NoSceneToggle, TAQB6NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB6D1NoKeySets, TAQB6D1NoSceneToggle);
// Overrides the family's single channel with 2; the next two lines build on this class for that
// reason.
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQB6D2, TAQB6);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB6D2NoSceneToggle, TAQB6D2);
KELVO_WIRELESS_NO_KEY_SETS(TAQB6D2NoKeySets, TAQB6D2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQB6R1, TAQB6);
KELVO_WIRELESS_MODEL(TAQB6R1NoSceneToggle, TAQB6NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQB6R1NoKeySets, TAQB6R1NoSceneToggle);
KELVO_WIRELESS_TWO_CHANNEL_MODEL(TAQB6R2, TAQB6);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQB6R2NoSceneToggle, TAQB6R2);
KELVO_WIRELESS_NO_KEY_SETS(TAQB6R2NoKeySets, TAQB6R2NoSceneToggle);

// Like the other two-key families, this one has no two-channel model, so each class in it reports
// 1 channel.
KELVO_WIRELESS_FAMILY(TAQP2, 2, 4);
KELVO_WIRELESS_NO_SCENE_TOGGLE(TAQP2NoSceneToggle, TAQP2);
KELVO_WIRELESS_NO_KEY_SETS(TAQP2NoKeySets, TAQP2NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQP2D1, TAQP2);
KELVO_WIRELESS_MODEL(TAQP2D1NoSceneToggle, TAQP2NoSceneToggle);
KELVO_WIRELESS_NO_KEY_SETS(TAQP2D1NoKeySets, TAQP2D1NoSceneToggle);
KELVO_WIRELESS_MODEL(TAQP2R1, TAQP2);
KELVO_WIRELESS_MODEL(TAQP2R1NoSceneToggle, TAQP2NoSceneToggle);
// The last link of the chain: 2 keys, 8 blocks and 1 channel from TAQP2, subset and repeat answers
// from TAQP2NoSceneToggle, and the key set refusal from this class itself.
KELVO_WIRELESS_NO_KEY_SETS(TAQP2R1NoKeySets, TAQP2R1NoSceneToggle);

// Registers every model with the unit-type factory for its firmware range,
// and the input unit agent for each.
void RegisterWirelessInputUnitModels();
