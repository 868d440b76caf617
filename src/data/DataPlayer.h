// The client's copy of the signed-in player: identity, level, currencies, energy, rack,
// letter upgrades, profile text and social content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/DataLetterUpgrade.h"
#include "data/LVDataContainer.h"
#include "data/LVDataObjectBase.h"
#include "platform/services/JsonUtil.h"

namespace lv {

// A social-network page the player likes (a plain value).
class FBLikeItem : public LVDataObjectBase {
 public:
  std::string id;
  std::string name;
  std::string path;  // address of the like's picture

  FBLikeItem() = default;
  FBLikeItem(std::string id_, std::string name_, std::string path_)
      : id(std::move(id_)), name(std::move(name_)), path(std::move(path_)) {}

  std::string itemId() const override { return id; }
  // The id read as a decimal number (0 when it is not one).
  double sortValue() const override;
  bool operator<(const FBLikeItem& other) const { return CompareTo(other) < 0; }
};

// One of the player's profile photos (a plain value).
class PhotoItem : public LVDataObjectBase {
 public:
  bool fb = false;  // the photo came from the social network
  std::string id;
  std::string path;  // full picture
  std::string icon;  // thumbnail

  PhotoItem() = default;
  PhotoItem(bool fb_, std::string id_, std::string path_, std::string icon_)
      : fb(fb_), id(std::move(id_)), path(std::move(path_)), icon(std::move(icon_)) {}

  std::string itemId() const override { return id; }
  // The id read as a decimal number (0 when it is not one).
  double sortValue() const override;
  bool operator<(const PhotoItem& other) const { return CompareTo(other) < 0; }
};

class DataPlayer {
 public:
  struct Stats {
    int32_t played = 0;
    int32_t total = 0;
    float avg = 0;
  };

  std::optional<std::string> pid;  // present exactly when signed in
  std::string pn;
  std::string gender;
  std::optional<std::string> fbid;  // absent for a device account
  std::optional<std::string> access_token;
  int32_t age = 0;
  std::string location;
  int32_t level = 0;
  int32_t gold = 0;
  int32_t gem = 0;
  int32_t energy = 0;
  double energyupdatetime = 0;  // when the last energy unit was credited (whole seconds)
  int32_t energyTime = 0;       // seconds until the next unit
  int32_t recycle = 0;          // letter changes made
  std::string bio;
  float hotStart = 0;
  float hotEnd = 0;
  std::string lang;
  int32_t expCurrent = 0;
  int32_t expLimit = 0;
  Stats stats;
  std::vector<std::string> letters;
  nlohmann::ordered_map<std::string, DataLetterUpgrade> letterUpgrades;  // in arrival order
  LVDataContainer<FBLikeItem> fbLikes{false, false};
  LVDataContainer<PhotoItem> photos{false, false};

  DataPlayer() = default;

  // Fills from a player object and raises "UPDATE_TOP". A missing or bad key stops the fill
  // there: the values read before it stay and the event is not raised. Returns whether the
  // whole object was read.
  bool Instantiate(const nlohmann::ordered_json& player);
  // The rack from an array of one-letter texts; a bad array leaves the rack as it was.
  bool UpdateLetters(const nlohmann::ordered_json& objLetters);
  // Letter upgrades from an object keyed by letter, each {"L": level, "C": cards}.
  bool SetLetterUpgrades(const nlohmann::ordered_json& objLetterUpgrades);
  // Likes and photos from the "social" object; a part that is not sent is left as it was.
  bool LoadSocialData(const nlohmann::ordered_json& socialData);
  // Credits at most one energy unit when its charge time has passed, and updates energyTime.
  void UpdateEnergyState();
};

}  // namespace lv
