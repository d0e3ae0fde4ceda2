// vozi-levels report on a few levels (two normal levels at two speeds and one endless seed): it
// writes every page, the pages are well-formed HTML that needs nothing from outside (no script, no
// link or picture from elsewhere), every press measured is drawn, the CSV and JSON hold one line per
// attempt, and the numbers are the same on one job as on two. The sanitizer build (VOZI_SANITIZED
// set, some twenty-five times slower) measures one level at one speed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every element closed in order (the void ones aside), one root, nothing after it: what a strict
// reader needs. Returns what is wrong, or "".
std::string CheckWellFormed(const std::string& html) {
    static const std::set<std::string> kVoid = {"meta", "br", "hr", "img", "link", "input"};
    std::vector<std::string> open;
    std::size_t at = html.find("<html");
    if (html.rfind("<!DOCTYPE html>", 0) != 0 || at == std::string::npos)
        return "no doctype or no html element";
    int roots = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos) return "a tag runs to the end";
        const std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.empty()) return "an empty tag";
        if (tag[0] == '!') continue;
        if (tag.find('<') != std::string::npos) return "a '<' inside the tag <" + tag + ">";
        if (tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name)
                return "</" + name + "> closes <" + (open.empty() ? std::string("nothing") : open.back()) +
                       ">";
            open.pop_back();
            continue;
        }
        const std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
        if (tag.back() == '/' || kVoid.count(name)) continue;
        if (open.empty()) ++roots;
        open.push_back(name);
    }
    if (!open.empty()) return "<" + open.back() + "> is never closed";
    if (roots != 1) return std::to_string(roots) + " root elements";
    // Text outside tags must escape its ampersands.
    if (std::regex_search(html, std::regex("&(?![a-zA-Z]+;|#[0-9]+;)"))) return "an unescaped '&'";
    return "";
}

TEST(VoziLevelsReportTest, WritesSelfContainedPagesOfEveryPressAndTheSameNumbersOnAnyJobs) {
#ifdef VOZI_TOOLS_DIR
    const std::filesystem::path tool = std::filesystem::path(VOZI_TOOLS_DIR) / "vozi-levels" / "vozi-levels";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " is not built";
    struct TempDir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("vozi_report_test_" + std::to_string(getpid()));
        TempDir() { std::filesystem::create_directories(path); }
        ~TempDir() { std::filesystem::remove_all(path); }
    } dir;
    const bool sanitized = std::getenv("VOZI_SANITIZED") != nullptr;
    const std::size_t lines = sanitized ? 1 : 5;
    const std::filesystem::path out = dir.path / "report";
    const std::string levels =
        sanitized ? " report 2 --speeds 1" : " report 2 6 1000 --speeds 1-2 --endless-seeds 1";
    ASSERT_EQ(std::system((tool.string() + levels + " --jobs 2 --out " + out.string() + " > " +
                           (dir.path / "log.txt").string())
                              .c_str()),
              0)
        << ReadText(dir.path / "log.txt");

    const nlohmann::json all = nlohmann::json::parse(ReadText(out / "report.json"));
    ASSERT_EQ(all.at("lines").size(), lines);
    ASSERT_EQ(all.at("attempts").size(), lines);
    for (const auto& line : all.at("lines")) {
        EXPECT_TRUE(line.at("finished").get<bool>()) << line;
        EXPECT_GT(line.at("presses").get<int>(), 0) << line;
        EXPECT_GT(line.at("narrowestMs").get<double>(), 0) << line;
        EXPECT_LE(line.at("narrowestMs").get<double>(), line.at("medianMs").get<double>()) << line;
    }
    const std::string csv = ReadText(out / "report.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(lines) + 1) << csv;

    std::vector<std::string> pages = {"index.html", "level-02.html"};
    if (!sanitized) pages.insert(pages.end(), {"level-06.html", "endless-1000.html"});
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        const std::string html = ReadText(out / page);
        ASSERT_FALSE(html.empty());
        EXPECT_EQ(CheckWellFormed(html), "");
        EXPECT_EQ(html.find("<script"), std::string::npos);
        // Links only to the report's own files; the only address is the SVG name space.
        const std::regex link("(href|src)=\"([^\"]*)\"");
        for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it)
            EXPECT_TRUE(std::regex_match((*it)[2].str(), std::regex("[a-z0-9-]+\\.(html|csv|json)")))
                << (*it)[0].str();
        std::string rest = html;
        for (std::size_t at; (at = rest.find("http://www.w3.org/2000/svg")) != std::string::npos;)
            rest.erase(at, 26);
        EXPECT_EQ(rest.find("http"), std::string::npos);
    }
    // Every press of level 2 at speed 1 is drawn on its page, with its window.
    const std::string level2 = ReadText(out / "level-02.html");
    const auto& attempt = all.at("attempts").at(0);
    ASSERT_EQ(attempt.at("level"), 2);
    const std::string drawing = level2.substr(0, level2.find("<h2>Speed 2</h2>"));
    std::size_t drawn = 0;
    for (std::size_t at = 0; (at = drawing.find(": window ", at)) != std::string::npos; ++at) ++drawn;
    EXPECT_EQ(drawn, attempt.at("presses").size());
    EXPECT_NE(ReadText(out / "index.html").find("Narrowest press window"), std::string::npos);

    // One job measures the same windows.
    const std::filesystem::path one = dir.path / "one";
    const std::string normal = sanitized ? " report 2 --speeds 1" : " report 2 6 --speeds 1-2";
    ASSERT_EQ(
        std::system((tool.string() + normal + " --jobs 1 --out " + one.string() + " > /dev/null").c_str()),
        0);
    const std::string csvOne = ReadText(one / "report.csv");
    EXPECT_EQ(csvOne, csv.substr(0, csvOne.size()));

    EXPECT_EQ(WEXITSTATUS(std::system((tool.string() + " report 17 > /dev/null 2>&1").c_str())), 64);
    EXPECT_EQ(WEXITSTATUS(std::system((tool.string() + " report 1 --speeds 0-2 > /dev/null 2>&1").c_str())),
              64);
    EXPECT_EQ(WEXITSTATUS(std::system((tool.string() + " report 1 --jobs 0 > /dev/null 2>&1").c_str())), 64);
#else
    GTEST_SKIP() << "built without the tools directory";
#endif
}

}  // namespace
