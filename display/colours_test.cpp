#include "display/colours.h"

#include <gtest/gtest.h>

namespace display {
namespace {

// The program never sets the text colour; the value that charts and other pictures use
// for it must be the one the mode switch loads.
TEST(Colours, TextDacIsWhatTheModeSwitchLoads) { EXPECT_EQ(pc::defaultPalette()[kText], kTextDac); }

}  // namespace
}  // namespace display
