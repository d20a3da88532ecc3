/*
 * Checks the way a text takes from an XML table to a label on the screen: reading a table,
 * choosing the language, looking a name up, and setting text and font on labels and menus. One
 * group of tests writes small tables into a resource root of its own, the others read the tables
 * that ship. The language and the loaded table are shared state in Localisation, and a table stays
 * loaded until a reset, so tests reset or start afresh before they change language. Components do
 * their work in the first frame they are on, which is why objects are set up fully before
 * Frames(1).
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestFiles.hpp"
#include "base/StoredKeys.hpp"
#include "game/GameHarness.hpp"
#include "game/state/GameLevelProgress.hpp"
#include "localisation/Localisation.hpp"
#include "localisation/SplashLoad.hpp"
#include "localisation/SystemLanguage.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/render/Fonts.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/resources/Assets.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/MenuScreens.hpp"
#include "scenes/SceneText.hpp"
#include "screentext/ADSLocalisation.hpp"
#include "screentext/GameLocalisation.hpp"
#include "screentext/LocalisedString.hpp"
#include "screentext/LocalisedUIText.hpp"
#include "screentext/MenuLocalisation.hpp"
#include "ui/menus/MenuNavigate.hpp"

namespace mirello {
namespace {
namespace fs = std::filesystem;

// What a lookup gives for a name the loaded table lacks. Tests compare with it to tell a missing
// entry from a real text.
constexpr const char* kUnknown = "Unknown string";

// The names every table must define for the screens' bindings.
const std::vector<std::string> kScreenNames = {
    "NewcomerHint",
    "ClassicLevels",
    "Bonus1",
    "Bonus2",
    "Bonus3",
    "Bonus4",
    "Menu",
    "Resume",
    "PlayAgain",
    "SelectLevel",
    "CloseGame",
    "SelectAnotherWorld",
    "ExitToMenu",
    "Yes",
    "No",
    "bigButtons",
    "On",
    "Off",
    "Passed",
    "Score",
    "SelectCartridge",
    "WatchADS",
};
// The languages the splash's choice can give, each with a table that ships.
const std::vector<std::string> kShipped = {"English", "Russian", "Ukrainian", "Italian", "Portuguese",
                                           "Czech",   "German",  "Spanish",   "French",  "Chinese"};

// Wraps entries in the declaration and the root element. The result is already closed, so anything
// appended to it lies outside the root, which is how the "two roots" case below is made.
std::string Table(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<strings>\n" + entries + "</strings>\n";
}

// Lookups against tables of its own, in a resource root of its own.
class LocalisationTest : public testing::GameTest {
protected:
    testing::TempFolder root{"localisation"};
    // Taken while the fixture is constructed, before SetUp replaces the roots. TearDown puts them
    // back, because Assets() outlives the test and later tests read the shipped tables through it.
    std::vector<fs::path> shippedRoots = Assets().Roots();

    void SetUp() override {
        GameTest::SetUp();
        fs::create_directories(root.path() / "Localisation");
        Assets().SetRoots({root.path()});
        Put("English", Table(R"(<string name="Yes">Yes</string>
  <string name="No">No</string>
  <string name="Menu">Menu</string>
)"));
        // This table has no "No", which lets a test see whether a single missing name is looked up
        // in English. It is not: English stands in for a whole table only.
        Put("Russian", Table(R"(<string name="Yes">Да</string>
  <string name="Menu">Меню</string>
)"));
    }
    void TearDown() override {
        Assets().SetRoots(shippedRoots);
        GameTest::TearDown();
    }
    void Put(const std::string& language, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the table is
        // complete on disk before the next lookup reads it.
        std::ofstream(root.path() / "Localisation" / (language + ".xml"), std::ios::binary) << text;
    }
    // The reset drops the loaded table; without it the old table would go on answering for the new
    // language. The language is set after the reset and before GetString, since that lookup loads
    // the table. Further GetString calls then read the same table.
    static std::string LookUpIn(Languages language, const std::string& name) {
        Localisation::ResetToInitial();
        Localisation::CurrentLanguage = language;
        return Localisation::GetString(name);
    }
};

// This root holds English and Russian only, so Polish and Undefined take "Yes" from the English
// table. CurrentLanguage must still keep the language asked for, because the labels choose their
// fonts by it.
TEST_F(LocalisationTest, ALanguageWithoutATableReadsTheEnglishOneAndKeepsItsName) {
    struct Case {
        Languages language;
        const char* yes;
    } cases[] = {
        {Languages::Russian, "Да"},
        {Languages::Polish, "Yes"},
        {Languages::Undefined, "Yes"},  // a lookup before the language is chosen
        {Languages::English, "Yes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookUpIn(c.language, "Yes"), c.yes) << LanguageName(c.language);
        EXPECT_EQ(Localisation::GetCurrentLanguage(), c.language) << LanguageName(c.language);
        EXPECT_TRUE(Localisation::LanguageLoaded);
    }
}

// A lookup neither folds case nor trims spaces, and the empty name is a name like any other:
// unknown until a table defines it.
TEST_F(LocalisationTest, NamesAreLookedUpExactly) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"Yes", "Yes"}, {"yes", kUnknown}, {"YES", kUnknown}, {"", kUnknown}, {"Yes ", kUnknown}, {"Nothing", kUnknown},
    };
    for (const Case& c : cases) EXPECT_EQ(LookUpIn(Languages::English, c.name), c.text) << '"' << c.name << '"';
    // A table may name an entry with the empty name.
    Put("English", Table(R"(<s name="">blank</s>)"));
    EXPECT_EQ(LookUpIn(Languages::English, ""), "blank");
}

TEST_F(LocalisationTest, TheTableIsReadOnceForTheRun) {
    EXPECT_EQ(LookUpIn(Languages::Russian, "Menu"), "Меню");
    // No reset here, so neither the new language nor the rewritten table below has an effect. The
    // English table does have "No"; that it comes back unknown shows that the Russian table is
    // still the one in use.
    Localisation::CurrentLanguage = Languages::English;
    Put("Russian", Table(R"(<s name="Menu">changed</s>)"));
    EXPECT_EQ(Localisation::GetString("Menu"), "Меню");
    EXPECT_EQ(Localisation::GetString("No"), kUnknown) << "the Russian table has no \"No\"";
}

TEST_F(LocalisationTest, AnEntryGivesAllTheTextInsideItWhateverTheElementNames) {
    // The text of nested elements is joined in document order: "Big ", "red", " and ", "blue" and
    // "!" make "Big red and blue!". The element's own name plays no part, only its name attribute.
    Put("English", Table(R"(<line name="Rich">Big <b>red</b> and <i>blue<u>!</u></i></line>
  <line name="Gap"><b>one</b> <b>two</b></line>
  <any name="Amp">Fish &amp; chips &#x4E2D;</any>
  <x name="Split"><![CDATA[<raw>]]></x>
)"));
    EXPECT_EQ(LookUpIn(Languages::English, "Rich"), "Big red and blue!");
    // Space alone between elements is layout, not text.
    EXPECT_EQ(Localisation::GetString("Gap"), "onetwo");
    // Entities and character references are decoded: &#x4E2D; is the character 中.
    EXPECT_EQ(Localisation::GetString("Amp"), "Fish & chips 中");
    // Inside CDATA the angle brackets are plain text, so no element is made of them.
    EXPECT_EQ(Localisation::GetString("Split"), "<raw>");
}

// A damaged table never stops the game: what can be read is read, and English stands in for a
// table that gives nothing.
TEST_F(LocalisationTest, AMalformedTableIsReadAsFarAsItCanBe) {
    // yes and menu together tell which table answered. "Да" with an unknown "Menu" means the
    // Russian table was kept with its gaps; "Yes" with "Menu" means the English one replaced it
    // whole.
    struct Case {
        const char* what;
        // A std::string with a given length, since one case begins with a zero byte, at which a C
        // string would end. The size cases go just past the limits: 4097 bytes for a text, and 1u
        // << 20 spaces plus the markup around them for a table.
        std::string russian;
        const char* yes;   // the text of "Yes" afterwards
        const char* menu;  // and of "Menu"
        const char* logged;
    } cases[] = {
        {"parse error", "<strings><string name=\"Yes\">Да</string>", "Yes", "Menu", "not a table"},
        {"no root", "", "Yes", "Menu", "not a table"},
        {"two roots", Table("") + "<more/>", "Yes", "Menu", "not a table"},
        {"not text at all", std::string("\x00\xff\xfe<", 4), "Yes", "Menu", "not a table"},
        {"no entries", Table(""), "Yes", "Menu", "gives no texts"},
        {"an entry without a name", Table("<s>Нет</s><s name=\"Yes\">Да</s>"), "Да", kUnknown, "has no name"},
        {"a name given twice", Table("<s name=\"Yes\">Да</s><s name=\"Yes\">Ага</s>"), "Да", kUnknown,
         "the first one stands"},
        {"a comment and a processing instruction under the root",
         Table("<!-- note --><?tool x?><s name=\"Yes\">Да</s>"), "Да", kUnknown, "LoadLanguage"},
        {"a text over 4 KiB", Table("<s name=\"Yes\">Да</s><s name=\"Menu\">" + std::string(4097, 'x') + "</s>"), "Да",
         kUnknown, "over 4 KiB, and is left out"},
        {"a table over 1 MiB", Table("<s name=\"Yes\">Да</s>" + std::string(1u << 20, ' ')), "Yes", "Menu",
         "over 1 MiB, and is not read"},
    };
    for (const Case& c : cases) {
        Put("Russian", c.russian);
        // A new capture for each case, so a line logged by an earlier one cannot satisfy this
        // check. It has to exist before the lookup, which is when the table is read and its
        // problems are logged.
        LogCapture log;
        EXPECT_EQ(LookUpIn(Languages::Russian, "Yes"), c.yes) << c.what;
        EXPECT_EQ(Localisation::GetString("Menu"), c.menu) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
        // Falling back to the English texts does not turn the language into English.
        EXPECT_EQ(Localisation::CurrentLanguage, Languages::Russian) << c.what;
    }
}

TEST_F(LocalisationTest, WithNoTableToReadEveryTextIsUnknown) {
    // The broken English table does no harm while the chosen language has a good one, so the
    // Russian lookup still works. German has no table here and needs the English one, and only
    // then is the error logged.
    Put("English", "<broken");
    LogCapture log;
    EXPECT_EQ(LookUpIn(Languages::Russian, "Menu"), "Меню");
    EXPECT_EQ(LookUpIn(Languages::German, "Yes"), kUnknown);
    EXPECT_TRUE(log.Contains("the English table gives no texts", LogLevel::Error));
    // With the folder gone there is no table to find at all, which is reported with a different
    // message from a table that was found but gives nothing.
    fs::remove_all(root.path() / "Localisation");
    EXPECT_EQ(LookUpIn(Languages::English, "Yes"), kUnknown);
    EXPECT_TRUE(log.Contains("no language table found", LogLevel::Error));
}

TEST_F(LocalisationTest, TheTableReaderReportsWhatItLeftOut) {
    // Two problems are expected: the entry without a name and the second "A", whose "3" is dropped
    // in favour of "1". The empty element "B" is no problem and gives an empty text.
    LanguageTable t = ReadLanguageTable(Table(R"(<s name="A">1</s><s>2</s><s name="A">3</s><s name="B"/>)"));
    EXPECT_TRUE(t.parsed);
    EXPECT_EQ(t.strings, (std::map<std::string, std::string>{{"A", "1"}, {"B", ""}}));
    EXPECT_EQ(t.problems.size(), 2u);
    EXPECT_FALSE(ReadLanguageTable("<a><b></a>").parsed);
}

// A label's authored text is its entry name; it changes once, when the label first comes on.
TEST_F(LocalisationTest, LabelsShowTheirEntryOnceTheyFirstComeOn) {
    Localisation::CurrentLanguage = Languages::Russian;
    GameObject* screen = GameObject::Create("screen");
    screen->SetActive(false);
    // The name serves as both object name and authored text, and the authored text is the key of
    // the lookup. The parent is switched off, so nothing is translated while the labels are being
    // made.
    auto label = [&](const char* name) {
        GameObject* o = GameObject::Create(name, screen);
        auto* text = o->AddComponent<Text>(name);
        o->AddComponent<LocalisedUIText>();
        return text;
    };
    Text* menu = label("Menu");
    Text* unknown = label("NotAName");
    GameObject* meshObject = GameObject::Create("mesh", screen);
    auto* mesh = meshObject->AddComponent<TextMesh>("Yes", 20);
    meshObject->AddComponent<LocalisedString>();
    GameObject::Create("bare", screen)->AddComponent<LocalisedUIText>();  // no label: nothing to do
    Frames(1);
    EXPECT_EQ(menu->text, "Menu") << "not on yet";
    screen->SetActive(true);
    Frames(1);
    EXPECT_EQ(menu->text, "Меню");
    EXPECT_EQ(unknown->text, kUnknown);
    EXPECT_EQ(mesh->text, "Да");
    // Switching off and on again would show a second lookup at once: the label now reads "Меню",
    // which is no entry name, so it would turn into "Unknown string".
    screen->SetActive(false);
    screen->SetActive(true);
    Frames(1);
    EXPECT_EQ(menu->text, "Меню") << "translated once, not looked up again";
}

TEST_F(LocalisationTest, TheCurrentLanguagesLastFontSettingDecides) {
    const std::string cjk = Fonts::kCjkFamily;
    // Settings are gone through in order, and size and font are decided apart. In the second case
    // the later setting has an empty font, so the CJK face from the first one stays, while its
    // size of 22 replaces 30.
    struct Case {
        const char* what;
        Languages current;
        std::vector<AdditionalSettingForUIText> label;
        std::vector<AdditionalSettingForLanguage> mesh;
        std::string labelFont, meshFont;
        // The mesh is made with size 12, so 12 is expected wherever no setting is for the current
        // language.
        float meshSize;
    } cases[] = {
        {"later wins",
         Languages::Chinese,
         {{Languages::Chinese, "DejaVu Serif"}, {Languages::Chinese, cjk}},
         {{Languages::Chinese, 30, "DejaVu Serif"}, {Languages::Chinese, 18, cjk}},
         cjk,
         cjk,
         18},
        {"a setting without a font",
         Languages::Chinese,
         {{Languages::Chinese, cjk}, {Languages::Chinese, ""}},
         {{Languages::Chinese, 30, cjk}, {Languages::Chinese, 22, ""}},
         cjk,
         cjk,
         22},
        {"other languages' settings",
         Languages::Russian,
         {{Languages::Chinese, cjk}},
         {{Languages::Chinese, 30, cjk}},
         "",
         "",
         12},
        // Japanese has no table: the texts are English, the fonts still Japanese's.
        {"the chosen language's fonts over the English texts",
         Languages::Japanese,
         {{Languages::Japanese, cjk}},
         {{Languages::Japanese, 26, cjk}},
         cjk,
         cjk,
         26},
        {"no settings", Languages::Chinese, {}, {}, "", "", 12},
    };
    for (const Case& c : cases) {
        Fresh();
        Localisation::CurrentLanguage = c.current;
        GameObject* a = GameObject::Create("label");
        auto* text = a->AddComponent<Text>("Menu");
        // The settings are filled in before the first frame, which is when the component applies
        // them. Set later, they would come after the label has taken its text and font.
        a->AddComponent<LocalisedUIText>()->AdditionalSettingForUIText = c.label;
        GameObject* b = GameObject::Create("mesh");
        auto* mesh = b->AddComponent<TextMesh>("Menu", 12);
        b->AddComponent<LocalisedString>()->AdditionalSettingForLanguages = c.mesh;
        Frames(1);
        // Chinese and Japanese have no table in this root either, so all cases but the Russian one
        // read the English "Menu".
        EXPECT_EQ(text->text, c.current == Languages::Russian ? "Меню" : "Menu") << c.what;
        EXPECT_EQ(text->font, c.labelFont) << c.what;
        EXPECT_EQ(mesh->font, c.meshFont) << c.what;
        EXPECT_FLOAT_EQ(mesh->fontSize, c.meshSize) << c.what;
    }
}

// The tables that ship with the game.
std::map<std::string, std::string> ShippedTablesRead(const std::string& language) {
    // Unlike ShippedTables::Read this makes no checks: a table that cannot be loaded is read as
    // empty text and gives an empty map.
    return ReadLanguageTable(Assets().LoadText("Localisation/" + language + ".xml").value_or("")).strings;
}

class ShippedTables : public ::testing::Test {
protected:
    // Reports a table that is absent, does not parse or has problems as a failure, but still
    // returns what was read, so the calling test can go on and show further differences.
    static std::map<std::string, std::string> Read(const std::string& language) {
        auto text = Assets().LoadText("Localisation/" + language + ".xml");
        EXPECT_TRUE(text) << language;
        LanguageTable table = ReadLanguageTable(text.value_or(""));
        EXPECT_TRUE(table.parsed) << language;
        for (const std::string& p : table.problems) ADD_FAILURE() << language << ": " << p;
        return table.strings;
    }
    static std::set<std::string> Names(const std::map<std::string, std::string>& table) {
        std::set<std::string> names;
        for (auto& [name, text] : table) names.insert(name);
        return names;
    }
};

TEST_F(ShippedTables, EveryTableHasExactlyTheEnglishNames) {
    const auto english = Names(Read("English"));
    // The screens' names are checked against the English table alone. The comparison of whole name
    // sets below carries the result over to the other languages, and it fails on a surplus name as
    // well as on a missing one.
    for (const std::string& name : kScreenNames) EXPECT_TRUE(english.count(name)) << name;
    for (const std::string& language : kShipped) {
        const auto table = Read(language);
        EXPECT_EQ(Names(table), english) << language;
        for (auto& [name, text] : table) EXPECT_FALSE(text.empty()) << language << " " << name;
    }
}

// No box for a missing glyph: each text's font, as a label of its language picks it, has every
// character of the text (a line break is no glyph: labels break their lines there).
TEST_F(ShippedTables, EveryTextHasItsGlyphsInItsLanguagesFont) {
    Fonts fonts;
    ASSERT_TRUE(fonts.ok());
    for (const std::string& language : kShipped) {
        // The dereference relies on kShipped holding exact member names; any other name gives an
        // empty optional.
        Languages which = *LanguageFromName(language);
        std::string family;
        // No break on a match: the last setting for the language wins, as it does on a label. A
        // language without a setting leaves family empty.
        for (const auto& s : LabelFonts())
            if (s.Language == which) family = s.FontFile;
        for (auto& [name, text] : Read(language)) {
            std::string file;
            // The font is asked for anew with each text, because the choice takes the text into
            // account as well as the family. file receives the font's file and serves the failure
            // message.
            TTF_Font* font = fonts.ForText(text, family, 24, &file);
            ASSERT_NE(font, nullptr) << language << " " << name;
            // The check goes by code point, not by byte: one Chinese character is three bytes of
            // UTF-8 but one glyph.
            for (char32_t cp : DecodeUtf8(text))
                EXPECT_TRUE(cp == U' ' || cp == U'\n' || TTF_GlyphIsProvided32(font, cp))
                    << language << " " << name << ": U+" << std::hex << static_cast<uint32_t>(cp) << " in " << file;
        }
    }
}

TEST(Languages, MembersAreNamedAsTheirTables) {
    EXPECT_EQ(AllLanguages().size(), 42u);
    // These numbers are fixed along with the names, so a member put in ahead of one of them shifts
    // its value and fails here.
    EXPECT_EQ(static_cast<int>(Languages::English), 5);
    EXPECT_EQ(static_cast<int>(Languages::Portuguese), 32);
    EXPECT_EQ(static_cast<int>(Languages::ChineseTraditional), 41);
    for (Languages l : AllLanguages()) EXPECT_EQ(LanguageFromName(LanguageName(l)), l) << LanguageName(l);
    EXPECT_EQ(LanguageFromName("russian"), std::nullopt);
    EXPECT_EQ(LanguageFromName(""), std::nullopt);
}

// The shipped tables, chosen the way the first screen chooses: from the system language.
class LanguageChoice : public testing::GameTest {
protected:
    // Starts afresh, lets the given name stand for the desktop's language and runs one frame, in
    // which the splash makes its choice. What a test stores or creates for itself has to come
    // after this call.
    void Choose(const std::string& system) {
        Fresh();
        SystemLanguage::overrideName = system;
        // Switched off first, so that a true value afterwards can only come from the splash.
        Application::SetRunInBackground(false);
        GameObject::Create("splash")->AddComponent<SplashLoad>();
        Frames(1);
    }
};

TEST_F(LanguageChoice, TheSystemLanguageChoosesTheTableAndTheRatePromptItsOwn) {
    // The two texts can part ways. Ukrainian has a table of its own and says "Так", while its rate
    // prompt uses the Russian "Оценить"; Italian says "Sì" but its prompt is English. Polish,
    // ChineseTraditional and Unknown all end in English.
    struct Case {
        const char* system;
        Languages language;
        const char* yes;      // from the table
        const char* rateYes;  // the rate prompt's fixed text
    } cases[] = {
        {"Russian", Languages::Russian, "Да", "Оценить"},
        {"Belarusian", Languages::Russian, "Да", "Оценить"},
        {"Ukrainian", Languages::Ukrainian, "Так", "Оценить"},
        {"Polish", Languages::English, "Yes", "Rate"},
        {"Italian", Languages::Italian, "Sì", "Rate"},
        {"Portuguese", Languages::Portuguese, "Sim", "Rate"},
        {"Czech", Languages::Czech, "Ano", "Rate"},
        {"German", Languages::German, "Ja", "Rate"},
        {"Spanish", Languages::Spanish, "Sí", "Rate"},
        {"French", Languages::French, "Oui", "Rate"},
        {"Chinese", Languages::Chinese, "是", "Rate"},
        {"ChineseTraditional", Languages::English, "Yes", "Rate"},
        {"Unknown", Languages::English, "Yes", "Rate"},
        {"English", Languages::English, "Yes", "Rate"},
    };
    for (const Case& c : cases) {
        Choose(c.system);
        EXPECT_EQ(Localisation::CurrentLanguage, c.language) << c.system;
        EXPECT_TRUE(Application::runInBackground());
        GameObject* start = GameObject::Create("start menu");
        auto* menu = start->AddComponent<MenuLocalisation>();
        // Each label starts with its own name as its text, so one the menu never touched is
        // recognised by still showing that name.
        auto label = [&](const char* name) { return GameObject::Create(name, start)->AddComponent<Text>(name); };
        menu->Yes = label("Yes");
        menu->YesBtn = label("YesBtn");
        menu->NoBtn = label("NoBtn");
        menu->RateMenu = label("RateMenu");
        menu->ChooseCartridge = label("ChooseCartridge");
        Frames(1);
        EXPECT_EQ(menu->Yes->text, c.yes) << c.system;
        EXPECT_EQ(menu->YesBtn->text, c.rateYes) << c.system;
        // The fixed texts come in two sets, so the expected "No" follows from the expected "Yes":
        // "Rate" goes with "Close", "Оценить" with "Закрыть".
        EXPECT_EQ(menu->NoBtn->text, std::string(c.rateYes) == "Rate" ? "Close" : "Закрыть") << c.system;
        EXPECT_NE(menu->RateMenu->text, "RateMenu") << c.system;
        EXPECT_NE(menu->ChooseCartridge->text, kUnknown) << c.system;
    }
}

// The in-game menu's texts, and what its first showing does to the stored layout and the world.
TEST_F(LanguageChoice, TheInGameMenuComposesItsTexts) {
    // The optionals keep "nothing stored" apart from an empty string. An absent button setting and
    // the stray "1" both count as big buttons and are written back as "01"; "00" stays as it is.
    // World "0" with a last world of "4" becomes "4", and both the label and the stored world
    // follow.
    struct Case {
        const char* what;
        std::optional<std::string> buttons;  // stored before
        std::optional<std::string> world, lastWorld;
        const char* bigButtons;
        const char* storedAfter;
        // World 1 is shown as the classic one, and 2, 4 and 5 by their bonus number. With no
        // world, or with 7, the label keeps its authored text "currWorld".
        const char* worldLabel;
        const char* worldAfter;
    } cases[] = {
        {"first run", std::nullopt, "2", std::nullopt, "Большие кнопки: Вкл", "01", "Бонус 2", "2"},
        {"small buttons", "00", "1", std::nullopt, "Большие кнопки: Выкл", "00", "Классика", "1"},
        {"an unexpected value", "1", "5", std::nullopt, "Большие кнопки: Вкл", "01", "Бонус 5", "5"},
        {"after a lost game", "01", "0", "4", "Большие кнопки: Вкл", "01", "Бонус 4", "4"},
        {"no world", "01", std::nullopt, std::nullopt, "Большие кнопки: Вкл", "01", "currWorld", ""},
        {"a world out of range", "01", "7", std::nullopt, "Большие кнопки: Вкл", "01", "currWorld", "7"},
    };
    for (const Case& c : cases) {
        // Belarusian reads the Russian table, hence the Russian texts expected below. The stored
        // layout and the worlds are set after this call, which starts afresh, and before the menu
        // that reads them is made.
        Choose("Belarusian");
        if (c.buttons) Settings::SetString(keys::kButtons, *c.buttons);
        GameLevelProgress::currWorld = c.world;
        GameLevelProgress::lastWorld = c.lastWorld;
        GameObject* menuObject = GameObject::Create("in-game menu");
        auto* menu = menuObject->AddComponent<GameLocalisation>();
        auto label = [&](const char* name) { return GameObject::Create(name, menuObject)->AddComponent<Text>(name); };
        menu->bigButtons = label("bigButtons");
        menu->currWorld = label("currWorld");
        menu->PlayAgainSure = label("PlayAgainSure");
        menu->Sound = label("Sound");
        menu->Continue = label("Continue");
        menu->AreUSure = label("AreUSure");
        menu->NoPlayAgain = label("NoPlayAgain");
        // The list goes by position: index 0 is the classic world and index 4 is "Бонус 5".
        for (int i = 0; i < 5; ++i) menu->wordsText.push_back(label("world"));
        Frames(1);
        EXPECT_EQ(menu->bigButtons->text, c.bigButtons) << c.what;
        EXPECT_EQ(Settings::GetString(keys::kButtons), c.storedAfter) << c.what;
        EXPECT_EQ(menu->currWorld->text, c.worldLabel) << c.what;
        EXPECT_EQ(GameLevelProgress::currWorld.value_or(""), c.worldAfter) << c.what;
        // The question is a text of the table with "?" put behind it.
        EXPECT_EQ(menu->PlayAgainSure->text, "Начать заново?") << c.what;
        EXPECT_EQ(menu->Sound->text, "Sound") << "keeps its authored text";
        EXPECT_EQ(menu->Continue->text, "Продолжить");
        EXPECT_EQ(menu->AreUSure->text, "Выйти в меню?");
        EXPECT_EQ(menu->NoPlayAgain->text, "Нет");
        EXPECT_EQ(menu->wordsText[0]->text, "Классика");
        EXPECT_EQ(menu->wordsText[4]->text, "Бонус 5");
    }
}

TEST_F(LanguageChoice, TheAdvertOfferAsksInTheLanguage) {
    Choose("German");
    GameObject* offer = GameObject::Create("offer");
    auto* texts = offer->AddComponent<ADSLocalisation>();
    texts->adsYesBtn = GameObject::Create("yes", offer)->AddComponent<Text>("");
    texts->adsNoBtn = GameObject::Create("no", offer)->AddComponent<Text>("");
    texts->adsMenu = GameObject::Create("question", offer)->AddComponent<Text>("");
    Frames(1);
    EXPECT_EQ(texts->adsYesBtn->text, "Ja");
    EXPECT_EQ(texts->adsNoBtn->text, "Nein");
    EXPECT_EQ(texts->adsMenu->text, Localisation::GetString("WatchADS"));
    // Needed beside the comparison above: if the table had no "WatchADS", both sides there would
    // be "Unknown string" and would agree.
    EXPECT_NE(texts->adsMenu->text, kUnknown);
}

// The scene's wiring: a label bound in one line, and the menus' composed labels found by name,
// in Chinese with the CJK face.
TEST_F(LanguageChoice, TheMenusBindTheirLabelsByName) {
    Fresh();
    SystemLanguage::overrideName = "Chinese";
    // Choose is not used here, so no frame runs between the splash and the labels. The single
    // Frames(1) below must settle the language before the labels look up their texts.
    GameObject::Create("splash")->AddComponent<SplashLoad>();
    MenuScreens screens;
    GameObject* menuObject = GameObject::Create("In-game Menu");
    screens.navigate = WithStandIns(menuObject->AddComponent<MenuNavigate>());
    GameObject* panel = GameObject::Create("panel", menuObject);
    // The binding goes by object name, so "PlayAgainSure" and "YesBtn" have to stay as they are.
    // This label also sits one level deeper, below a panel of the menu.
    GameObject* sure = GameObject::Create("PlayAgainSure", panel);
    Text* question = sure->AddComponent<Text>("");
    screens.menuWordUI = GameObject::Create("World Choice");
    Text* rate = GameObject::Create("YesBtn", screens.menuWordUI)->AddComponent<Text>("");
    Text* resume = GameObject::Create("Resume Label", panel)->AddComponent<Text>("");
    // This binding is given the entry name directly, so the object's own name is free to differ
    // from it.
    LocaliseLabel(resume, "Resume");
    BindScreenTexts(screens);
    Frames(1);
    EXPECT_EQ(resume->text, "继续");
    EXPECT_EQ(resume->font, Fonts::kCjkFamily);
    EXPECT_EQ(question->text, "再玩一次?");
    EXPECT_EQ(question->font, Fonts::kCjkFamily);
    // The rate prompt goes by the system language and has no Chinese texts, so it stays English
    // among Chinese labels.
    EXPECT_EQ(rate->text, "Rate");
}

// Every label of the built game, every screen switched on, in each shipped language: each text is
// the language's own, or made of its texts (the big-buttons setting, the replay question), or has
// no letters (numbers), or is a name; never "Unknown string", never an English stand-in left behind.
TEST_F(LanguageChoice, EveryLabelOfTheGameShowsTheLanguagesTexts) {
    // Every byte of a non-ASCII character in UTF-8 is 0x80 or above, so Cyrillic and Chinese count
    // as letters, while "12" does not. The byte is unsigned because isalpha is undefined for
    // negative values.
    auto hasLetters = [](const std::string& text) {
        for (unsigned char c : text)
            if (std::isalpha(c) || c >= 0x80) return true;
        return false;
    };
    // The game's name, the close cross, and the cartridges' names, which are names in every language.
    const std::set<std::string> names = {"MIRELLO", "X", "CLASSIC", "BONUS 2", "BONUS 3", "BONUS 4", "BONUS 5"};
    for (const std::string& language : kShipped) {
        Fresh();
        SystemLanguage::overrideName = language;
        engine.RegisterScene("Game", &BuildGameScene);
        // With the first scene's language choice ahead of it, as a playtest opens it (the adverts'
        // own labels left out).
        ASSERT_TRUE(engine.LoadSceneNow("Game", [] { GameObject::Create("Splash Load")->AddComponent<SplashLoad>(); }));
        Frames(1);
        std::vector<GameObject*> all;  // switching screens on may make objects
        // The pointers are copied out first, since an object added during the loop could
        // invalidate a walk over the engine's own list. Slots in that list can be empty.
        for (auto& o : engine.objects())
            if (o) all.push_back(o.get());
        for (GameObject* o : all) o->SetActive(true);
        Frames(1);
        // Each shipped language must be chosen as itself; otherwise the labels would be compared
        // with the wrong table.
        ASSERT_EQ(LanguageName(Localisation::CurrentLanguage), language);
        const auto table = ShippedTablesRead(language);
        std::set<std::string> texts;
        for (auto& [name, text] : table) texts.insert(text);
        // The rate prompt's fixed texts, by the system language and not from the table.
        const MenuLocalisation::RateTexts rate = MenuLocalisation::RateTextsFor(SystemLanguage::Get());
        // Kept as a set of their own as well, because the font check below has to leave them out.
        const std::set<std::string> rateTexts = {rate.question, rate.yes, rate.no};
        texts.insert(rateTexts.begin(), rateTexts.end());
        // Splits a label into a known text and what follows it. "Большие кнопки: Вкл" gives the
        // head "Большие кнопки" and the rest ": Вкл", whose part after the first two characters,
        // "Вкл", must be a known text too. A head that fits without a valid rest does not end the
        // search, as another text may begin the same way.
        auto composed = [&](const std::string& label) {
            for (const std::string& head : texts) {
                if (label.rfind(head, 0) != 0) continue;
                const std::string rest = label.substr(head.size());
                if (rest == "?") return true;
                if (rest.rfind(": ", 0) == 0 && texts.count(rest.substr(2))) return true;
            }
            return false;
        };
        int labels = 0;
        for (auto& o : engine.objects()) {
            const Text* label = o ? o->GetComponent<Text>() : nullptr;
            if (!label) continue;
            ++labels;
            const std::string& t = label->text;
            EXPECT_NE(t, kUnknown) << language << ": " << o->name;
            // The check for an unknown text comes before this skip, so it covers every label.
            if (!hasLetters(t) || names.count(t)) continue;
            EXPECT_TRUE(texts.count(t) || composed(t)) << language << ": " << o->name << " shows \"" << t << "\"";
            // Numbers and names were skipped above, and the rate prompt is English under a Chinese
            // system, so neither is held to the CJK face.
            if (language == "Chinese" && !rateTexts.count(t)) {
                EXPECT_EQ(label->font, Fonts::kCjkFamily) << o->name << " \"" << t << "\"";
            }
        }
        // Without a lower bound the loop would also pass on a scene that built no labels.
        EXPECT_GT(labels, 40) << language;
    }
}

}  // namespace
}  // namespace mirello
