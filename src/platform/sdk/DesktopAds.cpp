#include "platform/sdk/DesktopAds.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/sdk/OAuthSupport.h"
#include "platform/services/Http.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

using Json = nlohmann::json;

// A relative path of the endpoint: no scheme, no way up, no query of its own.
bool SafeRelativePath(const std::string& p) {
  if (p.empty() || p.size() > 200 || p[0] == '/' || p.find("..") != std::string::npos) return false;
  return std::all_of(p.begin(), p.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '/';
  });
}

uint32_t BigEndian32(const std::string& s, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

Text* AddLabel(Element& parent, const char* name, float size) {
  Element* e = parent.AddChild(name);
  e->stretch();
  auto* t = e->add<Text>("", size);
  t->fontStyle = FontStyle::Bold;
  t->wrap = false;
  t->color = Color(1, 1, 1, 1);
  return t;
}

}  // namespace

// ---- the sheet --------------------------------------------------------------------------

std::vector<SpritePtr> DecodeClipSheet(const std::string& png, int width, int height, int frames, int columns,
                                       std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return std::vector<SpritePtr>{};
  };
  if (frames < 1 || frames > kMaxClipFrames || columns < 1 || width < 1 || height < 1 ||
      width > kMaxClipSide || height > kMaxClipSide)
    return fail("clip description out of range");
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (png.size() < 24 || png.compare(0, 8, kSignature, 8) != 0 || png.compare(12, 4, "IHDR") != 0)
    return fail("the clip is not a PNG picture");
  const uint32_t sheetW = BigEndian32(png, 16);
  const uint32_t sheetH = BigEndian32(png, 20);
  const int rows = (frames + columns - 1) / columns;
  const int64_t needW = static_cast<int64_t>(std::min(columns, frames)) * width;
  const int64_t needH = static_cast<int64_t>(rows) * height;
  if (sheetW > kMaxSheetSide || sheetH > kMaxSheetSide) return fail("the clip's sheet is too large");
  if (sheetW < needW || sheetH < needH) return fail("the clip's sheet is smaller than its frames");

  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  SDL_Surface* decoded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!decoded) return fail(std::string("the clip cannot be decoded: ") + IMG_GetError());
  SDL_Surface* sheet = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!sheet) return fail(std::string("the clip cannot be converted: ") + SDL_GetError());

  std::vector<SpritePtr> out;
  out.reserve(static_cast<size_t>(frames));
  SDL_LockSurface(sheet);
  for (int f = 0; f < frames; ++f) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!frame) break;
    const int x0 = (f % columns) * width;
    const int y0 = (f / columns) * height;
    const auto* src = static_cast<const uint8_t*>(sheet->pixels);
    auto* dst = static_cast<uint8_t*>(frame->pixels);
    for (int y = 0; y < height; ++y) {
      std::memcpy(dst + static_cast<ptrdiff_t>(y) * frame->pitch,
                  src + static_cast<ptrdiff_t>(y0 + y) * sheet->pitch + static_cast<ptrdiff_t>(x0) * 4,
                  static_cast<size_t>(width) * 4);
    }
    out.push_back(std::make_shared<Sprite>("ad_frame_" + std::to_string(f), frame));
  }
  SDL_UnlockSurface(sheet);
  SDL_FreeSurface(sheet);
  if (static_cast<int>(out.size()) != frames) return fail("out of memory for the clip's frames");
  return out;
}

// ---- the player ---------------------------------------------------------------------------

RewardedClipPlayer* RewardedClipPlayer::Open(std::function<void(bool)> closed) {
  Element* root = SceneManager::persistentRoot();
  if (!root) return nullptr;
  Element* overlay = root->AddChild("RewardedVideo");
  overlay->stretch();
  overlay->SetAsLastSibling();
  // The backdrop takes every touch, so nothing under the video can be pressed.
  auto* back = overlay->add<Image>();
  back->color = Color(0.02f, 0.02f, 0.04f, 1);
  auto* player = overlay->add<RewardedClipPlayer>();
  player->closed_ = std::move(closed);

  Element* clipElement = overlay->AddChild("Clip");
  clipElement->stretch({0, 40}, {0, -70});
  player->clip = clipElement->add<Image>();
  player->clip->preserveAspect = true;
  player->clip->raycastTarget = false;
  clipElement->SetActive(false);

  Element* spinner = overlay->AddChild("Loading");
  spinner->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f}).setSizeDelta({64, 64});
  auto* ring = spinner->add<Image>();
  ring->setSprite("logo_loading");
  ring->raycastTarget = false;
  player->spinner = spinner;

  Element* bar = overlay->AddChild("Progress");
  bar->setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setAnchoredPosition({0, 16}).setSizeDelta({-48, 8});
  auto* barBack = bar->add<Image>();
  barBack->color = Color(1, 1, 1, 0.18f);
  barBack->raycastTarget = false;
  Element* fill = bar->AddChild("Fill");
  fill->stretch();
  player->progress = fill->add<Image>();
  player->progress->setSprite("white");  // a fill needs a sprite to cut
  player->progress->color = Color(1.0f, 0.80f, 0.25f, 1);
  player->progress->type = Image::Type::Filled;
  player->progress->fillMethod = Image::FillMethod::Horizontal;
  player->progress->fillAmount = 0;
  player->progress->raycastTarget = false;

  // The seconds left in a round badge at the top left; the close button at the top right.
  Element* badge = overlay->AddChild("Countdown");
  badge->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).setAnchoredPosition({18, -16}).setSizeDelta({44, 44});
  auto* circle = badge->add<Image>();
  circle->setSprite("circle");
  circle->color = Color(0, 0, 0, 0.45f);
  circle->raycastTarget = false;
  player->countdown = AddLabel(*badge, "Text", 22);

  Element* close = overlay->AddChild("ButtonClose");
  close->setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).setAnchoredPosition({-14, -12}).setSizeDelta({52, 52});
  auto* closeBack = close->add<Image>();
  closeBack->setSprite("circle");
  closeBack->color = Color(0, 0, 0, 0.45f);
  Element* cross = close->AddChild("Icon");
  cross->stretch({12, 12}, {-12, -12});
  auto* icon = cross->add<Image>();
  icon->setSprite("icon_close");
  icon->raycastTarget = false;
  if (!icon->sprite) {
    cross->add<Text>("X", 24)->fontStyle = FontStyle::Bold;  // no art loaded (tests)
  }
  close->add<Button>()->onClick.AddListener(Bind(player, &RewardedClipPlayer::Close));
  return player;
}

void RewardedClipPlayer::Play(std::vector<SpritePtr> frames, double fps, double duration) {
  frames_ = std::move(frames);
  fps_ = fps > 0 ? fps : 1;
  duration_ = duration > 0 ? duration : static_cast<double>(frames_.size()) / fps_;
  elapsed_ = 0;
  state_ = State::Playing;
  if (spinner) spinner->SetActive(false);
  if (clip) clip->element()->SetActive(true);
  ShowFrame();
}

void RewardedClipPlayer::ShowFrame() {
  if (!frames_.empty() && clip) {
    const auto n = static_cast<double>(frames_.size());
    // The clip loops when it is shorter than its duration.
    const auto index = static_cast<size_t>(std::fmod(std::floor(elapsed_ * fps_), n));
    clip->sprite = frames_[std::min(index, frames_.size() - 1)];
  }
  if (progress) progress->fillAmount = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  if (countdown) {
    const int left = static_cast<int>(std::ceil(duration_ - elapsed_ - 1e-6));
    countdown->text = state_ == State::Ended ? std::string() : std::to_string(std::max(left, 0));
    if (Element* badge = countdown->element()->parent()) badge->SetActive(state_ != State::Ended);
  }
}

void RewardedClipPlayer::Update() {
  if (done_) return;
  if (Input::GetKeyDown(Key::Escape)) {
    Close();
    return;
  }
  if (state_ == State::Loading && spinner) spinner->rt.localRotation -= 360 * Time::unscaledDeltaTime();
  if (state_ != State::Playing) return;
  elapsed_ += Time::unscaledDeltaTime();
  if (elapsed_ >= duration_) {
    elapsed_ = duration_;
    state_ = State::Ended;
    // The last frame stays up until the player closes the video.
    if (!frames_.empty() && clip) clip->sprite = frames_.back();
  }
  ShowFrame();
}

void RewardedClipPlayer::Close() {
  if (done_) return;
  done_ = true;
  auto closed = std::move(closed_);
  const bool watched = state_ == State::Ended;
  Destroy(element());
  if (closed) closed(watched);
}

void RewardedClipPlayer::Dismiss() {
  if (done_) return;
  done_ = true;
  closed_ = nullptr;
  Destroy(element());
}

// ---- the provider ---------------------------------------------------------------------------

DesktopAdsProvider::Options DesktopAdsProvider::OptionsFromSettings() {
  Options o;
  o.adsUrl = CurrentSettings().adsUrl;
  if (!o.adsUrl.empty() && o.adsUrl.back() != '/') o.adsUrl.push_back('/');
  return o;
}

DesktopAdsProvider::DesktopAdsProvider(Options options) : options_(std::move(options)) {}

DesktopAdsProvider::~DesktopAdsProvider() { Shutdown(); }

void DesktopAdsProvider::Get(const std::string& path,
                             std::function<void(bool, const std::string&)> done) const {
  HttpOptions http;
  http.timeoutSeconds = options_.httpTimeoutSeconds;
  http.maxBodyBytes = 32u << 20;
  std::weak_ptr<State> weak = state_;
  SharedHttp().Get(
      options_.adsUrl + path,
      [weak, done = std::move(done)](const HttpResponse& r) {
        std::shared_ptr<State> state = weak.lock();
        if (!state || state->shutDown) return;
        if (!r.ok()) log::Line("[Ads] GET failed: " + std::to_string(r.status) + " " + r.error);
        done(r.ok(), r.body);
      },
      http);
}

std::optional<DesktopAdsProvider::Fill> DesktopAdsProvider::ReadFill(const std::string& placement,
                                                                     const std::string& body) {
  lv::Json j;  // the limits of every JSON text from the network
  if (!json::Parse(body, j) || !j.is_object()) return std::nullopt;
  auto text = [&j](const char* k) {
    return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : "";
  };
  auto integer = [&j](const char* k) { return j.contains(k) && j[k].is_number() ? j[k].get<double>() : 0.0; };
  Fill f;
  f.placement = placement;
  f.view = text("view");
  f.sheet = text("sheet");
  f.width = static_cast<int>(integer("width"));
  f.height = static_cast<int>(integer("height"));
  f.frames = static_cast<int>(integer("frames"));
  f.columns = static_cast<int>(integer("columns"));
  f.fps = integer("fps");
  f.duration = integer("duration");
  const bool viewOk =
      !f.view.empty() && f.view.size() <= 64 &&
      std::all_of(f.view.begin(), f.view.end(), [](unsigned char c) { return std::isalnum(c); });
  if (!viewOk || !SafeRelativePath(f.sheet) || f.fps <= 0 || f.fps > 120 || f.duration <= 0 ||
      f.duration > 120)
    return std::nullopt;
  return f;
}

void DesktopAdsProvider::LoadFill(const std::string& placement) {
  State& s = *state_;
  if (s.loading || s.shutDown || !s.initialized) return;
  s.loading = true;
  std::weak_ptr<State> weak = state_;
  const double retry = options_.retrySeconds;
  auto* self = this;  // only used while the state lives, and the state dies with the provider
  Get(oauth::UrlEncode(placement) + "?game=" + oauth::UrlEncode(s.gameId),
      [weak, self, placement, retry](bool ok, const std::string& body) {
        std::shared_ptr<State> state = weak.lock();
        if (!state) return;
        state->loading = false;
        std::optional<Fill> fill = ok ? ReadFill(placement, body) : std::nullopt;
        if (ok && !fill) log::Line("[Ads] the fill of " + placement + " is unreadable");
        if (!fill) {
          state->retryAt = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<int64_t>(retry * 1000));
          return;
        }
        state->fill = std::move(fill);
        self->PrepareClip();
      });
}

void DesktopAdsProvider::PrepareClip() {
  State& s = *state_;
  if (!s.fill || s.shutDown) return;
  s.preparing = true;
  s.preparedFrames.clear();
  std::weak_ptr<State> weak = state_;
  const Fill fill = *s.fill;
  Get(fill.sheet, [weak, fill](bool ok, const std::string& body) {
    std::shared_ptr<State> state = weak.lock();
    if (!state || !state->fill || state->fill->view != fill.view) return;  // shown or replaced meanwhile
    state->preparing = false;
    if (!ok) return;  // fetched again when it is shown
    std::string error;
    state->preparedFrames = DecodeClipSheet(body, fill.width, fill.height, fill.frames, fill.columns, &error);
    if (state->preparedFrames.empty()) log::Line("[Ads] the clip cannot be prepared: " + error);
  });
}

void DesktopAdsProvider::Initialize(const std::string& gameId) {
  if (!IsSupported() || state_->initialized) return;
  state_->gameId = gameId;
  state_->initialized = true;
  state_->shutDown = false;
}

bool DesktopAdsProvider::IsReady(const std::string& placementId) {
  State& s = *state_;
  if (!s.initialized || s.shutDown) return false;
  if (s.fill && s.fill->placement == placementId) return !s.preparing && !IsShowing();
  if (!s.loading && std::chrono::steady_clock::now() >= s.retryAt) {
    s.fill.reset();
    LoadFill(placementId);
  }
  return false;
}

bool DesktopAdsProvider::IsShowing() const { return state_->player.get() != nullptr; }

void DesktopAdsProvider::Show(const std::string& placementId, const AdShowOptions& options,
                              AdShowCallback done) {
  auto later = [](AdShowCallback cb, AdShowOutcome outcome) {
    RunOnMainThread([cb = std::move(cb), outcome] {
      if (cb) cb(outcome);
    });
  };
  State& s = *state_;
  if (IsShowing() || !s.fill || s.fill->placement != placementId) {
    log::Line("[Ads] no video of " + placementId + " to show");
    later(std::move(done), {});
    return;
  }
  const Fill fill = *s.fill;
  s.fill.reset();
  std::vector<SpritePtr> prepared = std::move(s.preparedFrames);
  s.preparedFrames.clear();
  s.preparing = false;
  std::weak_ptr<State> weak = state_;
  auto* self = this;  // only used while the state lives, and the state dies with the provider
  // The end of a show: tell the network, report, and load the next video.
  auto finish = [weak, self, fill, done](ShowResult result) {
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    AdShowOutcome outcome{result, result == ShowResult::Failed ? std::string() : fill.view};
    self->LoadFill(fill.placement);
    if (result == ShowResult::Finished) {
      // The game server checks the view with the network, so the network hears of the end first.
      self->Get("view/" + fill.view + "/finish", [done, outcome](bool, const std::string&) {
        if (done) done(outcome);
      });
      return;
    }
    if (result == ShowResult::Skipped)
      self->Get("view/" + fill.view + "/close", [](bool, const std::string&) {});
    if (done) done(outcome);
  };

  RewardedClipPlayer* player = RewardedClipPlayer::Open(
      [finish](bool watched) { finish(watched ? ShowResult::Finished : ShowResult::Skipped); });
  if (!player) {
    finish(ShowResult::Failed);
    return;
  }
  s.player = player;
  Weak<RewardedClipPlayer> weakPlayer(player);
  auto give_up = [weakPlayer, finish](const std::string& why) {
    log::Line("[Ads] Video failed to show: " + why);
    if (RewardedClipPlayer* p = weakPlayer.get()) p->Dismiss();
    finish(ShowResult::Failed);
  };
  const std::string user = options.serverId;
  if (!prepared.empty()) {
    StartView(fill, user, std::move(prepared), weakPlayer, give_up);
    return;
  }
  Get(fill.sheet, [self, weakPlayer, fill, user, give_up](bool ok, const std::string& body) {
    if (!weakPlayer.get()) return;  // closed while loading: already reported as skipped
    if (!ok) return give_up("the clip cannot be fetched");
    std::string error;
    std::vector<SpritePtr> frames =
        DecodeClipSheet(body, fill.width, fill.height, fill.frames, fill.columns, &error);
    if (frames.empty()) return give_up(error);
    self->StartView(fill, user, std::move(frames), weakPlayer, give_up);
  });
}

void DesktopAdsProvider::StartView(const Fill& fill, const std::string& user, std::vector<SpritePtr> frames,
                                   Weak<RewardedClipPlayer> player,
                                   std::function<void(const std::string&)> giveUp) {
  auto shared = std::make_shared<std::vector<SpritePtr>>(std::move(frames));
  Get("view/" + fill.view + "/start?user=" + oauth::UrlEncode(user),
      [player, fill, shared, giveUp](bool started, const std::string&) {
        RewardedClipPlayer* p = player.get();
        if (!p) return;
        if (!started) return giveUp("the network did not start the view");
        p->Play(std::move(*shared), fill.fps, fill.duration);
      });
}

void DesktopAdsProvider::Shutdown() {
  state_->shutDown = true;
  state_->fill.reset();
  state_->preparedFrames.clear();
  if (RewardedClipPlayer* p = state_->player.get()) p->Dismiss();
}

}  // namespace lv
