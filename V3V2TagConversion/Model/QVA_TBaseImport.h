// The base of a version-2 project's import: runs it inside the tag
// library's lifetime, turns every failure into the project's error text,
// and rewrites the object framework's XML of the built project into the
// project file the server loads.
#pragma once

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class TMarloWorkSpace;
class TKelvoNetworkManager;

// The identifier of the server schema the project file declares.
inline constexpr const char* MarloSchemaNamespace = "http://schemas.kelvo.invalid/qva/schema/2001/kelvo.xsd";

inline constexpr const char* ImportedProjectDescription =
    "Kelvo project imported from version 2 of the Commissioning suite";

class TBaseImport : public TObject {
  QVA_CLASS(TBaseImport, TObject)
public:
  std::string ProjectName;
  TMarloWorkSpace* WorkSpace = nullptr;
  std::string ErrorText;
  std::string WarningText;

  void Execute();
  std::string FormatXMLFileForMarlo(const std::string& XML);

  static std::string GenGUID();
  static std::string GetHostName();
  static std::string WinVersionName();
  static std::string WinVersionNum();
  // Preferred unless a network of Networks uses it already; then the first
  // serial port of the server that none uses (Preferred when all are).
  std::string GetAvailableCOMPort(TKelvoNetworkManager* Networks, const std::string& Preferred);

protected:
  virtual void InternalRun() {}

private:
  using TLines = std::vector<std::string>;
  void FormatXMLReplaceStrings();
  void FormatXMLAddInstallationDetails();
  void FormatXMLFixProjectSection();
  void FormatXMLFixNetworkSection();
  void FormatXMLRemoveEmptyDescriptions();
  void FormatXMLFixInterfaceSection();
  void FormatXMLFixLevels();
  void FormatXMLFixGroupSections();
  void FormatXMLFixUnitSections();
  void DeleteXMLSection(const std::string& Name);
  void Remove(const std::string& Text) { Replace(Text, ""); }
  void Replace(const std::string& From, const std::string& To);
  TLines Lines() const;
  void SetLines(const TLines& Lines);

  std::string FXML;
};
