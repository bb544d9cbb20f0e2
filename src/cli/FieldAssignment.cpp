/*
 * Applies set's FIELD=VALUE texts one after another to a MemoryEdit through a local Applier. Each
 * field name selects one rule: list fields take a position or a name, and numeric fields go
 * through the settings clamp or substitution, with a note when the stored value differs. rf, pll
 * and comment have their own conversions. The Applier remembers whether inserter or remover was
 * given, so that finish, called only after every assignment succeeded, can re-apply the
 * inserter-off rule. The first refused assignment ends the run and its reason is returned, with
 * the earlier assignments already stored.
 */
#include "cli/FieldAssignment.h"

#include "common/Windows1252.h"
#include "config/ClockSynthesizer.h"
#include "config/ParameterArithmetic.h"
#include "settings/EditorRules.h"
#include "settings/EditorTexts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>

namespace tervane::cli {

namespace {
using settings::Field;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A list field takes the positions its editor lists.
int countOf(const std::vector<std::string>& editorItems) { return static_cast<int>(editorItems.size()); }

// Lower-cased so that listPosition, which lower-cases the typed value, matches a name in any
// letter case.
std::vector<std::string> constellationNames() {
    std::vector<std::string> names;
    for (const std::string_view name : settings::kConstellationNames) names.push_back(lower(std::string(name)));
    return names;
}

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A list position: a whole number 0..count-1, or one of the names.
std::optional<int> listPosition(const std::string& value, int count, const std::vector<std::string>& names = {}) {
    // Names are tried before numbers, so a name wins. A number must fill the whole text and lie in
    // 0..count-1: with count 3, "2" gives 2, while "3" and "2a" give nullopt.
    const std::string v = lower(value);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (v == names[i]) return static_cast<int>(i);
    int n = -1;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (error != std::errc() || end != v.data() + v.size() || n < 0 || n >= count) return std::nullopt;
    return n;
}

std::optional<bool> onOff(const std::string& value) {
    const std::string v = lower(value);
    if (v == "on") return true;
    if (v == "off") return false;
    return std::nullopt;
}

// Holds a reference to the caller's MemoryEdit, so each successful apply changes it at once.
// m_tsFlagsNamed is the only state carried from one apply to the next.
class Applier {
public:
    Applier(MemoryEdit& edit, int typeRow) : m_edit(edit), m_typeRow(typeRow) {}

    std::optional<std::string> apply(const std::string& field, const std::string& value) {
        settings::SettingsMemory& m = m_edit.memory;
        // Shared by the list fields. A refused position yields the range message, with "or a name"
        // only when names exist; otherwise the position itself is stored.
        const auto list = [&](Field f, int count, const std::vector<std::string>& names) -> std::optional<std::string> {
            const auto position = listPosition(value, count, names);
            if (!position)
                return field + " takes 0.." + std::to_string(count - 1) + (names.empty() ? "" : " or a name");
            m[f] = *position;
            return std::nullopt;
        };
        // The editors never refuse a number: what they clamp or substitute is stored with a note.
        const auto store = [&](Field f, settings::Corrected c) -> std::optional<std::string> {
            m[f] = c.value;
            if (c.changed) m_edit.notes.push_back(field + ": " + value + " stored as " + std::to_string(c.value));
            return std::nullopt;
        };
        // Only the presence of a digit is checked here; turning the text into a number is left to
        // ParseLeadingNumber.
        const auto number = [&](std::int32_t& out) -> std::optional<std::string> {
            if (!hasDigit(value)) return field + " needs a number";
            out = config::ParseLeadingNumber(value);
            return std::nullopt;
        };
        std::int32_t n = 0;

        if (field == "rf") {
            // rf is clamped in MHz rather than through store, so its note shows the stored
            // frequency formatted in MHz. rfFrequencyNamed tells the caller that rf was given.
            if (!hasDigit(value)) return std::string("rf needs a frequency in MHz like 474.25");
            const config::RfFrequencyText typed = config::normalizeRfFrequencyText(value);
            m[Field::RfFrequency] = typed.rfFrequency;
            m_edit.rfFrequencyNamed = true;
            if (typed.mhzClamped)
                m_edit.notes.push_back("rf: " + value + " stored as " + config::formatRfFrequency(typed.rfFrequency) +
                                       " MHz");
            return std::nullopt;
        }
        if (field == "constellation")
            return list(Field::Constellation, countOf(settings::constellationItems()), constellationNames());
        if (field == "rolloff") return list(Field::RollOff, countOf(settings::rollOffItems()), {});
        if (field == "spectrum") return list(Field::Spectrum, countOf(settings::spectrumItems()), {});
        if (field == "interleaving") return list(Field::Interleaving, countOf(settings::interleavingItems()), {});
        if (field == "deburst") return list(Field::DeburstFifo, countOf(settings::deburstItems()), {});
        if (field == "fec") {
            // fec lives in part of the FecAndTsFlags word. withFecItem sets position 0, 1 or 2
            // (dvb, davic, nofec) while the word's other bits are passed along with it.
            const auto position = listPosition(value, countOf(settings::fecItems()), {"dvb", "davic", "nofec"});
            if (!position) return std::string("fec takes 0..2 or dvb, davic, nofec");
            m[Field::FecAndTsFlags] = settings::withFecItem(m[Field::FecAndTsFlags], *position);
            return std::nullopt;
        }
        if (field == "inserter" || field == "remover") {
            const auto on = onOff(value);
            if (!on) return field + " takes on or off";
            m[Field::FecAndTsFlags] = field == "inserter" ? settings::withInserter(m[Field::FecAndTsFlags], *on)
                                                          : settings::withRemover(m[Field::FecAndTsFlags], *on);
            m_tsFlagsNamed = true;
            return std::nullopt;
        }
        if (field == "symbolrate") {
            // auto asks symbolRateForItem for the automatic item, given the current symbol rate,
            // instead of clamping a number.
            if (lower(value) == "auto") {
                m[Field::SymbolRate] =
                    settings::symbolRateForItem(settings::kSymbolRateItemAuto, -1, m[Field::SymbolRate]);
                return std::nullopt;
            }
            if (auto error = number(n)) return error;
            return store(Field::SymbolRate, settings::clampSymbolRate(n));
        }
        if (field == "if") {
            // default is passed on as -1 to substituteIfFrequency. Any other value must carry a
            // digit; n starts at 0 only to pick the branch.
            n = lower(value) == "default" ? -1 : 0;
            if (n == 0)
                if (auto error = number(n)) return error;
            return store(Field::IfFrequency, settings::substituteIfFrequency(n));
        }
        if (field == "nco") {
            if (auto error = number(n)) return error;
            return store(Field::NcoFrequency, settings::clampNcoFrequency(n));
        }
        if (field == "level") {
            if (auto error = number(n)) return error;
            return store(Field::RfLevel, settings::clampRfLevel(n, m_typeRow));
        }
        if (field == "pll") {
            if (auto error = number(n)) return error;
            // The request is first clamped to the NCO range. The stored value is what the
            // synthesizer reaches, or kPllFallbackHz when it reaches nothing. A note appears when
            // either step changed the typed number.
            const std::int32_t requested = settings::clampNcoFrequency(n).value;
            const std::optional<std::int64_t> reached = config::ReachedClockSynthesizerFrequency(requested);
            const auto stored = static_cast<std::int32_t>(reached.value_or(settings::kPllFallbackHz));
            m[Field::PllFrequency] = stored;
            if (!reached)
                m_edit.notes.push_back("pll: " + std::string(settings::kPllErrorMessage) + " stored " +
                                       std::to_string(stored));
            else if (requested != n || stored != n)
                m_edit.notes.push_back("pll: " + value + " reached as " + std::to_string(stored));
            return std::nullopt;
        }
        if (field == "comment") {
            const std::string text = common::utf8ToWindows1252(value);
            // The length is compared after the Windows-1252 conversion, so the note appears only
            // when cutComment shortened the converted bytes.
            m_edit.comment1252 = settings::cutComment(text);
            if (m_edit.comment1252.size() != text.size()) m_edit.notes.push_back("comment: cut to 100 characters");
            return std::nullopt;
        }
        // Field names arrive lower-cased from applyAssignments, so "RF=474.25" also reaches the rf
        // branch.
        return "unknown field \"" + field + "\"";
    }

    // The inserter's Switched Off button presses the remover's: a remover can only run
    // behind a running inserter.
    void finish() {
        settings::SettingsMemory& m = m_edit.memory;
        // Runs once after all assignments. When the inserter ends up off, withInserter(false) is
        // applied last, so its effect on the remover holds whichever order inserter and remover
        // were given in. Nothing changes when neither field was named.
        if (m_tsFlagsNamed && (m[Field::FecAndTsFlags] & settings::kInserterOnFlag) == 0)
            m[Field::FecAndTsFlags] = settings::withInserter(m[Field::FecAndTsFlags], false);
    }

private:
    MemoryEdit& m_edit;
    int m_typeRow;
    // Set only by the inserter and remover branches.
    bool m_tsFlagsNamed = false;
};
} // namespace

std::optional<std::string> applyAssignments(const std::vector<std::string>& assignments, int typeRow,
                                            MemoryEdit& edit) {
    Applier applier(edit, typeRow);
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        // An empty field name such as "=5" is refused like a missing '='. An empty value still
        // reaches apply and is judged by that field's own rule.
        if (equals == std::string::npos || equals == 0) return "\"" + assignment + "\" is not FIELD=VALUE";
        if (auto error = applier.apply(lower(assignment.substr(0, equals)), assignment.substr(equals + 1)))
            return error;
    }
    // Never reached when an assignment is refused, because the loop returns first.
    applier.finish();
    return std::nullopt;
}

} // namespace tervane::cli
