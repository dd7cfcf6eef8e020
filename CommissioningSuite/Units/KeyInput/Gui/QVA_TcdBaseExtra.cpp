/*
 * Runs the block timer dialog for one block with its timer sub-functions disabled.
 */
#include "QVA_TcdBaseExtra.h"

#include "QVA_TfrmBlockTimer.h"

QVA_REGISTER_CLASS(TcdBaseExtra);

bool TcdBaseExtra::ExecuteDialog_FunctionTimerOnly(TInputBlock* Block) {
  TfrmBlockTimer form;
  form.SetBlock(Block);
  form.DisableTimerSubFunctions();
  return form.Execute();
}
