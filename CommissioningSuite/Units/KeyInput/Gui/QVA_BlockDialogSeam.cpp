/*
 * Runs a block dialog through a replaceable runner, or its own Execute when none is set.
 */
#include "QVA_BlockDialogSeam.h"

#include "QVA_TfrmWhiteBoxForm.h"

TBlockDialogRunner& BlockDialogRunner() {
  static TBlockDialogRunner runner;
  return runner;
}

bool ExecuteBlockDialog(TfrmWhiteBoxForm* Form) {
  if (BlockDialogRunner()) return BlockDialogRunner()(Form);
  return Form->Execute();
}
