// The picture service wired into the screens that show players' photos (the lobby with its two
// lists, the board, the turn intro, the score screen) and the lobby lists' other collaborators.
// Scene files that build a screen with a photo hook wire it to LoadSmallPlayerPhoto or
// LoadLargePlayerPhoto.
#pragma once

#include <string>

namespace lv {

class Image;

namespace app {

// The small (or large) profile photo of a player into an image; the player's avatar without a
// social-network id and while or when the photo cannot be had.
void LoadSmallPlayerPhoto(Image* image, const std::string& fbid, const std::string& pid);
void LoadLargePlayerPhoto(Image* image, const std::string& fbid, const std::string& pid);

// Sets the hooks; also registers the automation state "pictures" and "lobbyLists".
void WirePictures();

}  // namespace app
}  // namespace lv
