/*
 * Reads and writes dBase tables made of character fields. Open checks the header against the file
 * and decodes the records into memory; Create starts an empty table that Append fills. Each record
 * is a row of UTF-8 texts in field order, and FieldIndex turns a field name into the column for
 * Value, Append and the index keys. Changes stay in memory until Post writes the whole table,
 * followed by its index tags.
 */
#include "QVA_DbfTable.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <numeric>

#include "QVA_Files.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_V2Files.h"

namespace {

// Lowest byte first: 2C 01 00 00 gives 300. The casts through uint8_t keep bytes from 0x80 up from
// being sign-extended. The caller must make sure that four bytes exist at that offset.
uint32_t Get32(const std::string& B, size_t At) {
  return static_cast<uint32_t>(static_cast<uint8_t>(B[At])) | static_cast<uint32_t>(static_cast<uint8_t>(B[At + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(B[At + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(B[At + 3])) << 24;
}
uint16_t Get16(const std::string& B, size_t At) {
  return static_cast<uint16_t>(static_cast<uint8_t>(B[At]) | static_cast<uint8_t>(B[At + 1]) << 8);
}
void Put32(std::string& B, uint32_t V) {
  for (int i = 0; i < 4; ++i) B += static_cast<char>((V >> (8 * i)) & 0xFF);
}
void Put16(std::string& B, uint16_t V) {
  B += static_cast<char>(V & 0xFF);
  B += static_cast<char>(V >> 8);
}

// Open carries on after each check as if it had passed, so this must never return.
[[noreturn]] void Fail(const std::string& FileName, const std::string& What) {
  throw EDbfTableError(Format("The table %s is damaged: %s", FileName.c_str(), What.c_str()));
}

}  // namespace

TDbfTable TDbfTable::Create(const std::string& FileName, const std::vector<TDbfField>& Fields) {
  TDbfTable t;
  t.FFileName = FileName;
  t.FFields = Fields;
  return t;
}

TDbfTable TDbfTable::Open(const std::string& FileName) {
  TDbfTable t;
  t.FFileName = FileName;
  const std::string b = ReadFileContent(FileName);
  // 33 bytes are the 32 of the fixed header and the end mark of the field list, so the fixed
  // offsets read below lie within the file.
  if (b.size() < 33) Fail(FileName, "the file is shorter than a table header");
  const uint32_t count = Get32(b, 4);
  const uint16_t headerSize = Get16(b, 8), recordSize = Get16(b, 10);
  // Each field takes 32 bytes, so three fields give 32 + 96 + 1 = 129. The lower bound is needed
  // as well: a size of 1 would pass the remainder test.
  if (headerSize < 33 || (headerSize - 33) % 32 != 0 || headerSize > b.size())
    Fail(FileName, "the header size does not fit the file");
  const size_t fieldCount = (headerSize - 33) / 32;
  if (fieldCount == 0) Fail(FileName, "the table has no fields");
  if (static_cast<uint8_t>(b[headerSize - 1]) != 0x0D) Fail(FileName, "the field list does not end where the header says");
  // Starts at 1 for the deletion mark in front of each record; fields of 10 and 5 make a record of
  // 16 bytes.
  size_t width = 1;
  for (size_t i = 0; i < fieldCount; ++i) {
    const size_t at = 32 + 32 * i;
    if (static_cast<uint8_t>(b[at]) == 0x0D) Fail(FileName, "the field count does not fit the header");
    TDbfField f;
    f.Name = b.substr(at, 11);
    f.Name = f.Name.substr(0, f.Name.find('\0'));
    f.Width = static_cast<uint8_t>(b[at + 16]);
    if (b[at + 11] != 'C') Fail(FileName, "the field " + f.Name + " is not a character field");
    // A field of no width holds nothing, yet would cost a text per record.
    if (f.Width == 0) Fail(FileName, "the field " + f.Name + " has no width");
    width += f.Width;
    t.FFields.push_back(f);
  }
  // The loop below steps by field widths, so this equality keeps it inside each record.
  if (width != recordSize) Fail(FileName, "the record size does not match its fields");
  // Multiplied in 64 bits, so a huge record count cannot wrap round and pass. Bytes after the last
  // record are allowed.
  if (static_cast<uint64_t>(headerSize) + static_cast<uint64_t>(count) * recordSize > b.size())
    Fail(FileName, Format("%u records do not fit in the file", count));
  for (uint32_t r = 0; r < count; ++r) {
    size_t at = headerSize + static_cast<size_t>(r) * recordSize;
    // Deleted records get no place in FRecords, so an index used with Value can be lower than the
    // position in the file.
    if (b[at] == '*') continue;
    ++at;
    std::vector<std::string> values;
    for (const auto& f : t.FFields) {
      // Widths count bytes of the file, so the text is cut out before the conversion, which can
      // lengthen it.
      values.push_back(Windows1252ToUtf8(b.substr(at, f.Width)));
      at += f.Width;
    }
    t.FRecords.push_back(std::move(values));
  }
  return t;
}

int TDbfTable::FieldIndex(const std::string& Name) const {
  for (size_t i = 0; i < FFields.size(); ++i)
    if (SameText(FFields[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

void TDbfTable::RequireFields(const std::vector<std::string>& Names) const {
  for (const auto& name : Names)
    if (FieldIndex(name) < 0) throw EDbfTableError(Format("The table %s has no field %s", FFileName.c_str(), name.c_str()));
}

std::string TDbfTable::Value(int Record, const std::string& Field) const {
  const int f = FieldIndex(Field);
  if (f < 0) throw EDbfTableError(Format("The table %s has no field %s", FFileName.c_str(), Field.c_str()));
  // A record number out of range, negative ones included, raises std::out_of_range and not
  // EDbfTableError.
  return TrimRight(FRecords.at(static_cast<size_t>(Record))[static_cast<size_t>(f)]);
}

void TDbfTable::Append(const std::vector<std::pair<std::string, std::string>>& Values) {
  // One text per field, empty unless named. If a name is given twice the last value wins, and an
  // unknown name throws before the table is changed. Long texts are kept whole here and cut by
  // Post.
  std::vector<std::string> record(FFields.size());
  for (const auto& [name, value] : Values) {
    const int f = FieldIndex(name);
    if (f < 0) throw EDbfTableError(Format("The table %s has no field %s", FFileName.c_str(), name.c_str()));
    record[static_cast<size_t>(f)] = value;
  }
  FRecords.push_back(std::move(record));
}

void TDbfTable::AddIndex(const TDbfIndexTag& Tag) { FIndexes.push_back(Tag); }

void TDbfTable::Post() const {
  std::string b;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  size_t recordSize = 1;
  for (const auto& f : FFields) recordSize += f.Width;
  b += '\x03';
  // The year is stored as years since 1900, so 2024 becomes 124.
  b += static_cast<char>(tm.tm_year % 256);
  b += static_cast<char>(tm.tm_mon + 1);
  b += static_cast<char>(tm.tm_mday);
  Put32(b, static_cast<uint32_t>(FRecords.size()));
  Put16(b, static_cast<uint16_t>(32 + 32 * FFields.size() + 1));
  Put16(b, static_cast<uint16_t>(recordSize));
  b.append(20, '\0');
  for (const auto& f : FFields) {
    // Ten characters at most leave a zero byte in the 11-byte slot, where Open ends the name.
    std::string name = f.Name.substr(0, 10);
    name.resize(11, '\0');
    b += name;
    b += 'C';
    // Name, type and these four bytes put the width at offset 16, where Open reads it; the 15
    // zeros after it complete the 32 bytes.
    b.append(4, '\0');
    b += static_cast<char>(f.Width);
    b += '\0';
    b.append(14, '\0');
  }
  b += '\x0D';
  for (const auto& record : FRecords) {
    b += ' ';
    for (size_t i = 0; i < FFields.size(); ++i) {
      // Converting before cutting makes the width count file bytes: an "é" takes two bytes in
      // UTF-8 but one here. Shorter texts are padded with blanks.
      std::string text = Utf8ToWindows1252(record[i]).substr(0, FFields[i].Width);
      text.resize(FFields[i].Width, ' ');
      b += text;
    }
  }
  b += '\x1A';
  WriteFileReplacing(FFileName, b);
  if (FIndexes.empty()) return;
  std::vector<std::string> lines;
  for (const auto& tag : FIndexes) {
    std::vector<int> order(FRecords.size());
    std::iota(order.begin(), order.end(), 0);
    // Each part is padded to its field's width so that parts cannot run together: with widths of
    // 3, "A" + "BC" and "AB" + "C" would otherwise both give "ABC". Names that are not fields of
    // the table add nothing to the key.
    const auto key = [&](int r) {
      std::string k;
      std::string rest = tag.Expression;
      for (std::string field; !rest.empty();) {
        StringToken(rest, "+", field);
        const int f = FieldIndex(Trim(field));
        if (f >= 0) {
          std::string v = FRecords[static_cast<size_t>(r)][static_cast<size_t>(f)];
          v.resize(FFields[static_cast<size_t>(f)].Width, ' ');
          k += v;
        }
      }
      return k;
    };
    // A stable sort keeps records with equal keys in the order they were appended.
    std::stable_sort(order.begin(), order.end(), [&](int a, int c) { return key(a) < key(c); });
    std::string line = tag.Name + "=" + tag.Expression + ":";
    // Record numbers count from 1: keys B, A, C give "2 1 3".
    for (size_t i = 0; i < order.size(); ++i) line += (i ? " " : "") + IntToStr(order[i] + 1);
    lines.push_back(line);
  }
  WriteV2TextLines(FFileName + ".tags", lines);
}
