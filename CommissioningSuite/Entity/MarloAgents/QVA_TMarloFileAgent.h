// Agents that save and load a model object as one file in the server's
// folders: the base, the bitmap of a graphic, a label graphic of a project,
// and the index that lists a project's label graphics.
#pragma once

#include <string>

#include "QVA_TMarloAgent.h"
#include "QVA_TStringList.h"

class IMarloBitmapFile;
class TMarloGraphicObject;
class TProject;
class TProjectGraphics;
class TQMXGraphic;
class TLabelBitmap;

class TMarloFileAgent : public TMarloAgent {
  QVA_CLASS(TMarloFileAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // Uploads the file; no tag name is written.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  // Server files are never deleted.
  void AgentDelete() override {}
  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;

  virtual void GetFileDir(std::string& Dir) { Dir.clear(); }
  virtual void GetFileName(std::string& Name) { Name.clear(); }
  virtual void BeforeSave() { FileData.clear(); }
  virtual void AfterLoad() {}
  virtual void PerformSave();
  // False when the server has no such file.
  virtual bool PerformLoad();

  bool CommandUpload(const std::string& FileName, const std::string& Data);
  bool CommandDownload(const std::string& FileName, std::string& Data);

  // The server path of the current operation.
  std::string FilePath;
  std::string FileData;

protected:
  void MakeFilePath();
};

class TMarloGraphicObjectMarloFileAgent : public TMarloFileAgent {
  QVA_CLASS(TMarloGraphicObjectMarloFileAgent, TMarloFileAgent)
public:
  using TMarloFileAgent::TMarloFileAgent;

  TMarloGraphicObject* MarloGraphicObject();
  TLabelBitmap* Bitmap();
  bool CommandUploadBitmap(const std::string& FileName, IMarloBitmapFile* Bitmap);
  bool CommandDownloadBitmap(const std::string& FileName, IMarloBitmapFile* Bitmap);
};

class TQMXGraphicMarloFileAgent : public TMarloGraphicObjectMarloFileAgent {
  QVA_CLASS(TQMXGraphicMarloFileAgent, TMarloGraphicObjectMarloFileAgent)
public:
  using TMarloGraphicObjectMarloFileAgent::TMarloGraphicObjectMarloFileAgent;

  TQMXGraphic* QMXGraphic();
  TProject* GetProject();
  // "tag\" for a graphic of a project.
  void GetFileDir(std::string& Dir) override;
  // "<PROJECT>-QMXD-<file name>", or the file name alone without a project.
  void GetFileName(std::string& Name) override;
  void BeforeSave() override {}
  void AfterLoad() override {}
  void PerformSave() override;
  // The bitmap is sized 62 x 16 first.
  bool PerformLoad() override;
};

class TProjectGraphicsMarloFileAgent : public TMarloFileAgent {
  QVA_CLASS(TProjectGraphicsMarloFileAgent, TMarloFileAgent)
public:
  using TMarloFileAgent::TMarloFileAgent;

  TProjectGraphics* ProjectGraphics();
  void GetFileDir(std::string& Dir) override;
  // "<PROJECT>-QMXD-index.txt".
  void GetFileName(std::string& Name) override;
  // The index of the project's graphics, in collection order.
  void BeforeSave() override;
  // "QMX_INDEX" reads the index into the graphics; "QMX_ITEMS" loads every
  // graphic's bitmap; both may be given.
  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloFileAgent::AgentLoad;
  // Finds or adds the graphic of each record and sets its description and
  // file name; graphics the index does not name stay.
  void AfterLoad() override;
  void LoadItems();

  // Why records of the last index read were left out.
  TStringList Messages;

private:
  TProject* Project();
};

// Registers the file agents and their verbs once.
void RegisterFileAgents();
