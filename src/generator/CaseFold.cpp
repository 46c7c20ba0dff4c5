// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "generator/CaseFold.h"

#include "generator/Utf8.h"

#include <cstdint>

namespace quorvash {

namespace {

// Upper and lower case alternating from `first` to `last`, the upper case on `first`'s parity.
constexpr bool InPairs(std::uint32_t c, std::uint32_t first, std::uint32_t last) {
    return c >= first && c <= last && (c - first) % 2 == 0;
}

// The simple folding of one code point (itself when it has none).
std::uint32_t FoldOne(std::uint32_t c) {
    if (c < 0x80) {
        return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    }
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    if (c == 0xB5) {
        return 0x3BC; // micro sign: Greek mu
    }
    if (InPairs(c, 0x100, 0x12E) || InPairs(c, 0x132, 0x136) || InPairs(c, 0x139, 0x147) ||
        InPairs(c, 0x14A, 0x176) || InPairs(c, 0x179, 0x17D)) {
        return c + 1;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    if (c == 0x17F) {
        return 's';
    }
    // Greek: the accented capitals, the capitals, final sigma and the symbol variants.
    switch (c) {
    case 0x386:
        return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
        return c + 0x25;
    case 0x38C:
        return 0x3CC;
    case 0x38E:
    case 0x38F:
        return c + 0x3F;
    case 0x3C2:
        return 0x3C3;
    case 0x3D0:
        return 0x3B2;
    case 0x3D1:
        return 0x3B8;
    case 0x3D5:
        return 0x3C6;
    case 0x3D6:
        return 0x3C0;
    case 0x3F0:
        return 0x3BA;
    case 0x3F1:
        return 0x3C1;
    case 0x3F4:
        return 0x3B8;
    case 0x3F5:
        return 0x3B5;
    case 0x37F:
        return 0x3F3;
    default:
        break;
    }
    if ((c >= 0x391 && c <= 0x3A1) || (c >= 0x3A3 && c <= 0x3AB)) {
        return c + 0x20;
    }
    if (InPairs(c, 0x3D8, 0x3EE)) {
        return c + 1;
    }
    // Cyrillic and its supplement.
    if (c >= 0x400 && c <= 0x40F) {
        return c + 0x50;
    }
    if (c >= 0x410 && c <= 0x42F) {
        return c + 0x20;
    }
    if (c == 0x4C0) {
        return 0x4CF;
    }
    if (InPairs(c, 0x460, 0x480) || InPairs(c, 0x48A, 0x4BE) || InPairs(c, 0x4C1, 0x4CD) ||
        InPairs(c, 0x4D0, 0x52E)) {
        return c + 1;
    }
    // Armenian capitals.
    if (c >= 0x531 && c <= 0x556) {
        return c + 0x30;
    }
    // Latin Extended Additional.
    if (InPairs(c, 0x1E00, 0x1E94) || InPairs(c, 0x1EA0, 0x1EFE)) {
        return c + 1;
    }
    if (c == 0x1E9B) {
        return 0x1E61; // long s with dot above
    }
    if (c == 0x212A) {
        return 'k'; // Kelvin sign
    }
    if (c == 0x212B) {
        return 0xE5; // angstrom sign
    }
    return c;
}

} // namespace

void AppendFolded(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 0x20 : byte);
            ++at;
            continue;
        }
        std::uint32_t c = 0;
        const std::size_t end = Utf8SequenceEnd(text, at, c);
        if (end == std::string_view::npos) {
            out += text[at]; // not UTF-8: the byte as it is
            ++at;
            continue;
        }
        at = end;
        // The full foldings that are more than one code point.
        if (c == 0xDF || c == 0x1E9E) {
            out += "ss";
        } else if (c == 0x130) {
            out += "i\xcc\x87";
        } else if (c == 0x149) {
            out += "\xca\xbcn";
        } else {
            AppendUtf8(out, FoldOne(c));
        }
    }
}

std::string FoldCase(std::string_view text) {
    std::string out;
    AppendFolded(out, text);
    return out;
}

} // namespace quorvash
