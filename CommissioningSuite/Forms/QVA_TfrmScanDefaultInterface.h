// "Default Interface Scan": identifies the project on the default interface
// and closes by itself when it found one.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QTimer;
class TMarloCommunicator;

class TfrmScanDefaultInterface : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmScanDefaultInterface(QWidget* Parent = nullptr);

  void SetMarlo(TMarloCommunicator* Value) { FMarlo = Value; }
  void SetInterfaceType(const std::string& Value) { InterfaceType = Value; }
  void SetInterfaceAddress(const std::string& Value) { InterfaceAddress = Value; }

  std::string InterfaceType;     // "serial" or "KNI"
  std::string InterfaceAddress;  // a port, or "<IP address>:<port>"
  std::string ProjectName;
  bool Scanned = false;
  bool Identified = false;

  // Runs the identification once until a rescan.
  void Scan();
  void SetDefaultInterfaceClick();

  QLabel* imgForm;
  QLabel* imgFailed;
  QLabel* lblIdentifying;
  QPushButton* btnOK;
  QPushButton* btnSetDefaultInterface;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
  QTimer* tmrClose;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  TMarloCommunicator* FMarlo = nullptr;
};
