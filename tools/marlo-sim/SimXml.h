#pragma once
// Documents the server sends: the project database, single records, the
// physical tree of a live network and the unit catalogue.
#include <string>

#include "SimState.h"

namespace marlosim {

std::string RecordXml(Installation& inst, const DbRecord& rec);
std::string ProjectXml(Installation& inst, const Project& project);
std::string TreeXml(const LiveNetwork& net);
std::string CatalogueXml(const Installation& inst);

}  // namespace marlosim
