// The label graphic files on the server: a bitmap per graphic and, per
// project, an index that lists the project's graphics, both in the server's
// tag folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_TStringList.h"

// A description or file name the index cannot hold.
QVA_DECLARE_EXCEPTION(EMarloGraphicsIndexError, Exception);

inline constexpr const char* MarloTagFolder = "tag\\";

// One line of the index: "<Identifier>,<Description>,<FileName>".
struct TGraphicsIndexRecord {
  int32_t Identifier = 0;
  std::string Description;
  std::string FileName;
};

// "tag\<PROJECT>-QMXD-<FileName>" with the project's tag name in upper case;
// FileName alone for a graphic of no project.
std::string QMXGraphicFilePath(const std::optional<std::string>& ProjectTagName, const std::string& FileName);
// "tag\<PROJECT>-QMXD-index.txt".
std::string ProjectGraphicsIndexFilePath(const std::string& ProjectTagName);

// Only letters, digits, ".", "_" and "-", and not empty, "." or "..": a name read
// from the server is put after the project's prefix in the tag folder and
// must not lead anywhere else.
bool IsPlainGraphicFileName(std::string_view FileName);

// One index line. Valid when the identifier is a number above 0, something
// follows it and that does not start with "//". Empty fields between commas
// are skipped, so an empty description lets the file name take its place.
void ParseRecord(const std::string& Line, bool& Valid, int32_t& Identifier, std::string& Description,
                 std::string& FileName);

// The valid records of an index, in order; any line break ends a line.
// Records whose file name is missing or not plain are left out, each with a
// line in Messages (when given) and in the feedback log.
std::vector<TGraphicsIndexRecord> ReadGraphicsIndex(const std::string& FileData, TStringList* Messages = nullptr);

// The index text: one line per record, CR LF after each. A record that would
// not read back as it stands (a number not above 0, a comma or line break in
// a field, an empty description or one starting with "//", a file name that
// is empty or not plain) raises EMarloGraphicsIndexError naming the graphic,
// and nothing is written.
std::string WriteGraphicsIndex(const std::vector<TGraphicsIndexRecord>& Records);
