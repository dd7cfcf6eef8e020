/*
 * Keeps the one shared set of exchange hooks, made empty at first use.
 */
#include "QVA_ImportExportSeams.h"

TImportExportSeams& ImportExportSeams() {
  static TImportExportSeams seams;
  return seams;
}
