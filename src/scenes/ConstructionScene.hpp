#pragma once

namespace mirello {

// Builds the scene "Construction": the level editor, reached from the start menu.
void BuildConstructionScene();

}  // namespace mirello
