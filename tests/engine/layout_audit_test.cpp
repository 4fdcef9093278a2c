// The layout audit finds what a player's eyes and thumbs would meet, on small screens built here,
// and best-fit texts stay inside their boxes.
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/layout_audit.h"
#include "engine/render.h"
#include "engine/render_device.h"
#include "engine/ui_build.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// Lets the layout settle, draws the screen off-screen and audits the picture.
std::vector<AuditFinding> DrawAndAudit(AuditOptions options = {}) {
  Engine::Frame(1.0f / 60.0f);
  Engine::Frame(1.0f / 60.0f);
  auto device = CreateOffscreenRenderDevice(Screen::width, Screen::height);
  SceneRenderer::Render(*device);
  Image frame;
  device->ReadPixels(frame);
  return AuditLayout(frame, options);
}

class LayoutAuditTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Boot({});
    canvas = MakeCanvas("Canvas", 0)->gameObject();
  }
  void TearDown() override { Engine::Shutdown(); }

  std::vector<AuditFinding> Audit(AuditOptions options = {}) { return DrawAndAudit(options); }
  static std::string Found(const std::vector<AuditFinding>& findings, const std::string& rule,
                           const std::string& path) {
    for (const AuditFinding& f : findings)
      if (f.rule == rule && f.path == path) return f.figure;
    return "";
  }
  static std::string All(const std::vector<AuditFinding>& findings) {
    std::string s;
    for (const AuditFinding& f : findings)
      s += f.rule + " " + f.path + " " + f.figure + "\n";
    return s;
  }
  // A white cross-like mark on a clear square: an icon has blank pixels around its shape.
  static SpritePtr Mark() {
    Image img(40, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        if (std::abs(x - 20) < 5 || std::abs(y - 20) < 5) {
          uint8_t* p = img.At(x, y);
          p[0] = p[1] = p[2] = p[3] = 255;
        }
    auto s = std::make_shared<Sprite>();
    s->name = "test/mark";
    s->texture = std::make_shared<Texture>(std::move(img));
    return s;
  }
  GameObject* canvas = nullptr;
};

TEST_F(LayoutAuditTest, AWideNameLeavesItsBoxUnlessItFitsItself) {
  UIImage* card = MakeImage(canvas, "Card", {{0.5f, 0.5f}, {0, 0}, {500, 300}}, Sprites::White(),
                            {30, 30, 90, 255});
  Text* name = MakeText(card->gameObject(), "Name", {{0.5f, 0.5f}, {0, 0}, {400, 90}},
                        std::string(16, 'W'), 60);
  name->bestFit = false;
  auto findings = Audit();
  EXPECT_NE(Found(findings, "text-fits", "Canvas/Card/Name"), "") << All(findings);

  name->bestFit = true;
  name->minFontSize = 10;
  findings = Audit();
  EXPECT_EQ(Found(findings, "text-fits", "Canvas/Card/Name"), "") << All(findings);
  EXPECT_LT(name->shownFontSize(), 60.0f);
  EXPECT_GE(name->shownFontSize(), 10.0f);

  // Not even the smallest size fits: the text is cut and ends in an ellipsis, inside its box.
  name->minFontSize = 50;
  findings = Audit();
  EXPECT_EQ(Found(findings, "text-fits", "Canvas/Card/Name"), "") << All(findings);
  EXPECT_FLOAT_EQ(name->shownFontSize(), 50.0f);
  EXPECT_LT(name->shownRect().width, 400.5f);
  EXPECT_EQ(name->text, std::string(16, 'W')) << "the text itself is kept";

  // A short text keeps its size.
  name->text = "Al";
  Audit();
  EXPECT_FLOAT_EQ(name->shownFontSize(), 60.0f);
}

TEST_F(LayoutAuditTest, AWhiteIconOnAWhiteDiscHasNoContrastATintedOneHas) {
  Button* close = MakeButton(canvas, "Close", {{0.5f, 0.5f}, {0, 0}, {200, 200}}, Sprites::White(),
                             "", nullptr, Mark());
  auto findings = Audit();
  EXPECT_NE(Found(findings, "contrast", "Canvas/Close/Icon"), "") << All(findings);
  close->targetGraphic->color = {196, 48, 52, 255};
  findings = Audit();
  EXPECT_EQ(Found(findings, "contrast", "Canvas/Close/Icon"), "") << All(findings);
}

// On a small screen a glyph's strokes are a pixel or two wide and the renderer lays the text on
// whole pixels: read where its geometry says, the strokes were half outline. A count in pure red
// on a black edge is 5.25:1 and passes wherever it lies; in a dark red (2.9:1) it is still found.
TEST(LayoutAuditSmallScreen, SmallOutlinedTextIsReadWhereItIsDrawn) {
  Engine::Boot({360, 640});
  GameObject* canvas = MakeCanvas("Canvas", 0)->gameObject();
  MakeImage(canvas, "Back", Stretched(), Sprites::White(), {30, 30, 80, 255})->raycastTarget =
      false;
  struct Case {
    const char* name;
    const char* colour;
    bool found;
  };
  const Case cases[] = {{"Red", "#FF0000", false}, {"DarkRed", "#B00000", true}};
  float y = 200;
  for (const Case& c : cases)
    for (float dx : {0.0f, 1.0f, 2.0f}) { // a third of a pixel apart
      Text* t = MakeText(
          canvas, std::string(c.name) + std::to_string(int(dx)), {{0.5f, 0.5f}, {dx, y}, {600, 50}},
          std::string("<color=") + c.colour + ">2147483647</color> Wins", 34, {220, 220, 255, 255});
      t->outlineColor = {0, 0, 0, 255};
      y -= 150;
    }
  const auto findings = DrawAndAudit();
  for (const Case& c : cases)
    for (int dx : {0, 1, 2}) {
      bool found = false;
      for (const AuditFinding& f : findings)
        found |=
            f.rule == "contrast" && f.path == "Canvas/" + std::string(c.name) + std::to_string(dx);
      EXPECT_EQ(found, c.found) << c.name << " moved " << dx << " units";
    }
  Engine::Shutdown();
}

TEST_F(LayoutAuditTest, ButtonsMustBeBigAndReachableButWhatAModalLayerHidesIsLeftAlone) {
  MakeButton(canvas, "Small", {{0.5f, 0.5f}, {-300, 600}, {100, 100}}, Sprites::White(), "",
             nullptr);
  MakeButton(canvas, "Big", {{0.5f, 0.5f}, {300, 600}, {140, 120}}, Sprites::White(), "", nullptr);
  MakeButton(canvas, "Under", {{0.5f, 0.5f}, {0, 0}, {300, 150}}, Sprites::White(), "", nullptr);
  MakeImage(canvas, "Card", {{0.5f, 0.5f}, {0, 0}, {400, 400}}, Sprites::White(),
            {40, 40, 90, 255});
  auto findings = Audit();
  EXPECT_NE(Found(findings, "target-size", "Canvas/Small"), "") << All(findings);
  EXPECT_EQ(Found(findings, "target-size", "Canvas/Big"), "") << All(findings);
  EXPECT_NE(Found(findings, "reachable", "Canvas/Under").find("Canvas/Card"), std::string::npos)
      << All(findings);

  // A dimmed layer across the screen is there to block: nothing behind it is checked.
  MakeImage(canvas, "Dim", Stretched(), Sprites::White(), {0, 0, 0, 160});
  findings = Audit();
  EXPECT_TRUE(findings.empty()) << All(findings);
}

TEST_F(LayoutAuditTest, ThingsOffTheScreenAndTextsOnTextsAreFound) {
  MakeImage(canvas, "Wide", {{1, 0.5f}, {0, 0}, {200, 100}}, Sprites::White());
  MakeText(canvas, "A", {{0.5f, 0.5f}, {0, -300}, {500, 100}}, "Score", 60);
  MakeText(canvas, "B", {{0.5f, 0.5f}, {40, -300}, {500, 100}}, "Best", 60);
  GameObject* cam = GameObject::Create("Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>()->orthographicSize = 1.0f;
  GameObject* board = GameObject::Create("Board");
  auto* look = board->AddComponent<SpriteRenderer>();
  look->sprite = Sprites::White();
  look->size = {0.3f, 0.3f};
  board->transform().SetPosition({0.6f, 0, 0}); // half a screen is 0.5625 wide at 9:16
  AuditOptions options;
  options.worldObjects = {board};
  const auto findings = Audit(options);
  EXPECT_NE(Found(findings, "on-screen", "Canvas/Wide").find("right"), std::string::npos)
      << All(findings);
  EXPECT_NE(Found(findings, "on-screen", "Board"), "") << All(findings);
  EXPECT_NE(Found(findings, "no-overlap", "Canvas/A"), "") << All(findings);
}

// A counter's number that runs under the next counter's icon is found; a label written on its
// own badge is not.
TEST_F(LayoutAuditTest, ATextRunningUnderAnIconOfItsGroupIsFound) {
  GameObject* shots =
      MakeRect(canvas, "Shots", {{0.5f, 0.5f}, {-100, 0}, {600, 130}})->gameObject();
  MakeText(shots, "Count", {{0.5f, 0.5f}, {0, 0}, {600, 130}}, "2147483647", 80);
  GameObject* lives = MakeRect(canvas, "Lives", {{0.5f, 0.5f}, {250, 0}, {300, 130}})->gameObject();
  MakeImage(lives, "Icon", {{0.5f, 0.5f}, {-100, 0}, {100, 100}}, Mark())->raycastTarget = false;
  GameObject* badge =
      MakeImage(canvas, "Badge", {{0.5f, 0.5f}, {0, 400}, {300, 120}}, Mark())->gameObject();
  MakeText(badge, "Label", {{0.5f, 0.5f}, {0, 0}, {300, 120}}, "NEW", 60);
  const auto findings = Audit();
  EXPECT_NE(Found(findings, "no-overlap", "Canvas/Shots/Count").find("Canvas/Lives/Icon"),
            std::string::npos)
      << All(findings);
  EXPECT_EQ(Found(findings, "no-overlap", "Canvas/Badge/Label"), "") << All(findings);
}

} // namespace
