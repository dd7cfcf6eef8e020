// What every input unit shares: an area group (the group of the unit's
// primary application that addresses a whole area), the interval of its
// status reports, and the decision whether groups a new application lacks
// are to be created.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_ParameterSetAsRead.h"
#include "QVA_TKelvoLearnUnit.h"

class TKelvoInputUnit;

// Create enters as true; the handler may clear it.
using TUnitDecisionCreateApplicationGroupsEvent = std::function<void(TKelvoInputUnit* Unit, bool& Create)>;

class TKelvoInputUnit : public TKelvoLearnUnit {
  QVA_CLASS(TKelvoInputUnit, TKelvoLearnUnit)
public:
  explicit TKelvoInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoInputUnit() override;

  TKelvoGroup* GetAreaGroup();
  void SetAreaGroup(TKelvoGroup* Value);
  int32_t GetStatusReportInterval() { return StatusReportInterval->AsInteger(); }
  void SetStatusReportInterval(int32_t Seconds) { StatusReportInterval->SetAsInteger(Seconds); }

  // The secondary application object when Secondary, else the primary one.
  TKELVOApplication* ApplicationByType(bool Secondary);
  // The area group keeps its number and moves to the primary application,
  // created there when missing.
  void RefreshAreaGroupFromApplication();

  void ApplicationChanged() override;

  // Construction finished and not being destroyed: only then do changes of
  // application cascade.
  bool GetIsLive() const { return FConstructed && GetState() == fosLive; }

  TObjectReferenceAttribute* AreaGroup;
  TIntegerAttribute* StatusReportInterval;
  TUnitDecisionCreateApplicationGroupsEvent OnUnitDecisionCreateApplicationGroups;
  // Tables the model holds only in part (scene tables), as the last load
  // read them; emptied at the start of every load.
  TParameterSetAsRead AsRead;

protected:
  void CreateComplete() override;
  // Asks OnUnitDecisionCreateApplicationGroups; true without a handler.
  bool DecideCreateApplicationGroups();

private:
  bool FConstructed = false;
};

// "<Never>" for 0; 1 and 2 show as 3 seconds, the shortest interval a unit keeps.
std::string StatusReportIntegerToString(int32_t Seconds);
// Exactly "<Never>" gives 0; otherwise the first word as a number, 0 when it is none.
int32_t StatusReportStringToInteger(const std::string& Text);
