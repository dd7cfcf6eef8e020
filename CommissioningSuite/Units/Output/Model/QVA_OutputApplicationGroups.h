// What the output units do with their groups when their primary application
// changes: each group slot keeps its group address in the new application.
// Addresses the new application lacks are created only when the user agrees
// (message 1044); an application numbered 255, or one that takes no new
// groups, puts every slot on its group 255.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class TKELVOUnit;
class TObjectReferenceAttribute;

inline constexpr int32_t CreateMissingGroupsMessage = 1044;
inline constexpr const char* CreateMissingGroupsText =
    "Some groups do not exist on this application.  Create the missing groups?";

// Registers message 1044 where the program's catalogue has not yet.
void RegisterOutputMessages();

// Asked once when a slot's address is missing; may set Create to false.
using TCreateGroupsDecision = std::function<void(bool& Create)>;

// Moves Slots to the unit's primary application, inside one update bracket
// of the unit. Nothing happens while the unit has no primary application,
// nor while no slot names a group.
void RefreshGroupSlotsFromApplication(TKELVOUnit* Unit, const std::vector<TObjectReferenceAttribute*>& Slots,
                                      const TCreateGroupsDecision& Decide);

// Held while an agent loads a unit's programming, which sets the application
// and then builds every group from the parameters, and while a unit moves
// its groups to a new application: the unit then moves, asks and copies
// nothing on its own.
class TBulkChangeScope {
public:
  explicit TBulkChangeScope(int& Counter) : FCounter(Counter) { ++FCounter; }
  ~TBulkChangeScope() { --FCounter; }
  TBulkChangeScope(const TBulkChangeScope&) = delete;
  TBulkChangeScope& operator=(const TBulkChangeScope&) = delete;

private:
  int& FCounter;
};

// Message 1044: true when the user answers "Yes". Decided remembers a
// "Yes" for the unit object; a "No" is asked again next time.
void DecideCreateMissingGroups(bool& Decided, bool& Create);
