// The counted re-entrance guard.
#include <gtest/gtest.h>

#include "QVA_TLock.h"

TEST(CountedLock, CountsBothWaysWithoutAFloor) {
  TLock lock;
  EXPECT_FALSE(lock.Locked());
  lock.Lock();
  lock.Lock();
  lock.Unlock();
  EXPECT_TRUE(lock.Locked());  // still inside the outer change
  lock.Unlock();
  EXPECT_FALSE(lock.Locked());

  TLock fresh;
  fresh.Unlock();
  fresh.Lock();
  EXPECT_FALSE(fresh.Locked());
  fresh.Lock();
  EXPECT_TRUE(fresh.Locked());
}
