// Our version-2 tag library, in place of the old software's own. It keeps a
// project's tag database in the project folder "<projects folder><P>/":
//
// - "<P>.tag", sections "#Networks" (N<name>=<address>|<path>|<key>|<number>),
//   "#Applications" (A<name>=<address>), "#Groups"
//   (G<name>=<key>|<group>|0|<application>), "#Levels"
//   (G's fields and "|<value>") and "#Bridges", each ended by a blank line;
// - "<P>.trn", one line per application, group or level added ("10", "30",
//   "60" records), which the export folds into the tag file afterwards.
//
// Queries read both, so they see their own additions. A new project has a
// "#Networks" section holding the local network ("Local Network", address
// FE, key 17479). Alias_AddNetwork writes its network record straight into
// "#Networks", replacing one of the same name; its text argument is the
// record's path field and its last argument the record's number (the
// export passes "" and 0 and renumbers the section when it completes it).
// File names match without regard to case; texts are Windows-1252 on disk.
#pragma once

#include "QVA_TagLibraryTable.h"

// The library's entry table, as the wrapper binds it.
TTagLibraryTable KvTagLibraryTable();
