#include "fontfile/gzip.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/gzipped.h"

namespace fontfile {
namespace {

TEST(Gzip, StopsAtTheLimit) {
  const std::string big = testkit::gzipped(std::string(1 << 20, 'a'));
  EXPECT_TRUE(gunzip(big, "z", 1 << 20).ok());
  auto cut = gunzip(big, "z", 1000);
  ASSERT_FALSE(cut.ok());
  EXPECT_NE(cut.status().report().find("more than"), std::string::npos);
}

// What no font file needs is refused by default, before the readers' budgets, which grow
// with the file, would let a few kilobytes ask for gigabytes.
TEST(Gzip, StopsAt16MiBByDefault) {
  EXPECT_TRUE(gunzip(testkit::gzipped(std::string(size_t{16} << 20, '\0')), "z").ok());
  auto big = gunzip(testkit::gzipped(std::string((size_t{16} << 20) + 1, '\0')), "f.bdf.gz");
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.status().text(), "f.bdf.gz: cannot decompress: more than 16 MiB");
}

TEST(Gzip, ReadsEveryMember) {
  auto both = gunzip(testkit::gzipped("one ") + testkit::gzipped("two"), "z");
  ASSERT_TRUE(both.ok()) << both.status().report();
  EXPECT_EQ(*both, "one two");
}

}  // namespace
}  // namespace fontfile
