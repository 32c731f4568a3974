#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(InstanceLock, OneHolderPerFolder) {
  TempDir a, b;
  InstanceLock first, second, other;
  ASSERT_TRUE(first.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_FALSE(second.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_TRUE(other.Acquire(b.Prefix(), "soranagi03.lock"));  // another folder is another game
  first.Release();
  EXPECT_TRUE(second.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_FALSE(InstanceLock().Acquire(a.Prefix() + "missing/", "soranagi03.lock"));
}
