// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
//
// Reading a set file. Every line is checked as it is read and the first fault ends the read
// with a message naming the file and line, so nothing is ever made from a half-read set.
#include "generator/SetParser.h"

#include "generator/JsonText.h"
#include "generator/Pronunciation.h"
#include "generator/TerminalText.h"
#include "generator/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace quorvash {

namespace {

namespace fs = std::filesystem;

std::string CodePoint(std::uint32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

struct TLineScan {
    bool Utf8 = true;
    bool Control = false;  // a control character other than the tab between columns
    bool NonAscii = false; // anything past U+007F, where an invisible character may hide
};

// One pass over a line: is it UTF-8, and does it hold a control character anywhere. Most
// lines are plain ASCII without either, and the checks per column are left for the few others.
TLineScan ScanLine(std::string_view line) {
    TLineScan scan;
    // First eight bytes at a time, exact for ASCII: plain ASCII lines, nearly all of them, are
    // done here.
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const auto zeroBytes = [](std::uint64_t w) { // 0x80 in each byte of w that is 0
        return ~(((w & kLow7) + kLow7) | w | kLow7);
    };
    std::uint64_t high = 0;
    std::uint64_t control = 0;
    std::size_t at = 0;
    for (; at + 8 <= line.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, line.data() + at, sizeof word);
        high |= word & kHigh;
        const std::uint64_t below = ~(word + 0x6060606060606060u) & kHigh; // bytes < 0x20
        const std::uint64_t tabs = zeroBytes(word ^ 0x0909090909090909u);
        const std::uint64_t dels = zeroBytes(word ^ kLow7);
        control |= (below & ~tabs) | dels;
    }
    for (; at < line.size(); ++at) {
        const auto byte = static_cast<unsigned char>(line[at]);
        high |= byte & 0x80u;
        control |= static_cast<std::uint64_t>((byte < 0x20 && byte != '\t') || byte == 0x7F);
    }
    if (high == 0) {
        scan.Control = control != 0;
        return scan;
    }
    scan.NonAscii = true;
    for (at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x80) {
            scan.Control = scan.Control || (byte < 0x20 && byte != '\t') || byte == 0x7F;
            ++at;
            continue;
        }
        std::uint32_t value = 0;
        at = Utf8SequenceEnd(line, at, value);
        if (at == std::string_view::npos) {
            scan.Utf8 = false;
            return scan;
        }
        scan.Control = scan.Control || (value >= 0x80 && value <= 0x9F);
    }
    return scan;
}

// What a character is, if a spelling may not hold it: a name is one word, so no space of any
// width, and nothing invisible that turns the text's direction. The joiners U+200C and U+200D
// stay allowed; some scripts need them inside a word.
const char* BarredInSpelling(std::uint32_t c) {
    if (c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
        c == 0x202F || c == 0x205F || c == 0x3000) {
        return "a space character";
    }
    if (c == 0x200B || c == 0xFEFF) {
        return "a zero-width space";
    }
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
        (c >= 0x2066 && c <= 0x2069)) {
        return "a direction control character";
    }
    return nullptr;
}

// The first character in valid UTF-8 text that a spelling may not hold, and what it is.
std::optional<std::pair<std::uint32_t, const char*>> FirstBarredInSpelling(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t value = 0;
        at = Utf8SequenceEnd(text, at, value);
        if (const char* kind = value >= 0x80 ? BarredInSpelling(value) : nullptr) {
            return std::pair{value, kind};
        }
    }
    return std::nullopt;
}

std::string NameFromPath(const std::string& path) {
    std::string name = fs::path(path).filename().string();
    for (const std::string_view ext : {".tsv", ".json", ".csv"}) {
        if (name.size() > ext.size() && name.ends_with(ext)) {
            name.resize(name.size() - ext.size());
            break;
        }
    }
    return name;
}

// One row as read, before the tables are put together.
struct TRawRow {
    bool Suffix = false;
    bool House = false; // house-prefix or house-suffix
    std::size_t Row = 0;
    std::vector<std::string> Spellings;
    std::string Meaning;
    std::uint8_t Tags = 0;
    std::vector<std::string> Says; // the say column: empty, or one a spelling
};

std::string TableName(bool suffix, bool house) {
    return std::string(house ? "house-" : "") + (suffix ? "suffix" : "prefix");
}

class TParser {
public:
    TParser(std::string_view text, const std::string& displayName)
        : text_(text), displayName_(displayName), shownName_(EscapedForTerminal(displayName)),
          separator_(displayName.ends_with(".csv") ? ',' : '\t') {}

    TElementSet Parse() {
        static constexpr std::string_view kBom = "\xEF\xBB\xBF";
        if (text_.starts_with(kBom)) {
            text_.remove_prefix(kBom.size());
        }
        // A file saved with old Mac line ends is one long line here: say so, rather than count
        // its columns.
        constexpr auto kNone = std::string_view::npos;
        if (const std::size_t cr = text_.find('\n') == kNone ? text_.find('\r') : kNone;
            cr != kNone && cr + 1 < text_.size()) {
            line_ = 1;
            Fail("the lines end in CR only (old Mac line ends); a set file's lines end in LF or "
                 "CRLF");
        }
        if (separator_ == '\t' && FirstRowIsCommaHeader()) {
            separator_ = ',';
        }
        const bool commas = separator_ == ',';
        TElementSet set;
        set.Name = NameFromPath(displayName_);
        bool seenContent = false;
        bool seenRow = false;
        std::size_t at = 0;
        while (at < text_.size()) {
            std::size_t end = text_.find('\n', at);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            std::string_view line = text_.substr(at, end - at);
            at = end + 1;
            nextLine_ = at;
            ++line_;
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            const TLineScan scan = ScanLine(line);
            if (!scan.Utf8) {
                Fail("not UTF-8 text");
            }
            // A spreadsheet writes an empty row as its separators alone.
            if (line.find_first_not_of(commas ? " \t," : " \t") == std::string_view::npos) {
                continue;
            }
            if (commas && (line.front() == '#' || line.starts_with("\"#"))) {
                line = CommentCell(line);
            }
            if (line.front() == '#') {
                if (!seenContent) {
                    ReadTitle(line, set);
                }
                if (!seenRow) {
                    ReadHouseElements(line, set);
                }
                seenContent = true;
                continue;
            }
            seenContent = true;
            const std::size_t first = line.find_first_not_of(' ');
            const bool json = line[first] == '{';
            if (json) {
                JsonRow(line.substr(first), row_);
            } else {
                const std::size_t count = SplitFields(line);
                if (!seenRow && IsHeader(count)) {
                    seenRow = true;
                    continue;
                }
                TsvRow(count, row_);
            }
            seenRow = true;
            // JSON escapes may spell out characters the line scan cannot see, and a quoted
            // field may hold a tab, as may any field between commas.
            Store(row_, json || scan.Control || quoted_ || commas, json || scan.NonAscii);
        }
        if (set.Title.empty()) {
            set.Title = set.Name;
        }
        Assemble(set);
        return set;
    }

private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw TSetError(shownName_ + ":" + std::to_string(line_) + ": " + message);
    }

    // A row spoilt by a carriage return that does not end its line, as where a file's lines end
    // in CR alone.
    [[noreturn]] void FailCarriageReturn() const {
        Fail("a carriage return (CR) inside the line, as where lines end in CR only; a set "
             "file's lines end in LF or CRLF");
    }

    // The line on which a double quote opened in the current line closes, as a spreadsheet
    // reads a cell holding line breaks; 0 when no later quote closes it.
    [[nodiscard]] std::size_t LineClosingQuote() const {
        std::size_t line = line_ + 1;
        for (std::size_t at = nextLine_; at < text_.size(); ++at) {
            if (text_[at] == '\n') {
                ++line;
            } else if (text_[at] == '"') {
                if (at + 1 < text_.size() && text_[at + 1] == '"') {
                    ++at;
                    continue;
                }
                const bool closes = at + 1 == text_.size() || text_[at + 1] == separator_ ||
                                    text_[at + 1] == '\r' || text_[at + 1] == '\n';
                return closes ? line : 0;
            }
        }
        return 0;
    }

    // Whether the first line that is neither empty nor a comment is the columns' names
    // separated by commas (and holds no tab): a comma-separated file under another name.
    bool FirstRowIsCommaHeader() {
        for (std::size_t at = 0; at < text_.size();) {
            const std::size_t end = std::min(text_.find('\n', at), text_.size());
            std::string_view line = text_.substr(at, end - at);
            at = end + 1;
            if (line.ends_with('\r')) {
                line.remove_suffix(1);
            }
            const std::size_t first = line.find_first_not_of(" \t,");
            if (first == std::string_view::npos) {
                continue;
            }
            if (line[first] == '#' || line.substr(first).starts_with("\"#")) {
                continue;
            }
            if (line.find('\t') != std::string_view::npos ||
                line.find(',') == std::string_view::npos) {
                return false;
            }
            separator_ = ',';
            const std::size_t saved = line_;
            bool header = false;
            try {
                header = IsHeader(SplitFields(line));
            } catch (const TSetError&) {
                header = false; // a malformed line is read, and reported, as a row
            }
            line_ = saved;
            separator_ = '\t';
            return header;
        }
        return false;
    }

    // A comment line of a comma-separated file, as a spreadsheet writes one: the comment in the
    // first cell (quoted when it holds a comma or a quote), the empty cells after it. A comment
    // written by hand keeps its commas; only the empty cells at its end go.
    std::string_view CommentCell(std::string_view line) {
        if (line.front() == '"') {
            SplitFields(line);
            return unquoted_[0];
        }
        return line.substr(0, line.find_last_not_of(", \t") + 1);
    }

    [[noreturn]] void FailFile(const std::string& message) const {
        throw TSetError(shownName_ + ": " + message);
    }

    static void ReadTitle(std::string_view line, TElementSet& set) {
        line.remove_prefix(1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        static constexpr std::string_view kKey = "name:";
        if (!line.starts_with(kKey)) {
            return;
        }
        line.remove_prefix(kKey.size());
        const std::size_t first = line.find_first_not_of(" \t");
        const std::size_t last = line.find_last_not_of(" \t");
        if (first != std::string_view::npos) {
            set.Title = std::string(line.substr(first, last - first + 1));
        }
    }

    // "# house: N" among the comments before the first row: the elements of a house.
    void ReadHouseElements(std::string_view line, TElementSet& set) {
        line.remove_prefix(1);
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        static constexpr std::string_view kKey = "house:";
        if (!line.starts_with(kKey)) {
            return;
        }
        line.remove_prefix(kKey.size());
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        line.remove_suffix(line.size() - std::min(line.find_last_not_of(" \t") + 1, line.size()));
        if (houseLine_ != 0) {
            Fail("a second \"# house:\" line; the first was on line " + std::to_string(houseLine_));
        }
        houseLine_ = line_;
        const bool digit = line.size() == 1 && line[0] >= '0' && line[0] <= '9';
        const std::size_t elements = digit ? static_cast<std::size_t>(line[0] - '0') : 0;
        if (elements < kMinHouseElements || elements > kMaxHouseElements) {
            static_assert(kMinHouseElements == 2 && kMaxHouseElements == 4);
            Fail("# house: takes 2, 3 or 4, not " + QuotedForTerminal(line, '"'));
        }
        set.HouseElements = elements;
    }

    void TableOf(std::string_view table, TRawRow& row) const {
        static constexpr std::string_view kHouse = "house-";
        row.House = table.starts_with(kHouse);
        const std::string_view kind = row.House ? table.substr(kHouse.size()) : table;
        if (kind == "prefix" || kind == "suffix") {
            row.Suffix = kind == "suffix";
            return;
        }
        Fail("unknown table " + QuotedForTerminal(table, '"') +
             "; the tables are prefix, suffix, house-prefix and house-suffix");
    }

    // One tag word of the fifth column or the JSON "tags" list.
    [[nodiscard]] std::uint8_t TagOf(std::string_view word) const {
        static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kTags{
            {{"f", kTagFeminine},
             {"m", kTagMasculine},
             {"given", kTagGiven},
             {"house", kTagHouse}}};
        for (const auto& [name, bit] : kTags) {
            if (word == name) {
                return bit;
            }
        }
        Fail("unknown tag " + QuotedForTerminal(word, '"') +
             "; the tags are f, m, given and house");
    }

    // The tags column: words separated by spaces; empty for an untagged row.
    [[nodiscard]] std::uint8_t TagsOf(std::string_view words) const {
        std::uint8_t tags = 0;
        for (std::size_t at = 0; at < words.size();) {
            const std::size_t space = std::min(words.find(' ', at), words.size());
            if (space > at) {
                tags |= TagOf(words.substr(at, space - at));
            }
            at = space + 1;
        }
        return tags;
    }

    [[nodiscard]] std::size_t RowNumberOf(std::string_view text) const {
        const bool digits =
            !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
        if (!digits) {
            Fail("row " + QuotedForTerminal(text, '"') + " is not a number");
        }
        std::size_t row = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), row);
        if (error != std::errc{} || end != text.data() + text.size() || row >= kMaxSetRows) {
            Fail("row " + std::string(text) + " is past the last; a table has at most " +
                 std::to_string(kMaxSetRows) + " rows, numbered 0 to " +
                 std::to_string(kMaxSetRows - 1));
        }
        return row;
    }

    // Splits a line at the separator (a tab, or a comma in a comma-separated file) into
    // columns_ (the first six) and returns how many there are. A field in double quotes, as
    // spreadsheets write text cells, is unquoted: "" inside is one quote and a separator inside
    // is text; quoted_ tells whether the line had one.
    std::size_t SplitFields(std::string_view line) {
        quoted_ = false;
        carriageReturn_ = false;
        std::size_t count = 0;
        for (std::size_t at = 0;;) {
            std::size_t end = 0; // the field's separator, or the end of the line
            std::string_view field;
            if (at < line.size() && line[at] == '"') {
                quoted_ = true;
                std::string& text = unquoted_[std::min(count, unquoted_.size() - 1)];
                text.clear();
                for (std::size_t from = at + 1;;) {
                    const std::size_t quote = line.find('"', from);
                    if (quote == std::string_view::npos) {
                        if (carriageReturn_) {
                            FailCarriageReturn();
                        }
                        if (const std::size_t closing = LineClosingQuote(); closing != 0) {
                            Fail("column " + std::to_string(count + 1) +
                                 " opens a quoted cell that runs over the line end, to line " +
                                 std::to_string(closing) + "; a cell holds no line break");
                        }
                        Fail("column " + std::to_string(count + 1) +
                             " opens a double quote that is not closed");
                    }
                    text.append(line.substr(from, quote - from));
                    if (quote + 1 < line.size() && line[quote + 1] == '"') {
                        text += '"';
                        from = quote + 2;
                        continue;
                    }
                    end = quote + 1;
                    break;
                }
                if (end < line.size() && line[end] != separator_) {
                    if (line[end] == '\r') {
                        FailCarriageReturn();
                    }
                    Fail("column " + std::to_string(count + 1) +
                         " has text after its closing double quote");
                }
                field = text;
            } else {
                end = std::min(line.find(separator_, at), line.size());
                field = line.substr(at, end - at);
                carriageReturn_ = carriageReturn_ || field.find('\r') != std::string_view::npos;
            }
            if (count < columns_.size()) {
                columns_[count] = field;
            }
            ++count;
            if (end >= line.size()) {
                break;
            }
            at = end + 1;
        }
        return count;
    }

    // Whether the columns are the columns' names, as a spreadsheet's first row may hold them
    // (in any case, with spaces around).
    [[nodiscard]] bool IsHeader(std::size_t count) const {
        static constexpr std::array<std::string_view, 6> kNames{"table",   "row",  "spellings",
                                                                "meaning", "tags", "say"};
        if (count < kNames.size() - 2 || count > kNames.size()) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::string_view column = columns_[i];
            column.remove_prefix(std::min(column.find_first_not_of(' '), column.size()));
            column.remove_suffix(column.size() - (column.find_last_not_of(' ') + 1));
            const auto same = [](char given, char name) {
                return given == name || given == name - 'a' + 'A';
            };
            if (!std::equal(column.begin(), column.end(), kNames[i].begin(), kNames[i].end(),
                            same)) {
                return false;
            }
        }
        return true;
    }

    // Fills `row` from the `count` columns SplitTsv found, reusing its buffers.
    void TsvRow(std::size_t count, TRawRow& row) const {
        const std::array<std::string_view, 6>& columns = columns_;
        if (count < 4 || count > 6) {
            if (carriageReturn_) {
                FailCarriageReturn();
            }
            Fail(std::to_string(count) + (count == 1 ? " column" : " columns") +
                 "; a row has 4 to 6, separated by " + (separator_ == ',' ? "commas" : "tabs") +
                 ": table, row, spellings, meaning, tags and "
                 "say");
        }
        TableOf(columns[0], row);
        row.Tags = count >= 5 ? TagsOf(columns[4]) : 0;
        row.Row = RowNumberOf(columns[1]);
        row.Spellings.clear();
        row.Spellings.reserve(
            static_cast<std::size_t>(std::count(columns[2].begin(), columns[2].end(), ' ')) + 1);
        for (std::size_t at = 0;;) {
            const std::size_t space = columns[2].find(' ', at);
            row.Spellings.emplace_back(
                columns[2].substr(at, space == std::string_view::npos ? space : space - at));
            if (space == std::string_view::npos) {
                break;
            }
            at = space + 1;
        }
        row.Meaning.assign(columns[3]);
        row.Says.clear();
        // An empty say column is none, as an empty tags column is no tags: a spreadsheet writes
        // every row as wide as its widest.
        if (count == 6 && !columns[5].empty()) {
            for (std::size_t at = 0;;) {
                const std::size_t space = columns[5].find(' ', at);
                row.Says.emplace_back(
                    columns[5].substr(at, space == std::string_view::npos ? space : space - at));
                if (space == std::string_view::npos) {
                    break;
                }
                at = space + 1;
            }
        }
    }

    // One object a line, as the tool's --format json prints it; keys in any order.
    class TJsonLine {
    public:
        TJsonLine(std::string_view text, const TParser& parser) : text_(text), parser_(parser) {}

        void Expect(char c) {
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != c) {
                Bad(std::string("expected ") + c);
            }
            ++at_;
        }

        bool Take(char c) {
            SkipSpace();
            if (at_ < text_.size() && text_[at_] == c) {
                ++at_;
                return true;
            }
            return false;
        }

        bool AtString() {
            SkipSpace();
            return at_ < text_.size() && text_[at_] == '"';
        }

        std::string String() {
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '"') {
                Bad("expected \"");
            }
            std::string out;
            if (const std::string problem = ReadJsonString(text_, at_, out); !problem.empty()) {
                Bad(problem);
            }
            return out;
        }

        std::string Number() {
            SkipSpace();
            const std::size_t from = at_;
            while (at_ < text_.size() &&
                   std::string_view("0123456789+-.eE").find(text_[at_]) != std::string_view::npos) {
                ++at_;
            }
            if (at_ == from) {
                Bad("\"row\" is not a number");
            }
            return std::string(text_.substr(from, at_ - from));
        }

        void End() {
            SkipSpace();
            if (at_ != text_.size()) {
                if (text_[at_] == '\r') {
                    parser_.FailCarriageReturn();
                }
                Bad("text after the closing }");
            }
        }

        [[noreturn]] void Bad(const std::string& what) const {
            parser_.Fail("not a JSON row: " + what);
        }

    private:
        void SkipSpace() {
            while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
                ++at_;
            }
        }

        std::string_view text_;
        const TParser& parser_;
        std::size_t at_ = 0;
    };

    void JsonRow(std::string_view line, TRawRow& row) const {
        TJsonLine json(line, *this);
        std::optional<std::string> table, rowText, meaning;
        std::optional<std::vector<std::string>> spellings, says;
        std::optional<std::uint8_t> tags;
        json.Expect('{');
        if (!json.Take('}')) {
            do {
                const std::string key = json.String();
                json.Expect(':');
                const auto once = [&](bool seen) {
                    if (seen) {
                        json.Bad("key " + QuotedForTerminal(key, '"') + " given twice");
                    }
                };
                if (key == "table") {
                    once(table.has_value());
                    table = json.String();
                } else if (key == "row") {
                    once(rowText.has_value());
                    rowText =
                        json.AtString() ? QuotedForTerminal(json.String(), '"') : json.Number();
                } else if (key == "meaning") {
                    once(meaning.has_value());
                    meaning = json.String();
                } else if (key == "spellings") {
                    once(spellings.has_value());
                    spellings.emplace();
                    json.Expect('[');
                    if (!json.Take(']')) {
                        do {
                            spellings->push_back(json.String());
                        } while (json.Take(','));
                        json.Expect(']');
                    }
                } else if (key == "say") {
                    once(says.has_value());
                    says.emplace();
                    json.Expect('[');
                    if (!json.Take(']')) {
                        do {
                            says->push_back(json.String());
                        } while (json.Take(','));
                        json.Expect(']');
                    }
                } else if (key == "tags") {
                    once(tags.has_value());
                    tags = 0;
                    json.Expect('[');
                    if (!json.Take(']')) {
                        do {
                            if (!json.AtString()) {
                                json.Bad("\"tags\" is a list of strings");
                            }
                            const std::string tag = json.String();
                            if (!IsUtf8(tag)) {
                                Fail("not UTF-8 text");
                            }
                            *tags |= TagOf(tag);
                        } while (json.Take(','));
                        json.Expect(']');
                    }
                } else {
                    json.Bad("unknown key " + QuotedForTerminal(key, '"') +
                             "; the keys are table, row, spellings, meaning, tags and say");
                }
            } while (json.Take(','));
            json.Expect('}');
        }
        json.End();
        for (const auto& [name, present] :
             {std::pair{"table", table.has_value()}, std::pair{"row", rowText.has_value()},
              std::pair{"spellings", spellings.has_value()},
              std::pair{"meaning", meaning.has_value()}}) {
            if (!present) {
                json.Bad(std::string("no key \"") + name + "\"");
            }
        }
        const auto notUtf8 = [](const std::string& s) { return !IsUtf8(s); };
        if (!IsUtf8(*table) || !IsUtf8(*meaning) ||
            std::any_of(spellings->begin(), spellings->end(), notUtf8) ||
            (says && std::any_of(says->begin(), says->end(), notUtf8))) {
            Fail("not UTF-8 text");
        }
        TableOf(*table, row);
        row.Tags = tags.value_or(0);
        if (rowText->starts_with('"')) {
            Fail("row " + *rowText + " is not a number");
        }
        row.Row = RowNumberOf(*rowText);
        row.Spellings = std::move(*spellings);
        row.Meaning = std::move(*meaning);
        row.Says = says ? std::move(*says) : std::vector<std::string>();
        if (says && row.Says.empty()) {
            Fail(TableName(row.Suffix, row.House) + " row " + std::to_string(row.Row) +
                 " has an empty \"say\" list; leave the key out for a row without one");
        }
    }

    // Checks the row and moves its texts into the table; `row` is left to be filled again.
    void Store(TRawRow& row, bool checkControls, bool checkNonAscii) {
        const auto what = [&] {
            return TableName(row.Suffix, row.House) + " row " + std::to_string(row.Row);
        };
        const std::size_t count = row.Spellings.size();
        if (!row.Suffix && count != 1) {
            Fail(what() + " has " + std::to_string(count) +
                 (count == 1 ? " spelling" : " spellings") + "; a " +
                 TableName(row.Suffix, row.House) + " has one");
        }
        if ((row.Tags & kTagGiven) != 0 && (row.Tags & kTagHouse) != 0) {
            Fail(what() + " is tagged both given and house");
        }
        if (row.House && (row.Tags & ~kTagHouse) != 0) {
            const char* tag = (row.Tags & kTagFeminine) != 0    ? "f"
                              : (row.Tags & kTagMasculine) != 0 ? "m"
                                                                : "given";
            Fail(what() + " is tagged " + tag + "; a house table's rows serve only houses");
        }
        if (row.Suffix && count > kMaxSetOutcomes) {
            Fail(what() + " has " + std::to_string(count) + " outcomes; at most " +
                 std::to_string(kMaxSetOutcomes));
        }
        if (count == 0) {
            Fail(what() + " has no spelling");
        }
        for (const std::string& spelling : row.Spellings) {
            if (spelling.empty()) {
                Fail(what() + " has an empty spelling");
            }
            if (const auto c = checkControls ? FirstControl(spelling) : std::nullopt) {
                Fail(what() + " has a control character (" + CodePoint(*c) + ") in a spelling");
            }
            if (const auto c = checkNonAscii ? FirstBarredInSpelling(spelling) : std::nullopt) {
                Fail(what() + " has " + c->second + " (" + CodePoint(c->first) + ") in a spelling");
            }
            if (spelling.find(' ') != std::string::npos) {
                Fail(what() + " has a space in the spelling " + QuotedForTerminal(spelling, '"'));
            }
        }
        CheckSays(row, what());
        if (const auto c = checkControls ? FirstControl(row.Meaning) : std::nullopt) {
            Fail(what() + " has a control character (" + CodePoint(*c) + ") in its meaning");
        }
        // A name's meanings are shown one after another: without brackets of its own, "Star"
        // and "Shine" would read "StarShine".
        if (!row.Meaning.empty() &&
            (row.Meaning.size() < 2 || row.Meaning.front() != '(' || row.Meaning.back() != ')')) {
            row.Meaning.insert(row.Meaning.begin(), '(');
            row.Meaning += ')';
        }
        auto& lines = row.House ? (row.Suffix ? houseSuffixLines_ : housePrefixLines_)
                                : (row.Suffix ? suffixLines_ : prefixLines_);
        if (lines.size() <= row.Row) {
            lines.resize(row.Row + 1);
        }
        if (lines[row.Row] != 0) {
            Fail(what() + " again; it was on line " + std::to_string(lines[row.Row]));
        }
        lines[row.Row] = line_;
        if (row.Suffix) {
            auto& suffixes = row.House ? houseSuffixes_ : suffixes_;
            if (suffixes.size() <= row.Row) {
                suffixes.resize(row.Row + 1);
            }
            suffixes[row.Row] = {std::move(row.Spellings), std::move(row.Meaning), row.Tags,
                                 std::move(row.Says)};
            row.Spellings.clear();
            row.Says.clear();
        } else {
            auto& prefixes = row.House ? housePrefixes_ : prefixes_;
            if (prefixes.size() <= row.Row) {
                prefixes.resize(row.Row + 1);
            }
            prefixes[row.Row] = {std::move(row.Spellings.front()), std::move(row.Meaning), row.Tags,
                                 row.Says.empty() ? std::string() : row.Says.front()};
        }
    }

    // The say column: one say for each spelling, each of espeak-ng's English phoneme codes
    // (Pronunciation.h), which it would otherwise speak as noise or skip without a word.
    void CheckSays(const TRawRow& row, const std::string& what) {
        if (row.Says.empty()) {
            return;
        }
        const std::size_t spellings = row.Spellings.size();
        if (row.Says.size() != spellings) {
            Fail(what + " has " + std::to_string(spellings) +
                 (spellings == 1 ? " spelling but " : " spellings but ") +
                 std::to_string(row.Says.size()) + (row.Says.size() == 1 ? " say" : " says") +
                 "; the say column holds one for each spelling, separated by spaces");
        }
        for (const std::string& say : row.Says) {
            if (say.empty()) {
                Fail(what + " has an empty say");
            }
            codes_.clear();
            if (const std::string_view unknown = SplitSay(say, codes_); !unknown.empty()) {
                Fail(what + " has " + QuotedForTerminal(unknown, '"') +
                     " in its say, which is no English phoneme code of espeak-ng; "
                     "quorvash-sets(5) lists them");
            }
        }
    }

    void Assemble(TElementSet& set) {
        for (const auto& [lines, table] :
             {std::pair{&prefixLines_, "prefix"}, std::pair{&suffixLines_, "suffix"}}) {
            if (lines->empty()) {
                FailFile(std::string("no ") + table + " rows; a set needs at least one of each");
            }
            for (std::size_t r = 0; r < lines->size(); ++r) {
                if ((*lines)[r] == 0) {
                    FailFile(std::string(table) + " row " + std::to_string(r) +
                             " is missing; the rows go up to " + std::to_string(lines->size() - 1) +
                             " and are numbered from 0 without gaps");
                }
            }
        }
        // Without a row for given names, no name of the default kind could be drawn.
        const auto house = [](const auto& row) { return (row.Tags & kTagHouse) != 0; };
        if (std::all_of(prefixes_.begin(), prefixes_.end(), house)) {
            FailFile("every prefix row is tagged house; a set needs one for given names");
        }
        if (std::all_of(suffixes_.begin(), suffixes_.end(), house)) {
            FailFile("every suffix row is tagged house; a set needs one for given names");
        }
        if (housePrefixLines_.empty() != houseSuffixLines_.empty()) {
            FailFile(std::string(housePrefixLines_.empty() ? "house-suffix" : "house-prefix") +
                     " rows but no " +
                     (housePrefixLines_.empty() ? "house-prefix" : "house-suffix") +
                     " rows; a set has both house tables or neither");
        }
        for (const auto& [lines, table] : {std::pair{&housePrefixLines_, "house-prefix"},
                                           std::pair{&houseSuffixLines_, "house-suffix"}}) {
            for (std::size_t r = 0; r < lines->size(); ++r) {
                if ((*lines)[r] == 0) {
                    FailFile(std::string(table) + " row " + std::to_string(r) +
                             " is missing; the rows go up to " + std::to_string(lines->size() - 1) +
                             " and are numbered from 0 without gaps");
                }
            }
        }
        set.Prefixes = std::move(prefixes_);
        set.Suffixes = std::move(suffixes_);
        set.HousePrefixes = std::move(housePrefixes_);
        set.HouseSuffixes = std::move(houseSuffixes_);
    }

    std::string_view text_;
    const std::string& displayName_;
    std::string shownName_; // displayName_ as a message shows it
    std::size_t line_ = 0;
    TRawRow row_; // the row being read
    // The tab-separated columns of the line being read, and the unquoted text of quoted ones
    // (the last slot for columns past the sixth).
    std::array<std::string_view, 6> columns_;
    std::array<std::string, 7> unquoted_;
    std::vector<std::string_view> codes_; // a say's codes, while it is checked
    bool quoted_ = false;
    char separator_;              // between columns: a tab, or a comma in a comma-separated file
    bool carriageReturn_ = false; // the line has a CR outside quoted fields
    std::size_t nextLine_ = 0;    // where the line after the current one starts in text_
    // By row number: the rows, and the line each was read on (0: not read yet).
    std::vector<TSetPrefix> prefixes_;
    std::vector<TSetSuffix> suffixes_;
    std::vector<std::size_t> prefixLines_, suffixLines_;
    std::vector<TSetPrefix> housePrefixes_;
    std::vector<TSetSuffix> houseSuffixes_;
    std::vector<std::size_t> housePrefixLines_, houseSuffixLines_;
    std::size_t houseLine_ = 0; // where "# house:" was read (0: not yet)
};

} // namespace

TElementSet ParseElementSet(std::string_view text, const std::string& displayName) {
    return TParser(text, displayName).Parse();
}

} // namespace quorvash
