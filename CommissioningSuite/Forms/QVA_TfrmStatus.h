// The status page of the unit dialogs: the bus voltage and the status
// lamps a unit reports, read live when the page is shown, with a message
// when the unit cannot be reached; and the controllers that bind it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QPointer>

#include "QVA_TfSkerryBaseGUI.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TFlashVRCheckLED;
class TKELVOUnit;
class TVoltageEdit;
class TVrNum;

// The page itself. It holds the unit as a plain pointer and does not delete it, so the unit has to
// stay alive while it is set here; SetData(nullptr) lets go of it. SetData does not redraw: call
// RefreshData afterwards.
class TfrmStatus : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmStatus(QWidget* Parent = nullptr);
  ~TfrmStatus() override;

  void SetData(TKELVOUnit* Unit) { FUnit = Unit; }
  TKELVOUnit* GetData() const { return FUnit; }
  void SetKELVOTypeMode(uint8_t Mode);
  void RefreshData();
  void Resync();
  // Called without Resync, it works from the UnitOnline value left by the last one.
  void PopulateGUI();
  void SetUnitOnline();
  void UpdateStatusClick();
  // The text of the message panel; empty when it is behind.
  std::string Message() const;

  std::function<void(QWidget*)> OnSupport, OnUnitSpecs;
  std::function<void(TfrmStatus*)> OnUnitOnlineChange;
  // Called with the unit after the lamps are filled and before the page or message is chosen.
  std::function<void(TKELVOUnit*)> OnUpdateStatus;
  uint8_t KELVOTypeMode = 1;
  bool UnitOnline = false;
  // Set by a load that timed out and cleared at the start of the next Resync.
  bool StatusLoadFailed = false;
  // Milliseconds allowed for loading the status parameters.
  int32_t PSyncTimeOut = 10000;
  // Set by the controller before a refresh; the form itself just reads it.
  bool UnitReachable = false;
  bool Refreshing = false;
  bool Updating = false;
  std::unique_ptr<TVoltageEdit> VoltageEdit;
  // Set when a load times out or finds no unit. A later load that succeeds clears it.
  bool OffLine = false;
  bool LearnModeStatusHidden = false;

  QGroupBox* gbVoltage;
  QLabel* Label1;
  TVrNum* edtVoltageInt;
  TVrNum* edtVoltageDec;
  QLabel* stVoltageDot;
  TFlashVRCheckLED* chkMainsPresent;
  QGroupBox* gbGlobalStatus;
  TFlashVRCheckLED* chkLearnActive;
  TFlashVRCheckLED* chkCLockGenActive;
  TFlashVRCheckLED* chkBurdenActive;
  TFlashVRCheckLED* chkRestartTimingActive;
  QGroupBox* gbRemote;
  TFlashVRCheckLED* chkRemoteOnActive;
  TFlashVRCheckLED* chkRemoteOffActive;
  QGroupBox* gbLocalToggle;
  TFlashVRCheckLED* chkLocalToggleActive;
  QWidget* pnlMessage;
  QLabel* lblMessage;
  QPushButton* btnUpdateStatus;
  QWidget* pnlAdvancedParameters;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ShowMessage(const std::string& Text);
  void PlaceUpdateButton();
  TKELVOUnit* FUnit = nullptr;
  // The last voltage read. It is 0 when the unit could not be reached, and SetUnitOnline takes 0
  // as no voltage to show.
  double FVoltage = 0;
};

// A controller with defaults that do nothing, so callers can use one that has no page behind it.
class TcdStatus : public TcdBase {
  QVA_CLASS(TcdStatus, TcdBase)
public:
  uint8_t KELVOTypeMode = 0;
  virtual TKELVOUnit* GetData() { return nullptr; }
  virtual void SetData(TKELVOUnit*) {}
  virtual uint8_t GetKELVOTypeMode() { return KELVOTypeMode; }
  virtual void SetKELVOTypeMode(uint8_t Mode) { KELVOTypeMode = Mode; }
  virtual void Initialise(QWidget* /*Parent*/) {}
  virtual void RefreshData() {}
};

class TcdKelvoUnitStatus : public TcdStatus {
  QVA_CLASS(TcdKelvoUnitStatus, TcdStatus)
public:
  ~TcdKelvoUnitStatus() override;

  // The parent widget may delete the form first. The pointer then turns null, the destructor
  // deletes nothing and the other methods skip their work.
  QPointer<TfrmStatus> StatusForm;  // owned

  TKELVOUnit* GetData() override;
  void SetData(TKELVOUnit* Unit) override;
  uint8_t GetKELVOTypeMode() override { return KELVOTypeMode; }
  void SetKELVOTypeMode(uint8_t Mode) override;
  void Initialise(QWidget* Parent) override;
  void RefreshData() override;

  QWidget* GetAdvancedParametersPanel() const;
  void SetAdvancedParametersEnabled(bool Value);
  void SetLocalToggleVisible(bool Value);
  void SetOnUpdateStatus(std::function<void(TKELVOUnit*)> Event);
  void SetPSyncTimeOut(int32_t Milliseconds);
  void SetLearnModeStatusVisible(bool Value);
};
