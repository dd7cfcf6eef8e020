// The agent of the DALI gateway: its lines' settings, error-reporting groups
// and levels, and the two translation tables, moved between the model and
// the unit's parameters. The tables travel as 256 decimal numbers, each
// followed by one blank; "Application" holds 255 (the gateway serves no
// application of its own) and the DALI application's address.
#pragma once

#include <vector>

#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoHIFMarloAgent.h"

class TPU_DAL2B;
class TKELVOApplication;

class TKelvoPU_DAL2BMarloAgent : public TKelvoHIFMarloAgent {
  QVA_CLASS(TKelvoPU_DAL2BMarloAgent, TKelvoHIFMarloAgent)
public:
  TKelvoPU_DAL2BMarloAgent();

  void AfterLoadProgrammingInformation() override;
  void BeforeSaveProgrammingInformation() override;
  TPU_DAL2B* GetKelvoUnit();
  // The application named by the second number of "Application", made when
  // the network lacks it; none when the parameter names no second one.
  TKELVOApplication* GetApplication2();
  // A DALI application still under its generated name "95" becomes "Dali".
  void updateApplicationName();
  void LoadDaliActions();

  // One line's parameters, in the order "pp set" sends them.
  struct TLineParameters {
    TMarloAttribute* RampMatching;
    TMarloAttribute* ErrorReportingStatus;
    TMarloAttribute* ErrorRefreshTime;
    TMarloAttribute* EnableErrorGroup;
    TMarloAttribute* EnableErrorLevel;
    TMarloAttribute* DisableErrorGroup;
    TMarloAttribute* DisableErrorLevel;
    TMarloAttribute* TriggerErrorGroup;
    TMarloAttribute* TriggerErrorAcSel;
  };

  TMarloAttribute* DaliMonitorRate;
  TLineParameters Lines[2];
  TMarloAttribute* KelvoToDali;
  TMarloAttribute* DaliToKelvo;

private:
  // The gateway's own parameters but its flags, and the model's values put
  // into them.
  std::vector<TQVAAttribute*> GatewayParameters();
  void WriteGatewayParameters();
  void LoadLine(TPU_DAL2B* Unit, int Index);
  void SaveLine(TPU_DAL2B* Unit, int Index);
};
