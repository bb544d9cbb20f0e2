#pragma once
// Item lists of the parameter combos and the help-panel texts of the editors, the modes and
// the Store button. The stored value of a list field is the item's position.

#include <cstdint>
#include <string>
#include <vector>

namespace tervane::settings {

std::vector<std::string> constellationItems(); // ComboBox2
std::vector<std::string> rollOffItems();       // ComboBox3
std::vector<std::string> spectrumItems();      // ComboBox6
std::vector<std::string> fecItems();           // ComboBox7
std::vector<std::string> interleavingItems();  // ComboBox8
std::vector<std::string> deburstItems();       // ComboBox9

// ComboBox4, rebuilt at run time; "User Def" shows the stored rate's low 24 bits.
std::vector<std::string> symbolRateItems(std::int32_t storedSymbolRate);
// ComboBox5: default and stored IF; the drop-down adds "    User Default".
std::vector<std::string> ifItems(std::int32_t ifKHz, bool withUserDefault);

// Help panel texts.
std::vector<std::string> memorySelectedHelp(int memory);
std::vector<std::string> channelTableTypingHelp();
std::vector<std::string> ncoHelp(std::int64_t hz);
std::vector<std::string> pllHelp(std::int64_t hz);
std::vector<std::string> programmingModeHelp(int selectedMemory);
std::vector<std::string> readingModeHelp();
// The Store button's report; quad adds the module line.
std::vector<std::string> storeHelp(bool quad, int module, int selectedMemory);

inline constexpr const char* kStoreAbortedMessage =
    "Saving process aborted !   Select the programming mode, set the parameters and click Store Button !";
inline constexpr const char* kSelectProgrammingModeLine = " Please Select Programming Mode !";
inline constexpr const char* kPllErrorMessage = "PLL Frequency Error !";

} // namespace tervane::settings
