// The layouts of the settings popup and of the language selection: a card over a dark veil, its
// title, a close button, and the save button at the bottom, like the other popups of the game.
#include "platform/engine/Button.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Toggle.h"
#include "settings/PanelHandlerLanguageSelect.h"
#include "settings/PanelHandlerSettings.h"
#include "settings/SettingsLayouts.h"

namespace lv {
namespace {

using namespace kit;

// kInk is for titles and body text, kSoftInk for captions and icons, kField for the fill behind
// the bio and the language rows.
constexpr Color kInk{0.13f, 0.16f, 0.22f, 1};
constexpr Color kSoftInk{0.30f, 0.33f, 0.40f, 1};
constexpr Color kField{0.93f, 0.95f, 0.98f, 1};

// The veil (a tap on it closes), the card and its close button; returns the card.
Element* Card(PanelFader* p, Vec2 size, std::function<void()> close) {
  // panelBase must exist by now, so the builders call AddFadingScreen before Card.
  Element* base = p->panelBase;
  // Copied rather than moved, because the close button below takes the same callback.
  Dim(*base)->element()->add<Button>()->onClick.AddListener(close);
  Element* card = Place(*base, "Card", Center({0, 10}, size));
  // The card takes hits itself, so a tap on its empty area does not fall through to the veil and
  // close the popup.
  Picture(*card, "panel", {.sliced = true, .hits = true});
  MakeButton(*card, "ButtonClose", Anchored(kTopRight, {-14, -14}, {40, 40}),
             {.sprite = "icon_close", .tint = kSoftInk, .sliced = false}, close);
  return card;
}

Text* Title(Element& card) {
  return Label(card, "Title", Anchored(kTop, {0, -26}, {340, 44}),
               {.size = 30, .style = FontStyle::Bold, .color = kInk});
}

// A wide button at `y` from the card's bottom; returns its caption.
Text* WideButton(Element& card, const char* name, float y, const char* sprite,
                 std::function<void()> onClick) {
  Element* e = Place(card, name, Anchored(kBottom, {0, y}, {300, 60}));
  MakeButton(*e, {.sprite = sprite}, std::move(onClick));
  return Caption(*e, {.size = 24, .style = FontStyle::Bold});
}

}  // namespace

// Sets every element pointer the controller uses. The labels are made without text; SetLabels,
// ShowPanel and WriteRemaining fill them later.
PanelHandlerSettings* BuildPanelHandlerSettings(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerSettings>(parent, "PanelHandlerSettings");
  Element* card = Card(p, {440, 520}, BindAlive(p, [p] { p->ButtonClickClose(); }));
  p->textSettingsTitle = Title(*card);
  Picture(*card, "Icon", Anchored(kTopLeft, {26, -28}, {40, 40}), "icon_settings",
          {.tint = kSoftInk, .keepAspect = true});
  p->textBio =
      Label(*card, "textBio", Anchored(kTopLeft, {30, -92}, {380, 28}),
            {.size = 20, .style = FontStyle::Bold, .color = kSoftInk, .align = TextAnchor::MiddleLeft});

  // The bio: a paragraph that a tap turns into the input field.
  Element* box = Place(*card, "BioBox", Anchored(kTop, {0, -126}, {390, 176}));
  Picture(*box, "rounded", {.tint = kField, .sliced = true});
  // The tap area is the whole box, not just the icon. Its picture has alpha 0 and no press tint,
  // so it stays invisible even while pressed.
  Element* edit = Place(*box, "ButtonEdit", Fill());
  MakeButton(*edit, {.tint = Color{1, 1, 1, 0}, .pressTint = false},
             BindAlive(p, [p] { p->ButtonClick_Edit(); }));
  // The right inset of 44 keeps the text clear of the edit icon, which takes up 10 + 26 = 36 from
  // that edge.
  p->textField =
      Label(*box, "textField", Fill({14, 10}, {-44, -10}),
            {.size = 19, .color = kInk, .align = TextAnchor::UpperLeft, .wrap = true, .fit = false});
  Picture(*box, "IconEdit", Anchored(kTopRight, {-10, -10}, {26, 26}), "icon_chat",
          {.tint = kSoftInk, .keepAspect = true});
  // The bio's limit is not given to the field: CutToLimit applies it when the edit ends, so the
  // count can drop below zero while typing.
  p->inputField =
      AddInputField(*box, "inputField", Anchored(kTop, {0, -8}, {374, 56}), {.characterLimit = 0});
  // Clips a long text to the field's rectangle, so it does not run out over the card.
  p->inputField->element()->add<Mask>();
  // The box ends 126 + 176 = 302 below the card's top, so the count sits 8 under it.
  p->textRemainingLetters = Label(*card, "textRemainingLetters", Anchored(kTopRight, {-30, -310}, {300, 26}),
                                  {.size = 17, .color = kSoftInk, .align = TextAnchor::MiddleRight});

  p->textSave =
      WideButton(*card, "ButtonSave", 104, "button_primary", BindAlive(p, [p] { p->SaveSettings(); }));
  // Save is 74 higher than Logout; with a height of 60 that leaves a gap of 14 between them.
  p->textLogout = WideButton(*card, "ButtonLogout", 30, "button_secondary",
                             BindAlive(p, [p] { p->ButtonClickLogout(); }));
  return p;
}

PanelHandlerLanguageSelect* BuildPanelHandlerLanguageSelect(Element& parent) {
  auto* p = AddFadingScreen<PanelHandlerLanguageSelect>(parent, "PanelHandlerLanguageSelect");
  Element* card = Card(p, {420, 400}, BindAlive(p, [p] { p->ButtonClickClose(); }));
  p->titleLanguageSelect = Title(*card);
  // Shared by all rows, so that turning one language on turns the other off.
  auto* group = card->add<ToggleGroup>();
  // The languages the client has a word list for, each named in its own language.
  const struct {
    const char* code;
    const char* name;
  } languages[] = {{"tr", "Türkçe"}, {"en", "English"}};
  // Rows are 76 high and 90 apart, at -96 and -186, so the second ends 262 below the card's top.
  // The save button begins at 400 - 30 - 60 = 310; a third row would end at 352 and overlap it, so
  // the card would have to grow.
  float y = -96;
  for (const auto& l : languages) {
    Element* row = Place(*card, std::string("Toggle_") + l.code, Anchored(kTop, {0, y}, {340, 76}));
    Picture(*row, "rounded", {.tint = kField, .sliced = true, .hits = true});
    // The code also names the sprite ("tr" gives "flag_tr"), so a new language needs a flag of
    // that name.
    Picture(*row, "Flag", Anchored(kLeft, {18, 0}, {52, 52}), std::string("flag_") + l.code,
            {.keepAspect = true});
    Label(*row, "Name", Fill({86, 0}, {-70, 0}),
          {.size = 24, .style = FontStyle::Bold, .color = kInk, .align = TextAnchor::MiddleLeft}, l.name);
    Picture(*row, "Check", Anchored(kRight, {-20, 0}, {36, 36}), "check_off", {.keepAspect = true});
    // Lies exactly over "check_off", which is always there; the toggle shows and hides only this
    // upper picture.
    Image* on =
        Picture(*row, "CheckOn", Anchored(kRight, {-20, 0}, {36, 36}), "check_on", {.keepAspect = true});
    auto* toggle = row->add<Toggle>();
    toggle->graphic = on->element();
    toggle->setGroup(group);
    // Pushed in pairs: index 0 is "tr" in both lists and index 1 is "en", which SetPanel and
    // SaveSettings rely on.
    p->toggles.push_back(toggle);
    p->allLangs.push_back(l.code);
    y -= 90;
  }
  p->textSave =
      WideButton(*card, "ButtonSave", 30, "button_primary", BindAlive(p, [p] { p->SaveSettings(); }));
  return p;
}

}  // namespace lv
