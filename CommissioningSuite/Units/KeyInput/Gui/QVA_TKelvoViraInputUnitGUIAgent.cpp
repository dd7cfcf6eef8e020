/*
 * Reports how full a unit's scene store is and opens the scene manager that fits the unit. Both
 * methods work on KelvoUnit and assert that it is set; the figures are fetched from the unit's
 * scene manager at each call.
 */
#include "QVA_TKelvoViraInputUnitGUIAgent.h"

#include <QLabel>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TfrmSceneManager.h"

QVA_REGISTER_CLASS(TKelvoViraInputUnitGUIAgent);

void TKelvoViraInputUnitGUIAgent::SetAllScenesPercentageLabel(QLabel* Label) {
  QVAAssert(KelvoUnit != nullptr, "KelvoUnit not set");
  TViraSceneManager* manager = KelvoUnit->GetSceneManager();
  const int32_t scenes = manager->GetNumberOfScenesInUse();
  const int32_t percent = manager->GetPercentMemoryInUse();
  const std::string text = scenes == 1 ? Format("Unit storage used: %d%% in %d scene", percent, scenes)
                                       : Format("Unit storage used: %d%% in %d scenes", percent, scenes);
  Label->setText(QString::fromStdString(text));
  // A store at exactly 100 percent keeps the normal colour; red starts at 101.
  OneComponentTextColour(Label, percent > 100 ? QColor(Qt::red) : GetTextColor(true));
}

// The most derived family first: a QMX unit is a Vira Pro unit, and a Vira
// Pro unit a Vira unit.
bool TKelvoViraInputUnitGUIAgent::EditScenes(int SceneNumber, int CommandNumber) {
  QVAAssert(KelvoUnit != nullptr, "KelvoUnit not set");
  // Testing for Vira Pro first would also catch QMX units and open the wrong manager for them.
  if (auto* qmx = dynamic_cast<TKelvoDynamicLabelInputUnit*>(KelvoUnit))
    return ExecuteSceneManagerForQMX(SceneNumber, CommandNumber, qmx);
  if (auto* viraPro = dynamic_cast<TKelvoViraProInputUnit*>(KelvoUnit))
    return ExecuteSceneManagerForViraPro(SceneNumber, CommandNumber, viraPro);
  return ExecuteSceneManagerForVira(SceneNumber, CommandNumber, KelvoUnit);
}
