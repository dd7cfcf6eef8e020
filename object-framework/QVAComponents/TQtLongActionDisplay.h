// The program's display of a long action: the progress window, modal to the
// whole program so no other window takes input while the action runs, with a
// Cancel; events are processed while the action works.
#pragma once

#include <QPointer>

#include "QVA_LongAction.h"

class TfrmProgressBar;

class TQtLongActionDisplay : public TLongActionDisplay {
public:
  TQtLongActionDisplay();
  ~TQtLongActionDisplay() override;
  void Begin(const std::string& Title) override;
  void Progress(const std::string& Text, int Percent) override;
  bool CancelRequested() override;
  void End() override;
  void Pump() override;
  bool WaitForEvents(std::chrono::steady_clock::time_point Deadline) override;

  // The window while an action runs, else nullptr.
  TfrmProgressBar* Form() const;

private:
  // Owned here, and by its owner window too: a window closed and freed while
  // the action runs takes the progress window with it.
  QPointer<TfrmProgressBar> FForm;
};

// Installs the program's display for the lifetime of the program.
void RegisterLongActionDisplay();
