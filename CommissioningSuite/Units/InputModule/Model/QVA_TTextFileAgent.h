// An agent that keeps an object in a text file on the user's disk instead of
// on the server: a save asks for the file to write, a load for the file to
// read, through the model's file chooser (the program installs the Qt file
// dialogs, tests script a path or a cancel). Files are written in the 8-bit
// character set older files use, lines ending in CR LF.
#pragma once

#include <functional>
#include <string>

#include "QVA_Exception.h"
#include "QVA_FlashAgent.h"
#include "QVA_TStringList.h"

QVA_DECLARE_EXCEPTION(ETextFileError, EInOutError);

// The file choosers of the text-file agents; without one installed every
// question is answered with a cancel, so headless code never blocks.
struct TTextFileChooser {
  struct TRequest {
    std::string DefaultExt;  // without the dot
    std::string Filter;      // "Library files (*.GLB)|*.GLB"
    std::string InitialFolder;
  };
  // The chosen path; empty when the user cancelled.
  using TChoose = std::function<std::string(const TRequest& Request)>;
  static TChoose& Open();
  static TChoose& Save();
};

class TTextFileAgent : public TFlashAgent {
  QVA_CLASS(TTextFileAgent, TFlashAgent)
public:
  explicit TTextFileAgent(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashAgent(AWorkSpace) {}

  virtual std::string GetFileExtDef() { return std::string(); }
  virtual std::string GetFileFilter() { return std::string(); }
  virtual std::string GetFilePath() { return std::string(); }
  // The object into Lines.
  virtual void PopulateLines() {}
  // Lines into the object.
  virtual void PopulateObject() {}

  // Ask for the file; false when the user cancelled.
  bool SetSaveFilename();
  bool SetLoadFilename();
  // Writes a temporary file beside the target and renames it over the
  // target, so a failed write leaves the old file whole. Raises ETextFileError.
  void SaveLines();
  // Raises ETextFileError when the file cannot be read.
  void LoadLines();

  void AgentSave(const TVerbs& Verbs) override;
  using TFlashAgent::AgentSave;
  void AgentLoad(const TVerbs& Verbs) override;
  using TFlashAgent::AgentLoad;
  void AgentDelete() override { TFlashAgent::AgentDelete(); }

  std::string FileName;
  TStringList Lines;

private:
  TTextFileChooser::TRequest Request();
};
