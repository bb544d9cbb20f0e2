/*
 * Builds the combo item lists and the help-panel line lists as new vectors on each call, with no
 * shared state. A list field stores the selected item's position, so the order of each list is
 * part of what a memory stores. Only the symbol-rate, IF, NCO, PLL, memory and Store texts depend
 * on arguments, and their numbers are inserted with std::to_string.
 */
#include "settings/EditorTexts.h"

#include "settings/EditorRules.h"

namespace tervane::settings {

// Positions 0..5 follow the order of kConstellationNames and bitsPerSymbol, so position 3 is 64QAM
// with 6 bits per symbol.
std::vector<std::string> constellationItems() {
    return {" QPSK - 4QAM", "     16 QAM", "     32 QAM", "     64 QAM", "    128 QAM", "    256 QAM"};
}

std::vector<std::string> rollOffItems() { return {"   Alpha 18 %", "   Alpha 15 %   (def)", "   Alpha 12 %"}; }

std::vector<std::string> spectrumItems() { return {"    Normal (def)", "    Inverse", "    CW Carrier (test)"}; }

std::vector<std::string> fecItems() { return {"    DVB (def)", "       DAVIC", "      No FEC"}; }

std::vector<std::string> interleavingItems() {
    return {"  I=1      J=204", "  I=2      J=102", "  I=3       J=68", "  I=4       J=51",
            "  I=6       J=34", " I=12 J=17 (def)", "  I=17     J=12",  "  I=34       J=6",
            "  I=51       J=4", "  I=68       J=3", "  I=102     J=2",  "  I=204     J=1"};
}

std::vector<std::string> deburstItems() {
    // The sixteen positions 0..15 fit the four bits of the deburst mask. Position 11 uses its own
    // default text instead of the numbered form.
    constexpr int kDefaultItem = 11;
    constexpr int kItemCount = 16;
    std::vector<std::string> items;
    for (int n = 0; n < kItemCount; ++n)
        items.push_back(n == kDefaultItem ? " DSize: 11 (def)" : "   DbSize:   " + std::to_string(n));
    return items;
}

std::vector<std::string> symbolRateItems(std::int32_t storedSymbolRate) {
    // Positions match the kSymbolRateItem constants. User Def masks off the bits above the low 24,
    // so a rate stored beside the Auto flag still shows as a number: low bits 6875 give " User Def
    // 6875".
    return {"  Auto  (default)", "    6875 kS/s", "    6900 kS/s",
            " User Def " + std::to_string(storedSymbolRate & kSymbolRateLowBits)};
}

std::vector<std::string> ifItems(std::int32_t ifKHz, bool withUserDefault) {
    // Position 0 is the default and position 1 is the given IF, built by ifFrequencyItem. Position
    // 2 exists only when withUserDefault is set.
    std::vector<std::string> items = {"  36150 kHz (def)", ifFrequencyItem(ifKHz)};
    if (withUserDefault) items.push_back("    User Default");
    return items;
}

std::vector<std::string> memorySelectedHelp(int memory) {
    return {" Settings from Memory " + std::to_string(memory), " ***************************************",
            " You can change and store all", " settings with RF Frequency."};
}

std::vector<std::string> channelTableTypingHelp() {
    return {" Write Channel Frequency",
            " ***************************************",
            " If Use Channel Table is selected,",
            " you can change RF Frequency ",
            " value in the QAMx_ch.ini file ",
            " only.",
            " ",
            " Select a value from Channel Table !"};
}

std::vector<std::string> ncoHelp(std::int64_t hz) {
    // The frequency is inserted unformatted after a tab: 5000000 gives " NCO frequency\t5000000
    // Hz".
    return {" Set NCO Frequency",
            " *************************************",
            " Please use the NCO frequency",
            " with 1000 Hz step!",
            " ",
            " NCO frequency\t" + std::to_string(hz) + " Hz"};
}

std::vector<std::string> pllHelp(std::int64_t hz) {
    return {" Set PLL Frequency", " *************************************", " Use PLL for low jitter application", " ",
            " PLL frequency\t" + std::to_string(hz) + " Hz"};
}

// The literal is split after each hex escape so that the digit which follows is not read as part
// of the escape.
std::vector<std::string> programmingModeHelp(int selectedMemory) {
    return {" QAM Modulator Programmer",
            " ***************************************",
            " The actual setting can be read back",
            " from memory.",
            " Last Selected memory: M" + std::to_string(selectedMemory),
            " ",
            " Select desired memory in the RF",
            " Frequency combo box.",
            " ",
            " All settings will be stored along",
            " with the respective RF Frequency",
            " value. The software can store up to",
            " 4\xC3\x97"
            "2\xC3\x97"
            "99 settings in the QAMdata.dta",
            " file.",
            " ",
            " The Channel Table can be modified",
            " in the QAM_ch.ini file. Settings",
            " with user defined frequency and",
            " with channel table frequency will",
            " be saved separatly."};
}

std::vector<std::string> readingModeHelp() {
    return {" QAM Modulator Settings",
            " ***************************************",
            " Read back of the QAM Modulator",
            " settings:",
            " ",
            " Single mode: with Read from Device",
            " ",
            " Repeated mode: automatically",
            " ",
            " The read back data will be written",
            " in Memory 0.",
            " "};
}

std::vector<std::string> storeHelp(bool quad, int module, int selectedMemory) {
    // The quad layout gives seven lines, including the module number, and the single layout gives
    // six. The tabs line the values up in a column.
    std::vector<std::string> lines = {" Write and Store Parameters", " ***************************************"};
    if (quad) {
        lines.push_back(" Modulator Type \tQuad");
        lines.push_back(" Modul Number\t" + std::to_string(module));
    } else {
        lines.push_back(" Modulator Type \tSingle");
    }
    lines.push_back(" Settings from \tMemory " + std::to_string(selectedMemory));
    lines.push_back(" ");
    lines.push_back(" Send Store Program command");
    return lines;
}

} // namespace tervane::settings
