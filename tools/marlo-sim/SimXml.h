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

namespace marlosim {

// A project database from a project file ("tag\<P>.XML" as the client
// uploads it for an import): networks with their interface, applications,
// groups, levels and units become records of a new project of that name,
// each unit also on its live network. Elements that are no such record, and
// the values inside them, are passed over; the file's OIDs are not kept.
// Returns false (nothing added) when the text holds no <Project>.
bool ImportProjectXml(Installation& inst, const std::string& name, const std::string& xml);

}  // namespace marlosim
