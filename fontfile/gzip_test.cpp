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

TEST(Gzip, ReadsEveryMember) {
  auto both = gunzip(testkit::gzipped("one ") + testkit::gzipped("two"), "z");
  ASSERT_TRUE(both.ok()) << both.status().report();
  EXPECT_EQ(*both, "one two");
}

}  // namespace
}  // namespace fontfile
