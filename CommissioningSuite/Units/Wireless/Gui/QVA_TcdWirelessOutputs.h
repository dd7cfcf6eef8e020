// Binds the "Outputs" page to a wireless input unit: one channel controller
// per installed output channel, each in its own box, and the unit's two
// level-saving settings.
#pragma once

#include <QPointer>
#include <memory>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TBaseObject.h"

class QGroupBox;
class QWidget;
class TFlashExpressionLink;
class TFlashObjectLink;
class TKelvoWirelessInputUnit;
class TWirelessChannel;
class TcdGroupComboMicroButtons;

#include "QVA_TfrmWirelessOutputs.h"

class TcdWirelessChannel : public TObject {
  QVA_CLASS(TcdWirelessChannel, TObject)
public:
  TcdWirelessChannel();
  ~TcdWirelessChannel() override;
  TcdWirelessChannel(const TcdWirelessChannel&) = delete;
  TcdWirelessChannel& operator=(const TcdWirelessChannel&) = delete;

  // Makes the channel's sub-form inside Box and binds it to Channel.
  void Initialise(QGroupBox* Box, TKelvoWirelessInputUnit* Unit, TWirelessChannel* Channel);
  TfrmWirelessChannel* Form() const { return FForm; }
  // Whether the user may choose the application the channel's group is on.
  void HandleApplicationChange(bool Enabled);

private:
  void SetupComponents();
  // The group list: the unit's second application's groups or its first's.
  void SetChannelApplicationLink(bool Secondary);

  TComponent FLinks;
  TFlashObjectLink* FChannelLink;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FGroupListLink;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  TWirelessChannel* FChannel = nullptr;      // not owned
  QPointer<TfrmWirelessChannel> FForm;
  QPointer<TcdGroupComboMicroButtons> FMicroButtons;
};

class TcdWirelessOutputs : public TObject {
  QVA_CLASS(TcdWirelessOutputs, TObject)
public:
  TcdWirelessOutputs();
  ~TcdWirelessOutputs() override;
  TcdWirelessOutputs(const TcdWirelessOutputs&) = delete;
  TcdWirelessOutputs& operator=(const TcdWirelessOutputs&) = delete;

  // Makes the page inside Host and shows the unit's channels.
  void Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit);
  TfrmWirelessOutputs* Form() const { return FForm; }
  // The channel controllers, by channel index.
  TcdWirelessChannel* Channel(int Index) const { return FChannels.at(Index).get(); }
  int ChannelCount() const { return static_cast<int>(FChannels.size()); }

  void PopulateControls();
  // An application of the unit changed: the Prim/Sec choice is offered only
  // while the unit has a second application.
  void HandleApplicationChange() { PopulateControls(); }

private:
  void SetupChannels();
  void SetupComponents();

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashExpressionLink* FNetworkLink;
  TKelvoWirelessInputUnit* FUnit = nullptr;  // not owned
  QPointer<TfrmWirelessOutputs> FForm;
  std::vector<std::unique_ptr<TcdWirelessChannel>> FChannels;
};
