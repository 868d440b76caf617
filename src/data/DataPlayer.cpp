#include "data/DataPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ClientAction.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Utility.h"
#include "data/DataJson.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Numbers.h"

namespace lv {

namespace {

double DecimalValue(const std::string& text) {
  double value = 0;
  return ParseDecimal(text, &value) ? value : 0;
}

}  // namespace

double FBLikeItem::sortValue() const { return DecimalValue(id); }

double PhotoItem::sortValue() const { return DecimalValue(id); }

bool DataPlayer::Instantiate(const nlohmann::ordered_json& player) {
  try {
    DataJsonReader in(player);
    in.Value("pid");  // always sent: its absence stops the fill; a null pid means nobody
    pid = in.OptionalText("pid");
    pn = in.Text("pn");
    gender = in.Text("gender");
    lang = in.Text("lang");
    if (in.Has("fbid")) {
      fbid = in.Text("fbid");
      access_token = GlobalData::facebookAccessToken;
    } else {
      fbid.reset();
      access_token.reset();
    }
    level = in.Int("level");
    gold = in.Int("gold");
    gem = in.Int("gem");
    bio = in.Has("bio") ? in.Text("bio") : std::string();
    DataJsonReader hot = in.Object("hot");
    hotStart = hot.Float("start");
    hotEnd = hot.Float("end");
    energy = in.Int("energy");
    energyupdatetime = in.Int("energyupdatetime");
    DataJsonReader statsIn = in.Object("stats");
    stats.played = statsIn.Int("played");
    stats.total = statsIn.Int("total");
    stats.avg = statsIn.Float("avg");
    DataJsonReader exp = in.Object("exp");
    expCurrent = exp.Int("current");
    expLimit = exp.Int("limit");
    recycle = in.Int("recycle");
    if (in.Has("age")) age = in.Int("age");
    if (in.Has("location")) location = in.Text("location");
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataPlayer", error);
    return false;
  }
  EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value);
  return true;
}

bool DataPlayer::UpdateLetters(const nlohmann::ordered_json& objLetters) {
  try {
    if (!objLetters.is_array()) throw DataJsonError("letters", "\"letters\" is not an array");
    std::vector<std::string> rack;
    rack.reserve(objLetters.size());
    for (size_t i = 0; i < objLetters.size(); ++i) {
      rack.push_back(datajson::ToText(objLetters[i], "letters[" + std::to_string(i) + "]"));
    }
    letters = std::move(rack);
    return true;
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataPlayer", error);
    return false;
  }
}

bool DataPlayer::SetLetterUpgrades(const nlohmann::ordered_json& objLetterUpgrades) {
  try {
    if (!objLetterUpgrades.is_object()) throw DataJsonError("cards", "\"cards\" is not an object");
    for (const auto& [letter, value] : objLetterUpgrades.items()) {
      DataJsonReader entry(value, "cards." + letter);
      if (!entry.IsObject()) throw DataJsonError(entry.path(), "\"" + entry.path() + "\" is not an object");
      const int32_t upgradeLevel = entry.Int("L");
      const int32_t cards = entry.Int("C");
      letterUpgrades[letter] = DataLetterUpgrade(letter, upgradeLevel, cards);
    }
    return true;
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataPlayer", error);
    return false;
  }
}

bool DataPlayer::LoadSocialData(const nlohmann::ordered_json& socialData) {
  try {
    DataJsonReader in(socialData, "social");
    if (in.Has("fblikes")) {
      DataJsonReader likes = in.Object("fblikes");
      fbLikes.RemoveAll();
      for (const auto& [key, value] : likes.json().items()) {
        DataJsonReader like(value, likes.KeyPath(key));
        if (!like.IsObject()) throw DataJsonError(like.path(), "\"" + like.path() + "\" is not an object");
        fbLikes.AddItem(FBLikeItem(key, like.Text("name"), like.Text("path")));
      }
    }
    if (in.Has("photos")) {
      DataJsonReader all = in.Object("photos");
      photos.RemoveAll();
      for (const auto& [key, value] : all.json().items()) {
        DataJsonReader photo(value, all.KeyPath(key));
        if (!photo.IsObject()) throw DataJsonError(photo.path(), "\"" + photo.path() + "\" is not an object");
        const bool fromSocialNetwork = photo.Bool("fb");
        std::string path = photo.Text("path");
        std::string icon = photo.Has("icon") ? photo.Text("icon") : path;
        photos.AddItem(PhotoItem(fromSocialNetwork, key, std::move(path), std::move(icon)));
      }
    }
    return true;
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataPlayer", error);
    return false;
  }
}

void DataPlayer::UpdateEnergyState() {
  const int32_t energyMax = Constants::ENERGY_MAX;
  if (energy >= energyMax) return;
  const double now = Utility::GetCurrentTime();
  const int32_t chargeTime = Constants::ENERGY_CHARGE_TIME;
  const int64_t remaining = static_cast<int64_t>(chargeTime) - json::TruncateToInt32(now - energyupdatetime);
  energyTime = static_cast<int32_t>(std::clamp<int64_t>(remaining, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max()));
  if (energyTime <= 0) {
    energy += 1;
    energyupdatetime += chargeTime;
  }
}

}  // namespace lv
