/*
 * Puts the tag library's function table under its name and registers the launcher's messages.
 */
#include "TagConversionModule.h"

#include "QVA_KvTagLibrary.h"
#include "QVA_TImportLauncher.h"
#include "QVA_TagLibraryTable.h"

void RegisterTagConversionModel() {
  RegisterTagLibrary(TagLibraryName, KvTagLibraryTable());
  RegisterImportLauncherMessages();
}
