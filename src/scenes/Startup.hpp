#pragma once

namespace mirello {

class API;

// The scenes before the game, at build indices 0 and 1.
inline constexpr const char* kConsentScene = "Consent";
inline constexpr const char* kSplashScene = "Splash";

// Build index 0, the first scene of every start: the start-up objects and the consent panel, which
// stays hidden once the player has accepted.
void BuildConsentScene();
// Build index 1: the splash picture that waits for an interstitial before the game.
void BuildSplashScene();

// What the first scene holds before anything else: the language choice (ahead of every text
// lookup) and the ads facade's object, kept across scene loads. A playtest that opens its scene
// at once builds them into that scene. Returns the facade.
API* BuildStartupObjects();

}  // namespace mirello
