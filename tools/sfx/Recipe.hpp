#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sfx/Synth.hpp"

// Sound recipes: a small line-based text format (described in tools/sfx/README.md) that a
// designer can tune without touching code.
namespace mirello::sfx {

// what() reads "<file>:<line>: <message>", the form editors and build logs jump to.
class RecipeError : public std::runtime_error {
public:
    RecipeError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

// `file` only names the source in errors; the recipe's name is the file's stem.
Recipe ParseRecipe(std::string_view text, const std::string& file);
Recipe LoadRecipe(const std::filesystem::path& path);

// "A4" -> 69, "C#5" -> 73, "Db5" -> 73; -1 when `token` is not a note name.
int ParseNoteName(std::string_view token);

}  // namespace mirello::sfx
