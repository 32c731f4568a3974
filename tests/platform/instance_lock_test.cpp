/*
 * Takes a named lock file in temporary folders from several InstanceLock objects and checks who
 * gets it. Acquire returns false both when another holder has the lock and when the file cannot be
 * opened, so HeldElsewhere and Error are needed to tell the two apart. The last test checks the
 * texts made from such an error.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/test_support.h"

TEST(InstanceLock, OneHolderPerFolder) {
  TempDir a, b;
  InstanceLock first, second, other;
  ASSERT_TRUE(first.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_FALSE(second.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_TRUE(other.Acquire(b.Prefix(), "soranagi03.lock"));  // another folder is another game
  first.Release();
  // An object whose first attempt failed can try again once the holder has released.
  EXPECT_TRUE(second.Acquire(a.Prefix(), "soranagi03.lock"));
  EXPECT_FALSE(InstanceLock().Acquire(a.Prefix() + "missing/", "soranagi03.lock"));
}

TEST(InstanceLock, OnlyALockHeldElsewhereMeansAnotherCopy) {
  TempDir dir;
  InstanceLock first, second;
  ASSERT_TRUE(first.Acquire(dir.Prefix(), "soranagi03.lock"));
  EXPECT_FALSE(second.Acquire(dir.Prefix(), "soranagi03.lock"));
  EXPECT_TRUE(second.HeldElsewhere());

  // A folder where the file should be, and a folder that is not there: failures, not another copy.
  std::filesystem::create_directory(dir.Path() / "taken.lock");
  // One object fails twice, so Error must follow the latest attempt: EISDIR first, then ENOENT.
  InstanceLock third;
  EXPECT_FALSE(third.Acquire(dir.Prefix(), "taken.lock"));
  EXPECT_FALSE(third.HeldElsewhere());
  EXPECT_EQ(third.Error(), EISDIR);
  EXPECT_FALSE(third.Acquire(dir.Prefix() + "missing/", "soranagi03.lock"));
  EXPECT_FALSE(third.HeldElsewhere());
  EXPECT_EQ(third.Error(), ENOENT);
}

TEST(InstanceLock, AFailureNamesTheFileAndWhatItMeansForTheSaves) {
  InstanceLockReport unwritable = DescribeInstanceLockFailure("/games/sora/", "soranagi03.lock", EROFS);
  EXPECT_NE(unwritable.line.find("/games/sora/soranagi03.lock"), std::string::npos);
  EXPECT_NE(unwritable.line.find("Settings and saves cannot be written"), std::string::npos);
  EXPECT_NE(unwritable.box.find("/games/sora/"), std::string::npos);
  EXPECT_NE(unwritable.box.find("設定とセーブデータを書き込めません"), std::string::npos);
  // EISDIR says nothing about whether the folder is writable, so neither text may mention the
  // saves.
  InstanceLockReport taken = DescribeInstanceLockFailure("/games/sora/", "soranagi03.lock", EISDIR);
  EXPECT_EQ(taken.line.find("Settings and saves"), std::string::npos);
  EXPECT_EQ(taken.box.find("設定とセーブデータ"), std::string::npos);
}
