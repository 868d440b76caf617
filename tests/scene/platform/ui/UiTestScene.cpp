#include "scene/platform/ui/UiTestScene.h"

#include "app/art/SpriteFactory.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace lv {

namespace {
class BackCounter : public Behaviour {
 public:
  int* count = nullptr;
  void Update() override {
    if (Input::GetKeyDown(Key::Escape)) ++*count;
  }
};

// A box at canvas position (x, y from the bottom-left) of size w x h, inside parent.
Element* Box(Element& parent, const std::string& name, float x, float y, float w, float h) {
  Element* e = parent.AddChild(name);
  e->setAnchors({0, 0}, {0, 0}).setPivot({0, 0}).setAnchoredPosition({x, y}).setSizeDelta({w, h});
  return e;
}
}  // namespace

UiTestScene::UiTestScene(bool draw) {
  clock = std::make_shared<SteppedClock>();
  EngineOptions o;
  o.clock = clock;
  if (draw) {
    auto b = std::make_unique<OffscreenBackend>(480, 800);
    offscreen = b.get();
    o.backend = std::move(b);
  }
  engine = std::make_unique<Engine>(std::move(o));
  engine->start();
  if (draw && !SpriteLibrary::Instance().Has("tile")) art::BuildArt(1);

  SceneManager::Register("UiTest", [this](Element& root) {
    // Background: a plain colour over the whole canvas.
    Element* bg = root.AddChild("Background");
    bg->stretch();
    bg->add<Image>()->color = Color(0.2f, 0.4f, 0.6f);

    Element* green = Box(root, "Green", 50, 650, 100, 100);
    green->add<Image>()->color = Color(0, 1, 0);

    // A mask at (200..400, 400..600) with a blue child that reaches outside it.
    Element* mask = Box(root, "Masked", 200, 400, 200, 200);
    mask->add<Image>()->color = Color(1, 1, 1);
    mask->add<Mask>()->showMaskGraphic = false;
    Element* blue = Box(*mask, "Blue", 0, -100, 250, 350);
    blue->add<Image>()->color = Color(0, 0, 1);

    // Filled images: a quarter of a pie (clockwise from 12 o'clock) and the left half of a bar.
    auto* pie = Box(root, "Pie", 250, 650, 80, 80)->add<Image>();
    pie->setSprite("white");
    pie->type = Image::Type::Filled;
    pie->fillMethod = Image::FillMethod::Radial360;
    pie->fillAmount = 0.25f;
    auto* bar = Box(root, "Bar", 360, 650, 80, 80)->add<Image>();
    bar->setSprite("white");
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.5f;

    // A round red picture at (410..470, 250..310): its corners show the background.
    auto* round = Box(root, "Round", 410, 250, 60, 60)->add<Image>();
    round->setSprite("white");
    round->color = Color(1, 0, 0);
    round->round = true;

    // A half-transparent white square over black.
    // A round picture of one-pixel black and white stripes at half its size (410..470, 410..470
    // on screen): drawn smoothly, its middle is grey.
    {
      SDL_Surface* stripes = SDL_CreateRGBSurfaceWithFormat(0, 120, 120, 32, SDL_PIXELFORMAT_RGBA32);
      SDL_LockSurface(stripes);
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
          Uint8* px = static_cast<Uint8*>(stripes->pixels) + y * stripes->pitch + x * 4;
          px[0] = px[1] = px[2] = x % 2 ? 255 : 0;
          px[3] = 255;
        }
      SDL_UnlockSurface(stripes);
      auto* image = Box(root, "RoundStripes", 410, 330, 60, 60)->add<Image>();
      image->sprite = std::make_shared<Sprite>("stripes", stripes);
      image->round = true;
    }
    Element* black = Box(root, "Black", 50, 450, 100, 100);
    black->add<Image>()->color = Color(0, 0, 0);
    Element* faded = Box(*black, "Faded", 0, 0, 100, 100);
    faded->add<CanvasGroup>()->alpha = 0.5f;
    faded->add<Image>()->color = Color(1, 1, 1);

    // A button with a label.
    Element* button = Box(root, "OkButton", 40, 40, 160, 60);
    auto* img = button->add<Image>();
    img->setSprite("button_primary");
    img->type = Image::Type::Sliced;
    button->add<Button>()->onClick.AddListener([this] { ++clicks; });
    Element* label = button->AddChild("Label");
    label->stretch();
    label->add<Text>("OK", 24)->fontStyle = FontStyle::Bold;

    // A disabled button, and two buttons of the same name.
    Element* off = Box(root, "OffButton", 240, 40, 100, 60);
    off->add<Image>();
    off->add<Button>()->interactable = false;
    for (int i = 0; i < 2; ++i) {
      Element* twin = Box(root, "Twin", 360 + i * 60, 40, 50, 50);
      twin->add<Image>();
      twin->add<Button>()->onClick.AddListener([this, i] { clicks += 10 * (i + 1); });
    }

    // A one-line input field.
    Element* field = Box(root, "Name", 40, 150, 300, 48);
    field->add<Image>()->setSprite("input");
    Element* text = field->AddChild("Text");
    text->stretch({12, 0}, {-12, 0});
    auto* t = text->add<Text>("", 20, TextAnchor::MiddleLeft);
    t->color = Color(0, 0, 0);
    t->wrap = false;
    Element* hint = field->AddChild("Placeholder");
    hint->stretch({12, 0}, {-12, 0});
    hint->add<Text>("Your name", 20, TextAnchor::MiddleLeft)->color = Color(0.5f, 0.5f, 0.5f);
    auto* f = field->add<InputField>();
    f->textComponent = t;
    f->placeholder = hint;
    f->onValueChanged.AddListener([this](const std::string& v) { log += "change:" + v + " "; });
    f->onEndEdit.AddListener(
        [this, f](const std::string& v) { log += (f->wasCanceled() ? "cancel:" : "end:") + v + " "; });

    // A hidden panel.
    Element* hidden = Box(root, "Hidden", 0, 0, 10, 10);
    hidden->SetActive(false);

    root.add<BackCounter>()->count = &backPresses;
  });
  SceneManager::LoadScene("UiTest");
  frames(1);
}

UiTestScene::~UiTestScene() { engine.reset(); }

}  // namespace lv
