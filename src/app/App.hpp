#pragma once

namespace mirello {

// Parses the command line, builds the engine and runs the game (windowed or headless).
int RunApp(int argc, char** argv);

}  // namespace mirello
