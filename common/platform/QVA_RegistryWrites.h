// The registry's files are written by a thread of its own (QVA_TRegistry.h):
// a change is read back at once, and reaches its hive's file a moment later,
// the latest text of the hive written, flushed to disk and renamed over the
// old file. What is pending when the program exits is written on its way
// out; a write that fails goes to the feedback log.
#pragma once

// Returns once every change made so far is in its hive's file.
void FlushRegistryWrites();
