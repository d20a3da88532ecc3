#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "EngineHarness.hpp"
#include "app/StateDump.hpp"
#include "platform/core/GameObject.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

class StateDump : public testing::EngineTest {};

// JSON text must be UTF-8: a name with stray bytes is dumped with U+FFFD in their place, never
// left out of the dump or stopping it.
TEST_F(StateDump, BrokenUtf8InNamesBecomesReplacementCharacters) {
    GameObject* parent = GameObject::Create("crate \xff\xfe");
    GameObject::Create("lid \xc3(", parent);
    Frames(1);
    const fs::path file = fs::temp_directory_path() / ("mirello-dump-" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(WriteStateDump(engine, file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    fs::remove(file);
    Json dump = Json::parse(text.str());
    std::set<std::string> names, parents;
    for (auto& o : dump["objects"]) {
        names.insert(o["name"].get<std::string>());
        if (o["parentName"].is_string()) parents.insert(o["parentName"].get<std::string>());
    }
    EXPECT_TRUE(names.count("crate \xEF\xBF\xBD\xEF\xBF\xBD")) << text.str();
    EXPECT_TRUE(names.count("lid \xEF\xBF\xBD(")) << text.str();
    EXPECT_TRUE(parents.count("crate \xEF\xBF\xBD\xEF\xBF\xBD")) << text.str();
}

}  // namespace
}  // namespace mirello
