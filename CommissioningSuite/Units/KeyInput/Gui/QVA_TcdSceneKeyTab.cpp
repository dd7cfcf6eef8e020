/*
 * Keeps one page of scene commands tied to a scene and shows how much of that scene the unit can
 * store. Initialise binds a group, ramp rate and level control for each command row; from then on
 * the timer callback recounts the bytes and recolours the rows. Because the display polls, no
 * control has to report its edits to it, and the result depends only on the scene's current
 * commands.
 */
#include "QVA_TcdSceneKeyTab.h"

#include <QLabel>
#include <chrono>

#include "QVA_GUI.h"
#include "QVA_MainThread.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TfrmSceneKeyTab.h"
#include "TFlashComboBox.h"
#include "TTrackBarEdit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdSceneKeyTab);

namespace {

const char* const MemoryWarning =
    "WARNING : This Scene exceeds the memory limits of the unit.  The Scene Components marked in red will not be "
    "saved.  You can increase the number of Scene Components in this Scene by setting any Scene Component's Level "
    "to either 0 or 100, and its Ramp Rate to 'Instant'.";
// Three commands of three bytes always fit, so rows 1 to 3 are never marked.
constexpr int RowsAlwaysFitting = 3;

}  // namespace

TcdSceneKeyTab::TcdSceneKeyTab() {
  // Ticks can come before Initialise has run, which is why HandleMemoryTimer returns until there
  // is a form and a scene.
  FTimer = TMainThread::Instance().SetTimer(std::chrono::milliseconds(MemoryInterval), [this] { HandleMemoryTimer(); });
}

// The timer callback captures this, so it must not outlive the object.
TcdSceneKeyTab::~TcdSceneKeyTab() { TMainThread::Instance().KillTimer(FTimer); }

TfrmSceneKeyTab* TcdSceneKeyTab::Form() const { return FForm; }

void TcdSceneKeyTab::Initialise(TfrmSceneKeyTab* AForm, TCustomSceneKeyUnit* AUnit, TScene* AScene) {
  FForm = AForm;
  SetUnitAndScene(AUnit, AScene);
  InitialiseFormAsTab(FForm);
  for (int k = 1; k <= TfrmSceneKeyTab::CommandRows; ++k) {
    const std::string command = "Commands[" + std::to_string(k - 1) + "]";
    BindGroupCombo(FForm->cmbGroup[k - 1], FSceneLink, command + ".Group");
    BindEnumCombo(FForm->cmbRampRate[k - 1], FSceneLink, command + ".RampRate");
    BindLevelBar(FForm->trkLevel[k - 1], k - 1);
  }
  FForm->lblWarning->setText(MemoryWarning);
  HandleMemoryTimer();
}

int TcdSceneKeyTab::CommandsThatFit(TScene* Scene) {
  TSceneCommandCollection* commands = Scene->Commands;
  int total = 0;
  for (int i = 0; i < commands->GetCount(); ++i) {
    // Counting stops at the first command that passes the limit, so a shorter one after it is not
    // tried. Six commands of three bytes make exactly 18 and fit; a seventh brings 20 or 21, and
    // the result is 6.
    total += TCustomSceneKeyUnit::CommandIsTurn(commands->GetItem(i)) ? 2 : 3;
    if (total > SceneBytes) return i;
  }
  return commands->GetCount();
}

void TcdSceneKeyTab::HandleMemoryTimer() {
  if (!FForm || !Scene()) return;
  TSceneCommandCollection* commands = Scene()->Commands;
  const int fitting = CommandsThatFit(Scene());
  bool overflow = false;
  for (int i = fitting; i < commands->GetCount(); ++i) {
    TKelvoGroup* group = commands->GetItem(i)->GetGroup();
    if (group && group->GetAddressAsInteger() != UnusedGroupAddress) overflow = true;
  }
  for (int row = RowsAlwaysFitting + 1; row <= TfrmSceneKeyTab::CommandRows; ++row)
    ComponentTextColour(FForm->pnlCommand[row - 1], fitting < row ? QColor(Qt::red) : GetTextColor(true));
  FForm->lblWarning->setVisible(overflow && fitting < TfrmSceneKeyTab::CommandRows);
}
