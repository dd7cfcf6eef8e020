/*
 * Writes three storage labels from the fields the caller has filled, choosing text and colour
 * together. The two labels about a single scene take their count from GetSceneCommandsCount, which
 * makes a missing scene count as empty.
 */
#include "QVA_TKelvoSceneStorageUseGUIAgent.h"

#include <QApplication>
#include <QLabel>

#include "QVA_GUI.h"
#include "QVA_SysUtils.h"
#include "QVA_TScene.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Maroon(128, 0, 0);

// Read from the palette at each call, so the label follows a changed application palette.
QColor WindowText() { return QApplication::palette().color(QPalette::Active, QPalette::WindowText); }

void ShowLabel(QLabel* Label, const std::string& Text, const QColor& Colour) {
  Label->setText(QString::fromStdString(Text));
  OneComponentTextColour(Label, Colour);
}

}  // namespace

int32_t TKelvoSceneStorageUseGUIAgent::GetSceneCommandsCount() const {
  return SelectedScene ? SelectedScene->Commands->GetCount() : 0;
}

void TKelvoSceneStorageUseGUIAgent::SetAllScenesPercentageLabel(QLabel* Label) const {
  // The higher limit is tested first: 89 gives the normal colour, 90 to 99 maroon, and 100 or more
  // red.
  const QColor colour = PercentageUsed >= 100 ? Red : PercentageUsed >= 90 ? Maroon : WindowText();
  ShowLabel(Label,
            Format("Unit storage used: %d%% in %d scene%s", PercentageUsed, ScenesInUse, ScenesInUse == 1 ? "" : "s"),
            colour);
}

void TKelvoSceneStorageUseGUIAgent::SetStaticSceneCommandsCountLabel(QLabel* Label) const {
  if (!SelectedScene) {
    ShowLabel(Label, "No Scene selected.", WindowText());
    return;
  }
  const int32_t count = GetSceneCommandsCount();
  const QColor colour = count == MaximumCommands ? Red : count + 1 == MaximumCommands ? Maroon : WindowText();
  ShowLabel(Label, Format("Scene storage used: %d out of %d commands", count, MaximumCommands), colour);
}

void TKelvoSceneStorageUseGUIAgent::SetDynamicSceneLabel(QLabel* Label) const {
  // Exactly MaximumCommands gives no warning. The empty text is still written, as it clears a
  // warning left from a longer scene.
  if (GetSceneCommandsCount() > MaximumCommands)
    ShowLabel(Label,
              Format("Warning: Scene with more than %d commands may not be transmitted correctly to adjacent networks",
                     MaximumCommands),
              Red);
  else
    ShowLabel(Label, "", Red);
}
