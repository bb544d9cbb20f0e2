/*
 * Turns the fixed table of companion programs into a launch plan. A native command found by
 * walking PATH wins; otherwise the Windows executable is mapped into the Wine prefix's drive_c
 * tree and handed to wine, with its mapped folder as the working directory. The system environment
 * binds the PATH walk and the regular-file check defined here, and takes the prefix from
 * WINEPREFIX or else HOME. Help document names and paths are chosen from the document kind and the
 * language flag, without checking that the file exists.
 */
#include "auxiliary/ExternalTools.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tervane::auxiliary {
namespace {

// Only this exact prefix is stripped; a path with any other start keeps its whole text and only
// has its backslashes turned into slashes.
constexpr std::string_view kDriveLetterPrefix = "C:\\";
constexpr std::string_view kWineDriveFolder = "/drive_c/";
constexpr std::string_view kWineCommand = "wine";

// stat follows symbolic links, so a link to a regular file counts; a missing path, a folder or a
// device gives false.
bool regularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty name or one containing a slash is refused rather than resolved. Otherwise each PATH
// entry is tried in order and the first regular, executable file wins. Empty entries, as in "a::b"
// or a trailing colon, are skipped. Example: with PATH "/usr/bin:/bin", "wine" tries /usr/bin/wine
// and then /bin/wine.
std::optional<std::string> searchPath(std::string_view command) {
    if (command.empty() || command.find('/') != std::string_view::npos) return std::nullopt;
    const char* path = std::getenv("PATH");
    // With no PATH there is no native tool and no wine, so every launch plan comes out empty.
    if (!path) return std::nullopt;
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty()) {
            std::string candidate = std::string(folder) + "/" + std::string(command);
            if (regularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        // The last entry has no colon after it, and substr(0, npos) has already taken the whole
        // rest.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

} // namespace

const std::array<ExternalProgram, kProgramCount>& externalPrograms() {
    // Built once, on the first call. Entry order is the menu index used by the click handlers, and
    // an empty nativeCommand sends that entry straight to the Wine route.
    static const std::array<ExternalProgram, kProgramCount> programs = {{
        {"C:\\Program Files\\Quorvane\\QS_881B\\Scopex_2.exe", "C:\\Program Files\\Quorvane\\QS_881B", "",
         "QS-881B Lumatrace software is running.", "QS-881B Lumatrace software not found !"},
        {"C:\\Program Files\\Videolan\\VLC\\vlc.exe", "C:\\Program Files\\Videolan\\VLC", "vlc",
         "VLC Media Player software is running.", "VLC Media Player (vlc.exe) software not found !"},
        {"C:\\Program Files\\COOL.STF\\TSReaderLite\\TSReaderLite.exe", "C:\\Program Files\\COOL.STF\\TSReaderLite", "",
         "TS Reader Lite software is running.", "TS Reader Lite (TSReaderLite.exe) software not found !"},
        {"C:\\Program Files\\Wireshark\\wireshark.exe", "C:\\Program Files\\Wireshark", "wireshark",
         "Wireshark software is running.", "Wireshark (Wireshark.exe) software not found !"},
        {"C:\\Program Files\\Quorvane\\QS_890\\Bridgel5.exe", "C:\\Program Files\\Quorvane\\QS_890", "",
         "QS-890 Gigabit Ethernet Controller software is running.",
         "QS-890 Gigabit Ethernet Controller software not found !"},
        {"C:\\Program Files\\Quorvane\\QS_884\\Bridgel4.exe", "C:\\Program Files\\Quorvane\\QS_884", "",
         "QS-884 ASI to IP and IP to ASI Converter Controller software is running.",
         "QS-884 ASI to IP and IP to ASI Converter Controller software not found !"},
    }};
    return programs;
}

// Example: "C:\Program Files\X\a.exe" with prefix "/home/u/.wine" gives
// "/home/u/.wine/drive_c/Program Files/X/a.exe".
std::string wineDrivePath(std::string_view windowsPath, std::string_view winePrefix) {
    if (windowsPath.substr(0, kDriveLetterPrefix.size()) == kDriveLetterPrefix)
        windowsPath.remove_prefix(kDriveLetterPrefix.size());
    std::string out = std::string(winePrefix) + std::string(kWineDriveFolder);
    for (const char c : windowsPath) out += c == '\\' ? '/' : c;
    return out;
}

// The native route is tried only when the entry has a command and a finder is present. The Wine
// route needs a prefix, a finder and a file check, and any missing hook yields nullopt. Only the
// executable is checked for existence, not the working directory. Wine gets the mapped executable
// as its single argument.
std::optional<LaunchPlan> planLaunch(const ExternalProgram& program, const LaunchEnvironment& environment) {
    if (!program.nativeCommand.empty() && environment.findOnPath) {
        if (const auto native = environment.findOnPath(program.nativeCommand)) return LaunchPlan{*native, {}, {}};
    }
    if (environment.winePrefix.empty() || !environment.findOnPath || !environment.isFile) return std::nullopt;
    const auto wine = environment.findOnPath(kWineCommand);
    if (!wine) return std::nullopt;
    const std::string exe = wineDrivePath(program.windowsFile, environment.winePrefix);
    if (!environment.isFile(exe)) return std::nullopt;
    return LaunchPlan{*wine, {exe}, wineDrivePath(program.windowsDirectory, environment.winePrefix)};
}

LaunchEnvironment systemLaunchEnvironment() {
    LaunchEnvironment environment;
    environment.findOnPath = searchPath;
    environment.isFile = regularFile;
    // A WINEPREFIX that is set but empty counts as unset. When neither variable has text,
    // winePrefix stays empty and planLaunch refuses the Wine route.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) environment.winePrefix = prefix;
    else if (const char* home = std::getenv("HOME"); home && *home)
        environment.winePrefix = std::string(home) + "/.wine";
    return environment;
}

std::string_view helpFileName(HelpDocument document, bool english) {
    // Any document other than the modulator help gets the transport-stream names. The english flag
    // picks the "a" file, otherwise the "m" file is used.
    if (document == HelpDocument::QamModulatorHelp) return english ? "310Help_a.pdf" : "310Help_m.pdf";
    return english ? "TSMoIP-a.pdf" : "TSMoIP-m.pdf";
}

// Example: working folder "/opt/k" with the modulator help in English gives
// "/opt/k/Help/310Help_a.pdf".
std::string helpFilePath(const std::string& workingFolder, HelpDocument document, bool english) {
    return workingFolder + "/" + std::string(kHelpFolderName) + "/" + std::string(helpFileName(document, english));
}

// The message depends only on the document, not on the language chosen.
std::string_view helpFailureMessage(HelpDocument document) {
    return document == HelpDocument::QamModulatorHelp ? "Cannot open: 310Help_ .pdf !" : "Cannot open: TSMoIP-a.pdf !";
}

} // namespace tervane::auxiliary
