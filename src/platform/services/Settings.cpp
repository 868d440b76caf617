#include "platform/services/Settings.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <variant>

#include "platform/services/Files.h"
#include "platform/services/Folders.h"
#include "platform/services/Numbers.h"

namespace lv {
namespace {

using Member = std::variant<std::string Settings::*, bool Settings::*, double Settings::*>;

struct SettingSpec {
  const char* key;
  Member member;
  const char* help;
};

const std::vector<SettingSpec>& Specs() {
  static const std::vector<SettingSpec> specs = {
      {"server", &Settings::server, "game server URL (scheme://host:port)"},
      {"probe-url", &Settings::probeUrl, "connectivity probe page (plain HTTP)"},
      {"probe-marker", &Settings::probeMarker, "text the probe page's first 80 characters contain"},
      {"probe-timeout", &Settings::probeTimeout, "time-out of the probe request in seconds"},
      {"graph-url", &Settings::graphUrl, "social-network graph API base address (ends in '/')"},
      {"picture-timeout", &Settings::pictureTimeout,
       "seconds a picture download may wait for a connection or go without data"},
      {"facebook-app-id", &Settings::facebookAppId, "social-network application id"},
      {"auth-url", &Settings::authUrl, "social-network authorisation (sign-in) address"},
      {"social-page-app-link", &Settings::socialPageAppLink, "app link to the game's social-network page"},
      {"social-page-url", &Settings::socialPageUrl, "web address of the game's social-network page"},
      {"ads-game-id", &Settings::adsGameId, "advertising game id"},
      {"ads-url", &Settings::adsUrl, "rewarded-video endpoint of the advertising network (ends in '/')"},
      {"push-app-id", &Settings::pushAppId, "push-notification application id"},
      {"push-url", &Settings::pushUrl, "push-notification service (JSON streams by topic; ends in '/')"},
      {"store-package-id", &Settings::storePackageId, "store package id for the app-details link"},
      {"ca-file", &Settings::caFile, "extra CA certificates (PEM) trusted for TLS"},
      {"reachability", &Settings::reachability, "network reachability: auto, none or lan"},
      {"config-dir", &Settings::configDir, "config folder (settings.conf, preferences)"},
      {"data-dir", &Settings::dataDir, "persistent data folder"},
      {"cache-dir", &Settings::cacheDir, "cache folder"},
      {"resource-dir", &Settings::resourceDir, "resources folder"},
      {"log", &Settings::log, "switch the diagnostic log on"},
      {"log-file", &Settings::logFile, "write the log to this file instead of standard error"},
      {"log-level", &Settings::logLevel, "trace, debug, info, warn or error"},
      {"headless", &Settings::headless, "run without a window"},
      {"backend", &Settings::backend, "sdl, offscreen or null"},
      {"automation", &Settings::automation, "read automation commands on standard input"},
      {"script", &Settings::script, "read automation commands from FILE"},
      {"window-size", &Settings::windowSize, "window (headless: screen) size in pixels, WIDTHxHEIGHT"},
  };
  return specs;
}

std::string EnvName(const std::string& key) {
  std::string name = "LETTROVEX_";
  for (char c : key)
    name.push_back(c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return name;
}

std::string Trim(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::optional<bool> ParseBool(std::string v) {
  std::transform(v.begin(), v.end(), v.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  return std::nullopt;
}

std::optional<double> ParseDouble(const std::string& v) {
  double d = 0;
  if (!ParseDecimal(v, &d)) return std::nullopt;
  return d;
}

// Applies one value; false (with a problem line) when it does not parse or is out of range.
bool Apply(Settings& s, const SettingSpec& spec, const std::string& raw, const std::string& origin,
           std::vector<std::string>* problems) {
  const std::string value = Trim(raw);
  auto complain = [&](const std::string& why) {
    if (problems) problems->push_back(origin + ": " + spec.key + " = \"" + value + "\" ignored: " + why);
    return false;
  };
  if (auto* str = std::get_if<std::string Settings::*>(&spec.member)) {
    if (std::string_view(spec.key) == "backend" && !value.empty() && value != "sdl" && value != "offscreen" &&
        value != "null")
      return complain("expected sdl, offscreen or null");
    if (std::string_view(spec.key) == "reachability" && value != "auto" && value != "none" && value != "lan")
      return complain("expected auto, none or lan");
    if (int w = 0, h = 0;
        std::string_view(spec.key) == "window-size" && !value.empty() && !ParseWindowSize(value, &w, &h))
      return complain("expected WIDTHxHEIGHT, each 16 to 8192 pixels");
    s.*(*str) = value;
    return true;
  }
  if (auto* flag = std::get_if<bool Settings::*>(&spec.member)) {
    auto b = ParseBool(value);
    if (!b) return complain("expected a boolean (1/0, true/false, yes/no, on/off)");
    s.*(*flag) = *b;
    return true;
  }
  auto* num = std::get_if<double Settings::*>(&spec.member);
  auto d = ParseDouble(value);
  if (!d) return complain("expected a number");
  const std::string_view key = spec.key;
  if ((key == "probe-timeout" || key == "picture-timeout") && (*d <= 0 || *d > 600))
    return complain("expected more than 0 and at most 600 seconds");
  s.*(*num) = *d;
  return true;
}

const SettingSpec* FindSpec(const std::string& key) {
  for (const auto& spec : Specs())
    if (key == spec.key) return &spec;
  return nullptr;
}

std::map<std::string, std::string> ReadSettingsFile(const std::filesystem::path& file,
                                                    std::vector<std::string>* problems) {
  std::map<std::string, std::string> out;
  std::string error;
  auto text = files::ReadFile(file, &error);
  if (!text) return out;  // no file is the normal case
  std::istringstream in(*text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const size_t eq = t.find('=');
    const std::string where = file.string() + ":" + std::to_string(number);
    if (eq == std::string::npos) {
      if (problems) problems->push_back(where + ": expected key = value");
      continue;
    }
    const std::string key = Trim(t.substr(0, eq));
    if (!FindSpec(key) || key == "config-dir") {
      if (problems) problems->push_back(where + ": unknown setting \"" + key + "\"");
      continue;
    }
    out[key] = Trim(t.substr(eq + 1));
  }
  return out;
}

Settings& Current() {
  static Settings settings;
  return settings;
}

}  // namespace

bool ParseWindowSize(const std::string& text, int* width, int* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](const std::string& digits, int* out) {
    if (digits.size() > 4 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return false;
    *out = std::stoi(digits);
    return *out >= 16 && *out <= 8192;
  };
  int w = 0, h = 0;
  if (!side(text.substr(0, x), &w) || !side(text.substr(x + 1), &h)) return false;
  *width = w;
  *height = h;
  return true;
}

std::vector<std::string> SettingKeys() {
  std::vector<std::string> keys;
  for (const auto& spec : Specs()) keys.emplace_back(spec.key);
  return keys;
}

void RegisterSettingsOptions(CLI::App& app, SettingsCommandLine& out) {
  for (const auto& spec : Specs()) {
    const std::string key = spec.key;
    const std::string name = "--" + key;
    if (key == "log") {
      // --log alone switches the log on; --log FILE also names the file.
      app.add_option(name, out.raw[key], "switch the diagnostic log on (optionally to FILE)")
          ->expected(0, 1)
          ->type_name("[FILE]");
      continue;
    }
    if (std::holds_alternative<bool Settings::*>(spec.member)) {
      app.add_flag(name, out.flags[key], spec.help);
      continue;
    }
    auto* opt = app.add_option(name, out.raw[key], spec.help);
    if (key == "backend") opt->check(CLI::IsMember({"sdl", "offscreen", "null"}));
    if (key == "reachability") opt->check(CLI::IsMember({"auto", "none", "lan"}));
    if (key == "probe-timeout" || key == "picture-timeout") opt->check(CLI::Range(0.001, 600.0));
    if (key == "window-size") {
      opt->type_name("WxH")->check(CLI::Validator(
          [](const std::string& v) {
            int w = 0, h = 0;
            return ParseWindowSize(v, &w, &h) ? std::string()
                                              : "expected WIDTHxHEIGHT, each 16 to 8192 pixels";
          },
          "WxH"));
    }
  }
  if (auto* a = app.get_option_no_throw("--automation"))
    if (auto* s = app.get_option_no_throw("--script")) a->excludes(s);
}

void CollectSettingsOptions(const CLI::App& app, SettingsCommandLine& out) {
  for (const auto& spec : Specs()) {
    const std::string key = spec.key;
    const CLI::Option* opt = app.get_option_no_throw("--" + key);
    if (opt == nullptr || opt->count() == 0) continue;
    if (key == "log") {
      out.values["log"] = "1";
      if (!out.raw[key].empty()) out.values["log-file"] = out.raw[key];
    } else if (std::holds_alternative<bool Settings::*>(spec.member)) {
      out.values[key] = out.flags[key] ? "1" : "0";
    } else {
      out.values[key] = out.raw[key];
    }
  }
}

EnvironmentLookup ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

Settings ResolveSettings(const std::map<std::string, std::string>& commandLine, const EnvironmentLookup& env,
                         std::vector<std::string>* problems) {
  Settings s;
  auto envValue = [&](const std::string& key) -> std::optional<std::string> {
    return env ? env(EnvName(key)) : std::nullopt;
  };

  // The settings file lives in the config folder, so that folder is settled first.
  std::string configDir;
  if (auto it = commandLine.find("config-dir"); it != commandLine.end()) {
    configDir = it->second;
  } else if (auto e = envValue("config-dir"); e && !e->empty()) {
    configDir = *e;
  }
  const std::filesystem::path configFolder =
      configDir.empty() ? DefaultFolder(FolderKind::Config, env) : std::filesystem::path(configDir);

  // No config folder at all (no home): there is no settings file to read.
  if (!configFolder.empty()) {
    for (const auto& [key, value] : ReadSettingsFile(configFolder / "settings.conf", problems))
      Apply(s, *FindSpec(key), value, "settings.conf", problems);
  }
  for (const auto& spec : Specs()) {
    if (auto e = envValue(spec.key)) Apply(s, spec, *e, EnvName(spec.key), problems);
  }
  for (const auto& [key, value] : commandLine) {
    if (const SettingSpec* spec = FindSpec(key)) {
      Apply(s, *spec, value, "command line", problems);
    } else if (problems) {
      problems->push_back("command line: unknown setting \"" + key + "\"");
    }
  }
  if (!configDir.empty()) s.configDir = configDir;
  return s;
}

Settings LoadSettings(const SettingsCommandLine& commandLine, const EnvironmentLookup& env,
                      std::vector<std::string>* problems) {
  return ResolveSettings(commandLine.values, env, problems);
}

const Settings& CurrentSettings() { return Current(); }

void SetCurrentSettings(const Settings& settings) { Current() = settings; }

}  // namespace lv
