/*
 * Converts DVB text bytes to UTF-8 by choosing a decoder from the first byte. The single-byte
 * tables go through iconv after the display control codes are removed, while UCS-2 and UTF-8 are
 * decoded by hand. Every path writes U+FFFD for what it cannot map and carries on. decodeDvbText
 * is the entry point, and none of the helpers keeps state.
 */
#include "ts/DvbText.h"

#include <iconv.h>

#include <string_view>
#include <vector>

namespace tervane::ts {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::uint8_t kEmphasisOn = 0x86;
constexpr std::uint8_t kEmphasisOff = 0x87;
constexpr std::uint8_t kLineBreak = 0x8A;
constexpr std::uint8_t kTableIso8859Base = 0x01; // 0x01 selects 8859-5, up to 0x0B for 8859-15
constexpr std::uint8_t kTableIso8859Last = 0x0B;
constexpr int kIso8859Offset = 4;
constexpr std::uint8_t kTableIso8859Coded = 0x10;
constexpr std::uint8_t kTableUcs2 = 0x11;
constexpr std::uint8_t kTableUtf8 = 0x15;

// Uses 1 to 4 bytes depending on the value: 0xE9 is below 0x800 and becomes 0xC3 0xA9. Both
// callers here pass values no larger than 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Converts through the C library's converters; an undefined byte becomes U+FFFD and the
// conversion goes on behind it.
std::string convert(const char* table, const std::vector<std::uint8_t>& bytes) {
    std::string out;
    // When the C library has no converter for the table, each input byte becomes one U+FFFD.
    iconv_t cd = iconv_open("UTF-8", table);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (std::size_t i = 0; i < bytes.size(); ++i) out += kReplacement;
        return out;
    }
    std::vector<char> in(bytes.begin(), bytes.end());
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::vector<char> buffer(in.size() * 4 + 16);
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        // When an error leaves input behind, the offending byte is replaced and skipped. The
        // converter's shift state is then reset before the loop resumes.
        if (result == static_cast<std::size_t>(-1)) {
            if (inLeft == 0) break;
            // A byte the table does not define, or a diacritic with nothing behind it.
            out += kReplacement;
            ++inPtr;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

// Drops the single-byte control codes that only shape the display.
std::vector<std::uint8_t> withoutControlCodes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (const std::uint8_t b : bytes) {
        // Checked first because 0x8A lies inside the 0x80-0x9F range that is dropped next.
        if (b == kLineBreak) out.push_back(' ');
        else if (b >= 0x80 && b <= 0x9F) continue;
        else if (b < 0x20) continue;
        else out.push_back(b);
    }
    return out;
}

// Reads big-endian pairs, so 0x00 0xE9 gives U+00E9. The range 0xE080-0xE09F is treated like the
// single-byte control codes, with 0xE08A becoming a space, and lone surrogate values become
// U+FFFD.
std::string decodeUcs2(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const std::uint32_t cp = (std::uint32_t(bytes[i]) << 8) | bytes[i + 1];
        if (cp == 0xE08A) out += ' ';
        else if ((cp >= 0xE080 && cp <= 0xE09F) || cp < 0x20) continue;
        else if (cp >= 0xD800 && cp <= 0xDFFF) out += kReplacement;
        else appendUtf8(out, cp);
    }
    // A trailing odd byte cannot form a pair and becomes one U+FFFD.
    if (bytes.size() % 2 != 0) out += kReplacement;
    return out;
}

// UTF-8 as the table byte declares it, checked: each malformed sequence becomes U+FFFD.
std::string decodeUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t b = bytes[i];
        // The length stays 0 for a continuation byte or a byte of 0xF8 and above in lead position,
        // which makes the sequence invalid.
        int length = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            length = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07;
        }
        bool valid = length > 0 && i + std::size_t(length) <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const std::uint8_t c = bytes[i + std::size_t(k)];
            if ((c & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Rejects overlong forms: C0 80 decodes to 0, which is below 0x80 for two bytes, so it
        // becomes U+FFFD. Values above 0x10FFFF and surrogates are refused as well.
        constexpr std::uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        // Advances only one byte, so the following bytes are read again as a fresh lead.
        if (!valid) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Values below 0x20 and from 0x80 to 0x9F are dropped, as in the other decoders, except
        // 0x8A, which becomes a space.
        if (cp >= 0x20 && !(cp >= 0x80 && cp <= 0x9F)) appendUtf8(out, cp);
        else if (cp == 0x8A) out += ' ';
        i += std::size_t(length);
    }
    return out;
}

} // namespace

std::string decodeDvbText(std::span<const std::uint8_t> text) {
    if (text.empty()) return {};
    const std::uint8_t first = text[0];
    // A first byte of 0x20 or above is already text, so the whole field, that byte included, goes
    // to the default table.
    if (first >= 0x20) return convert("ISO_6937", withoutControlCodes(text));
    if (first >= kTableIso8859Base && first <= kTableIso8859Last) {
        const std::string table = "ISO-8859-" + std::to_string(first + kIso8859Offset);
        return convert(table.c_str(), withoutControlCodes(text.subspan(1)));
    }
    if (first == kTableIso8859Coded) {
        if (text.size() < 3) return std::string(kReplacement);
        // The part number is the big-endian pair after 0x10, so 0x10 0x00 0x02 selects ISO-8859-2.
        // Parts outside 1-16, and part 12, give a single U+FFFD.
        const int part = (text[1] << 8) | text[2];
        if (part < 1 || part > 16 || part == 12) return std::string(kReplacement);
        const std::string table = "ISO-8859-" + std::to_string(part);
        return convert(table.c_str(), withoutControlCodes(text.subspan(3)));
    }
    if (first == kTableUcs2) return decodeUcs2(text.subspan(1));
    if (first == kTableUtf8) return decodeUtf8(text.subspan(1));
    return std::string(kReplacement); // a table not in use here (Korean, Chinese, ...)
}

} // namespace tervane::ts
