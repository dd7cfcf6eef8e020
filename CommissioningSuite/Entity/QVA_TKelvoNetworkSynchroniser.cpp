/*
 * Turns starting and cancelling a scan into a storage save under a verb; both go through
 * SaveWithCancelFlag, which sets CancelRequested first so that it can be read during the save.
 */
#include "QVA_TKelvoNetworkSynchroniser.h"

TKelvoNetworkSynchroniser::TKelvoNetworkSynchroniser(TKelvoNetwork* ANetwork, TFlashWorkSpace* AWorkSpace)
    : TMarloObject(AWorkSpace), Network(ANetwork), Status(std::make_unique<TKelvoNetworkSynchroniserStatus>()) {}

TKelvoNetworkSynchroniser* TKelvoNetworkSynchroniser::CreateInWorkSpace(TKelvoNetwork* ANetwork,
                                                                       TFlashWorkSpace* AWorkSpace) {
  return NewFlash<TKelvoNetworkSynchroniser>(ANetwork, AWorkSpace);
}

void TKelvoNetworkSynchroniser::SaveWithCancelFlag(const std::string& Verb, bool CancelFlag) {
  CancelRequested = CancelFlag;
  // The flag must not outlive the save, whichever way it ends.
  struct TReset {
    // Held by reference so that the destructor clears the member itself, also when StorageSave
    // throws.
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{CancelRequested};
  StorageSave({Verb});
}

void TKelvoNetworkSynchroniser::Synchronise() { SaveWithCancelFlag("Synchronise", false); }

void TKelvoNetworkSynchroniser::Cancel() { SaveWithCancelFlag("SynchroniseCancel", true); }
