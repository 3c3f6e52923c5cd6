/*
 * Turns interface-file text into a NibDocument in two steps. splitLines drops blank and comment
 * lines and keeps each remaining line's number and space indent. parse then walks those lines with
 * a stack of open objects, handing each line to the connection, owner, property or object reader
 * according to its first word and whether it holds " = ". Parsing stops at the first bad line and
 * writes a message starting with that line's number into error.
 */
#include "platform/appkit/nib/NibParser.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace zkv {

namespace {

// number counts every line of the text, blank and comment lines included, so messages match the
// file. indent is the count of leading spaces. content views the trimmed text inside the caller's
// string, so it lives only as long as that string.
struct Line {
    int number = 0;
    std::size_t indent = 0;
    std::string_view content;
};

bool isIdentifier(std::string_view word) {
    if (word.empty()) {
        return false;
    }
    for (char c : word) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_') {
            return false;
        }
    }
    return true;
}

// Removes leading spaces, and trailing spaces and carriage returns, so CRLF line ends read the
// same; tabs are kept.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Runs of spaces leave no empty words: "a  b" gives "a" and "b". Tabs do not separate words.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (end > start) {
            result.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return result;
}

std::string where(int line) {
    return "line " + std::to_string(line) + ": ";
}

std::optional<double> number(std::string_view word) {
    double value = 0;
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (status != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// An unescaped quote inside the literal fails. A backslash just before the closing quote also
// fails, because it would escape that quote: in "a\" the check at i + 2 finds nothing left to
// close the string.
std::optional<std::string> stringLiteral(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return std::nullopt;
    }
    std::string result;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            return std::nullopt;
        }
        if (c != '\\') {
            result += c;
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        char escaped = text[++i];
        if (escaped == 'n') {
            result += '\n';
        } else if (escaped == '"' || escaped == '\\') {
            result += escaped;
        } else {
            return std::nullopt;
        }
    }
    return result;
}

// One number stays a number. Two become a rectangle at the origin with that width and height. Four
// are read as x, y, width and height. Empty text, three numbers or more than four fail.
std::optional<NSCoder::Value> value(std::string_view text) {
    if (text == "true" || text == "false") {
        return NSCoder::Value(text == "true");
    }
    if (!text.empty() && text.front() == '"') {
        std::optional<std::string> string = stringLiteral(text);
        return string ? std::optional<NSCoder::Value>(*string) : std::nullopt;
    }
    std::vector<double> numbers;
    for (std::string_view word : words(text)) {
        std::optional<double> parsed = number(word);
        if (!parsed) {
            return std::nullopt;
        }
        numbers.push_back(*parsed);
    }
    switch (numbers.size()) {
    case 1:
        return NSCoder::Value(numbers[0]);
    case 2:
        return NSCoder::Value(NSMakeRect(0, 0, numbers[0], numbers[1]));
    case 4:
        return NSCoder::Value(NSMakeRect(numbers[0], numbers[1], numbers[2], numbers[3]));
    default:
        return std::nullopt;
    }
}

// "a.b" into its two identifiers.
bool dotted(std::string_view text, std::string& left, std::string& right) {
    // Splits at the first dot, so "a.b.c" leaves "b.c" on the right and fails; left and right are
    // written even on failure.
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    left = std::string(text.substr(0, dot));
    right = std::string(text.substr(dot + 1));
    return isIdentifier(left) && isIdentifier(right);
}

// "outlet a.b = c" or "action a = b.c".
bool connection(const Line& line, NibConnection& result, std::string& error) {
    // parse sends only lines starting with outlet or action here, so any word other than outlet is
    // read as an action. For "action convertBtn = owner.convertBtnAction", source is convertBtn,
    // destination is owner and name is convertBtnAction.
    std::vector<std::string_view> parts = words(line.content);
    if (parts.size() != 4 || parts[2] != "=") {
        error = where(line.number) + "a connection reads \"" + std::string(parts[0]) + " a.b = c\"";
        return false;
    }
    result.line = line.number;
    bool ok = false;
    if (parts[0] == "outlet") {
        result.kind = NibConnection::Kind::outlet;
        result.destination = std::string(parts[3]);
        ok = dotted(parts[1], result.source, result.name) && isIdentifier(result.destination);
    } else {
        result.kind = NibConnection::Kind::action;
        result.source = std::string(parts[1]);
        ok = isIdentifier(result.source) && dotted(parts[3], result.destination, result.name);
    }
    if (!ok) {
        error = where(line.number) + "bad names in \"" + std::string(line.content) + "\"";
    }
    return ok;
}

// "Class [id]" or "key: Class [id]".
bool objectLine(const Line& line, NibObject& object, std::string& error) {
    // The text before the first colon is the key. "cell: ZKVButtonCell" gives key cell, class
    // ZKVButtonCell and no id. "cell:" alone leaves no words and fails.
    std::string_view rest = line.content;
    std::size_t colon = rest.find(':');
    if (colon != std::string_view::npos) {
        object.key = std::string(trimmed(rest.substr(0, colon)));
        rest = rest.substr(colon + 1);
    }
    std::vector<std::string_view> parts = words(rest);
    bool ok = (parts.size() == 1 || parts.size() == 2) &&
              (colon == std::string_view::npos || isIdentifier(object.key));
    for (std::string_view part : parts) {
        ok = ok && isIdentifier(part);
    }
    if (!ok) {
        error = where(line.number) + "cannot read \"" + std::string(line.content) + "\"";
        return false;
    }
    object.className = std::string(parts[0]);
    object.id = parts.size() == 2 ? std::string(parts[1]) : std::string();
    object.line = line.number;
    return true;
}

bool property(const Line& line, NibObject& object, std::string& error) {
    // parse sends only lines holding " = " here, so equals is always found. The split is at the
    // first occurrence: "a = b = c" gives the value "b = c", which reads as no value and fails.
    std::size_t equals = line.content.find(" = ");
    std::string key(trimmed(line.content.substr(0, equals)));
    std::optional<NSCoder::Value> parsed = value(trimmed(line.content.substr(equals + 3)));
    if (!isIdentifier(key) || !parsed) {
        error = where(line.number) + "cannot read the property \"" + std::string(line.content) + "\"";
        return false;
    }
    object.properties.emplace_back(std::move(key), std::move(*parsed));
    return true;
}

bool splitLines(std::string_view text, std::vector<Line>& lines, std::string& error) {
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        std::size_t indent = raw.find_first_not_of(' ');
        std::string_view content = indent == std::string_view::npos ? std::string_view() : trimmed(raw);
        if (content.empty() || content.front() == '#') {
            continue;
        }
        // A line that is empty after its spaces, or whose first other character is #, is skipped
        // but still counted. A tab where the indent ends is refused, including a line of tabs
        // alone, because trimmed keeps tabs.
        if (content.front() == '\t' || raw.substr(0, indent).find('\t') != std::string_view::npos) {
            error = where(number) + "indent with spaces, not tabs";
            return false;
        }
        lines.push_back(Line{number, indent, content});
    }
    return true;
}

} // namespace

// A line belongs to the nearest earlier open object with a strictly smaller indent. With root at
// 0, a child at 4 and then a line at 2, the child is popped and root takes the line.
std::optional<NibDocument> NibParser::parse(std::string_view text, std::string& error) {
    std::vector<Line> lines;
    if (!splitLines(text, lines, error)) {
        return std::nullopt;
    }
    NibDocument document;
    // The objects that the following lines may belong to, outermost first.
    std::vector<std::pair<std::size_t, NibObject*>> open;
    for (const Line& line : lines) {
        while (!open.empty() && open.back().first >= line.indent) {
            open.pop_back();
        }
        // content is trimmed and non-empty, so it starts with a word. Connection and owner lines
        // are recognised only at indent 0; deeper down, an outlet line holds " = " and is read as
        // a property with a bad key.
        std::string_view first = words(line.content).front();
        bool topLevel = line.indent == 0;
        if (topLevel && (first == "outlet" || first == "action")) {
            NibConnection made;
            if (!connection(line, made, error)) {
                return std::nullopt;
            }
            document.connections.push_back(std::move(made));
        } else if (topLevel && first == "owner") {
            std::vector<std::string_view> parts = words(line.content);
            if (parts.size() != 2 || !isIdentifier(parts[1])) {
                error = where(line.number) + "the owner line reads \"owner ClassName\"";
                return std::nullopt;
            }
            document.ownerClass = std::string(parts[1]);
        } else if (line.content.find(" = ") != std::string_view::npos) {
            if (open.empty()) {
                error = where(line.number) + "a property outside any object";
                return std::nullopt;
            }
            if (!property(line, *open.back().second, error)) {
                return std::nullopt;
            }
        } else {
            NibObject object;
            if (!objectLine(line, object, error)) {
                return std::nullopt;
            }
            if (open.empty() && !object.key.empty()) {
                error = where(line.number) + "a keyed object needs a parent";
                return std::nullopt;
            }
            // Only the innermost open object's children grow, so the pointers above stay valid.
            std::vector<NibObject>& siblings = open.empty() ? document.objects : open.back().second->children;
            siblings.push_back(std::move(object));
            open.emplace_back(line.indent, &siblings.back());
        }
    }
    return document;
}

} // namespace zkv
