#include "QVA_TcdKeyInputBlocks8.h"

#include "QVA_FlashController.h"
#include "QVA_TCoreKeyInputUnit.h"

QVA_REGISTER_CLASS(TcdKeyInputBlocks8);
QVA_REGISTER_CLASS(TcdViraProInputBlocks8);

TcdKeyInputBlocks8::TcdKeyInputBlocks8()
    : FLinks(std::make_unique<TFlashLinkManager>()), FKeyColumnEnabled(8, 1), FBlockRowEnabled(8, 1) {}

TcdKeyInputBlocks8::~TcdKeyInputBlocks8() {
  FLinks.reset();
  if (FForm) FForm->grdBlocks->ClearHandlers();
}

void TcdKeyInputBlocks8::Initialise(TfrmKeyInputBlocks8* Form, TCoreKeyInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(FForm);
}

void TcdKeyInputBlocks8::DoComboFocusHack() {}
void TcdKeyInputBlocks8::DoComboFocusHackExternal() {}
void TcdKeyInputBlocks8::KeyColumnEnabled(int, bool) {}
bool TcdKeyInputBlocks8::IsKeyColumnEnabled(int) const { return false; }
void TcdKeyInputBlocks8::BlockRowEnabled(int, bool) {}
bool TcdKeyInputBlocks8::IsBlockRowEnabled(int) const { return false; }
void TcdKeyInputBlocks8::ExecuteFixup() {}
void TcdKeyInputBlocks8::PopulateBlock(TInputBlock*) {}
void TcdKeyInputBlocks8::PopulateBlockState(TInputBlock*) {}
void TcdKeyInputBlocks8::PopulateKey(TInputKey*) {}
void TcdKeyInputBlocks8::PopulateKeyIndicator(TInputIndicator*) {}
void TcdKeyInputBlocks8::HandleGridCanEditCell(int, int, bool&) {}
void TcdKeyInputBlocks8::HandleGridComboChange(int, int, const std::string&) {}
void TcdKeyInputBlocks8::HandleGridGetEditorType(int, int, TGridEditorType&) {}
void TcdKeyInputBlocks8::HandleGridSetEditText(int, int, const std::string&) {}
void TcdKeyInputBlocks8::HandleGridCellChanging(int, int) {}
void TcdKeyInputBlocks8::HandleGridCheckBoxClick(int, int, bool) {}
void TcdKeyInputBlocks8::HandleGridRadioClick(int, int) {}
void TcdKeyInputBlocks8::HandleGridEllipsisClick(int, int) {}
void TcdKeyInputBlocks8::HandleGridGetDisplText(int, int, std::string&) {}
void TcdKeyInputBlocks8::HandleGridHint(int, int, std::string&) {}
void TcdKeyInputBlocks8::HandleGridCellTextColor(int, int, QColor&) {}
void TcdKeyInputBlocks8::PopulateBlockItems(TInputBlock*, int) {}

TcdViraProInputBlocks8::TcdViraProInputBlocks8() {}

void TcdViraProInputBlocks8::Initialise(TfrmViraProInputBlocks8* Form, TCoreKeyInputUnit* Unit) {
  TcdKeyInputBlocks8::Initialise(Form, Unit);
}
void TcdViraProInputBlocks8::HandleGridCanEditCell(int, int, bool&) {}
void TcdViraProInputBlocks8::HandleGridComboChange(int, int, const std::string&) {}
void TcdViraProInputBlocks8::HandleGridGetEditorType(int, int, TGridEditorType&) {}
void TcdViraProInputBlocks8::PopulateBlockItems(TInputBlock*, int) {}
