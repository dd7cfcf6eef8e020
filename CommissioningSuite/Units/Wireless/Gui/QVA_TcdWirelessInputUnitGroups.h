// Binds the keys-and-channels panel to a wireless input unit: each key of
// the selected key set gets its group or scene, application and function;
// each output channel its group and application. A chosen function brings
// its defaults, offers the complementary function to the key's partner and
// may open the function's detail dialog; a change of the unit's
// applications moves keys, blocks and channels to the groups of the same
// addresses. The dialog's director hears what changed through the events.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TKelvoWirelessInputUnit.h"

class QObject;
class TFlashCollectionVariable;
class TFlashComboBox;
class TFlashExpressionLink;
class TFlashExpressionLinkList;
class TFlashObjectLink;
class TFlashRadioGroup;
class TcdGroupComboMicroButtons;
class TfrmWirelessKeyGroups;

// What a key's detail dialog is opened with and, on OK, gives back. Levels
// travel in percent, ramp rates as ramp-rate indexes.
struct TWirelessKeyDetailRequest {
  enum TKind { kdDimmer, kdTimer, kdPreset, kdRamp, kdIncrement, kdScene, kdControlEnable };
  TKind Kind = kdDimmer;
  TKelvoWirelessInputUnit* Unit = nullptr;
  TWirelessInputKey* Key = nullptr;
  TKeyEvent* Event = nullptr;      // the event the dialog starts from
  int DimmerMode = 2;              // dimmer: 2 or 3
  int MicroFunctionGroupType = 0;  // dimmer, timer: the key's micro-function group
  bool TimerTypeSelectable = false;
  bool Decrement = false;          // increment dialog
  bool RemoteTrigger = false;      // scene dialog
  int PresetMemory = 1;            // preset: 1 or 2
  // In and out.
  int RampRate = 0;
  int LevelPercent = 0;            // ramp target, increment, preset level
  int TimeSeconds = 0;             // timer expiry time
  int ExpiryFunctionType = 0;      // timer: the key command type run on expiry
  int RecallPercent = 0;           // timer: the recall level
  int TargetPercent = 0;           // timer: the target level
  int IncrementPercent = 0;        // timer: the increment amount
  // Out: the group of the chosen timer function.
  int TimerFunctionGroupType = 0;
  // The scene dialog's Scene Manager changed scenes.
  std::function<void(int, int)> OnScenesEdited;
};

class TcdWirelessInputUnitGroups : public TObject {
  QVA_CLASS(TcdWirelessInputUnitGroups, TObject)
public:
  TcdWirelessInputUnitGroups();
  ~TcdWirelessInputUnitGroups() override;
  TcdWirelessInputUnitGroups(const TcdWirelessInputUnitGroups&) = delete;
  TcdWirelessInputUnitGroups& operator=(const TcdWirelessInputUnitGroups&) = delete;

  void Initialise(TfrmWirelessKeyGroups* Form, TKelvoWirelessInputUnit* Unit);
  // The page stops following the unit's applications and scenes.
  void ReleaseUnit();
  void UpdateKeySetNo(int Number);
  void EnableKeySetChange(bool Enabled);
  // The blocks page changed blocks: keys take their group from them again.
  void UpdateKeys();

  // The details button of row N, or the dialog a chosen function opens.
  void HandleFormFunctionExtension(int N);
  void HandleImageDblClick();
  void HandleApplicationChange(TObject* Changed, bool Secondary);
  bool GetInitialising() const { return FInitialising; }

  // The director's events.
  std::function<void(TWirelessInputKey* Key)> OnIndicatorChanged;
  std::function<void(int, int)> OnScenesEdited;
  std::function<void(bool CreateGroups, bool Secondary)> OnApplicationChange;
  std::function<void(int KeySetNumber)> OnKeySetChange;
  std::function<void(QObject* Sender, int Width)> OnResizeFinished;
  std::function<void(TcdWirelessInputUnitGroups* Page)> OnKeyParametersChange;
  std::function<void(TcdWirelessInputUnitGroups* Page)> OnBlockMemoryParameterChanged;
  std::function<void(TWirelessInputKey* Key, bool FunctionChanged)> OnKeyChange;
  // Whether missing groups are made on an application change; the director
  // answers for the whole dialog. Without it the page asks itself, once.
  std::function<void(bool& Create)> OnDecideCreateGroups;
  // Opens a detail dialog (the director wires the dialogs); true on OK.
  std::function<bool(TWirelessKeyDetailRequest& Request)> OnShowKeyDetailDialog;

private:
  TWirelessInputKey* KeyOfRow(int N) const;
  int RowOfKey(TWirelessInputKey* Key) const;
  void InitialiseKeyGroupCombo(int N);
  void InitialiseGroupCombo(TFlashComboBox* Combo, TFlashExpressionLink* ListRoot, TFlashExpressionLink* ValueRoot);
  void InitialiseFunctionCombo(int N);
  void SetBlockApplicationLink(int N);
  void SetChannelApplicationLink(int N);
  void FillTemplateList(TFlashCollectionVariable* List, TKELVOApplication* Application);
  void LayoutChannelRows();
  void RelabelPlugInKeys();
  void ShowDetailsButton(int N);
  void HandleKeyFunctionChange(int N);
  void HandleFunctionComboChange(int N);
  void HandleGroupComboChange(int N);
  void HandleKeySceneChange();
  void ApplicationTypeClick(bool Channel, int N);
  void SetDefaultFunctionParameters(int N);
  int AttemptKeyPair(int N);
  void AttemptExtensionClick(int N, int Partner);
  void SetIndicator(TWirelessInputKey* Key);
  void UpdateBlockParameters(TWirelessInputKey* Key);
  bool CheckGroupsMissing(bool Secondary);
  void RefreshMacroFunctionsFromApplication(bool Secondary);
  void EnableApplicationSelectionKey(TWirelessInputKey* Key);
  void EnableApplicationSelectionAllControls();
  void EnableGroupCombo(TWirelessInputKey* Key);
  void SetGroupComboNilRepresentation(TWirelessInputKey* Key);
  bool SecondaryApplicationSet();
  // The key's single block, after 1071 or 1073 when it has none or several.
  TWirelessInputBlock* SingleBlockOf(TWirelessInputKey* Key, const std::string& Function);

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  std::unique_ptr<TFlashExpressionLinkList> FUnitKeyLinks;
  std::unique_ptr<TFlashExpressionLinkList> FBlockApplicationLinks;
  std::unique_ptr<TFlashExpressionLinkList> FUnitChLinks;
  std::unique_ptr<TFlashExpressionLinkList> FChannelApplicationLinks;
  std::unique_ptr<TFlashCollectionVariable> FPrimaryTemplates;
  std::unique_ptr<TFlashCollectionVariable> FSecondaryTemplates;
  std::vector<QPointer<TcdGroupComboMicroButtons>> FKeyMicroButtons;
  std::vector<QPointer<TcdGroupComboMicroButtons>> FChannelMicroButtons;
  QPointer<TfrmWirelessKeyGroups> FForm;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  int FInstalledKeys = 0;
  int FInstalledChannels = 0;
  bool FInitialising = true;
  bool FUpdating = false;
  bool FSceneChangeGuard = false;
  bool FAsked = false;
  bool FCreateGroups = false;
};
