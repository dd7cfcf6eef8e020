// The universal dimmer's channel lamps, some of them flashing, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include <QColor>
#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "Commands/MarloStatusCommands.h"
#include "QVA_TfrmHint.h"

class QGroupBox;
class QLabel;
class QTimer;
class TKELVOUnit;
class TStatusLED;

struct TFlashingLEDItem {
  QPointer<TStatusLED> LED;
  QColor Colour1;
  QColor Colour2;
};

// The lamps that flash between two colours, switched every 500 ms by one
// timer that runs only while there is a lamp to flash.
class TFlashingLEDsCollection {
public:
  static constexpr int Interval = 500;

  TFlashingLEDsCollection();
  ~TFlashingLEDsCollection();

  int GetCount() const { return static_cast<int>(FItems.size()); }
  TFlashingLEDItem* GetItem(int Index) { return FItems.at(Index).get(); }
  // Starts the timer.
  TFlashingLEDItem* Add(TStatusLED* LED);
  TFlashingLEDItem* FindItemByLED(const TStatusLED* LED);
  void Delete(const TStatusLED* LED);
  // One tick: every lamp changes to its other colour.
  void HandleTimer();
  QTimer* Timer() const { return FTimer.get(); }

private:
  std::vector<std::unique_ptr<TFlashingLEDItem>> FItems;
  std::unique_ptr<QTimer> FTimer;
  bool FTicking = false;
};

class TfrmFDRDUChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int ChannelCount = 4;

  explicit TfrmFDRDUChannelStatus(QWidget* Parent = nullptr);
  ~TfrmFDRDUChannelStatus() override;

  TKELVOUnit* GetData() const { return FUnit; }
  void SetData(TKELVOUnit* Unit);
  void UpdateStatus();
  void UpdateFDRDUStatusLED(TStatusLED* LED, int Channel, TDimmerChannelStatus Status);
  // Equal colours make the lamp steady in that colour; two colours make it
  // flash between them from the next tick on.
  void SetCheckLEDColours(TStatusLED* LED, const QColor& Colour1, const QColor& Colour2);
  // The hint of a channel lamp tells what its colours mean.
  void UpdateHint(TStatusLED* LED);

  TFlashingLEDsCollection* FlashingLEDs() const { return FFlashingLEDs.get(); }

  QGroupBox* gbFDRDUChannelStatus;
  QLabel* lblStatus;
  std::array<TStatusLED*, ChannelCount> chkFDRDUChannelStatus{};
  TStatusLED* chkCommError;
  QGroupBox* gbLegend;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FormCreate();
  TKELVOUnit* FUnit = nullptr;
  std::unique_ptr<TFlashingLEDsCollection> FFlashingLEDs;
};
