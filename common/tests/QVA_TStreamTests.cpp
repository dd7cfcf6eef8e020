/*
 * Exercises the memory and file streams: how reads, writes, seeks and resizing move the position,
 * and which exception a failed transfer or open raises.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "QVA_TStream.h"

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  m.WriteString("hello world");
  EXPECT_EQ(m.GetSize(), 11);
  EXPECT_EQ(m.GetPosition(), 11);
  // Five back from the end of 11 is position 6, so asking for 8 bytes yields only 5.
  m.Seek(-5, soEnd);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 5);
  EXPECT_EQ(std::string(buf, 5), "world");
  m.SetPosition(0);
  m.WriteString("J");
  EXPECT_EQ(m.DataString(), "Jello world");
  m.SetPosition(9);
  // Two bytes remain after position 9; ReadBuffer throws where Read would return a short count.
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
  m.SetSize(5);
  EXPECT_EQ(m.DataString(), "Jello");
  EXPECT_EQ(m.GetPosition(), 5);
}

TEST(Streams, FileStreamCreatesOpensAndReportsFailures) {
  const std::string name = "/tmp/qvastream_" + std::to_string(getpid());
  {
    TFileStream f(name, fmCreate);
    f.WriteString("abc");
  }
  {
    TFileStream f(name, fmOpenRead);
    TMemoryStream m;
    // A count of 0 copies the whole source.
    m.CopyFrom(f, 0);
    EXPECT_EQ(m.DataString(), "abc");
    EXPECT_THROW(f.WriteBuffer("x", 1), EWriteError);
  }
  TMemoryStream m;
  m.LoadFromFile(name);
  EXPECT_EQ(m.DataString(), "abc");
  unlink(name.c_str());
  try {
    TFileStream f(name, fmOpenRead);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_NE(e.Message.find("Cannot open file \"" + name + "\""), std::string::npos);
  }
  EXPECT_THROW(TFileStream("/nonexistent-folder/x", fmCreate), EFCreateError);
}
