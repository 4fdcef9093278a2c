// Text that came from outside (a name from the network) is drawn as the characters it holds:
// a colour tag in it neither recolours the text nor disappears.
#include "engine/text_raster.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PlainText, ColourTagsAreDrawnAsTypedWhenMarkupIsOff) {
  TextStyle style;
  style.sizePx = 40;
  const std::string name = "<color=#FF0000>Kim</color>";
  const Image marked = RasterizeText(name, style);
  style.markup = false;
  const Image plain = RasterizeText(name, style);
  const Image kim = RasterizeText("Kim", style);
  ASSERT_GT(kim.width, 0) << "no font";
  EXPECT_EQ(marked.width, kim.width);    // with markup only "Kim" shows
  EXPECT_GT(plain.width, 3 * kim.width); // without it every character of the tags shows
  // And none of it is red, as the marked-up text is.
  auto redPixels = [](const Image& img) {
    int n = 0;
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4)
      n += img.rgba[i + 3] > 200 && img.rgba[i] > 200 && img.rgba[i + 1] < 60 &&
           img.rgba[i + 2] < 60;
    return n;
  };
  EXPECT_GT(redPixels(marked), 0);
  EXPECT_EQ(redPixels(plain), 0);
}
