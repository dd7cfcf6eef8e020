/*
 * Saves and loads model objects as files in the server's folders. The base fixes the order: build
 * the path, prepare the data, then upload; or build the path, download, and apply the data only if
 * the download succeeded. Subclasses supply the folder, the name and the steps that differ. Label
 * graphics move their bitmap directly, while the project's index passes through FileData as text.
 * The index carries each graphic's file name, so it has to be loaded before the graphics
 * themselves.
 */
#include "QVA_TMarloFileAgent.h"

#include <optional>
#include <vector>

#include "Commands/MarloFileCommands.h"
#include "Commands/MarloLabelGraphicFiles.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TQMXGraphic.h"

void TMarloFileAgent::MakeFilePath() {
  std::string dir, name;
  GetFileDir(dir);
  GetFileName(name);
  // Joined without a separator, so GetFileDir must supply its own: "tag\" and
  // "TOWER-QMXD-index.txt" give "tag\TOWER-QMXD-index.txt".
  FilePath = dir + name;
}

void TMarloFileAgent::AgentSave(const TVerbs&) {
  // Rebuilt for each operation, because the name depends on the project's tag name and the
  // graphic's file name, which may have changed since the last one.
  MakeFilePath();
  BeforeSave();
  PerformSave();
}

void TMarloFileAgent::AgentLoad(const TVerbs&) {
  MakeFilePath();
  if (PerformLoad()) AfterLoad();
}

void TMarloFileAgent::PerformSave() { CommandUpload(FilePath, FileData); }

bool TMarloFileAgent::PerformLoad() {
  // Downloads into a local string, so a failed load leaves the earlier FileData as it was.
  std::string data;
  if (!CommandDownload(FilePath, data)) return false;
  FileData = data;
  return true;
}

bool TMarloFileAgent::CommandUpload(const std::string& FileName, const std::string& Data) {
  // The leading :: is needed because this member hides the free function of the same name.
  return ::CommandUpload(Marlo(), FileName, Data);
}

bool TMarloFileAgent::CommandDownload(const std::string& FileName, std::string& Data) {
  return ::CommandDownload(Marlo(), FileName, Data);
}

// ---------------------------------------------------------------------------

TMarloGraphicObject* TMarloGraphicObjectMarloFileAgent::MarloGraphicObject() {
  auto* graphic = dynamic_cast<TMarloGraphicObject*>(AgentObject);
  if (!graphic) throw EInvalidCast("Invalid class typecast");
  return graphic;
}

TLabelBitmap* TMarloGraphicObjectMarloFileAgent::Bitmap() {
  TGraphicObject* graphic = MarloGraphicObject()->GetGraphicObject();
  return graphic ? graphic->GetGraphicAsBitmap() : nullptr;
}

bool TMarloGraphicObjectMarloFileAgent::CommandUploadBitmap(const std::string& FileName, IMarloBitmapFile* Bitmap) {
  return ::CommandUploadBitmap(Marlo(), FileName, Bitmap);
}

bool TMarloGraphicObjectMarloFileAgent::CommandDownloadBitmap(const std::string& FileName, IMarloBitmapFile* Bitmap) {
  return ::CommandDownloadBitmap(Marlo(), FileName, Bitmap);
}

// ---------------------------------------------------------------------------

TQMXGraphic* TQMXGraphicMarloFileAgent::QMXGraphic() {
  auto* graphic = dynamic_cast<TQMXGraphic*>(AgentObject);
  if (!graphic) throw EInvalidCast("Invalid class typecast");
  return graphic;
}

// A graphic in a collection takes its project from that collection; otherwise its parent project
// graphics decide. Null when neither leads to a project, which leaves the folder empty and the
// name without a prefix.
TProject* TQMXGraphicMarloFileAgent::GetProject() {
  TQMXGraphic* graphic = QMXGraphic();
  if (graphic->Collection) return ProjectOfGraphicsCollection(graphic->Collection);
  TProjectGraphics* graphics = graphic->GetParentProjectGraphics();
  return graphics ? dynamic_cast<TProject*>(graphics->Project->GetFlashObject()) : nullptr;
}

void TQMXGraphicMarloFileAgent::GetFileDir(std::string& Dir) { Dir = GetProject() ? MarloTagFolder : ""; }

void TQMXGraphicMarloFileAgent::GetFileName(std::string& Name) {
  TProject* project = GetProject();
  // For project "Tower" and file name "logo.bmp" this gives "TOWER-QMXD-logo.bmp". The index
  // stores the bare "logo.bmp", so the prefix is added here on save and load alike.
  Name = (project ? project->TagName->asUpperCaseString() + "-QMXD-" : std::string()) + QMXGraphic()->GetFileName();
}

// The bitmap itself is the data; FileData plays no part in saving or loading a graphic.
void TQMXGraphicMarloFileAgent::PerformSave() { CommandUploadBitmap(FilePath, Bitmap()); }

bool TQMXGraphicMarloFileAgent::PerformLoad() {
  TLabelBitmap* bitmap = Bitmap();
  bitmap->SetSize(QMXGraphicWidth, QMXGraphicHeight);
  return CommandDownloadBitmap(FilePath, bitmap);
}

// ---------------------------------------------------------------------------

TProjectGraphics* TProjectGraphicsMarloFileAgent::ProjectGraphics() {
  auto* graphics = dynamic_cast<TProjectGraphics*>(AgentObject);
  if (!graphics) throw EInvalidCast("Invalid class typecast");
  return graphics;
}

TProject* TProjectGraphicsMarloFileAgent::Project() {
  return dynamic_cast<TProject*>(ProjectGraphics()->Project->GetFlashObject());
}

void TProjectGraphicsMarloFileAgent::GetFileDir(std::string& Dir) { Dir = MarloTagFolder; }

void TProjectGraphicsMarloFileAgent::GetFileName(std::string& Name) {
  TProject* project = Project();
  Name = (project ? project->TagName->asUpperCaseString() : std::string()) + "-QMXD-index.txt";
}

// Rebuilds FileData from the current collection on every save, so a graphic no longer in the
// collection drops out of the index.
void TProjectGraphicsMarloFileAgent::BeforeSave() {
  std::vector<TGraphicsIndexRecord> records;
  TQMXGraphicCollection* graphics = ProjectGraphics()->QMXGraphics;
  for (int i = 0; i < graphics->GetCount(); ++i) {
    auto* graphic = dynamic_cast<TQMXGraphic*>(graphics->GetItem(i));
    if (!graphic) continue;
    records.push_back({graphic->GetIdentifier(), graphic->GetDescription(), graphic->GetFileName()});
  }
  FileData = WriteGraphicsIndex(records);
}

void TProjectGraphicsMarloFileAgent::AgentLoad(const TVerbs& Verbs) {
  // The index comes first when both verbs are given, since LoadItems walks the graphics it adds
  // and needs the file names it sets.
  if (IsInVerbs("QMX_INDEX", Verbs)) TMarloFileAgent::AgentLoad(Verbs);
  if (IsInVerbs("QMX_ITEMS", Verbs)) LoadItems();
}

void TProjectGraphicsMarloFileAgent::AfterLoad() {
  // Cleared first, so the messages describe only this read.
  Messages.Clear();
  TQMXGraphicCollection* graphics = ProjectGraphics()->QMXGraphics;
  for (const TGraphicsIndexRecord& r : ReadGraphicsIndex(FileData, &Messages)) {
    // Matching by identifier lets the index be read again without doubling graphics. If two
    // records share an identifier, the second finds the graphic the first added, and its
    // description and file name win.
    TQMXGraphic* graphic = QMXGraphicByIdentifier(graphics, r.Identifier);
    if (!graphic) {
      graphic = AddQMXGraphic(graphics);
      graphic->SetIdentifier(r.Identifier);
    }
    graphic->SetDescription(r.Description);
    graphic->SetFileName(r.FileName);
  }
}

void TProjectGraphicsMarloFileAgent::LoadItems() {
  TQMXGraphicCollection* graphics = ProjectGraphics()->QMXGraphics;
  // Each graphic loads through its own agent. One whose file is not on the server stays in the
  // collection, and the loop goes on to the next.
  for (int i = 0; i < graphics->GetCount(); ++i)
    if (auto* graphic = dynamic_cast<TQMXGraphic*>(graphics->GetItem(i))) graphic->StorageLoad();
}

void RegisterFileAgents() {
  // The initialiser of a local static runs once, so further calls register nothing again.
  static const bool done = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TQMXGraphic::StaticClass(), TQMXGraphicMarloFileAgent::StaticClass());
    factory.RegisterAgent(TProjectGraphics::StaticClass(), TProjectGraphicsMarloFileAgent::StaticClass());
    factory.RegisterVerb("QMX_INDEX");
    factory.RegisterVerb("QMX_ITEMS");
    return true;
  }();
  (void)done;
}

// Runs the registration during start-up, before any code has to call it.
static const bool FileAgentsRegistered = (RegisterFileAgents(), true);
