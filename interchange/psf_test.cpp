#include "interchange/psf.h"

#include <gtest/gtest.h>

namespace interchange {
namespace {

TEST(Psf, TellsItsMagic) {
  EXPECT_TRUE(isPsf("\x36\x04\x00\x08"));
  EXPECT_FALSE(isPsf("STARTFONT"));
}

}  // namespace
}  // namespace interchange
