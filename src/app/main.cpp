/*
 * Hands the command line to RunApp and returns its result as the exit code.
 */
#include "app/App.hpp"

int main(int argc, char** argv) { return mirello::RunApp(argc, argv); }
