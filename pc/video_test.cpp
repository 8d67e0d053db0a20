#include "pc/video.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "testkit/test_shapes.h"

namespace pc {
namespace {

using testkit::testShapes;

// The character generator as a text-mode switch lays it out in plane 2.
std::vector<uint8_t> plane2Layout(const std::array<uint8_t, 4096>& shapes) {
  std::vector<uint8_t> layout(8192, 0);
  for (size_t c = 0; c < 256; ++c) {
    for (size_t r = 0; r < 16; ++r) layout[32 * c + r] = shapes[16 * c + r];
  }
  return layout;
}

void expectFreshTextMode(const Video& video, const std::array<uint8_t, 4096>& shapes) {
  EXPECT_EQ(video.mode(), kTextMode);
  EXPECT_EQ(video.cursor(), (TextCursor{0, 0}));
  for (const TextCell& cell : video.textScreen()) ASSERT_EQ(cell, (TextCell{0x20, 0x07}));
  std::vector<uint8_t> layout = plane2Layout(shapes);
  for (uint32_t i = 0; i < layout.size(); ++i) ASSERT_EQ(video.planeByte(2, i), layout[i]) << i;
}

TEST(Video, BootsInTextModeWithoutLoggingASwitch) {
  auto shapes = testShapes();
  Video video(shapes);
  expectFreshTextMode(video, shapes);
  EXPECT_TRUE(video.modeSwitches().empty());
}

TEST(Video, TextModeSwitchClearsScreenAndReloadsCharacterGenerator) {
  auto shapes = testShapes();
  Video video(shapes, kGraphicsMode);
  std::fill(video.memory13().begin(), video.memory13().end(), uint8_t{0x55});
  video.setCursor({3, 4});
  video.setMode(kTextMode);
  expectFreshTextMode(video, shapes);
  EXPECT_EQ(video.modeSwitches(), std::vector<uint8_t>{kTextMode});
  EXPECT_EQ(video.sequencer(kSeqMapMask), 0x03);
  EXPECT_EQ(video.sequencer(kSeqMemoryMode), 0x03);
  EXPECT_EQ(video.graphics(kGcMisc), 0x0E);
}

TEST(Video, GraphicsModeSwitchClearsPictureAndLoadsDefaultPalette) {
  auto shapes = testShapes();
  Video video(shapes, kGraphicsMode);
  std::fill(video.memory13().begin(), video.memory13().end(), uint8_t{0x55});
  video.outb(kDacWriteIndex, 2);
  for (uint8_t v : {uint8_t{1}, uint8_t{2}, uint8_t{3}}) video.outb(kDacData, v);
  ASSERT_EQ(video.palette()[2], (PaletteEntry{1, 2, 3}));

  video.setMode(kGraphicsMode);
  for (uint8_t b : video.memory13()) ASSERT_EQ(b, 0);
  EXPECT_EQ(video.palette(), defaultPalette());
  EXPECT_EQ(video.modeSwitches(), std::vector<uint8_t>{kGraphicsMode});

  video.setMode(0x12);  // a mode the stand-in does not model: only recorded
  EXPECT_EQ(video.mode(), 0x12);
  EXPECT_EQ(video.modeSwitches(), (std::vector<uint8_t>{kGraphicsMode, 0x12}));
}

TEST(Video, DefaultPaletteHasTheStandardStructure) {
  struct Case {
    int index;
    PaletteEntry colour;
  } cases[] = {
      {0, {0, 0, 0}},
      {1, {0, 0, 42}},
      {2, {0, 42, 0}},
      {3, {0, 42, 42}},
      {4, {42, 0, 0}},
      {5, {42, 0, 42}},
      {6, {42, 21, 0}},
      {7, {42, 42, 42}},
      {8, {21, 21, 21}},
      {9, {21, 21, 63}},
      {10, {21, 63, 21}},
      {11, {21, 63, 63}},
      {12, {63, 21, 21}},
      {13, {63, 21, 63}},
      {14, {63, 63, 21}},
      {15, {63, 63, 63}},
      {16, {0, 0, 0}},
      {17, {5, 5, 5}},
      {18, {8, 8, 8}},
      {19, {11, 11, 11}},
      {20, {14, 14, 14}},
      {21, {17, 17, 17}},
      {22, {20, 20, 20}},
      {23, {24, 24, 24}},
      {24, {28, 28, 28}},
      {25, {32, 32, 32}},
      {26, {36, 36, 36}},
      {27, {40, 40, 40}},
      {28, {45, 45, 45}},
      {29, {50, 50, 50}},
      {30, {56, 56, 56}},
      {31, {63, 63, 63}},
      // The first hue band, all around the circle.
      {32, {0, 0, 63}},
      {34, {31, 0, 63}},
      {36, {63, 0, 63}},
      {37, {63, 0, 47}},
      {40, {63, 0, 0}},
      {42, {63, 31, 0}},
      {44, {63, 63, 0}},
      {45, {47, 63, 0}},
      {48, {0, 63, 0}},
      {50, {0, 63, 31}},
      {52, {0, 63, 63}},
      {53, {0, 47, 63}},
      {55, {0, 16, 63}},
      // The start of each other band, and the last entries.
      {56, {31, 31, 63}},
      {80, {45, 45, 63}},
      {104, {0, 0, 28}},
      {128, {14, 14, 28}},
      {152, {20, 20, 28}},
      {176, {0, 0, 16}},
      {200, {8, 8, 16}},
      {224, {11, 11, 16}},
      {247, {11, 12, 16}},
      {248, {0, 0, 0}},
      {255, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaultPalette()[static_cast<size_t>(c.index)], c.colour) << c.index;
  }
}

TEST(Video, GraphicsModeMapsThePictureLinearlyAtA000Only) {
  auto shapes = testShapes();
  Video video(shapes, kGraphicsMode);
  video.writeByte(kGraphicsSegment, 320 * 5 + 7, 9);
  EXPECT_EQ(video.memory13()[320 * 5 + 7], 9);
  EXPECT_EQ(video.readByte(kGraphicsSegment, 320 * 5 + 7), 9);
  // The same physical address through another segment.
  EXPECT_EQ(video.readByte(0xA010, 320 * 5 + 7 - 0x100), 9);

  video.writeByte(kTextSegment, 0, 1);
  EXPECT_EQ(video.readByte(kTextSegment, 0), 0xFF);
  for (uint8_t b : video.memory13()) ASSERT_TRUE(b == 0 || b == 9);
}

TEST(Video, TextModeMapsCharactersAndAttributesOddEvenAtB800) {
  auto shapes = testShapes();
  Video video(shapes);
  video.writeByte(kTextSegment, 0, 'A');
  video.writeByte(kTextSegment, 1, 0x1E);
  video.writeByte(kTextSegment, 2 * 81, 'B');
  TextScreen screen = video.textScreen();
  EXPECT_EQ(screen[0], (TextCell{'A', 0x1E}));
  EXPECT_EQ(screen[81], (TextCell{'B', 0x07}));
  EXPECT_EQ(video.readByte(kTextSegment, 1), 0x1E);
  EXPECT_EQ(video.planeByte(0, 0), 'A');
  EXPECT_EQ(video.planeByte(1, 0), 0x1E);

  // 0xA000 is outside the text mode's window: the character generator cannot be hit.
  const uint8_t before = video.planeByte(2, 0);
  video.writeByte(kGraphicsSegment, 0, static_cast<uint8_t>(before + 1));
  EXPECT_EQ(video.planeByte(2, 0), before);
  EXPECT_EQ(video.readByte(kGraphicsSegment, 0), 0xFF);
}

TEST(Video, PlaneTwoReadsLinearlyOnlyAfterTheWholeSequence) {
  struct Step {
    uint16_t port;
    uint16_t value;
  };
  const Step misc{kGraphicsIndex, 0x0406}, mapMask{kSequencerIndex, 0x0402},
      memoryMode{kSequencerIndex, 0x0704}, readMap{kGraphicsIndex, 0x0204},
      miscChained{kGraphicsIndex, 0x0606};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool givesPlane2;
  } cases[] = {
      {"all four writes", {misc, mapMask, memoryMode, readMap}, true},
      {"read map left at plane 0", {misc, mapMask, memoryMode}, false},
      {"window left at 0xB800", {mapMask, memoryMode, readMap}, false},
      {"sequencer odd/even left on", {misc, mapMask, readMap}, false},
      {"chain odd/even left on", {miscChained, mapMask, memoryMode, readMap}, false},
  };
  auto shapes = testShapes();
  const std::vector<uint8_t> layout = plane2Layout(shapes);
  for (const Case& c : cases) {
    Video video(shapes);
    for (const Step& s : c.steps) video.outw(s.port, s.value);
    std::vector<uint8_t> got(8192);
    video.copyFromVideo(kGraphicsSegment, 0, got);
    EXPECT_EQ(got == layout, c.givesPlane2) << c.name;
  }
}

TEST(Video, WordWriteSetsIndexThenDataAndIsLoggedOnce) {
  auto shapes = testShapes();
  Video video(shapes);
  video.outw(kSequencerIndex, 0x0402);
  EXPECT_EQ(video.sequencer(kSeqMapMask), 0x04);
  EXPECT_EQ(video.inb(kSequencerIndex), kSeqMapMask);
  EXPECT_EQ(video.inb(kSequencerData), 0x04);
  video.outb(kGraphicsIndex, kGcReadMapSelect);
  video.outb(kGraphicsData, 0x02);
  EXPECT_EQ(video.graphics(kGcReadMapSelect), 0x02);
  EXPECT_EQ(video.portWrites(), (std::vector<PortWrite>{{kSequencerIndex, 0x0402, true},
                                                        {kGraphicsIndex, kGcReadMapSelect, false},
                                                        {kGraphicsData, 0x02, false}}));
}

TEST(Video, DacTakesRedGreenBlueThenStepsTheIndex) {
  auto shapes = testShapes();
  Video video(shapes, kGraphicsMode);
  video.outb(kDacWriteIndex, 5);
  for (uint8_t v : std::initializer_list<uint8_t>{1, 2, 3, 4, 5, 0x7F}) video.outb(kDacData, v);
  EXPECT_EQ(video.palette()[5], (PaletteEntry{1, 2, 3}));
  EXPECT_EQ(video.palette()[6], (PaletteEntry{4, 5, 0x3F}));  // 6 bits kept
  EXPECT_EQ(video.inb(kDacWriteIndex), 7);
  EXPECT_EQ(video.paletteWrites(), (std::vector<DacWrite>{{5, {1, 2, 3}}, {6, {4, 5, 0x3F}}}));

  // A new index in the middle of a triple starts again at red.
  video.outb(kDacWriteIndex, 9);
  video.outb(kDacData, 30);
  video.outb(kDacWriteIndex, 10);
  for (uint8_t v : {uint8_t{7}, uint8_t{8}, uint8_t{9}}) video.outb(kDacData, v);
  EXPECT_EQ(video.palette()[9], defaultPalette()[9]);
  EXPECT_EQ(video.palette()[10], (PaletteEntry{7, 8, 9}));

  video.outb(kDacReadIndex, 5);
  std::vector<uint8_t> read;
  for (int i = 0; i < 6; ++i) read.push_back(video.inb(kDacData));
  EXPECT_EQ(read, (std::vector<uint8_t>{1, 2, 3, 4, 5, 0x3F}));
}

TEST(Video, CountsWholePictureCopiesInGraphicsMode) {
  auto shapes = testShapes();
  Video video(shapes);
  std::vector<uint8_t> frame(kPictureBytes, 3);
  video.copyToVideo(kGraphicsSegment, 0, frame);  // text mode: nothing there
  EXPECT_EQ(video.framesPresented(), 0);

  video.setMode(kGraphicsMode);
  video.copyToVideo(kGraphicsSegment, 0, frame);
  video.copyToVideo(kGraphicsSegment, 0, std::span(frame).first(100));
  video.copyToVideo(kGraphicsSegment, 1, std::span(frame).first(100));
  EXPECT_EQ(video.framesPresented(), 1);
  for (uint8_t b : video.memory13()) ASSERT_EQ(b, 3);
}

}  // namespace
}  // namespace pc
