// Binds the "Key Functions" page to a wireless input unit: per key of the
// key set being programmed, the micro function of each press state and the
// two parameters of that state's event, and the unit's key set settings.
//
// There is no row for the Exclusive Release state: a key's Short Release
// rows show it whenever it is in use, and its event's parameters whenever
// Double Click is in use, since a key releasing exclusively is one that
// also double-clicks.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_FlashComponent.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TfSkerryBaseGUI.h"

class QWidget;
class TFlashExpressionLink;
class TFlashLinkFollower;
class TFlashObjectLink;
class TKeyEvent;
class TKelvoWirelessInputUnit;
class TOrvinMicroFunction;
class TWirelessInputKey;
class TWirelessInputKeyCollection;
#include "QVA_TfrmOrvinKeyMicroFunctions.h"


class TcdOrvinKeyMicroFunctions : public TcdBase {
  QVA_CLASS(TcdOrvinKeyMicroFunctions, TcdBase)
public:
  TcdOrvinKeyMicroFunctions();
  ~TcdOrvinKeyMicroFunctions() override;
  TcdOrvinKeyMicroFunctions(const TcdOrvinKeyMicroFunctions&) = delete;
  TcdOrvinKeyMicroFunctions& operator=(const TcdOrvinKeyMicroFunctions&) = delete;

  // Makes the page inside Host for the keys of the unit that owns Keys.
  void Initialise(QWidget* Host, TWirelessInputKeyCollection* Keys);
  TfrmOrvinKeyMicroFunctions* Form() const { return FForm; }
  TKelvoWirelessInputUnit* Unit() const { return FUnit; }

  // Key parameters changed elsewhere.
  void RefreshKeyMicroFunctionsGrid() { PopulateGrid(); }
  // The key set changed elsewhere (number from 1).
  void UpdateKeySetNo(int KeySetNumber);
  int GetKeyCount() const;

  // The key set chosen for programming (number from 1); whether key sets
  // are enabled. The director passes both on to the other pages.
  std::function<void(int KeySetNumber)> OnKeySetChanged;
  std::function<void(bool Enabled)> OnEnableKeySetsChanged;

  // Rows of the grid: the function row of a state and the state of a row.
  static int OrvinKeyPressStateToGridRow(int State) { return State * 3 + 1; }
  int GridRowToOrvinKeyPressState(int Row) const;
  bool IsKeyFunctionRow(int Row) const;
  bool IsFirtsParameterRow(int Row) const;
  TWirelessInputKey* KeyOfColumn(int Col) const;
  // The event a row's parameters belong to, after the Exclusive Release rule.
  TKeyEvent* EventOfRow(TWirelessInputKey* Key, int Row) const;
  // The micro functions a key's function row offers, in registration order.
  std::vector<TOrvinMicroFunction*> OfferedMicroFunctions(TWirelessInputKey* Key) const;
  // What a parameter of that type shows for the event.
  std::string GetParameterValueFromEventType(TKeyEvent* Event, int ParameterType) const;

  // Grid events.
  void HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor);
  void HandleGridCanEditCell(int Row, int Col, bool& CanEdit);
  void HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text);
  void HandleGridSetEditText(int Col, int Row, const std::string& Value);
  void HandleGridEllipsisClick(int Col, int Row);
  void HandleExpandNode() { UpdateGridRowCount(); }
  void HandleContractNode() { UpdateGridRowCount(); }

private:
  void CreateSubForm(QWidget* Host);
  void SetupGridEvents();
  void SetupGridLayout();
  void SetupKeySetControls();
  void EnableKeySetControls();
  void SetupFlashHooks();
  void HandleKeyFunctionChange();
  void PopulateGrid();
  void PopulateGridColumn(int Col);
  void PopulateParameterRows(int Col, int FunctionRow);
  void UpdateGridRowCount();
  void UpdateMicroFunction(int Col, int Row, const std::string& Text);
  // Text is the chosen item's; Object what it carries (nullptr for none).
  void UpdateKeyParameters(int Col, int Row, const std::string& Text, TObject* Object);
  void GetEditorTypeForParameters(int Col, int Row, TGridEditorType& Editor);
  void ClearKeyMicrofunctions(TWirelessInputKey* Key);
  void ReplaceShortReleaseWithExclusiveRelease(TWirelessInputKey* Key);
  void ReplaceExclusiveReleaseWithShortRelease(TWirelessInputKey* Key);
  void HandleKeySetChange(int Index);
  void EnableRestoreKeySetOnPowerUp();
  void EnableComboKeySetOnPowerUp();
  int ParameterTypeOfRow(TKeyEvent* Event, int Row) const;

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  std::vector<TFlashExpressionLink*> FKeyLinks;
  std::vector<std::unique_ptr<TFlashLinkFollower>> FKeyFollowers;
  QWidget* FHost = nullptr;
  TWirelessInputKeyCollection* FKeys = nullptr;  // not owned
  TKelvoWirelessInputUnit* FUnit = nullptr;      // not owned
  QPointer<TfrmOrvinKeyMicroFunctions> FForm;
  bool FUpdating = false;
  bool FShowingKeySet = false;
};
