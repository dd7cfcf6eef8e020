// Archives written in one pass: entries in order, deflated, and an older
// file of the same name replaced rather than added to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "QVA_ZipArchive.h"

namespace fs = std::filesystem;

TEST(ZipWriteArchive, WritesEntriesInOrderDeflatedAndReplacesAnOlderArchive) {
  const fs::path dir = fs::temp_directory_path() / ("kelvo-zip-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string archive = (dir / "AB.kv3").string();
  ZipAddEntry(archive, std::string(), "OLD.XML", "stale");

  const std::string xml(20000, 'x');
  ZipWriteArchive(archive, {{"AB.XML", xml}, {"AB-1.BMP", std::string("BM\0\1", 4)}, {"AB-X.TXT", "label"}}, 9);

  const auto entries = ZipListEntries(archive);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Name, "AB.XML");
  EXPECT_EQ(entries[1].Name, "AB-1.BMP");
  EXPECT_EQ(entries[2].Name, "AB-X.TXT");
  EXPECT_LT(entries[0].CompressedSize, xml.size() / 10);
  EXPECT_EQ(ZipReadEntry(archive, std::string(), "AB.XML"), xml);
  EXPECT_EQ(ZipReadEntry(archive, std::string(), "AB-1.BMP"), std::string("BM\0\1", 4));
  fs::remove_all(dir);
}
