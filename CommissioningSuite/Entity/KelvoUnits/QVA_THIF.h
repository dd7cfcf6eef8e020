// The PC interface family: units whose only programming is whether they drive
// the network clock and whether they connect the network burden. The classes
// differ only in which of those settings a model has and when it may change
// them; the DALI gateway and the audio amplifier build on this family.
#pragma once

#include "QVA_TKELVOUnit.h"

class THIF : public TKELVOUnit {
  QVA_CLASS(THIF, TKELVOUnit)
public:
  explicit THIF(TFlashWorkSpace* AWorkSpace = nullptr);

  // The burden may be enabled at any unit address (otherwise only at address 1).
  virtual bool GetBurdenAtAnyAddress() { return false; }
  // The unit has a burden setting.
  virtual bool GetBurdenPresent() { return true; }
  // The unit has a clock generator setting.
  virtual bool GetClockGenPresent() { return true; }
  // The clock generator setting may be changed.
  virtual bool GetClockGenEnabled() { return true; }
  virtual bool GetExposeApplication() { return false; }
  // The status tab shows the learn-mode status.
  virtual bool GetLearnModeStatusEnabled() { return true; }

  std::string DisplayPrimaryApplication() override;
  std::string DisplaySecondaryApplication() override;
};

class THIF2 : public THIF {
  QVA_CLASS(THIF2, THIF)
public:
  explicit THIF2(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetBurdenPresent() override { return false; }
  bool GetClockGenPresent() override { return false; }
  bool GetClockGenEnabled() override { return false; }
};

class THIF3 : public THIF {
  QVA_CLASS(THIF3, THIF)
public:
  explicit THIF3(TFlashWorkSpace* AWorkSpace = nullptr);
};

class THIF4 : public THIF {
  QVA_CLASS(THIF4, THIF)
public:
  explicit THIF4(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetBurdenAtAnyAddress() override { return true; }
};

// The DALI unit of the family, which may be converted into the DALI gateway.
class THIF4DALI : public THIF4 {
  QVA_CLASS(THIF4DALI, THIF4)
public:
  explicit THIF4DALI(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetExposeApplication() override { return true; }
  std::string DisplayPrimaryApplication() override;
  bool IsConvertableTo(TKELVOUnit* Unit) override;
};

class THIFMIND2 : public THIF {
  QVA_CLASS(THIFMIND2, THIF)
public:
  explicit THIFMIND2(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetBurdenPresent() override { return false; }
  bool GetClockGenEnabled() override { return false; }
};

// The PC interface that puts no burden on the network. The server's
// catalogue may name further interface types ("INT_..."), and each of them
// is made as one of these.
class THIF4NoBurden : public THIF4 {
  QVA_CLASS(THIF4NoBurden, THIF4)
public:
  explicit THIF4NoBurden(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetBurdenPresent() override { return false; }
};

class THIF4PU_CTA : public THIF4 {
  QVA_CLASS(THIF4PU_CTA, THIF4)
public:
  explicit THIF4PU_CTA(TFlashWorkSpace* AWorkSpace = nullptr);
  bool GetLearnModeStatusEnabled() override { return false; }
};

// Registers the family's type codes with their firmware ranges; start-up
// does it, later calls do nothing.
void RegisterHIFUnitTypes();
