// The explorer node of one network of a project: its text shows whether the
// network runs; its commands open and close it on the server, edit it, copy
// tag names from another network, readdress it and write the project name
// into its units. Focused, its list shows the bus power calculation.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "QVA_TNodeManager.h"

class TKelvoNetwork;
class TQVAAttribute;

class TnmNetwork : public TnmBASE {
  QVA_CLASS(TnmNetwork, TnmBASE)
public:
  TnmNetwork();

  void OnInsert(TObject*) override {}
  void OnModify(TObject* Sender) override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void OnItemFocus() override;
  void OnDelete(TObject* Sender) override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override;
  TProject* GetProject() override;

  TKelvoNetwork* GetNetwork() const;

  void OnOpenNetwork(TObject* Sender = nullptr);
  void OnCloseNetwork(TObject* Sender = nullptr);
  void OnEditLanguages(TObject* Sender = nullptr);
  // The network's label explorer, plugged in by the module that has it.
  // Without one the node offers no "QMX Labels" entry at all: an entry that
  // did nothing would look broken.
  static std::function<void(TKelvoNetwork*)>& LabelExplorer();
  void OnCopyTags(TObject* Sender = nullptr);
  void OnReaddressNetwork(TObject* Sender = nullptr);
  void OnUpdateProjectParameter(TObject* Sender = nullptr);
  void EnableToolbarButtons();
  bool NetworkHasPhysicalUnitsGUIOpen() const;
  bool NetworkHasDatabaseUnitsGUIOpen() const;
  void SavingSingleParameterProgressStep(const std::string& Text);

  // "Network (<number>) - <tag name> : <interface state>".
  static std::string NodeText(TKelvoNetwork* Network);
  static bool IsRunning(TKelvoNetwork* Network);
  // done/total as a percentage, to the nearest integer, halves to even.
  static int ConvertProgressToPercentage(int Done, int Total);
  static int GetProgress(const std::string& Text);
  static int GetTotal(const std::string& Text);
  static std::string SettingProjectParameterText(int Percent);
};

// One result of the network's bus power calculation in the list, bound to
// the calculation results and showing one of their attributes.
class TnmCalculatorResultItem : public TNodeManager {
  QVA_CLASS(TnmCalculatorResultItem, TNodeManager)
public:
  void UpdateItem() override;
  std::string AttributeName;
  // Caption and value for an attribute of the calculation.
  static void CaptionAndValue(TQVAAttribute* Attribute, std::string& Caption, std::string& Value);
};

// Registers the messages of the network node once.
void RegisterNetworkNodeErrors();
