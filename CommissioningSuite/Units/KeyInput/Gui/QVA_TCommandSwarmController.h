// The commands of the Scene Manager's selected scene as a stack of rows in a
// scroll area, one row a command: its group and a level slider, in levels
// (0-255) or per cent. Rows are kept and rebound as the command count
// changes. The controller also moves scenes to and from the clipboard as
// "Scene as XML".
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_FlashGridController.h"

class QFrame;
class QLabel;
class QScrollArea;
class QWidget;
class TFlashEdit;
class TFlashObjectLink;
class TFlashTrackBarEdit;
class TFlashWorkSpace;
class TScene;
class TSceneCommand;

// The clipboard format of one scene: its framework XML as 8-bit text with a
// terminating zero.
inline constexpr const char* SceneClipboardFormat = "Scene as XML";
// Longer clipboard texts are no scene of ours and are not read.
inline constexpr size_t SceneClipboardMaximumBytes = size_t{256} * 1024;

// What a pasted scene gives of each command: its group's reference text (the
// workspace kind and the group's identifier) and its level.
struct TPastedSceneCommand {
  std::string GroupReference;
  int32_t Level = 0;
};

class TCommandZergling : public QObject {
  Q_OBJECT
public:
  // Builds the row's controls on Parent.
  explicit TCommandZergling(QWidget* Parent);
  ~TCommandZergling() override;

  TSceneCommand* GetCommand();
  // Renews the group and level bindings on the command (none for nullptr).
  void SetCommand(TSceneCommand* Command);
  bool GetSelected() const { return FSelected; }
  void SetSelected(bool Value);
  bool GetShowAsPercent() const { return FShowAsPercent; }
  void SetShowAsPercent(bool Value);
  void SetFocus();
  void EnableBindings();
  void DisableBindings();

  QFrame* Panel;
  TFlashEdit* edtGroup;
  TFlashTrackBarEdit* trkLevel;
  QLabel* lblPercent;

  // The user entered one of the row's controls.
  std::function<void(TCommandZergling* Row)> OnEnter;
  std::function<void(TCommandZergling* Row)> OnSliderChange;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void Bind();
  void ShowSelection();

  TComponent FLinks;
  TFlashObjectLink* FCommandLink;
  bool FSelected = false;
  bool FShowAsPercent = false;
};

class TCommandSwarmController : public TFlashGridController {
  QVA_CLASS(TCommandSwarmController, TFlashGridController)
public:
  explicit TCommandSwarmController(TComponent* AOwner = nullptr);
  ~TCommandSwarmController() override;

  // The rows go into the scroll area's widget.
  void SetPanel(QScrollArea* Panel);
  // The list's root: the link to the selected scene.
  void SetSceneLink(TFlashObjectLink* Link);

  TScene* GetSelectedScene();
  TSceneCommand* GetSelectedCommand();
  int GetSelectedCommandIndex();
  // Requires a selected scene.
  void SetSelectedCommand(TSceneCommand* Command);
  void SetFocus();
  void EnableZerglings();
  void DisableZerglings();
  bool GetShowAsPercent() const { return FShowAsPercent; }
  void SetShowAsPercent(bool Value);
  bool SynchroniseSliders = false;
  // The user entered a row.
  std::function<void()> OnRowEntered;

  int ZerglingCount() const { return static_cast<int>(FZerglings.size()); }
  TCommandZergling* GetZergling(int Index) const { return FZerglings.at(static_cast<size_t>(Index)); }

  // Puts the scene's XML on the clipboard.
  void CopySceneToClipboard(TScene* Scene);
  // Whether the clipboard offers a scene.
  static bool ClipboardHasScene();
  // The clipboard's scene text up to its terminating zero, read once; none
  // when there is no scene or the text is longer than a scene can be.
  static std::optional<std::string> ReadSceneClipboardText();
  // The commands of a scene's XML text, read with the framework reader in
  // the given workspace; raises what the reader raises on text it cannot read.
  static std::vector<TPastedSceneCommand> ReadSceneCommands(const std::string& Text, TFlashWorkSpace* WorkSpace);

protected:
  int GetRowCount() override;
  void SetRowCount(int Count) override;
  int GetColumnCount() override { return 0; }
  void SetColumnCount(int) override {}
  void SetCellContents(int, int, const std::string&) override {}
  void SetFixedColumnCount(int) override {}
  void SetFixedRowCount(int) override {}
  void SetGridItemIndex(int Row) override;
  void RenderCell(TFlashCellController*) override {}
  void StartPopulate() override {}
  void EndPopulate() override {}

private:
  void SelectRow(TCommandZergling* Row);
  void SynchroniseFrom(TCommandZergling* Row);

  QScrollArea* FPanel = nullptr;
  std::vector<TCommandZergling*> FZerglings;
  bool FShowAsPercent = false;
  bool FSynchronising = false;
};
