// The advertising provider of the desktop client: rewarded videos from the advertising
// network's HTTP endpoint (the setting ads-url; the dev server locally), shown full-screen
// inside the client.
//
// The endpoint (all GET, relative to ads-url):
//   <placement>?game=ID        a fill: {"view", "sheet", "width", "height", "frames", "columns",
//                              "fps", "duration"}
//   <sheet>                    the clip: a PNG of `frames` frames, `columns` a row, row by row
//   view/ID/start?user=PID     the clip starts for that player (sent before the first frame)
//   view/ID/finish             the clip was watched to the end (sent when it is closed after it)
//   view/ID/close              the clip was closed before its end
// The clip is fetched and decoded as soon as its fill arrives, so that a show starts playing at
// once; a video is ready when that preparation is over (a clip that could not be had then is
// fetched again when shown). It plays at `fps` on the real clock with a countdown, a progress
// bar and a close button. Closing it before the end is "skipped", after
// the end "finished"; a clip that cannot be fetched, decoded or started is "failed". A failed
// fill is tried again when IsReady is asked `retrySeconds` later.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/render/Sprite.h"
#include "platform/sdk/Advertising.h"

namespace lv {

class Element;
class Image;
class Text;

// Splits a PNG sprite sheet into `frames` sprites of width x height, `columns` a row. Refuses
// (empty result and a reason) what is not a PNG, a sheet too small for the frames, and sizes
// beyond the limits below, before anything is decoded.
std::vector<SpritePtr> DecodeClipSheet(const std::string& png, int width, int height, int frames, int columns,
                                       std::string* error);
inline constexpr int kMaxClipFrames = 600;
inline constexpr int kMaxClipSide = 1024;  // of one frame
inline constexpr int kMaxSheetSide = 8192;

// The full-screen player of one clip, on an element it builds under the survivors' root.
class RewardedClipPlayer : public Behaviour {
 public:
  enum class State { Loading, Playing, Ended };

  // Builds the overlay in front of everything; `closed(endedBeforeClose)` runs once, when the
  // player closes it (the element is destroyed right after).
  static RewardedClipPlayer* Open(std::function<void(bool watchedToTheEnd)> closed);

  void Play(std::vector<SpritePtr> frames, double fps, double duration);
  // Closes the overlay: the close button and the back key.
  void Close();
  // Removes the overlay without reporting (the provider gave up on the clip).
  void Dismiss();

  State state() const { return state_; }
  double elapsed() const { return elapsed_; }

  Image* clip = nullptr;
  Image* progress = nullptr;
  Text* countdown = nullptr;
  Element* spinner = nullptr;

 protected:
  void Update() override;

 private:
  void ShowFrame();
  std::function<void(bool)> closed_;
  std::vector<SpritePtr> frames_;
  double fps_ = 1;
  double duration_ = 0;
  double elapsed_ = 0;
  State state_ = State::Loading;
  bool done_ = false;
};

class DesktopAdsProvider : public AdsProvider {
 public:
  struct Options {
    std::string adsUrl;  // ends in '/'
    double httpTimeoutSeconds = 15;
    double retrySeconds = 5;
  };
  static Options OptionsFromSettings();

  explicit DesktopAdsProvider(Options options);
  ~DesktopAdsProvider() override;

  bool IsSupported() const override { return !options_.adsUrl.empty(); }
  void Initialize(const std::string& gameId) override;
  bool IsInitialized() const override { return state_->initialized; }
  bool IsReady(const std::string& placementId) override;
  bool IsShowing() const override;
  void Show(const std::string& placementId, const AdShowOptions& options, AdShowCallback done) override;
  void Shutdown() override;

 private:
  struct Fill {
    std::string placement;
    std::string view;
    std::string sheet;
    int width = 0, height = 0, frames = 0, columns = 0;
    double fps = 0, duration = 0;
  };
  struct State {
    std::string gameId;
    bool initialized = false;
    bool loading = false;
    bool shutDown = false;
    std::optional<Fill> fill;
    bool preparing = false;                 // the fill's clip is being fetched and decoded
    std::vector<SpritePtr> preparedFrames;  // the fill's clip, once decoded
    std::chrono::steady_clock::time_point retryAt{};
    Weak<RewardedClipPlayer> player;
  };
  static std::optional<Fill> ReadFill(const std::string& placement, const std::string& body);
  void LoadFill(const std::string& placement);
  // Fetches and decodes the clip of the fill held, ahead of its show.
  void PrepareClip();
  // Tells the network the view starts, then plays `frames` in `player`.
  void StartView(const Fill& fill, const std::string& user, std::vector<SpritePtr> frames,
                 Weak<RewardedClipPlayer> player, std::function<void(const std::string&)> giveUp);
  void Get(const std::string& path, std::function<void(bool ok, const std::string& body)> done) const;

  Options options_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace lv
