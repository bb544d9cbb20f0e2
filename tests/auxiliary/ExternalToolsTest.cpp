// Which program a menu item starts on this system, and where the help documents are.

#include "auxiliary/ExternalTools.h"

#include <gtest/gtest.h>
#include <set>

namespace tervane::auxiliary {
namespace {

// A fake system: a name is found on the path only if listed in onPath, and then always as
// /usr/bin/ plus the name; a file exists only if listed in files.
struct FakeMachine {
    std::set<std::string> onPath;
    std::set<std::string> files;
    // The wine prefix defaults to a home-folder prefix; an empty one is passed to test the
    // no-prefix case.
    LaunchEnvironment environment(std::string prefix = "/home/op/.wine") const {
        LaunchEnvironment e;
        e.findOnPath = [this](std::string_view c) -> std::optional<std::string> {
            if (!onPath.count(std::string(c))) return std::nullopt;
            return "/usr/bin/" + std::string(c);
        };
        e.isFile = [this](const std::string& p) { return files.count(p) > 0; };
        e.winePrefix = std::move(prefix);
        return e;
    }
};

// Index into the external program list in menu order.
const ExternalProgram& program(std::size_t i) { return externalPrograms()[i]; }

// A program on the path is started directly with no arguments, even though wine and a Windows copy
// in the prefix are also there.
TEST(ExternalTools, NativeToolOnThePathWins) {
    FakeMachine m;
    m.onPath = {"vlc", "wireshark", "wine"};
    m.files = {"/home/op/.wine/drive_c/Program Files/Videolan/VLC/vlc.exe"};
    const auto vlc = planLaunch(program(1), m.environment());
    ASSERT_TRUE(vlc);
    EXPECT_EQ(vlc->program, "/usr/bin/vlc");
    EXPECT_TRUE(vlc->arguments.empty());
    const auto shark = planLaunch(program(3), m.environment());
    ASSERT_TRUE(shark);
    EXPECT_EQ(shark->program, "/usr/bin/wireshark");
}

// A Windows-only program found in the prefix runs as wine with the executable as its only
// argument, from the executable's folder.
TEST(ExternalTools, WindowsOnlyProgramRunsUnderWineWhenInstalledInThePrefix) {
    FakeMachine m;
    m.onPath = {"wine"};
    m.files = {"/home/op/.wine/drive_c/Program Files/Quorvane/QS_884/Bridgel4.exe"};
    const auto bridge = planLaunch(program(5), m.environment());
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->program, "/usr/bin/wine");
    EXPECT_EQ(bridge->arguments,
              std::vector<std::string>{"/home/op/.wine/drive_c/Program Files/Quorvane/QS_884/Bridgel4.exe"});
    EXPECT_EQ(bridge->workingDirectory, "/home/op/.wine/drive_c/Program Files/Quorvane/QS_884");

    // Each failing case below gives no plan: missing executable, no wine on the path, empty
    // prefix, or nothing at all.
    EXPECT_FALSE(planLaunch(program(4), m.environment())) << "QS-890 is not installed";
    m.onPath.clear();
    EXPECT_FALSE(planLaunch(program(5), m.environment())) << "no wine";
    m.onPath = {"wine"};
    EXPECT_FALSE(planLaunch(program(5), m.environment(""))) << "no prefix";
    EXPECT_FALSE(planLaunch(program(1), FakeMachine{}.environment())) << "no vlc at all";
}

// Failure messages name the executable in parentheses after the program's title.
TEST(ExternalTools, MessagesInMenuOrder) {
    EXPECT_EQ(program(0).successMessage, "QS-881B Lumatrace software is running.");
    EXPECT_EQ(program(1).failureMessage, "VLC Media Player (vlc.exe) software not found !");
    EXPECT_EQ(program(2).failureMessage, "TS Reader Lite (TSReaderLite.exe) software not found !");
    EXPECT_EQ(program(3).failureMessage, "Wireshark (Wireshark.exe) software not found !");
    EXPECT_EQ(program(4).successMessage, "QS-890 Gigabit Ethernet Controller software is running.");
    EXPECT_EQ(program(5).failureMessage, "QS-884 ASI to IP and IP to ASI Converter Controller software not found !");
}

// The boolean picks the "_a" or "-a" file when true and the "_m" or "-m" file when false, inside
// the Help folder under the given root.
TEST(HelpDocuments, FileNamesByLanguage) {
    EXPECT_EQ(helpFilePath("/w", HelpDocument::QamModulatorHelp, true), "/w/Help/310Help_a.pdf");
    EXPECT_EQ(helpFilePath("/w", HelpDocument::QamModulatorHelp, false), "/w/Help/310Help_m.pdf");
    EXPECT_EQ(helpFilePath("/w", HelpDocument::TransportStreamOverIp, true), "/w/Help/TSMoIP-a.pdf");
    EXPECT_EQ(helpFilePath("/w", HelpDocument::TransportStreamOverIp, false), "/w/Help/TSMoIP-m.pdf");
    EXPECT_EQ(helpFailureMessage(HelpDocument::QamModulatorHelp), "Cannot open: 310Help_ .pdf !");
    EXPECT_EQ(helpFailureMessage(HelpDocument::TransportStreamOverIp), "Cannot open: TSMoIP-a.pdf !");
}

} // namespace
} // namespace tervane::auxiliary
