// Prepares the Wine prefix that every test under Wine copies: once a run,
// before those tests (ctest runs it first, as their fixture). wineboot
// writes the registry and the Windows folder; the server is waited for, so
// that everything is on disk before anyone copies it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "wine_desktop.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST(WinePrefix, Prepare) {
    auto w = wine::findWine();
    if (!w) GTEST_SKIP() << "no Wine on this machine (wine64 and wineserver): the Windows build is not run";
    const fs::path prefix = WINE_PREFIX_TEMPLATE;
    std::error_code ec;
    fs::remove_all(prefix, ec);
    fs::create_directories(prefix.parent_path() / "home", ec);
    // No display: wineboot shows nothing that needs one.
    xh::Environment env = wine::wineEnvironment(prefix.string(), "", (prefix.parent_path() / "home").string());
    const std::string log = (prefix.parent_path() / "wineboot.log").string();
    xh::ChildProcess boot({w->loader, "wineboot", "--init"}, env, log);
    auto booted = boot.wait(300s);
    ASSERT_TRUE(booted.has_value()) << "wineboot did not finish: " << xh::readFile(log);
    EXPECT_EQ(*booted, 0) << xh::readFile(log);
    xh::ChildProcess server({w->server, "--wait"}, env, log);
    ASSERT_TRUE(server.wait(120s).has_value()) << "the Wine server did not end";
    EXPECT_TRUE(fs::exists(prefix / "system.reg")) << xh::readFile(log);
}
