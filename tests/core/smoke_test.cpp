/*
 * Checks that SQLite links and is at least 3.35.0.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(Toolchain, SqliteLinks) { EXPECT_GE(sqlite3_libversion_number(), 3035000); }
