/*
 * Extends the base key dialog with one controller for each key's application button, a blocks page
 * of its own and, where the form has a place for it, an environment page. Initialise builds these
 * after the base has run, and the destructor detaches and frees them. A change on an application
 * button is traced back to its key, whose function list is then refreshed. Swapping or hiding a
 * key carries its button along, and gathering the unit information raises a corridor timer that is
 * too short.
 */
#include "QVA_TddViraProBASE.h"

#include <QPoint>

#include "QVA_MicroButtons.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdApplicationTypeButton.h"
#include "QVA_TcdKeyInputBlocks8.h"
#include "QVA_TcdViraEnvironment.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TfrmKeyInputBlocks8.h"
#include "QVA_TfrmPadM8.h"
#include "QVA_TfrmViraEnvironment.h"
#include "TFlashVrBitmapCaptionButton.h"

QVA_REGISTER_CLASS(TddViraProBASE);

namespace {
constexpr int32_t CorridorMinimumTimer = 2;
}  // namespace

TddViraProBASE::TddViraProBASE() = default;

// The button controllers and the chooser icons hold callbacks that capture this object, so they
// are emptied before the controllers are destroyed. Otherwise a panel widget that lives longer
// could still call into a dead director.
TddViraProBASE::~TddViraProBASE() {
  if (KeyPanel) {
    for (auto& button : FApplicationButtons) button->Button()->OnValueChange = nullptr;
    for (int n = 1; n <= KeyCount; ++n)
      if (TcdGroupComboMicroButtons* buttons = KeyPanel->GetGroupComboIconsByKeyNumber(n))
        buttons->OnIsButtonEnabled = nullptr;
  }
  FApplicationButtons.clear();
  // BlocksController and BlocksForm are second names for the pair freed below. They are cleared
  // first so that the base destructor, which runs after this one, does not find pointers to freed
  // objects.
  if (BlocksController == ViraProBlocksController) {
    BlocksController = nullptr;
    BlocksForm = nullptr;
  }
  // The forms are held in QPointers, so a form already deleted along with its parent page arrives
  // here as null and not as a dangling pointer.
  FreeDirectorAndForm(ViraProBlocksController, ViraProBlocksForm.data());
  FreeDirectorAndForm(EnvironmentController, EnvironmentForm.data());
  ViraProBlocksController = nullptr;
  EnvironmentController = nullptr;
}

void TddViraProBASE::Initialise() {
  TddPadM8::Initialise();
  // A filled button list marks the set-up as done, so a repeated call adds no second set of
  // controllers or pages.
  if (!KeyPanel || !FApplicationButtons.empty()) return;
  const int keys = std::min(KeyObject()->InputKeys->GetCount(), KeyCount);
  for (int n = 1; n <= keys; ++n) {
    TFlashVrBitmapCaptionButton* button = KeyPanel->GetApplicationButtonByKeyNumber(n);
    if (!button) continue;
    auto controller = std::make_unique<TcdApplicationTypeButton>(button, n, UnitLink);
    controller->OnApplicationStateChange = [this](TcdApplicationTypeButton* Sender) {
      HandleApplicationButtonChanged(Sender);
    };
    FApplicationButtons.push_back(std::move(controller));
    if (TcdGroupComboMicroButtons* buttons = KeyPanel->GetGroupComboIconsByKeyNumber(n)) {
      buttons->OnIsButtonEnabled = [this](QObject* Sender, int Number, bool& Allowed) {
        HandleComboIconButtonEnable(Sender, Number, Allowed);
      };
      buttons->UpdateButtonsEnabled();
    }
  }
  TKelvoViraInputUnit* unit = KeyObject();
  auto* blocksForm = new TfrmViraProInputBlocks8(PadM8Form()->tsBlocks);
  auto* blocks = new TcdViraProInputBlocks8();
  ViraProBlocksForm = blocksForm;
  ViraProBlocksController = blocks;
  // Page changes reach it as they reach the Vira blocks page.
  BlocksForm = blocksForm;
  BlocksController = blocks;
  blocks->Initialise(blocksForm, unit);
  // The QMX form has the page too, under the same name.
  if (auto* page = Form->findChild<QWidget*>("tsEnvironment")) {
    auto* environmentForm = new TfrmViraEnvironment(page);
    auto* environment = new TcdViraEnvironment();
    EnvironmentForm = environmentForm;
    EnvironmentController = environment;
    environment->Initialise(environmentForm, unit);
  }
}

// Searches by key number because Initialise skips keys without a button, so a position in the
// vector need not be the key number less one.
TcdApplicationTypeButton* TddViraProBASE::ApplicationButton(int KeyNumber) const {
  for (const auto& button : FApplicationButtons)
    if (button->KeyNumber() == KeyNumber) return button.get();
  return nullptr;
}

// Only the positions on the panel change places; each controller keeps its key number. If either
// key has no application button, neither button moves.
void TddViraProBASE::SwapKeys(int A, int B) {
  TddPadM8::SwapKeys(A, B);
  TFlashVrBitmapCaptionButton* a = KeyPanel->GetApplicationButtonByKeyNumber(A);
  TFlashVrBitmapCaptionButton* b = KeyPanel->GetApplicationButtonByKeyNumber(B);
  if (!a || !b) return;
  const QPoint at = a->pos();
  a->move(b->pos());
  b->move(at);
}

void TddViraProBASE::VisibleKey(int KeyNumber, bool Visible) {
  TddPadM8::VisibleKey(KeyNumber, Visible);
  if (TFlashVrBitmapCaptionButton* button = KeyPanel->GetApplicationButtonByKeyNumber(KeyNumber))
    button->setVisible(Visible);
}

void TddViraProBASE::HandleApplicationButtonChanged(TcdApplicationTypeButton* Sender) {
  if (!Sender || !KeyPanel) return;
  RefreshFunctionComboAppLink(KeyPanel->GetKeyNumberByBooleanController(Sender->Button()->GetFlashController()));
}

void TddViraProBASE::HandleComboIconButtonEnable(QObject* MicroButtons, int /*Button*/, bool& Allowed) {
  if (!KeyPanel) return;
  TKelvoViraInputUnit* unit = KeyObject();
  // The sender is matched by pointer to find its key. Key numbers start at 1 and InputKeys at 0,
  // so a match at n = 3 reads item 2. Allowed is only ever turned off here; in other states the
  // caller's value stands.
  for (int n = 1; n <= std::min(unit->InputKeys->GetCount(), KeyCount); ++n)
    if (KeyPanel->GetGroupComboIconsByKeyNumber(n) == MicroButtons) {
      if (unit->InputKeys->GetItem(n - 1)->GetApplicationState() == kaBoth) Allowed = false;
      return;
    }
}

// Acts only on a unit of the Vira Pro core class whose corridor link is active and whose corridor
// block exists. Timers of 2 seconds or more are left as they are.
void TddViraProBASE::UnitInformationGather() {
  TddPadM8::UnitInformationGather();
  auto* unit = dynamic_cast<TCoreViraProInputUnit*>(KeyObject());
  if (!unit || !unit->GetCorridorLinkActive()) return;
  TInputBlock* block = unit->GetCorridorLinkCorridorBlock();
  if (!block || block->GetTimer() >= CorridorMinimumTimer) return;
  // The old value is kept for the message before it is overwritten: 1 reads as "1 second", 0 as "0
  // seconds".
  const int32_t was = block->GetTimer();
  block->SetTimer(CorridorMinimumTimer);
  UnitInformationAdd("The Corridor Block had a timer value of " +
                     (was == 1 ? std::string("1 second") : std::to_string(was) + " seconds") +
                     " and has been set to \r\n"
                     "the required minimum of 2 seconds in order for the unit to function correctly. ");
}
