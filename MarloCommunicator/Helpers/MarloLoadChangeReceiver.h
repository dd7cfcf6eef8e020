// The level-change connection: each line says what happened to one group
// (on, off, a ramp, a trigger, a network variable). The line is read here;
// what it changes in the bus model is done by the processor the model's
// library installs (LoadChangeProcessor).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_Preferences.h"

enum TLoadChangeKind : uint8_t {
  lckOn = 0,
  lckOff = 1,
  lckRamp = 2,
  lckRampTerminated = 3,
  lckTrigger = 4,
  lckNetworkVariable = 5,
  lckUnrecognised = 6
};

// One level-change line as read.
struct TLoadChangeLine {
  TLoadChangeKind Kind = lckUnrecognised;
  // The group's address path ("//HOME/254/56/1").
  std::string Target;
  // The level of a ramp, the value of a trigger or network variable.
  int32_t Value = 0;
  int32_t Seconds = 0;
  // The group's identifier.
  std::string OID;
  // The address of the unit that caused the change.
  int32_t SourceUnit = 0;
  std::string Line;
};

TLoadChangeLine ParseLoadChangeLine(const std::string& Line);

using TLoadChangeProcessor = std::function<void(const TLoadChangeLine& Change)>;
// Empty until the model's library installs its processor.
TLoadChangeProcessor& LoadChangeProcessor();

class TmrLoadChangeReceiver : public TMarloCommunicatorSocketHelper {
  QVA_CLASS(TmrLoadChangeReceiver, TMarloCommunicatorSocketHelper)
public:
  using TMarloCommunicatorSocketHelper::TMarloCommunicatorSocketHelper;

  // Lines arriving while paused or while "LoadChangePortDisable" is set are
  // dropped, not kept for later.
  void OnDataReceived(TObject* Sender, const std::string& Line) override;
  void ProcessLoadChangeResponse(const std::string& Line);
  void Pause() { Paused = true; }
  void Resume() { Paused = false; }

  bool Paused = false;
};

// The two preferences of the push lines. Each is found by name in the
// preference manager and registered there, with its description, only when
// missing, so the program's preference module and the receivers may ask in
// any order and the manager holds one of each.
TBooleanPreference* LoadChangePortDisablePreference();
TBooleanPreference* ApplicationLogDisablePreference();
// The value of a registered Boolean preference; false when none is registered.
bool BooleanPreferenceValue(std::string_view Name);
