// The server commands of import and export: one programming session per
// unit on the database side of a locked network, always the session
// "ImportExportSess" and the lock "LockImportExportData".
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TBaseObject.h"

class TKELVOUnit;
class TKelvoNetwork;
class TMarloCommunicator;

class TImportExportMarloHelper : public TObject {
  QVA_CLASS(TImportExportMarloHelper, TObject)
public:
  static constexpr const char* SessionName = "ImportExportSess";
  static constexpr const char* LockName = "LockImportExportData";

  TKELVOUnit* Unit = nullptr;
  TKelvoNetwork* Network = nullptr;
  TMarloCommunicator* Marlo = nullptr;

  // A held lock or session is released and tried once more; false when it
  // fails again. Other failures raise Exception with the command's error.
  bool LockNetwork();
  bool StartPPSession();
  // Every failure gives false.
  bool LoadUnit();
  void SetRawData(int32_t Start, const std::string& Data);
  void PPSave();
  void EndPPSession();
  void UnlockNetwork();
  void ProjectSave(const std::string& ProjectName);
  // Asks for every parameter without waiting for the answer.
  void LoadAllParameters();
  void GetRawData(int32_t Start, int32_t Count, std::string& Data);
};
