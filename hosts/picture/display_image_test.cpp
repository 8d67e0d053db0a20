#include "hosts/picture/display_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "testkit/test_shapes.h"

namespace hosts {
namespace {

using pc::defaultPalette;
using pc::kGraphicsMode;
using pc::kPictureBytes;
using pc::kTextSegment;
using pc::MouseDriver;
using pc::Video;
using testkit::testShapes;

class PictureComposition : public ::testing::Test {
 protected:
  PictureComposition() {
    std::fill(video_.memory13().begin(), video_.memory13().end(), uint8_t{4});
    mouse_.reset();
  }
  uint32_t at(int x, int y) const { return image_[static_cast<size_t>(y * 320 + x)]; }

  std::array<uint8_t, 4096> shapes_ = testShapes();
  Video video_{shapes_, kGraphicsMode};
  MouseDriver mouse_;
  std::vector<uint32_t> image_ = std::vector<uint32_t>(kPictureBytes);
  std::span<uint32_t, kPictureBytes> out_{image_.data(), kPictureBytes};
};

TEST_F(PictureComposition, PaletteIntensitiesBecomeEightBit) {
  EXPECT_EQ(toRgb32({15, 20, 15}), 0xFF3C503Cu);
  EXPECT_EQ(toRgb32({63, 0, 42}), 0xFFFF00AAu);
  composePicture(video_, out_);
  EXPECT_EQ(at(0, 0), 0xFFAA0000u);  // entry 4, (42, 0, 0)
  EXPECT_EQ(at(319, 199), 0xFFAA0000u);
}

TEST_F(PictureComposition, ArrowIsDrawnOverThePictureOnlyWhenVisible) {
  const uint32_t red = toRgb32(defaultPalette()[4]);
  mouse_.setState(100, 50, 0);
  composeDisplay(video_, mouse_, out_);
  EXPECT_EQ(at(50, 50), red);  // hidden after reset

  mouse_.show();
  composeDisplay(video_, mouse_, out_);
  EXPECT_EQ(at(50, 50), 0xFF000000u);  // the tip, at x / 2
  EXPECT_EQ(at(51, 52), 0xFFFFFFFFu);  // inside the arrow
  EXPECT_EQ(at(49, 50), red);
  EXPECT_EQ(at(60, 50), red);
  for (uint8_t b : video_.memory13()) ASSERT_EQ(b, 4);  // never drawn into video memory

  composePicture(video_, out_);
  EXPECT_EQ(at(50, 50), red);
}

TEST_F(PictureComposition, ArrowAtTheCornerIsCutAtTheEdges) {
  mouse_.show();
  mouse_.setState(639, 199, 0);
  composeDisplay(video_, mouse_, out_);
  EXPECT_EQ(at(319, 199), 0xFF000000u);
  EXPECT_EQ(at(0, 0), toRgb32(defaultPalette()[4]));  // nothing wrapped round
}

TEST_F(PictureComposition, ScreenIsThePictureOrTheTextScreenAsTheModeIs) {
  const uint32_t red = toRgb32(defaultPalette()[4]);
  mouse_.show();
  mouse_.setState(100, 50, 0);
  std::vector<uint32_t> pixels(7);
  EXPECT_EQ(composeScreen(video_, mouse_, Cursor::kShown, pixels), (ImageSize{320, 200}));
  ASSERT_EQ(pixels.size(), kPictureBytes);
  EXPECT_EQ(pixels[50 * 320 + 50], 0xFF000000u) << "the cursor's tip";
  EXPECT_EQ(composeScreen(video_, mouse_, Cursor::kLeftOut, pixels), (ImageSize{320, 200}));
  EXPECT_EQ(pixels[50 * 320 + 50], red) << "the cursor left out";

  // The text screen has no cursor over it, wherever the pointer is.
  video_.setMode(pc::kTextMode);
  video_.writeByte(kTextSegment, 0, 'A');
  mouse_.setState(0, 0, 0);
  std::vector<uint32_t> text(kTextImageWidth * kTextImageHeight);
  composeTextScreen(video_, std::span<uint32_t, kTextImageWidth * kTextImageHeight>(text));
  EXPECT_EQ(composeScreen(video_, mouse_, Cursor::kShown, pixels),
            (ImageSize{kTextImageWidth, kTextImageHeight}));
  EXPECT_EQ(pixels, text);
}

TEST(TextScreenPicture, UsesPlaneTwoShapesAndAttributes) {
  auto shapes = testShapes();
  Video video(shapes);
  video.writeByte(kTextSegment, 0, 'A');
  video.writeByte(kTextSegment, 1, 0x1E);  // yellow on blue
  std::vector<uint32_t> image(kTextImageWidth * kTextImageHeight);
  composeTextScreen(video, std::span<uint32_t, kTextImageWidth * kTextImageHeight>(image));
  const uint32_t ink = toRgb32({63, 63, 21}), paper = toRgb32({0, 0, 42});
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < 8; ++k) {
      const bool set = shapes[static_cast<size_t>(16 * 'A' + r)] & (0x80 >> k);
      ASSERT_EQ(image[static_cast<size_t>(r * kTextImageWidth + k)], set ? ink : paper);
    }
  }
  EXPECT_EQ(image[8], toRgb32({0, 0, 0}));  // next cell: a space on black
}

}  // namespace
}  // namespace hosts
