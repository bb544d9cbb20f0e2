#pragma once
// The companion programs of the menus, the help documents and the maker's web address,
// with the Linux equivalent of each Windows program: the same tool on the search path
// where one exists, else the Windows program inside the default Wine prefix, started
// with wine.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::auxiliary {

struct ExternalProgram {
    std::string_view windowsFile;      // "C:\Program Files\...\x.exe"
    std::string_view windowsDirectory; // its working directory
    std::string_view nativeCommand;    // the same tool on Linux, "" when there is none
    std::string_view successMessage;
    std::string_view failureMessage;
};

inline constexpr std::size_t kProgramCount = 6;
// In menu order: QS-881B, VLC, TS Reader Lite, Wireshark, QS-890, QS-884.
const std::array<ExternalProgram, kProgramCount>& externalPrograms();

// What the machine offers; replaceable so the choice is tested without touching the system.
struct LaunchEnvironment {
    std::function<std::optional<std::string>(std::string_view command)> findOnPath; // full path or nullopt
    std::function<bool(const std::string& path)> isFile;
    std::string winePrefix; // $WINEPREFIX, else $HOME/.wine; empty when neither is known
};

struct LaunchPlan {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingDirectory; // empty: inherit
};

// "C:\A\B" inside the prefix: prefix + "/drive_c/A/B".
std::string wineDrivePath(std::string_view windowsPath, std::string_view winePrefix);

// The native tool when it is on the path; else wine with the Windows program when wine is on
// the path and the program is installed in the prefix; else nullopt (the failure message).
std::optional<LaunchPlan> planLaunch(const ExternalProgram& program, const LaunchEnvironment& environment);

// The environment of this process: the real search path, file system and Wine prefix.
LaunchEnvironment systemLaunchEnvironment();

// Help documents under the working folder's "Help".
enum class HelpDocument { QamModulatorHelp, TransportStreamOverIp };
inline constexpr std::string_view kHelpFolderName = "Help";
std::string_view helpFileName(HelpDocument document, bool english);
std::string helpFilePath(const std::string& workingFolder, HelpDocument document, bool english);
// Where an installed program keeps its help documents, relative to the program's folder; the
// Help menu looks there when the working folder has no "Help".
inline constexpr std::string_view kInstalledHelpFolder = "../share/tervane";
std::string_view helpFailureMessage(HelpDocument document);

inline constexpr std::string_view kMakerWebAddress = "https://www.quorvane.com";

} // namespace tervane::auxiliary
