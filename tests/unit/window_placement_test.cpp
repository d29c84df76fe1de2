#include "display/window_placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

struct PlacementCase {
  const char* what;
  Rect window;
  std::vector<Rect> screens;
  ScreenPoint placed;
};

// Two screens side by side: 1920 x 1080 on the left, 1280 x 1024 on the right.
const std::vector<Rect> kTwo = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
const std::vector<Rect> kOne = {{0, 0, 1920, 1080}};

TEST(PlaceOnScreens, KeepsAReachableWindowAndBringsALostOneBack) {
  const PlacementCase cases[] = {
      {"on a screen", {311, 153, 811, 334}, kTwo, {311, 153}},
      {"across two screens", {1500, 100, 811, 334}, kTwo, {1500, 100}},
      {"partly off the left", {-700, 153, 811, 334}, kTwo, {-700, 153}},
      {"one pixel on", {-810, -333, 811, 334}, kTwo, {-810, -333}},
      {"just touching the left edge", {-811, 153, 811, 334}, kTwo, {0, 153}},
      {"far left", {-5000, 500, 811, 334}, kTwo, {0, 500}},
      {"far right", {5000, 100, 811, 334}, kTwo, {2389, 100}},
      {"below", {100, 3000, 811, 334}, kTwo, {100, 746}},
      {"in the corner of a screen of a former layout", {2500, 1500, 811, 334}, kOne, {1109, 746}},
      {"under the shorter screen", {2000, 1050, 811, 334}, kTwo, {2000, 690}},
      {"above both, as near to each", {1500, -400, 811, 334}, kTwo, {1109, 0}},
      {"larger than the screen", {5000, 5000, 3000, 2000}, kOne, {0, 0}},
      {"wider only", {-4000, 100, 3000, 334}, kOne, {0, 100}},
      {"far corner of the int range", {INT_MIN, INT_MIN, 811, 334}, kOne, {0, 0}},
      {"the other corner", {INT_MAX, INT_MAX, 811, 334}, kOne, {1109, 746}},
      {"no area, on a screen", {100, 100, 0, 0}, kOne, {100, 100}},
      {"no area, off every screen", {-10, -10, -5, 0}, kOne, {0, 0}},
      {"no screens", {-5000, -5000, 811, 334}, {}, {-5000, -5000}},
      {"screens without area",
       {-5000, 0, 811, 334},
       {{0, 0, 0, 1080}, {0, 0, 1920, -1}},
       {-5000, 0}},
      {"a tie goes to the first",
       {1000, 2000, 100, 100},
       {{0, 0, 1000, 1000}, {1100, 0, 1000, 1000}},
       {900, 900}},
      {"a screen left of the origin", {-3000, 0, 811, 334}, {{-1920, 0, 1920, 1080}}, {-1920, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceOnScreens(c.window, c.screens), c.placed);
  }
}

}  // namespace
