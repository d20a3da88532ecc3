#pragma once

namespace mirello {

class API;

// The ads facade's object, kept across scene loads, with its fields from the shipped service
// settings ("api"). Made once, by the first scene.
API* BuildAdsFacade();

// "TestAPI": a screen of buttons that drive every facade operation (reached by --test-ads).
void BuildTestApiScene();

}  // namespace mirello
