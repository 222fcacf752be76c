// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonld.h"

#include "document/codepage.h"

#include <memory>
#include <utility>

namespace {

struct Value
{
    enum class Type { Null, Scalar, String, Array, Object };
    Type type = Type::Null;
    std::string text;
    std::vector<std::pair<std::string, Value>> members; // an array's items have empty keys

    // Searches linearly and returns the first match, so a key repeated in the text resolves to its
    // first occurrence; null when the key is absent or the value is an array.
    const Value *member(std::string_view key) const
    {
        for (const auto &[name, value] : members) {
            if (name == key)
                return &value;
        }
        return nullptr;
    }
};

// Recursive descent with a depth limit: structured data is a few levels deep, and the limit
// keeps a hostile script from exhausting the stack.
class JsonReader
{
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    // Succeeds only when one value parses and nothing but whitespace follows it, so text with
    // trailing content yields false.
    bool read(Value &value)
    {
        return readValue(value, 0) && (skipSpace(), m_at == m_text.size());
    }

private:
    static constexpr int MaxDepth = 64;

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r'
                                        || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool take(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // The root is read at depth 0 and each container level adds one, so a value nested more than
    // 64 containers deep fails the whole read.
    bool readValue(Value &value, int depth)
    {
        skipSpace();
        if (m_at == m_text.size() || depth > MaxDepth)
            return false;
        const char c = m_text[m_at];
        if (c == '{' || c == '[')
            return readContainer(value, depth);
        if (c == '"') {
            value.type = Value::Type::String;
            return readString(value.text);
        }
        // Numbers, true, false and null are all kept as Scalar with their text as written, up to
        // the next delimiter or whitespace; an empty run fails, as at the '}' after a trailing
        // comma.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::string_view(",}] \t\r\n").find(m_text[m_at]) == std::string_view::npos)
            ++m_at;
        value.type = Value::Type::Scalar;
        value.text = m_text.substr(start, m_at - start);
        return m_at > start;
    }

    // On entry m_at is at the opening bracket. An immediate closing bracket gives an empty
    // container; otherwise values separated by commas must end at the matching bracket.
    bool readContainer(Value &value, int depth)
    {
        const bool object = m_text[m_at++] == '{';
        value.type = object ? Value::Type::Object : Value::Type::Array;
        if (take(object ? '}' : ']'))
            return true;
        do {
            std::string key;
            if (object) {
                skipSpace();
                // Object keys must be quoted strings followed by a colon; anything else fails the
                // read.
                if (m_at == m_text.size() || m_text[m_at] != '"' || !readString(key) || !take(':'))
                    return false;
            }
            value.members.emplace_back(std::move(key), Value());
            if (!readValue(value.members.back().second, depth + 1))
                return false;
        } while (take(','));
        return take(object ? '}' : ']');
    }

    bool readHex(char32_t &code)
    {
        // Checks the length first so the loop never reads past the text's end.
        if (m_text.size() - m_at < 4)
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_at++];
            const int digit = h >= '0' && h <= '9' ? h - '0'
                : h >= 'a' && h <= 'f'            ? h - 'a' + 10
                : h >= 'A' && h <= 'F'            ? h - 'A' + 10
                                                  : -1;
            if (digit < 0)
                return false;
            // Each digit shifts in four bits: "00e9" gives 0xE9.
            code = code << 4 | char32_t(digit);
        }
        return true;
    }

    bool readEscape(std::string &out)
    {
        const char e = m_text[m_at++];
        // The two strings are parallel: the escape letter's index in plain selects the character
        // at the same index in meant.
        const std::string_view plain = "\"\\/bfnrt";
        const std::string_view meant = "\"\\/\b\f\n\r\t";
        if (const std::size_t k = plain.find(e); k != std::string_view::npos) {
            out += meant[k];
            return true;
        }
        char32_t code = 0;
        if (e != 'u' || !readHex(code))
            return false;
        if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_at, 2) == "\\u") {
            m_at += 2;
            char32_t low = 0;
            if (!readHex(low))
                return false;
            code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00) : 0xFFFD;
        }
        // Any surrogate left unpaired is replaced with U+FFFD before being appended as UTF-8.
        appendUtf8(out, code >= 0xD800 && code < 0xE000 ? char32_t(0xFFFD) : code);
        return true;
    }

    bool readString(std::string &out)
    {
        // Skips the opening quote; the caller has already checked that it is there. Unescaped
        // bytes are copied unchanged, and a string with no closing quote fails.
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c != '\\')
                out += c;
            else if (m_at == m_text.size() || !readEscape(out))
                return false;
        }
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

bool hasType(const Value &object, std::string_view type)
{
    const Value *t = object.member("@type");
    if (!t)
        return false;
    if (t->type == Value::Type::String)
        return t->text == type;
    // For an array @type, any item whose text equals the type matches; objects and arrays have
    // empty text and so never match.
    for (const auto &item : t->members) {
        if (item.second.text == type)
            return true;
    }
    return false;
}

// The first item of an array, or the value itself.
const Value *first(const Value *value)
{
    if (value && value->type == Value::Type::Array)
        return value->members.empty() ? nullptr : &value->members.front().second;
    return value;
}

std::string textOf(const Value *value)
{
    // Only string values give text; numbers, objects and arrays give an empty string.
    return value && value->type == Value::Type::String ? value->text : std::string();
}

} // namespace

std::vector<StructuredQuestion> jsonLdQuestions(std::string_view json)
{
    Value root;
    if (!JsonReader(json).read(root))
        return {};
    std::vector<StructuredQuestion> questions;
    // Depth first, in document order, without recursion.
    std::vector<const Value *> pending{&root};
    // The stack holds values still to visit; pushing children in reverse makes the first child pop
    // next, so questions come out in document order.
    while (!pending.empty()) {
        const Value *value = pending.back();
        pending.pop_back();
        if (value->type == Value::Type::Object && hasType(*value, "Question")) {
            // An acceptedAnswer is preferred to a suggestedAnswer; of an array of answers only the
            // first is used.
            const Value *answer = first(value->member("acceptedAnswer"));
            if (!answer)
                answer = first(value->member("suggestedAnswer"));
            std::string name = textOf(value->member("name"));
            if (name.empty())
                name = textOf(value->member("text"));
            // A Question with neither a string name nor a string text is dropped, while a missing
            // answer keeps the question with an empty answer.
            if (!name.empty())
                questions.push_back({std::move(name), answer ? textOf(answer->member("text")) : std::string()});
            // The members of a Question are not searched, so a Question nested inside one is not
            // reported.
            continue;
        }
        for (auto it = value->members.rbegin(); it != value->members.rend(); ++it)
            pending.push_back(&it->second);
    }
    return questions;
}
